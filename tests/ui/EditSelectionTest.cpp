// A one-line edit keeps the selection it is given: scrolling to it must not
// move the caret over it.
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "generator/TavrinMgr.h"
#include "ui/controls/KVControls.h"

using namespace uitest;

TEST(EditSelection, OneLineEditKeepsItsSelectionAndSelectAll) {
  CTavrinMgr mgr;
  Script s = EditorScript(0);
  s.Do([] {
    auto* e = dynamic_cast<CKVTextEdit*>(EditorPage(0)->GetDlgItem(1107));
    ASSERT_NE(e, nullptr);
    e->SetFocus();
    e->SetWindowText("12345");
    int a = -1, b = -1;
    e->SetSel(1, 3);
    e->GetSel(a, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    e->OnCommand(ID_SELECT_ALL);
    e->GetSel(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 5);
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}
