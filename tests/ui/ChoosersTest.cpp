// The directive chooser, the run-time data chooser and the value editor.
#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>

#include "DrawnRows.h"
#include "EditorHarness.h"
#include "PageTestSupport.h"
#include "UiDriver.h"
#include "platform/StringTable.h"
#include "tuning/RunTimeDataDef.h"
#include "ui/dialogs/Choosers.h"

using namespace uitest;

namespace {

// Copies the row texts in display order, so a test compares a whole list, order included, in one
// EXPECT_EQ. An empty list gives an empty vector.
std::vector<CString> Rows(CListBox& l) {
  std::vector<CString> v;
  for (int i = 0; i < l.GetCount(); ++i) v.push_back(l.GetText(i));
  return v;
}

}  // namespace

TEST(DirectiveChooser, ListsTheDirectivesWithSeparatorsAndPreselects) {
  struct Case {
    CString preset;
    CString expectSelected;
  };
  // The preselection takes the name as it is written, case and all.
  for (const Case& c :
       {Case{"@SpeedWords", "@SpeedWords"}, Case{"@speedwords", "@InterpCode"}, Case{"@SPEEDWORDS", "@InterpCode"},
        Case{"@NoSuchWord", "@InterpCode"}, Case{"", "@InterpCode"}}) {
    // A new dialog for each case, so no selection carries over from the one before.
    CChooseAtDirDlg dlg(nullptr);
    // m_strDirective works both ways: it carries the preset in and, after OK, the chosen name out.
    // It has to be set before DoModal opens the dialog.
    dlg.m_strDirective = c.preset;
    Script s;
    // The steps are only queued here. They run while DoModal is open inside s.Run below, which is
    // why everything is queued first.
    s.Until([&] { return IsShownOnScreen(dlg.GetWx()); }, "the chooser");
    s.Do([&] {
      const std::vector<CString> rows = Rows(dlg.m_list);
      // The names of the string table in id order, one-blank rows between groups.
      std::vector<CString> expect;
      // Ids without a string load as empty and are left out. A separator is one blank, not empty,
      // so it stays in the expected rows.
      for (UINT id = 20200; id <= 20316; ++id)
        if (!LoadResString(id).IsEmpty()) expect.push_back(LoadResString(id));
      EXPECT_EQ(rows, expect);
      EXPECT_EQ(rows.front(), "@InterpCode");
      // The expected rows come from the same string table, so a separator missing there would pass
      // the comparison above. The fixed count catches it.
      EXPECT_EQ(std::count(rows.begin(), rows.end(), CString(" ")), 10);
      EXPECT_EQ(dlg.m_list.GetText(dlg.m_list.GetCurSel()), c.expectSelected);
      dlg.Dispatch(IDOK, BN_CLICKED);
    });
    EXPECT_EQ(s.Run([&] { return dlg.DoModal(); }), IDOK);
    // A preset that matches no row is replaced even if the user only presses OK: "@NoSuchWord"
    // goes in and "@InterpCode" comes out.
    EXPECT_EQ(dlg.m_strDirective, c.expectSelected);
  }
}

TEST(DirectiveChooser, OkOnASeparatorRowAsksForADirectiveAndStaysOpen) {
  MessageBoxes boxes;
  CChooseAtDirDlg dlg(nullptr);
  Script s;
  s.Until([&] { return IsShownOnScreen(dlg.GetWx()); }, "the chooser");
  s.Do([&] {
    const int sep = dlg.m_list.FindStringExact(-1, " ");
    ASSERT_GE(sep, 0);
    dlg.m_list.SetCurSel(sep);
    dlg.Dispatch(IDOK, BN_CLICKED);
    EXPECT_TRUE(IsShownOnScreen(dlg.GetWx()));
  });
  // A real double click on a row selects it and does nothing more ...
  s.Do([&] {
    // The rectangle comes from GTK's own layout, so the click doesn't rely on the list wrapper
    // being tested.
    const wxRect r = DrawnListBoxRow(dynamic_cast<wxListBox*>(dlg.m_list.GetWx()), 3);
    ASSERT_FALSE(r.IsEmpty());
    DoubleClickAt(wxPoint(r.x + 30, r.y + r.height / 2));
  });
  // The toolkit may handle real input only after the step has returned, so the selection is waited
  // for instead of checked at once.
  s.Until([&] { return dlg.m_list.GetCurSel() == 3; }, "the row double-clicked selected");
  s.Do([&] {
    EXPECT_TRUE(IsShownOnScreen(dlg.GetWx()));
    // The one text is from OK on the separator. A double click taken as OK would have closed the
    // dialog or, on a separator, added a second text.
    EXPECT_EQ(boxes.texts.size(), 1u);
  });
  // ... a real click on a row and OK choose it.
  s.Do([&] { ClickListRow(dlg, 1024, 1); });
  // Row 1 differs from the row 3 selected before, so the earlier selection can't satisfy this
  // wait.
  s.Until([&] { return dlg.m_list.GetCurSel() == 1; }, "the row clicked selected");
  s.Do([&] {
    EXPECT_TRUE(IsShownOnScreen(dlg.GetWx()));
    ExpectLayoutClean(dlg.GetWx(), "the directive chooser");
    Screenshot(dlg.GetWx(), "choose-directive");
    Click(dlg.FindControl(IDOK));
  });
  EXPECT_EQ(s.Run([&] { return dlg.DoModal(); }), IDOK);
  // ASSERT stops the test here if the count is wrong, before boxes.texts[0] is read.
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Please choose directive");
  EXPECT_EQ(dlg.m_strDirective, "@StartPtWords");
}

