// The RunTimeData page: the tuning's definition edited in place, datasets
// added, deleted and copied, defaults edited by a double click.
#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/radiobut.h>
#include <wx/window.h>

#include <algorithm>

#include "EditorHarness.h"
#include "PageTestUtil.h"
#include "RtdTestUtil.h"
#include "UiDriver.h"
#include "generator/TavrinMgr.h"
#include "platform/StringTable.h"
#include "tuning/TavrinOpts.h"
#include "ui/dialogs/Choosers.h"
#include "ui/dialogs/RTDDefEditor.h"
#include "ui/pages/NCParamsRTD.h"

using namespace uitest;

namespace {

// These tests run the RunTimeData page inside the real editor sheet and compare its lists with the
// definition held in the manager's options. A test fills the definition from text lines, takes a
// script that first brings the page up, adds its own steps and ends with Finish, which presses OK
// and runs it all. The page exists only during that run, so its controls are checked inside steps,
// while the definition can be checked in steps and afterwards. Page and FindDialog look their
// window up on each call, because dialogs come and go between steps.
int RtdPageIndex() { return EditorPageIndex<CNCParamsRTD>(); }

// Null when the sheet has no such page, so a waiting condition can call it before the page is
// there.
CNCParamsRTD* Page() {
  const int i = RtdPageIndex();
  return i < 0 ? nullptr : dynamic_cast<CNCParamsRTD*>(EditorPage(i));
}

// A script that shows the page first.
Script PageScript() {
  Script s = EditorScript(0);
  s.Do([] {
    // SetActivePage needs a valid index, so a missing page ends this step here.
    ASSERT_GE(RtdPageIndex(), 0);
    EditorSheet()->SetActivePage(RtdPageIndex());
  });
  s.Until([] { return Page() && IsShownOnScreen(Page()->GetWx()); }, "the RunTimeData page on the screen");
  return s;
}

// Tests for null first, which lets scripts poll it before the dialog exists and after it has
// closed.
bool Shown(UINT templateId) { return FindDialog(templateId) && IsShownOnScreen(FindDialog(templateId)->GetWx()); }

// Adds the last step and runs the script, so nothing may be added to it after this call. RunEditor
// must report that the sheet was left with OK.
void Finish(Script& s, CTavrinMgr& mgr) {
  s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
  EXPECT_TRUE(RunEditor(mgr, s));
}

// A reference to the manager's own definition, so a step sees what the page has changed while the
// sheet is still open.
CRunTimeDataDef& Def(CTavrinMgr& mgr) { return *mgr.m_opts.GetRunTimeDataDef(); }

// Three rows, two columns and three messages, one of each hidden; datasets
// A (with a message, cells, a key without a row and an expression) and B.
void Board(CTavrinMgr& mgr) {
  // Keys count from 1: RTD(2,2) is the second row's second column, and RTD(2) is the second
  // message. There is no row 9 and no column 7, so the two "lost" values belong to no cell that
  // the page can show.
  ReadDefinition(Def(mgr), {"ROW TEXT Board", "ROW TEXT Rule HIDE", "ROW TEXT Knife", "COL TEXT Thickness",
                            "COL TEXT Material HIDE", "MSG TEXT Operator", "MSG TEXT Order HIDE", "MSG TEXT Note",
                            "DATASETDEF A", "DATASETDEF B", "DSD A TEXT RTD(1) Ada", "DSD A TEXT RTD(2) 4711",
                            "DSD A T_EXPR RTD(1,1) board*2", "DSD A TEXT RTD(2,2) steel", "DSD A TEXT RTD(9,1) lost",
                            "DSD A TEXT RTD(1,7) lost", "DSD B TEXT RTD(3,1) 12", "DSD B TEXT RTD(3) hi"});
}

}  // namespace

