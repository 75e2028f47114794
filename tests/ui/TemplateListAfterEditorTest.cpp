// The template lists of the Templates and Tools pages show what the tuning
// holds once the template editor is closed, by OK and by Cancel: the
// editor's check boxes (and its binding of missing flags) store at once.
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <string>

#include "DrawnRows.h"
#include "PageTestSupport.h"
#include "PageTestUtil.h"
#include "ToolsPageUtil.h"
#include "generator/TavrinMgr.h"
#include "ui/dialogs/EditTemplateDlg.h"
#include "ui/pages/NCParamsTemplates.h"
#include "ui/pages/NCParamsToolData.h"

using namespace uitest;

namespace {

struct ListCase {
  const char* name;
  std::vector<std::string> tuning;
  bool toolsPage;  // else the Templates page
  std::function<CListCtrl&()> list;
  const char* title;       // the template's first row
  int flagBox;             // the editor's check box clicked
  int flagColumn;          // the list's column of that flag
  bool clickBeforeCancel;  // the box is clicked before Cancel too
  const char* before;      // the flag's column before, after Cancel, after OK
  const char* afterCancel;
  const char* afterOk;
};

// The first row of the template titled title.
int TitleRow(CListCtrl& l, const char* title) {
  for (int i = 0; i < l.GetItemCount(); ++i)
    if (l.GetItemText(i, 0) == title) return i;
  return -1;
}

// A real double click on row `row`, where the screen shows it.
void DoubleClickRow(CListCtrl& l, int row) {
  auto* lc = dynamic_cast<wxListCtrl*>(l.GetWx());
  ASSERT_NE(lc, nullptr);
  const wxRect r = DrawnReportRow(lc, row);
  ASSERT_FALSE(r.IsEmpty()) << "row " << row << " is not on the screen";
  DoubleClickAt(wxPoint(r.x + 20, r.y + r.height / 2));
}

void EditorRound(Script& s, const ListCase& c, bool ok) {
  // The template's third line: rows above it belong to the same template.
  s.Do([&c] {
    const int row = TitleRow(c.list(), c.title);
    ASSERT_GE(row, 0);
    DoubleClickRow(c.list(), row + 2);
  });
  s.Until([] { return FindDialog(175) && IsShownOnScreen(FindDialog(175)->GetWx()); }, "the template editor");
  s.Do([&c, ok] {
    CDialog* d = FindDialog(175);
    EXPECT_EQ(d->GetDlgItemText(1233), CString(c.title));
    if (ok || c.clickBeforeCancel) Click(d->FindControl(c.flagBox));
  });
  s.Wait(150);
  s.Do([ok] { Click(FindDialog(175)->FindControl(ok ? IDOK : IDCANCEL)); });
  s.Until([] { return FindDialog(175) == nullptr; }, "the template editor closed");
  s.Do([&c, ok] {
    const int row = TitleRow(c.list(), c.title);
    ASSERT_GE(row, 0);
    EXPECT_EQ(c.list().GetItemText(row + 2, c.flagColumn), CString(ok ? c.afterOk : c.afterCancel))
        << (ok ? "after OK" : "after Cancel");
  });
}

}  // namespace

TEST(TemplateList, ShowsTheFlagsTheEditorStoredAfterCancelAndOk) {
  const ListCase cases[] = {
      // Terminate: TRUE at first; the click in the editor makes it FALSE
      // (shown on the last line's row only), the next one TRUE again.
      {"Templates page",
       {"MULTI Line_tTmpl NNUL G01 NNUL X NNUL Y", "BOOL Line_bTerminiate true"},
       false,
       []() -> CListCtrl& { return EditorPageOf<CNCParamsTemplates>()->m_list; },
       "Line",
       1226,
       3,
       true,
       "Y",
       "N",
       "Y"},
      // Clear @InterpCode: missing at first (shown "N"); opening the editor
      // writes it TRUE; a click before OK makes it FALSE.
      {"Tools page",
       {"INT nNumOfTools 1", "MULTI T1_ToolOn_tTmpl NNUL M03 NNUL M08 NNUL G04"},
       true,
       []() -> CListCtrl& { return ToolsPage()->m_templates; },
       "Tool On",
       1230,
       4,
       false,
       "N",
       "Y",
       "N"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTavrinMgr mgr;
    LoadTuningLines(mgr, c.tuning);
    Script s = c.toolsPage ? ToolsPageScript() : EditorScriptFor<CNCParamsTemplates>();
    if (c.toolsPage) s.Do([] { SelectTool(1); });
    s.Do([&c] {
      const int row = TitleRow(c.list(), c.title);
      ASSERT_GE(row, 0);
      EXPECT_EQ(c.list().GetItemText(row + 2, c.flagColumn), CString(c.before));
    });
    EditorRound(s, c, false);
    EditorRound(s, c, true);
    s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(mgr, s);
  }
}