TEST(RunTimeDataChooser, ListsMessagesThenEveryCell) {
  CRunTimeDataDef def;
  def.AddMessage("Operator", FALSE);
  def.AddMessage("Job", TRUE);  // hidden items are listed too
  def.AddRow("Board", FALSE);
  def.AddRow("Rule", FALSE);
  def.AddColumn("Height", FALSE);
  def.AddColumn("Width", TRUE);
  def.AddColumn("Count", FALSE);
  CChooseRunTimeDataDlg dlg(nullptr, &def);
  // No listed item has this reference, so the last check can tell a picked reference from the
  // initial text.
  dlg.m_strRef = "RTD(9)";
  Script s;
  s.Until([&] { return IsShownOnScreen(dlg.GetWx()); }, "the chooser");
  s.Do([&] {
    const std::vector<CString> expectRows = {"Operator",      "Job",           "Board - Height", "Board - Width",
                                             "Board - Count", "Rule - Height", "Rule - Width",   "Rule - Count"};
    EXPECT_EQ(Rows(dlg.m_list), expectRows);
    // References count from 1, and cells run row by row. "Rule - Width" is row 2, column 2, hence
    // "RTD(2,2)", at index 6 after two messages and four earlier cells.
    const std::vector<CString> expectRefs = {"RTD(1)",   "RTD(2)",   "RTD(1,1)", "RTD(1,2)",
                                             "RTD(1,3)", "RTD(2,1)", "RTD(2,2)", "RTD(2,3)"};
    EXPECT_EQ(dlg.m_refs, expectRefs);
    // The item data is the index into m_refs; the check after the click finds the reference
    // through it.
    for (int i = 0; i < dlg.m_list.GetCount(); ++i) EXPECT_EQ(static_cast<int>(dlg.m_list.GetItemData(i)), i);
    EXPECT_EQ(dlg.m_list.GetCurSel(), -1);
    EXPECT_EQ(dlg.GetDlgItemText(1215), "RTD(9)");
    ExpectLayoutClean(dlg.GetWx(), "the run-time data chooser");
    Screenshot(dlg.GetWx(), "choose-run-time-data");
    // A real click on a row shows its reference.
    Click(dlg.m_list.GetWx(), 30, 12);
  });
  // Nothing was selected before, so an index of 0 or more can only come from the click.
  s.Until([&] { return dlg.m_list.GetCurSel() >= 0; }, "a row selected by a real click");
  s.Do([&] {
    EXPECT_EQ(dlg.GetDlgItemText(1215), dlg.m_refs[dlg.m_list.GetItemData(dlg.m_list.GetCurSel())]);
    dlg.Dispatch(IDOK, BN_CLICKED);
  });
  EXPECT_EQ(s.Run([&] { return dlg.DoModal(); }), IDOK);
  EXPECT_EQ(dlg.m_strRef.Left(4), "RTD(");
  EXPECT_NE(dlg.m_strRef, "RTD(9)");
}