TEST(RTDPage, IsTheLastPageAndListsEveryItemWithItsSuffix) {
  CTavrinMgr mgr;
  Board(mgr);
  Script s = PageScript();
  s.Do([] {
    CNCParamsSheet* sheet = EditorSheet();
    // The index counts from 0, so the last page is the count less one.
    EXPECT_EQ(RtdPageIndex(), sheet->GetPageCount() - 1);
    CNCParamsRTD* p = Page();
    EXPECT_EQ(p->GetCaption(), "RunTimeData");
    EXPECT_EQ(p->m_cbDataSet.GetCount(), 2);
    EXPECT_EQ(p->m_cbDataSet.GetCurSel(), 0);
    EXPECT_EQ(p->m_strDataset, "A");
    const CListCtrl& t = p->m_listTable;
    // Two columns of the definition and in front of them one without a heading, which holds the
    // row names.
    ASSERT_EQ(t.GetColumnCount(), 3);
    EXPECT_EQ(t.GetColumnHeading(0), "");
    EXPECT_EQ(t.GetColumnHeading(1), "Thickness");
    EXPECT_EQ(t.GetColumnHeading(2), "Material  (HIDDEN)");
    EXPECT_EQ(t.GetColumnWidth(0), 120);
    EXPECT_EQ(t.GetColumnWidth(2), 110);  // hidden columns are listed like the others
    EXPECT_EQ(ColumnTexts(t, 0), (std::vector<std::string>{"Board", "Rule  (HIDDEN)", "Knife"}));
    // Index 0 here is row 1 of the definition, so RTD(1,1) comes first. An expression is listed as
    // its bare text, without its kind.
    EXPECT_EQ(ColumnTexts(t, 1), (std::vector<std::string>{"board*2", "", ""}));
    EXPECT_EQ(ColumnTexts(t, 2), (std::vector<std::string>{"", "steel", ""}));
    EXPECT_EQ(ColumnTexts(p->m_listMessages, 0), (std::vector<std::string>{"Operator", "Order  (HIDDEN)", "Note"}));
    EXPECT_EQ(ColumnTexts(p->m_listMessages, 1), (std::vector<std::string>{"Ada", "4711", ""}));
    ExpectPageFits(*p, "RunTimeData page");
  });
  // Choosing B shows B.
  s.Do([] {
    // Setting the selection from code sends no notification, so the page is told of the change by
    // the Dispatch that follows.
    Page()->m_cbDataSet.SetCurSel(1);
    Page()->Dispatch(1036, CBN_SELCHANGE);
    EXPECT_EQ(Page()->m_strDataset, "B");
    EXPECT_EQ(ColumnTexts(Page()->m_listTable, 1), (std::vector<std::string>{"", "", "12"}));
    EXPECT_EQ(ColumnTexts(Page()->m_listMessages, 1), (std::vector<std::string>{"", "", "hi"}));
  });
  Finish(s, mgr);
}

TEST(RTDPage, MessageListKeepsTwoColumnsOverRepeatedActivations) {
  CTavrinMgr mgr;
  Board(mgr);
  Script s = PageScript();
  // The columns are checked after each return to the page, because inserting them again on every
  // activation would show only as a growing count.
  for (int round = 0; round < 3; ++round) {
    s.Do([] { EditorSheet()->SetActivePage(0); });
    s.Do([] { EditorSheet()->SetActivePage(RtdPageIndex()); });
    s.Do([] {
      const CListCtrl& m = Page()->m_listMessages;
      ASSERT_EQ(m.GetColumnCount(), 2);
      EXPECT_EQ(m.GetColumnHeading(0), "Message");
      EXPECT_EQ(m.GetColumnHeading(1), "Value");
      EXPECT_EQ(m.GetColumnWidth(0), 150);
      EXPECT_EQ(m.GetColumnWidth(1), 350);
      EXPECT_EQ(m.GetItemCount(), 3);
      EXPECT_EQ(Page()->m_listTable.GetColumnCount(), 3);
      // Every activation loads the first dataset.
      EXPECT_EQ(Page()->m_strDataset, "A");
    });
  }
  Finish(s, mgr);
}

