// The dialogs of the Tools page: the choice of a source tool and the view
// of every tool's settings.
#include <gtest/gtest.h>
#include <wx/window.h>

#include <string>
#include <vector>

#include "EditorHarness.h"
#include "ToolsPageUtil.h"
#include "generator/TavrinMgr.h"
#include "tuning/TavrinOpts.h"
#include "ui/dialogs/ToolDialogs.h"
#include "ui/pages/NCParamsToolData.h"

using namespace uitest;

namespace {

std::vector<std::string> ListRows(CListBox& l) {
  std::vector<std::string> rows;
  for (int i = 0; i < l.GetCount(); ++i) rows.push_back(l.GetText(i).str());
  return rows;
}

// Joins the three columns with bars, as in "T1|rLiftAngDEG|30.000000", so a whole row can be
// compared or searched as one string.
std::vector<std::string> ReportRows(CListCtrl& l) {
  std::vector<std::string> rows;
  for (int i = 0; i < l.GetItemCount(); ++i)
    rows.push_back(l.GetItemText(i, 0).str() + "|" + l.GetItemText(i, 1).str() + "|" + l.GetItemText(i, 2).str());
  return rows;
}

}  // namespace

// The question names the tool being redefined; the rows are sorted by text
// and carry their tool numbers; OK without a row does nothing.
TEST(DefineToolDialog, AsksForASourceAmongRowsSortedByText) {
  struct Case {
    // Twelve tools make text order differ from number order; with three the two orders are the
    // same.
    int tools;
    // -1 asks for a new tool. 0 is a real number to redefine, as the third case checks, so a test
    // for "new" must not include it.
    int tool;
    const char* prompt;
  };
  const Case cases[] = {
      {12, -1, "Define new tool using data from which tool?"},
      {12, 7, "Redefine tool 7 using data from which tool?"},
      {3, 0, "Redefine tool 0 using data from which tool?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    CRedefToolDlg dlg(nullptr);
    // Both fields are set before DoModal, because the prompt and the rows are already checked in
    // the first step after the dialog appears.
    dlg.m_nNumTools = c.tools;
    dlg.m_nTool = c.tool;
    Script s;
    s.Until([] { return FindDialog(204) && IsShownOnScreen(FindDialog(204)->GetWx()); }, "the dialog");
    s.Do([&] {
      EXPECT_EQ(dlg.GetDlgItemText(1285), c.prompt);
      EXPECT_EQ(dlg.m_list.GetCurSel(), 0);
      if (c.tools == 12) {
        EXPECT_EQ(ListRows(dlg.m_list), (std::vector<std::string>{"T1", "T10", "T11", "T12", "T2", "T3", "T4", "T5",
                                                                  "T6", "T7", "T8", "T9"}));
        EXPECT_EQ(dlg.m_list.GetItemData(1), 10u);
        EXPECT_EQ(dlg.m_list.GetItemData(4), 2u);
      }
      ExpectLayoutClean(dlg.GetWx(), "Define Tool");
      // No row: OK leaves the dialog up.
      dlg.m_list.SetCurSel(-1);
      Click(dlg.FindControl(IDOK));
    });
    // The expected result is that nothing happens, so there is no condition to wait for; the fixed
    // pause gives a wrong close time to show.
    s.Wait(200);
    s.Do([&] {
      EXPECT_NE(FindDialog(204), nullptr);
      dlg.m_list.SetCurSel(1);
      Click(dlg.FindControl(IDOK));
    });
    // Run plays the script while DoModal blocks, and hands back the dialog's result.
    EXPECT_EQ(s.Run([&] { return dlg.DoModal(); }), IDOK);
    // The source is the tool number carried by the row, not the row's index. Row 1 of twelve is
    // "T10", giving 10; row 1 of three is "T2", giving 2.
    EXPECT_EQ(dlg.m_nSource, c.tools == 12 ? 10 : 2);
  }
}

TEST(ViewToolOptions, ToolKeysAreThoseOfAToolPrefix) {
  struct Case {
    const char* key;
    bool tool;
  };
  // The rows fit one rule: a capital T, then a digit or an underscore, and more than three
  // characters in all. So "T1_a" passes, "T1_" and "T_x" are too short, and "Text_tTmpl" fails on
  // its second letter.
  const Case cases[] = {
      {"T1_bTangential", true}, {"T_bTangential", true}, {"T10_x", true},  {"T__x", true},
      {"T1_a", true},           {"T1_", false},          {"T_x", false},   {"Text_tTmpl", false},
      {"ToolRot_sAddr", false}, {"T12", false},          {"bT1_x", false}, {"t1_bTangential", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CViewToolOptDlg::IsToolKey(c.key), c.tool) << c.key;
}

TEST(ViewToolOptions, RowsSortByToolOrByOptionWithoutTheirBars) {
  CTavrinOpts opts;
  for (const char* line :
       {"BOOL T1_bTangential true", "BOOL T2_bTangential false", "BOOL T_bTangential true", "REAL T1_rLiftAngDEG 30",
        "TEXT T10_Speed_P1_sV1 F100", "INT T2_nPhysicalTool 1", "BOOL bDefaultTool true", "TEXT ToolRot_sAddr C"})
    ASSERT_TRUE(opts.ParseTuneLine(line, 2)) << line;
  // Eight lines go in and six rows come out, as bDefaultTool and ToolRot_sAddr are not tool keys.
  // The key is split at its first underscore only: T10_Speed_P1_sV1 gives "T10" and
  // "Speed_P1_sV1".
  std::vector<CViewToolOptDlg::Row> rows = CViewToolOptDlg::CollectRows(&opts);
  // Captures rows by reference, so the same helper shows the new order after each sort.
  auto texts = [&rows] {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.tool.str() + "|" + r.option.str() + "|" + r.value.str());
    return out;
  };
  CViewToolOptDlg::SortRows(rows, FALSE);
  // "T10SpeedP1sV1" before "T1bTangential" ('0' before 'b'), "TbTangential" last ('b' after '2').
  EXPECT_EQ(texts(),
            (std::vector<std::string>{"T10|Speed_P1_sV1|F100", "T1|bTangential|true", "T1|rLiftAngDEG|30.000000",
                                      "T2|bTangential|false", "T2|nPhysicalTool|1", "T|bTangential|true"}));
  // Now the option leads and the tool breaks ties. "Speed" precedes "bTangential" because capitals
  // sort before small letters, and "bTangentialT" comes before "bTangentialT1" because a prefix
  // sorts first; so T leads its group here but is last when sorted by tool.
  CViewToolOptDlg::SortRows(rows, TRUE);
  EXPECT_EQ(texts(),
            (std::vector<std::string>{"T10|Speed_P1_sV1|F100", "T|bTangential|true", "T1|bTangential|true",
                                      "T2|bTangential|false", "T2|nPhysicalTool|1", "T1|rLiftAngDEG|30.000000"}));
}

// The button of the Tools page opens the view over the live tuning; its
// radio buttons sort the rows again.
TEST(ViewToolOptions, OpensFromTheToolsPageAndSortsOnAClick) {
  CTavrinMgr mgr;
  LoadTuningLines(mgr, {"INT nNumOfTools 2", "BOOL T2_bToolTool false", "BOOL T2_bToolSubordinate true",
                        "INT T2_nPhysicalTool 1", "BOOL T1_bTangential true", "REAL T1_rLiftAngDEG 30"});
  // Gives null while the view is closed, so the same lambda serves to wait for its opening and for
  // its end.
  auto view = [] { return dynamic_cast<CViewToolOptDlg*>(FindDialog(203)); };
  size_t toolKeys = 0;
  Script s = ToolsPageScript();
  s.Do([&] {
    EXPECT_TRUE(ToolsPage()->FindControl(1189)->IsShown());
    CKVItemContainer::POSITION pos = mgr.m_opts.GetStartPosition();
    while (pos) {
      CString key;
      mgr.m_opts.GetNextAssoc(pos, key);
      // The same rule as in the IsToolKey cases, written out by hand so that the count does not
      // rest on the code under test. It is taken just before the click, when the page has already
      // written T1's defaults.
      if (key.GetLength() > 3 && key[0] == 'T' && (key[1] == '_' || (key[1] >= '0' && key[1] <= '9'))) ++toolKeys;
    }
    Click(ToolsPage()->FindControl(1189));
  });
  s.Until([&] { return view() && IsShownOnScreen(view()->GetWx()); }, "the view");
  s.Do([&] {
    CViewToolOptDlg* d = view();
    EXPECT_EQ(d->m_list.GetColumnHeading(0), "Tool");
    EXPECT_EQ(d->m_list.GetColumnHeading(1), "Option");
    EXPECT_EQ(d->m_list.GetColumnHeading(2), "Value");
    EXPECT_EQ(d->m_list.GetColumnWidth(0), 50);
    EXPECT_EQ(d->m_list.GetColumnWidth(1), 130);
    EXPECT_EQ(d->m_list.GetColumnWidth(2), 220);
    EXPECT_TRUE(d->IsDlgButtonChecked(1005));
    const std::vector<std::string> rows = ReportRows(d->m_list);
    EXPECT_EQ(rows.size(), toolKeys);
    // The checks on the first and last row below need a list that is not empty.
    ASSERT_GE(rows.size(), 2u);
    // All of T1 first (the page showed T1 and wrote its settings), T2 after.
    EXPECT_EQ(rows.front().substr(0, 3), "T1|");
    EXPECT_EQ(rows.back().substr(0, 3), "T2|");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "T1|rLiftAngDEG|30.000000"), rows.end());
    ExpectLayoutClean(d->GetWx(), "View Tool Options");
    Click(d->FindControl(1006));
  });
  // The checked button alone would not prove that the rows were sorted again. Fly_bUse, a default
  // written when T1 was shown, leads by option because its capital F sorts before the other names.
  s.Until([&] { return view()->IsDlgButtonChecked(1006) && view()->m_list.GetItemText(0, 1) == "Fly_bUse"; },
          "sorted by option");
  s.Do([&] {
    CViewToolOptDlg* d = view();
    // By option, then tool: T2's type keys come right after T1's.
    const std::vector<std::string> rows = ReportRows(d->m_list);
    // Gives the index of a row, or the number of rows if it is not there.
    auto at = [&rows](const std::string& r) { return std::find(rows.begin(), rows.end(), r) - rows.begin(); };
    // T1's value was not loaded but written as a default when the page showed T1.
    EXPECT_EQ(at("T2|bToolSubordinate|true"), at("T1|bToolSubordinate|false") + 1);
    Click(d->FindControl(IDCANCEL));
  });
  // The view lies over the editor, so it must be gone before the sheet's Cancel is pressed.
  s.Until([&] { return view() == nullptr; }, "the view closed");
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