TEST(RunTimeDataChooser, OkWithoutAChoiceGivesTheInitialTextAndNoDefinitionListsNothing) {
  for (bool withDef : {true, false}) {
    CRunTimeDataDef def;
    def.AddMessage("Operator", FALSE);
    CChooseRunTimeDataDlg dlg(nullptr, withDef ? &def : nullptr);
    // The definition has one message and no cells, so this reference is in neither list, yet OK
    // has to hand it back unchanged.
    dlg.m_strRef = "RTD(1,1)";
    Script s;
    s.Until([&] { return IsShownOnScreen(dlg.GetWx()); }, "the chooser");
    s.Do([&] {
      EXPECT_EQ(dlg.m_list.GetCount(), withDef ? 1 : 0);
      dlg.Dispatch(IDOK, BN_CLICKED);
    });
    EXPECT_EQ(s.Run([&] { return dlg.DoModal(); }), IDOK);
    EXPECT_EQ(dlg.m_strRef, "RTD(1,1)");
  }
}

TEST(ValueEditor, DefaultAndValueModes) {
  struct Case {
    const char* name;
    BOOL editDefault;
    int kind;
    CString last, def;
    bool expressionChecked;
    CString note;
    bool lastEnabled, defaultEnabled;
    int expectKind;
  };
  // Kind 1 opens with the expression button checked and comes back as 2 after OK, while 0 and 2
  // come back as they went in.
  const Case cases[] = {
      {"default-real-expr", TRUE, 1, "", "", true, "", false, false, 2},
      {"default-plain", TRUE, 0, "", "", false, "", false, false, 0},
      {"value-text-expr", FALSE, 2, "5", "", true, "(calculated from an expression)", true, false, 2},
      {"value-plain", FALSE, 0, "", "7", false, "", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEditRTDataDlg dlg(c.editDefault, nullptr);
    dlg.m_nKind = c.kind;
    dlg.m_strLast = c.last;
    dlg.m_strDefault = c.def;
    dlg.m_strValue = "12";
    dlg.m_strKey = "RTD(1,2)";
    Script s;
    s.Until([&] { return IsShownOnScreen(dlg.GetWx()); }, "the value editor");
    s.Do([&] {
      // The button's state is read in value mode too, where it is hidden but still follows the
      // kind.
      auto* expr = dynamic_cast<wxRadioButton*>(dlg.FindControl(1330));
      EXPECT_EQ(expr->GetValue(), c.expressionChecked);
      EXPECT_EQ(dlg.GetDlgItem(1329)->IsWindowVisible(), c.editDefault);
      EXPECT_EQ(dlg.GetDlgItem(1330)->IsWindowVisible(), c.editDefault);
      EXPECT_FALSE(dlg.GetDlgItem(1331)->IsWindowVisible());
      EXPECT_EQ(dlg.GetDlgItem(1174)->IsWindowVisible(), !c.editDefault);
      if (!c.editDefault) {
        // Each button is enabled only if its text isn't empty: last "5" with an empty default
        // enables 1174 and disables 1175. Comparing with FALSE turns the BOOL into a bool.
        EXPECT_EQ(dlg.GetDlgItem(1174)->IsWindowEnabled() != FALSE, c.lastEnabled);
        EXPECT_EQ(dlg.GetDlgItem(1175)->IsWindowEnabled() != FALSE, c.defaultEnabled);
      }
      EXPECT_EQ(dlg.GetWindowText(), c.editDefault ? "Edit Default Value" : "Edit RunTimeData");
      // The note needs both an expression kind and value mode; the first case has an expression
      // but edits the default, so its note is empty.
      EXPECT_EQ(dlg.GetDlgItemText(1340), c.note);
      EXPECT_EQ(dlg.GetDlgItemText(1171), "RTD(1,2)");
      ExpectLayoutClean(dlg.GetWx(), c.name);
      Screenshot(dlg.GetWx(), std::string("value-editor-") + c.name);
      dlg.Dispatch(IDOK, BN_CLICKED);
    });
    EXPECT_EQ(s.Run([&] { return dlg.DoModal(); }), IDOK);
    EXPECT_EQ(dlg.m_nKind, c.expectKind);
    EXPECT_EQ(dlg.m_strValue, "12");
  }
}

TEST(ValueEditor, UseLastValueTakesItAndCloses) {
  CEditRTDataDlg dlg(FALSE, nullptr);
  // The two texts differ, so taking the wrong one would show in the result.
  dlg.m_strLast = "last one";
  dlg.m_strDefault = "default";
  Script s;
  s.Until([&] { return IsShownOnScreen(dlg.GetWx()); }, "the value editor");
  // No step presses OK, so the IDOK below proves that this one click closes the dialog.
  s.Do([&] { Click(dlg.FindControl(1174)); });
  EXPECT_EQ(s.Run([&] { return dlg.DoModal(); }), IDOK);
  EXPECT_EQ(dlg.m_strValue, "last one");
}