TEST(RTDPage, NewDatasetNameWithABlankComesBackWithUnderscoreAndNeedsASecondOk) {
  CTavrinMgr mgr;
  Board(mgr);
  MessageBoxes boxes;
  Script s = PageScript();
  s.Do([] { Click(Page()->FindControl(1313)); });
  s.Until([] { return Shown(209); }, "the new dataset dialog");
  s.Do([] { ExpectLayoutClean(FindDialog(209)->GetWx(), "new dataset dialog"); });
  // The name has the focus; an empty one keeps the dialog open without a word.
  s.Do([] { EXPECT_EQ(wxWindow::FindFocus(), FindDialog(209)->FindControl(1019)); });
  s.Do([] { Key(WXK_RETURN); });
  // Nothing is expected to happen, so there is no condition to wait for; a short pause gives a
  // wrong close the time to show.
  s.Wait(100);
  s.Do([] { EXPECT_TRUE(Shown(209)); });
  s.Do([] { TypeText("Sheet A"); });
  s.Until([] { return FindDialog(209)->GetDlgItemText(1019) == "Sheet A"; }, "the name typed");
  s.Do([] { Key(WXK_RETURN); });
  // The first OK only replaces the blank and keeps the dialog open, so the user sees the name that
  // will really be used.
  s.Until([] { return FindDialog(209)->GetDlgItemText(1019) == "Sheet_A"; }, "the name shown back");
  s.Do([&] {
    EXPECT_TRUE(Shown(209));
    // Still A and B: the dataset is not added before the second OK.
    EXPECT_EQ(Def(mgr).m_dataSets.GetCount(), 2);
  });
  s.Do([] { Key(WXK_RETURN); });
  s.Until([] { return !FindDialog(209); }, "the new dataset dialog closed");
  s.Do([&] {
    CNCParamsRTD* p = Page();
    ASSERT_EQ(p->m_cbDataSet.GetCount(), 3);
    // The new dataset goes to the end of the list, index 2 after A and B, and becomes the current
    // one.
    EXPECT_EQ(p->m_cbDataSet.GetCurSel(), 2);
    EXPECT_EQ(p->m_cbDataSet.GetLBText(2), "Sheet_A");
    EXPECT_EQ(p->m_strDataset, "Sheet_A");
    // Selected and empty.
    for (int c = 1; c <= 2; ++c) EXPECT_EQ(ColumnTexts(p->m_listTable, c), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(ColumnTexts(p->m_listMessages, 1), (std::vector<std::string>{"", "", ""}));
    // The dataset must exist and hold no values. Null would mean that it is not there at all,
    // which is different from an empty one.
    ASSERT_NE(Def(mgr).m_dataSets.GetDataSetValues("Sheet_A"), nullptr);
    EXPECT_EQ(Def(mgr).m_dataSets.GetDataSetValues("Sheet_A")->GetCount(), 0);
  });
  // A name that is taken.
  s.Open([] { ClickButton(*Page(), 1313); });
  s.Until([] { return Shown(209); }, "the new dataset dialog again");
  s.Do([] {
    FindDialog(209)->SetDlgItemText(1019, "B");
    FindDialog(209)->Dispatch(IDOK, BN_CLICKED);
  });
  // A taken name closes the dialog like any other and is refused with a message, so both are
  // awaited.
  s.Until([&] { return !FindDialog(209) && !boxes.texts.empty(); }, "the message of a taken name");
  Finish(s, mgr);
  // This is the only message of the whole run, so neither the empty name nor the replaced blank
  // caused one.
  EXPECT_EQ(boxes.texts, std::vector<CString>{LoadResString(21291)});
  EXPECT_EQ(Def(mgr).m_dataSets.GetCount(), 3);
}

// A blank anywhere in a new name, the first character too, is shown back as
// "_" and needs a second OK; a name without one closes the dialog at once.
TEST(RTDPage, ANewDatasetNameWithABlankAnywhereComesBackWithUnderscores) {
  struct Case {
    const char* typed;
    const char* shownBack;  // nullptr: taken at once
  };
  // The lone blank is the edge case: it counts as a name and becomes "_", whereas an empty field
  // would be ignored.
  for (const Case& c : {Case{" Sheet", "_Sheet"}, Case{"Sheet A", "Sheet_A"}, Case{"A ", "A_"}, Case{" ", "_"},
                        Case{"Sheet", nullptr}}) {
    SCOPED_TRACE(std::string("'") + c.typed + "'");
    // The dialog runs without the sheet here, since only its own handling of the name matters.
    CNewDatasetDlg dlg(nullptr);
    Script s;
    s.Until([&] { return IsShownOnScreen(dlg.GetWx()); }, "the new dataset dialog");
    s.Do([&] {
      dlg.SetDlgItemText(1019, c.typed);
      dlg.Dispatch(IDOK, BN_CLICKED);
    });
    if (c.shownBack) {
      s.Do([&] {
        EXPECT_TRUE(IsShownOnScreen(dlg.GetWx()));
        EXPECT_EQ(dlg.GetDlgItemText(1019), c.shownBack);
        dlg.Dispatch(IDOK, BN_CLICKED);
      });
    }
    EXPECT_EQ(s.Run([&] { return dlg.DoModal(); }), IDOK);
    // The dialog hands out the name as it was shown back, not as it was typed.
    EXPECT_EQ(dlg.m_strName, c.shownBack ? c.shownBack : c.typed);
  }
}

TEST(RTDPage, DeletingDatasetsAsksAndTheLastLeavesTheComboEmpty) {
  CTavrinMgr mgr;
  Board(mgr);
  // A third dataset makes the order visible: after A is gone, the page could go on with either B
  // or C.
  ASSERT_TRUE(Def(mgr).m_dataSets.AddDataSet("C"));
  MessageBoxes boxes(IDNO);
  Script s = PageScript();
  s.Do([] { ClickButton(*Page(), 1312); });  // No: nothing happens
  s.Do([&] {
    EXPECT_EQ(Def(mgr).m_dataSets.GetCount(), 3);
    // The same object answers all questions, so the answer is switched between two steps, after
    // the refused deletion has been checked.
    boxes.yesNoAnswer = IDYES;
  });
  // The last dataset left is shown after each.
  s.Do([] { ClickButton(*Page(), 1312); });
  s.Do([&] {
    EXPECT_FALSE(Def(mgr).m_dataSets.HasDataSet("A"));
    EXPECT_EQ(Page()->m_cbDataSet.GetCount(), 2);
    EXPECT_EQ(Page()->m_cbDataSet.GetCurSel(), 1);
    EXPECT_EQ(Page()->m_strDataset, "C");
  });
  s.Do([] { ClickButton(*Page(), 1312); });
  s.Do([&] {
    EXPECT_EQ(Page()->m_cbDataSet.GetCount(), 1);
    EXPECT_EQ(Page()->m_cbDataSet.GetCurSel(), 0);
    EXPECT_EQ(Page()->m_strDataset, "B");
    EXPECT_EQ(ColumnTexts(Page()->m_listTable, 1), (std::vector<std::string>{"", "", "12"}));
  });
  s.Do([] { Click(Page()->FindControl(1312)); });
  // The fourth question: A was asked about twice, first with No and then with Yes, then C, and now
  // B. The click is a real one, so the script waits for it.
  s.Until([&] { return boxes.texts.size() == 4; }, "the question for B");
  s.Do([&] {
    EXPECT_EQ(Def(mgr).m_dataSets.GetCount(), 0);
    EXPECT_EQ(Page()->m_cbDataSet.GetCount(), 0);
    // With no dataset left, nothing can be selected, which the combo box reports as -1.
    EXPECT_EQ(Page()->m_cbDataSet.GetCurSel(), -1);
  });
  s.Do([] { ClickButton(*Page(), 1312); });
  Finish(s, mgr);
  // The texts stand in the order of the clicks. The last click finds no dataset, so it brings a
  // message without a name in place of the question.
  EXPECT_EQ(boxes.texts,
            (std::vector<CString>{LoadResString(21304) + "A", LoadResString(21304) + "A", LoadResString(21304) + "C",
                                  LoadResString(21304) + "B", LoadResString(21305)}));
}

TEST(RTDPage, CopyingFromAnotherDatasetReplacesEveryDefault) {
  CTavrinMgr mgr;
  Board(mgr);
  // Reading more lines adds to the definition made by Board. B gets an expression, so the copy has
  // to carry over a value's kind as well as its text.
  ReadDefinition(Def(mgr), {"DATASETDEF C", "DSD B R_EXPR RTD(2,2) thin*1"});
  // Taken before the script runs, so it also serves as the record of what B held before the copy.
  const ValueMap b = Contents(*Def(mgr).m_dataSets.GetDataSetValues("B"));
  Script s = PageScript();
  s.Do([] { Click(Page()->FindControl(1314)); });
  s.Until([] { return Shown(211); }, "the copy dialog");
  s.Do([] {
    auto* d = dynamic_cast<CCopyRTDValuesDlg*>(FindDialog(211));
    ASSERT_NE(d, nullptr);
    // The current dataset is left out; the first entry is chosen.
    ASSERT_EQ(d->m_lbDataSets.GetCount(), 2);
    EXPECT_EQ(d->m_lbDataSets.GetText(0), "B");
    EXPECT_EQ(d->m_lbDataSets.GetText(1), "C");
    EXPECT_EQ(d->m_lbDataSets.GetCurSel(), 0);
    ExpectLayoutClean(d->GetWx(), "copy values dialog");
    Click(d->FindControl(IDOK));
  });
  s.Until([] { return !FindDialog(211); }, "the copy dialog closed");
  s.Do([&] {
    // RTD(1), RTD(2), RTD(1,1) and the keys without a row are gone: A is B now.
    EXPECT_EQ(Contents(*Def(mgr).m_dataSets.GetDataSetValues("A")), b);
    EXPECT_EQ(ColumnTexts(Page()->m_listTable, 1), (std::vector<std::string>{"", "", "12"}));
    EXPECT_EQ(ColumnTexts(Page()->m_listTable, 2), (std::vector<std::string>{"", "thin*1", ""}));
    EXPECT_EQ(ColumnTexts(Page()->m_listMessages, 1), (std::vector<std::string>{"", "", "hi"}));
  });
  Finish(s, mgr);
  // The stored value of this expression carries "|1" at its end, while the list shows the bare
  // "thin*1". Comparing the stored contents above therefore covers the kind too.
  EXPECT_EQ(b.at("RTD(2,2)"), "thin*1|1");
}

TEST(RTDPage, CopyDialogWithoutAChoiceSaysSoAndStaysOpen) {
  CTavrinMgr mgr;
  // A is the only dataset, and the dialog leaves out the current one, so its list is empty and
  // nothing can be chosen.
  ReadDefinition(Def(mgr), {"ROW TEXT Board", "COL TEXT Thickness", "DATASETDEF A", "DSD A TEXT RTD(1,1) 3"});
  MessageBoxes boxes;
  Script s = PageScript();
  // Open is used in place of Do where ClickButton brings up a dialog that the following steps have
  // to reach.
  s.Open([] { ClickButton(*Page(), 1314); });
  s.Until([] { return Shown(211); }, "the copy dialog");
  s.Do([] { FindDialog(211)->Dispatch(IDOK, BN_CLICKED); });
  s.Do([&] {
    EXPECT_EQ(boxes.texts, std::vector<CString>{LoadResString(21273)});
    EXPECT_TRUE(Shown(211));
    FindDialog(211)->Dispatch(IDCANCEL, BN_CLICKED);
  });
  s.Until([] { return !FindDialog(211); }, "the copy dialog closed");
  Finish(s, mgr);
  // The refused OK and the cancel have left the only value as it was.
  EXPECT_EQ(Contents(*Def(mgr).m_dataSets.GetDataSetValues("A")), (ValueMap{{"RTD(1,1)", "3"}}));
}

// A default edited by a double click: an expression keeps its kind unless the
// user picks "Static value", and is written with T_EXPR.
TEST(RTDPage, ExpressionDefaultsKeepTheirKindUnlessChanged) {
  struct Case {
    const char* line;  // the default of RTD(1,1)
    int radio;         // a kind button the user clicks, 0 none
    const char* typed;
    const char* kindShown;  // the button checked when the editor opens
    const char* written;
  };
  // The first two cases keep the kind, though one read as R_EXPR is written back as T_EXPR. The
  // other two switch it by a button, 1329 to a static value and 1330 to an expression.
  const Case cases[] = {
      {"DSD A T_EXPR RTD(1,1) board*2", 0, "board*3", "Expression", "DSD A T_EXPR RTD(1,1) board*3 "},
      {"DSD A R_EXPR RTD(1,1) board*2", 0, "board*3", "Expression", "DSD A T_EXPR RTD(1,1) board*3 "},
      {"DSD A T_EXPR RTD(1,1) board*2", 1329, "18", "Expression", "DSD A TEXT RTD(1,1) 18 "},
      {"DSD A TEXT RTD(1,1) 18", 1330, "board*4", "Static value", "DSD A T_EXPR RTD(1,1) board*4 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CTavrinMgr mgr;
    ReadDefinition(Def(mgr), {"ROW TEXT Board", "COL TEXT Thickness", "DATASETDEF A", c.line});
    Script s = PageScript();
    // List indexes count from 0 and column 0 holds the row names, so row 0 and column 1 are the
    // cell RTD(1,1).
    s.Do([] { DoubleClickCell(Page()->m_listTable, 0, 1); });
    s.Until([] { return Shown(171); }, "the value editor");
    s.Do([c] {
      CDialog* d = FindDialog(171);
      EXPECT_EQ(d->GetWindowText(), LoadResString(21272));
      EXPECT_EQ(d->GetDlgItemText(1171), "RTD(1,1)");
      EXPECT_EQ(d->GetDlgItemText(1173), "Board");
      EXPECT_EQ(d->GetDlgItemText(1163), "Thickness");
      EXPECT_FALSE(d->FindControl(1174)->IsShown());
      for (int id : {1329, 1330}) {
        auto* r = dynamic_cast<wxRadioButton*>(d->FindControl(id));
        ASSERT_NE(r, nullptr);
        // Compares each button's state with whether its label is the expected one, so the right
        // button must be checked and the other must not.
        EXPECT_EQ(r->GetValue(), d->GetDlgItemText(id) == c.kindShown) << id;
      }
      if (c.radio) Click(d->FindControl(c.radio));
    });
    // The value is typed in a step after the kind was clicked, so the typing meets the kind that
    // the user picked.
    s.Do([c] { ClickAndType(*FindDialog(171), 1168, c.typed); });
    s.Until([c] { return FindDialog(171)->GetDlgItemText(1168) == c.typed; }, "the value typed");
    s.Do([] { Key(WXK_RETURN); });
    s.Until([] { return !FindDialog(171); }, "the value editor closed");
    s.Do([c] { EXPECT_EQ(Page()->m_listTable.GetItemText(0, 1), c.typed); });
    Finish(s, mgr);
    const auto lines = DefinitionLines(Def(mgr));
    // The whole line has to match, including the blank at its end.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.written), lines.end()) << testing::PrintToString(lines);
  }
}

TEST(RTDPage, MessageDefaultsAreEditedByADoubleClickHiddenOnesToo) {
  CTavrinMgr mgr;
  Board(mgr);
  Script s = PageScript();
  // The second message is hidden; its list index 1 belongs to the key RTD(2).
  s.Do([] { DoubleClickCell(Page()->m_listMessages, 1, 1); });
  s.Until([] { return Shown(171); }, "the value editor");
  s.Do([] {
    CDialog* d = FindDialog(171);
    EXPECT_EQ(d->GetDlgItemText(1171), "RTD(2)");
    EXPECT_EQ(d->GetDlgItemText(1177), "Message");
    EXPECT_EQ(d->GetDlgItemText(1173), "Order");
    EXPECT_EQ(d->GetDlgItemText(1168), "4711");
    EXPECT_EQ(d->GetDlgItemText(1178), "");
  });
  s.Do([] { ClickAndType(*FindDialog(171), 1168, "815"); });
  s.Until([] { return FindDialog(171)->GetDlgItemText(1168) == "815"; }, "the value typed");
  s.Do([] { Click(FindDialog(171)->FindControl(IDOK)); });
  s.Until([] { return !FindDialog(171); }, "the value editor closed");
  s.Do([] {
    EXPECT_EQ(Page()->m_listMessages.GetItemText(1, 1), "815");
    // The description column and places outside the lists open nothing.
    Page()->EditCellDefault(1, 0);
    // These calls count from 1, unlike the list indexes. With three rows, two columns and three
    // messages, 0 lies just before the valid range, while row 4, column 3 and message 4 lie just
    // past it.
    Page()->EditCellDefault(0, 1);
    Page()->EditCellDefault(4, 1);
    Page()->EditCellDefault(1, 3);
    Page()->EditMessageDefault(0);
    Page()->EditMessageDefault(4);
    EXPECT_EQ(FindDialog(171), nullptr);
  });
  Finish(s, mgr);
  CString v;
  // Reads the value back from the dataset, as the list alone would not prove that it was stored.
  EXPECT_TRUE(Def(mgr).m_dataSets.GetDataSetValues("A")->GetText("RTD(2)", v));
  EXPECT_EQ(v, "815");
}

TEST(RTDPage, DefinitionEditorAsksAboutDeletingAndReloadsThePage) {
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    CTavrinMgr mgr;
    Board(mgr);
    MessageBoxes boxes(answer);
    Script s = PageScript();
    s.Do([] { Click(Page()->FindControl(1311)); });
    s.Until([] { return Shown(207); }, "the definition editor");
    s.Do([&] {
      // The question comes while the editor opens, before the user has done anything in it. The
      // answer then decides whether button 1308 is enabled.
      EXPECT_EQ(boxes.texts, std::vector<CString>{LoadResString(21290)});
      auto* e = dynamic_cast<CRTDDefEditor*>(FindDialog(207));
      EXPECT_EQ(e->GetDlgItem(1308)->IsWindowEnabled(), answer == IDYES);
      // Hide the first row.
      e->m_lbRows.SetCurSel(0);
      // Selecting a row from code sends no notification, so the editor is told before the button
      // acts on the selection.
      e->Dispatch(1025, LBN_SELCHANGE);
      ClickButton(*e, 1351);
      Click(e->FindControl(IDOK));
    });
    s.Until([] { return !FindDialog(207); }, "the definition editor closed");
    s.Do([] { EXPECT_EQ(Page()->m_listTable.GetItemText(0, 0), "Board  (HIDDEN)"); });
    Finish(s, mgr);
    // The page showed the suffix; this checks that the definition itself was changed, whichever
    // way the question was answered.
    EXPECT_TRUE(Def(mgr).m_rows[0]->m_bHidden);
  }
  // Without datasets there is nothing to edit yet.
  CTavrinMgr mgr;
  // There are rows but no DATASETDEF line, and without a dataset the button gives only a message.
  ReadDefinition(Def(mgr), {"ROW TEXT Board"});
  MessageBoxes boxes;
  Script s = PageScript();
  s.Do([] { ClickButton(*Page(), 1311); });
  Finish(s, mgr);
  EXPECT_EQ(boxes.texts, std::vector<CString>{LoadResString(21303)});
}

TEST(Screenshots, RtdPage) {
  // Pictures are taken only when a directory for them is set; otherwise the test counts as
  // skipped, not as failed.
  if (ScreenshotDir().empty()) GTEST_SKIP() << "QMR_SCREENSHOT_DIR is not set";
  CTavrinMgr mgr;
  Board(mgr);
  Script s = PageScript();
  s.Do([] { Screenshot(EditorSheet()->GetWx(), "rtd-page-mm"); });
  s.Open([] { ClickButton(*Page(), 1314); });
  s.Until([] { return Shown(211); }, "the copy dialog");
  s.Do([] { Screenshot(FindDialog(211)->GetWx(), "rtd-copy-values"); });
  // Each dialog is cancelled and awaited before the next one opens, so the pictures leave the
  // definition unchanged.
  s.Do([] { FindDialog(211)->Dispatch(IDCANCEL, BN_CLICKED); });
  s.Until([] { return !FindDialog(211); }, "the copy dialog closed");
  s.Open([] { ClickButton(*Page(), 1313); });
  s.Until([] { return Shown(209); }, "the new dataset dialog");
  s.Do([] { FindDialog(209)->SetDlgItemText(1019, "Sheet_A"); });
  s.Do([] { Screenshot(FindDialog(209)->GetWx(), "rtd-new-dataset"); });
  s.Do([] { FindDialog(209)->Dispatch(IDCANCEL, BN_CLICKED); });
  s.Until([] { return !FindDialog(209); }, "the new dataset dialog closed");
  Finish(s, mgr);
}
