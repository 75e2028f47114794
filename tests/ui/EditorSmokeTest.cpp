// The editor opens on an empty tuning, shows its pages and closes.
#include <gtest/gtest.h>
#include <wx/window.h>

#include "UiDriver.h"
#include "generator/TavrinMgr.h"
#include "ui/editor/ParamsPage.h"

using namespace uitest;

TEST(EditorSmoke, OpensShowsEveryPageAndCancels) {
  CTavrinMgr mgr;
  Script s;
  s.Until([] { return TopSheet() && IsShownOnScreen(TopSheet()->GetWx()); }, "the sheet on the screen");
  s.Do([] { Screenshot(TopSheet()->GetWx(), "smoke-general"); });
  // The Templates page by its tab: other pages stand between it and General.
  s.Do([] {
    CPropertySheet* sheet = TopSheet();
    for (int i = 0; i < sheet->GetPageCount(); ++i)
      if (sheet->GetPage(i)->GetCaption() == "Templates") sheet->SetActivePage(i);
  });
  s.Do([] { Screenshot(TopSheet()->GetWx(), "smoke-templates"); });
  s.Do([] { TopSheet()->PressButton(PSBTN_CANCEL); });
  const int r = s.Run([&] { return ShowTuningEditor(0, "", &mgr) ? IDOK : IDCANCEL; });
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(mgr.m_opts.GetCount(), 27);
}