TEST(Screenshots, DefineTool) {
  if (ScreenshotDir().empty()) GTEST_SKIP() << "QMR_SCREENSHOT_DIR is not set";
  // One picture for each wording of the prompt: -1 defines a new tool, 7 redefines one.
  for (int tool : {-1, 7}) {
    CRedefToolDlg dlg(nullptr);
    dlg.m_nNumTools = 12;
    dlg.m_nTool = tool;
    Script s;
    s.Until([] { return FindDialog(204) && IsShownOnScreen(FindDialog(204)->GetWx()); }, "the dialog");
    s.Do([&] { Screenshot(dlg.GetWx(), tool < 0 ? "define-tool-new" : "define-tool-redefine"); });
    s.Do([&] { dlg.EndDialog(IDCANCEL); });
    s.Run([&] { return dlg.DoModal(); });
  }
}

TEST(Screenshots, ViewToolOptions) {
  if (ScreenshotDir().empty()) GTEST_SKIP() << "QMR_SCREENSHOT_DIR is not set";
  CTavrinMgr mgr;
  LoadTuningLines(mgr, {"INT nNumOfTools 2", "BOOL T1_bTangential true", "REAL T1_rLiftAngDEG 30"});
  auto view = [] { return dynamic_cast<CViewToolOptDlg*>(FindDialog(203)); };
  Script s = ToolsPageScript();
  // No T2 key is loaded; showing T2 writes its defaults, so the picture has rows of both tools.
  s.Do([] { SelectTool(2); });
  // Dispatch calls the button's handler directly and does not return until the modal view closes,
  // so this step uses Open, which lets the following steps run meanwhile.
  s.Open([] { ToolsPage()->Dispatch(1189, BN_CLICKED); });
  s.Until([&] { return view() && IsShownOnScreen(view()->GetWx()); }, "the view");
  s.Do([&] { Screenshot(view()->GetWx(), "view-tool-options-by-tool"); });
  s.Do([&] { ClickButton(*view(), 1006); });
  s.Do([&] { Screenshot(view()->GetWx(), "view-tool-options-by-option"); });
  s.Do([&] { view()->EndDialog(IDCANCEL); });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}
