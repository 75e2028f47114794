// The run-time data dialog of a job: values handed in or loaded from the
// defaults and the record of last-used values, edited by a double click,
// reset by rows or to the defaults, the record saved at every switch of
// dataset and at OK.
#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>

#include "DrawnRows.h"
#include "EditorHarness.h"
#include "RtdTestUtil.h"
#include "UiDriver.h"
#include "platform/StringTable.h"
#include "platform/Time.h"
#include "ui/dialogs/Choosers.h"
#include "ui/dialogs/RunTimeDlg.h"

using namespace uitest;

namespace {

// Looked up anew by template number at each use, since the steps are queued before the dialog
// exists; null while there is none.
CNCRunTimeDlg* Dlg() { return dynamic_cast<CNCRunTimeDlg*>(FindDialog(131)); }
bool Shown(UINT templateId) { return FindDialog(templateId) && IsShownOnScreen(FindDialog(templateId)->GetWx()); }

// Has to be the first step of a script: the dialog is created when RunDialog runs the script,
// after all steps are queued, and the later steps use Dlg() without a null check.
void WaitForDialog(Script& s) {
  s.Until([] { return Dlg() && IsShownOnScreen(Dlg()->GetWx()); }, "the run-time data dialog on the screen");
}

// Runs the queued steps against the modal dialog and gives the dataset name it returns. An empty
// name means the dialog was cancelled, and is passed to the script as IDCANCEL. What the dialog
// hands back is then found in values.
CString RunDialog(CKVItemContainer& values, CRunTimeDataDef& def, const CString& dataset, const CString& prefix,
                  Script& s) {
  CString chosen;
  s.Run([&] {
    chosen = ShowRunTimeDataDialog(&values, &def, dataset, prefix);
    return chosen.IsEmpty() ? IDCANCEL : IDOK;
  });
  return chosen;
}

void Values(CKVItemContainer& c, std::initializer_list<std::pair<const char*, const char*>> v) {
  for (const auto& [k, t] : v) c.SetText(k, t, 0);
}

// Three rows, two columns, five messages, one of each hidden. Dataset A has
// a default in every place, two of them computed from expressions; B a few.
void Board(CRunTimeDataDef& def) {
  // These results stand in for a host's evaluation: the default of RTD(3,1), thick*1, becomes 23.8
  // and that of RTD(1), operator(), becomes Ada. The UPD line below is the date a record's own
  // date is measured against, so a record dated now is current and one from 2019 is outdated.
  def.SetExpressionValue("thick*1", "23.8");
  def.SetExpressionValue("operator()", "Ada");
  ReadDefinition(def, {"UPD 2020_01_01_00_00_00",
                       "ROW TEXT Board",
                       "ROW TEXT Rule HIDE",
                       "ROW TEXT Knife",
                       "COL TEXT Thickness",
                       "COL TEXT Material HIDE",
                       "MSG TEXT Operator",
                       "MSG TEXT Order HIDE",
                       "MSG TEXT Note",
                       "MSG TEXT Shift",
                       "MSG TEXT Machine",
                       "DATASETDEF A",
                       "DATASETDEF B",
                       "DSD A TEXT RTD(1,1) 18",
                       "DSD A TEXT RTD(1,2) birch",
                       "DSD A TEXT RTD(2,1) 0.71",
                       "DSD A R_EXPR RTD(3,1) thick*1",
                       "DSD A T_EXPR RTD(1) operator()",
                       "DSD A TEXT RTD(2) 4711",
                       "DSD A TEXT RTD(3) note!#SP#!A",
                       "DSD B TEXT RTD(1,1) 12",
                       "DSD B TEXT RTD(3) note!#SP#!B"});
}

// What dataset A gives when nothing else is loaded. One number in a reference is a message, two
// are row and column, all counted from 1 with the hidden ones included. RTD(3,2), RTD(4) and
// RTD(5) have no default and so no entry.
const ValueMap kDefaultsA = {{"RTD(1)", "Ada"},    {"RTD(1,1)", "18"},   {"RTD(1,2)", "birch"}, {"RTD(2)", "4711"},
                             {"RTD(2,1)", "0.71"}, {"RTD(3)", "note A"}, {"RTD(3,1)", "23.8"}};

}  // namespace

TEST(RunTimeDlg, ValuesHandedInAreShownAsTheyAreWithoutRecordOrDefaults) {
  CRunTimeDataDef def;
  Board(def);
  const CString prefix = FreshPrefix("given");
  // The record is current, so it would be taken if the dialog looked for one. The value handed in
  // for RTD(1,1) and the empty Knife cell, which has a default, show that neither source is used
  // once the container holds something.
  WriteRecord(prefix, "A", FormatTimeStamp(CTime::GetCurrentTime()), {{"RTD(1,1)", "99"}, {"RTD(3)", "rec"}});
  CKVItemContainer values;
  Values(values, {{"RTD(1,1)", "given"}, {"RTD(3)", "hello"}});
  Script s;
  WaitForDialog(s);
  s.Do([] {
    CNCRunTimeDlg* d = Dlg();
    EXPECT_EQ(d->GetWindowText(), "Run Time Data");
    EXPECT_EQ(d->m_cbDataSet.GetCurSel(), 0);
    EXPECT_EQ(d->m_strDataset, "A");
    EXPECT_EQ(ColumnTexts(d->m_listTable, 1), (std::vector<std::string>{"given", ""}));
    EXPECT_EQ(ColumnTexts(d->m_listMessages, 1), (std::vector<std::string>{"", "hello", "", ""}));
    // The record is not even kept as the source of last-used values in this case.
    EXPECT_EQ(d->m_lastUsedValues.GetCount(), 0);
    d->Dispatch(IDCANCEL, BN_CLICKED);
  });
  EXPECT_EQ(RunDialog(values, def, "A", prefix, s), "");
  EXPECT_EQ(Contents(values), (ValueMap{{"RTD(1,1)", "given"}, {"RTD(3)", "hello"}}));
}

TEST(RunTimeDlg, HiddenItemsAreNotListedAndAHiddenColumnIsZeroWideButHoldsItsValues) {
  CRunTimeDataDef def;
  Board(def);
  // Left empty on purpose: with nothing handed in and no record under the fresh prefix, the dialog
  // fills itself from the defaults of A, the first dataset.
  CKVItemContainer values;
  Script s;
  WaitForDialog(s);
  s.Do([] {
    CNCRunTimeDlg* d = Dlg();
    const CListCtrl& m = d->m_listMessages;
    EXPECT_EQ(m.GetColumnHeading(0), "Message");
    EXPECT_EQ(m.GetColumnHeading(1), "Value");
    EXPECT_EQ(m.GetColumnWidth(0), 120);
    EXPECT_EQ(m.GetColumnWidth(1), 350);
    EXPECT_EQ(ColumnTexts(m, 0), (std::vector<std::string>{"Operator", "Note", "Shift", "Machine"}));
    EXPECT_EQ(ColumnTexts(m, 1), (std::vector<std::string>{"Ada", "note A", "", ""}));
    // The item data holds the number in the definition, not the place in the list. Order, message
    // 2, is hidden, so list row 1 is Note, message 3. Edits depend on this number to reach the
    // right reference.
    EXPECT_EQ(m.GetItemData(1), 3u);
    const CListCtrl& t = d->m_listTable;
    ASSERT_EQ(t.GetColumnCount(), 3);
    EXPECT_EQ(t.GetColumnHeading(1), "Thickness");
    EXPECT_EQ(t.GetColumnHeading(2), "Material");
    EXPECT_EQ(t.GetColumnWidth(0), 120);
    EXPECT_EQ(t.GetColumnWidth(1), 110);
    EXPECT_EQ(t.GetColumnWidth(2), 0);
    EXPECT_EQ(ColumnTexts(t, 0), (std::vector<std::string>{"Board", "Knife"}));
    // The same for rows: Rule is hidden, so list row 1 is Knife, row 3 of the definition.
    EXPECT_EQ(t.GetItemData(1), 3u);
    EXPECT_EQ(ColumnTexts(t, 1), (std::vector<std::string>{"18", "23.8"}));
    EXPECT_EQ(ColumnTexts(t, 2), (std::vector<std::string>{"birch", ""}));
    // The hidden column takes no clicks: its place belongs to nothing.
    const wxRect r = DrawnReportCell(dynamic_cast<wxListCtrl*>(t.GetWx()), 0, 1);
    ASSERT_FALSE(r.IsEmpty());
    // Three pixels past the right edge of Thickness, where Material would begin if it had any
    // width.
    CPoint right{r.GetRight() + 3, r.y + r.height / 2};
    t.ScreenToClient(right);
    int sub = -1;
    EXPECT_EQ(t.SubItemHitTest(right, &sub), -1);
    ExpectLayoutClean(d->GetWx(), "run-time data dialog");
  });
  s.Do([] { Dlg()->Dispatch(IDCANCEL, BN_CLICKED); });
  RunDialog(values, def, "", FreshPrefix("hidden"), s);
}

TEST(RunTimeDlg, SwitchingToBAndBackSavesBothAndReloadsTheEditsOfA) {
  CRunTimeDataDef def;
  Board(def);
  const CString prefix = FreshPrefix("switch");
  CKVItemContainer values;
  Script s;
  WaitForDialog(s);
  // Board's thickness typed in the value editor.
  s.Do([] { DoubleClickCell(Dlg()->m_listTable, 0, 1); });
  s.Until([] { return Shown(171); }, "the value editor");
  s.Do([] { ClickAndType(*FindDialog(171), 1168, "20"); });
  // Typed keys arrive through the event loop, so the text is awaited before Return; otherwise the
  // editor could close on the old value.
  s.Until([] { return FindDialog(171)->GetDlgItemText(1168) == "20"; }, "the value typed");
  s.Do([] { Key(WXK_RETURN); });
  s.Until([] { return !FindDialog(171); }, "the value editor closed");
  s.Do([&] {
    EXPECT_EQ(Dlg()->m_listTable.GetItemText(0, 1), "20");
    // An edit alone writes no record; the switch of dataset below does.
    EXPECT_FALSE(HasRecord(prefix, "A"));
    Dlg()->m_cbDataSet.SetCurSel(1);
    // Setting the selection from code sends no notification, so the change is dispatched by hand.
    // The handler still has to know the old dataset, as it saves the values under A before it
    // loads B.
    Dlg()->Dispatch(1313, CBN_SELCHANGE);
    // A's values went to its record, the edit with them.
    ValueMap a = kDefaultsA;
    a["RTD(1,1)"] = "20";
    EXPECT_EQ(RecordValues(prefix, "A"), a);
    EXPECT_EQ(Dlg()->m_strDataset, "B");
    EXPECT_EQ(ColumnTexts(Dlg()->m_listTable, 1), (std::vector<std::string>{"12", ""}));
  });
  s.Do([] { DoubleClickCell(Dlg()->m_listMessages, 1, 1); });
  s.Until([] { return Shown(171); }, "the value editor for B's note");
  s.Do([] { ClickAndType(*FindDialog(171), 1168, "nb"); });
  s.Until([] { return FindDialog(171)->GetDlgItemText(1168) == "nb"; }, "the note typed");
  s.Do([] { Click(FindDialog(171)->FindControl(IDOK)); });
  s.Until([] { return !FindDialog(171); }, "the value editor closed");
  s.Do([&] {
    Dlg()->m_cbDataSet.SetCurSel(0);
    Dlg()->Dispatch(1313, CBN_SELCHANGE);
    // B has two defaults, so its record has two entries: 12 untouched and the note replaced by the
    // edit. Nothing of A is carried over.
    EXPECT_EQ(RecordValues(prefix, "B"), (ValueMap{{"RTD(1,1)", "12"}, {"RTD(3)", "nb"}}));
    // A again, from its record, which is current.
    EXPECT_EQ(Dlg()->m_strDataset, "A");
    EXPECT_EQ(Dlg()->m_listTable.GetItemText(0, 1), "20");
    // The record saved at the first switch is now the source of the last-used values as well.
    EXPECT_EQ(Contents(Dlg()->m_lastUsedValues).at("RTD(1,1)"), "20");
  });
  s.Do([] { Click(Dlg()->FindControl(IDOK)); });
  EXPECT_EQ(RunDialog(values, def, "A", prefix, s), "A");
  ValueMap a = kDefaultsA;
  a["RTD(1,1)"] = "20";
  EXPECT_EQ(Contents(values), a);
  // OK saves the record again and fills the caller's container with the same values.
  EXPECT_EQ(RecordValues(prefix, "A"), a);
}

TEST(RunTimeDlg, CancelAfterASwitchLeavesTheValuesButASRecordSaved) {
  CRunTimeDataDef def;
  Board(def);
  const CString prefix = FreshPrefix("cancel");
  CKVItemContainer values;
  Values(values, {{"RTD(1,1)", "given"}});
  Script s;
  WaitForDialog(s);
  s.Do([] {
    Dlg()->m_cbDataSet.SetCurSel(1);
    Dlg()->Dispatch(1313, CBN_SELCHANGE);
  });
  // The numbers are the definition's row, the list row, the definition's column and the list
  // column. EditCell is called directly here, without a click, and the editor it opens is modal,
  // so the call is started with Open and the next steps work on the editor while it is up.
  s.Open([] { Dlg()->EditCell(1, 0, 1, 1); });
  s.Until([] { return Shown(171); }, "the value editor");
  s.Do([] {
    FindDialog(171)->SetDlgItemText(1168, "b11");
    FindDialog(171)->Dispatch(IDOK, BN_CLICKED);
  });
  s.Until([] { return !FindDialog(171); }, "the value editor closed");
  s.Do([] { Click(Dlg()->FindControl(IDCANCEL)); });
  EXPECT_EQ(RunDialog(values, def, "A", prefix, s), "");
  EXPECT_EQ(Contents(values), (ValueMap{{"RTD(1,1)", "given"}}));
  // The switch saved A before the cancel, and the cancel does not take that back. The record has
  // one entry because values were handed in and no defaults were added to them. B's edit was never
  // followed by a switch or OK, so B has no record.
  EXPECT_EQ(RecordValues(prefix, "A"), (ValueMap{{"RTD(1,1)", "given"}}));
  EXPECT_FALSE(HasRecord(prefix, "B"));
}

TEST(RunTimeDlg, ResetToDefaultValuesTakesEveryDefaultExpressionsAndHiddenOnesToo) {
  CRunTimeDataDef def;
  Board(def);
  CKVItemContainer values;
  // Each place with a default here starts as x, so that a default which is not applied shows up.
  // RTD(3) and RTD(1,2) are left out, and the reset has to add them.
  Values(values, {{"RTD(1)", "x"},
                  {"RTD(2)", "x"},
                  {"RTD(1,1)", "x"},
                  {"RTD(2,1)", "x"},
                  {"RTD(3,1)", "x"},
                  {"RTD(3,2)", "x"},
                  {"RTD(7)", "keep"}});
  Script s;
  WaitForDialog(s);
  s.Do([] { Click(Dlg()->FindControl(1328)); });
  s.Until([] { return Dlg()->m_listTable.GetItemText(1, 1) == "23.8"; }, "the defaults shown");
  s.Do([] {
    EXPECT_EQ(ColumnTexts(Dlg()->m_listMessages, 1), (std::vector<std::string>{"Ada", "note A", "", ""}));
    Click(Dlg()->FindControl(IDOK));
  });
  EXPECT_EQ(RunDialog(values, def, "A", FreshPrefix("defaults"), s), "A");
  ValueMap expect = kDefaultsA;
  // This reset overwrites where a default exists and leaves other values alone. The reset by rows,
  // tested below, differs: there a cell without a default becomes empty.
  expect["RTD(3,2)"] = "x";  // no default there
  expect["RTD(7)"] = "keep";
  // Every value plain text now, the expression results too.
  EXPECT_EQ(Contents(values), expect);
}

TEST(RunTimeDlg, ResetOfOneRowOrAllRowsToLastUsedOrDefaultValues) {
  struct Case {
    int which;  // the radio clicked: 1037 this row, 1038 all rows
    int to;     // 1176 last used, 1040 default
    ValueMap cells;
    int listRow = 1;  // the row whose description is double-clicked: Knife, or Board (0)
  };
  // Each case starts with x in all six cells. For Knife alone to defaults, RTD(3,1) becomes 23.8,
  // RTD(3,2) becomes empty as it has no default, and rows 1 and 2 keep x. For all rows the hidden
  // Rule row is reset too, so RTD(2,1) becomes 0.71. A cell without a source value stays in the
  // container with an empty text, which is why the expected maps list it.
  const Case cases[] = {
      {1037,
       1040,
       {{"RTD(1,1)", "18"},
        {"RTD(1,2)", "birch"},
        {"RTD(2,1)", "x"},
        {"RTD(2,2)", "x"},
        {"RTD(3,1)", "x"},
        {"RTD(3,2)", "x"}},
       0},
      {1037,
       1176,
       {{"RTD(1,1)", "r11"},
        {"RTD(1,2)", "r12"},
        {"RTD(2,1)", "x"},
        {"RTD(2,2)", "x"},
        {"RTD(3,1)", "x"},
        {"RTD(3,2)", "x"}},
       0},
      {1037,
       1040,
       {{"RTD(1,1)", "x"},
        {"RTD(1,2)", "x"},
        {"RTD(2,1)", "x"},
        {"RTD(2,2)", "x"},
        {"RTD(3,1)", "23.8"},
        {"RTD(3,2)", ""}}},
      {1037,
       1176,
       {{"RTD(1,1)", "x"},
        {"RTD(1,2)", "x"},
        {"RTD(2,1)", "x"},
        {"RTD(2,2)", "x"},
        {"RTD(3,1)", "r31"},
        {"RTD(3,2)", ""}}},
      {1038,
       1040,
       {{"RTD(1,1)", "18"},
        {"RTD(1,2)", "birch"},
        {"RTD(2,1)", "0.71"},
        {"RTD(2,2)", ""},
        {"RTD(3,1)", "23.8"},
        {"RTD(3,2)", ""}}},
      {1038,
       1176,
       {{"RTD(1,1)", "r11"},
        {"RTD(1,2)", "r12"},
        {"RTD(2,1)", "r21"},
        {"RTD(2,2)", ""},
        {"RTD(3,1)", "r31"},
        {"RTD(3,2)", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.which << " " << c.to << " row " << c.listRow);
    CRunTimeDataDef def;
    Board(def);
    // A new prefix for each case, since OK saves a record that the next case would otherwise load.
    const CString prefix = FreshPrefix("reset");
    // Dated now, so it is loaded without a question and also serves as the last-used values.
    // RTD(2,2) and RTD(3,2) are missing, which gives the empty cells of the 1176 cases.
    WriteRecord(prefix, "A", FormatTimeStamp(CTime::GetCurrentTime()),
                {{"RTD(1,1)", "r11"}, {"RTD(1,2)", "r12"}, {"RTD(2,1)", "r21"}, {"RTD(3,1)", "r31"}});
    CKVItemContainer values;
    Script s;
    WaitForDialog(s);
    // Written straight into the dialog's working values, because the hidden row and column cannot
    // be reached by a double click. The lists do not follow by themselves, hence FillLists.
    s.Do([] {
      // Everything edited.
      for (int r = 1; r <= 3; ++r)
        for (int col = 1; col <= 2; ++col) Dlg()->m_curValues.SetText(FormatRTDCellRef(r, col), "x", 0);
      Dlg()->FillLists();
    });
    // The row's description: the reset dialog.
    s.Do([c] { DoubleClickCell(Dlg()->m_listTable, c.listRow, 0); });
    s.Until([] { return Shown(173); }, "the reset dialog");
    s.Do([c] {
      CDialog* r = FindDialog(173);
      // The radio for a single row carries that row's description as its label, which shows that
      // the clicked row was passed on. It and last used are the choices set at the start.
      EXPECT_EQ(r->GetDlgItemText(1037), c.listRow ? "Knife" : "Board");
      EXPECT_TRUE(dynamic_cast<wxRadioButton*>(r->FindControl(1037))->GetValue());
      EXPECT_TRUE(dynamic_cast<wxRadioButton*>(r->FindControl(1176))->GetValue());
      ExpectLayoutClean(r->GetWx(), "reset dialog");
      Click(r->FindControl(c.which));
    });
    s.Do([c] { Click(FindDialog(173)->FindControl(c.to)); });
    // The click is handled by the event loop, so the radio has to be seen as set before OK reads
    // the choice.
    s.Until([c] { return dynamic_cast<wxRadioButton*>(FindDialog(173)->FindControl(c.to))->GetValue(); },
            "the choice clicked");
    s.Do([] { Click(FindDialog(173)->FindControl(IDOK)); });
    s.Until([] { return !FindDialog(173); }, "the reset dialog closed");
    s.Do([c] {
      EXPECT_EQ(Dlg()->m_listTable.GetItemText(1, 1), c.cells.at("RTD(3,1)"));
      EXPECT_EQ(Dlg()->m_listTable.GetItemText(0, 1), c.cells.at("RTD(1,1)"));
      Click(Dlg()->FindControl(IDOK));
    });
    EXPECT_EQ(RunDialog(values, def, "A", prefix, s), "A");
    ValueMap cells;
    // Messages were loaded from neither x nor the reset of rows, so the comparison keeps just the
    // references with a comma, such as RTD(3,1).
    for (const auto& [k, v] : Contents(values))
      if (k.find(',') != std::string::npos) cells[k] = v;
    EXPECT_EQ(cells, c.cells);
  }
}

TEST(RunTimeDlg, AValueUnderAMessageNumberPastTheEndIsKeptAndReturned) {
  CRunTimeDataDef def;
  Board(def);
  const CString prefix = FreshPrefix("seven");
  CKVItemContainer values;
  // The definition ends at message 5, row 3 and column 2, so RTD(7) and RTD(9,9) have no place in
  // the lists. They still have to come through the dialog, as a caller could lose data otherwise.
  Values(values, {{"RTD(7)", "seven"}, {"RTD(9,9)", "far"}, {"RTD(1)", "Bo"}});
  Script s;
  WaitForDialog(s);
  s.Do([] {
    EXPECT_EQ(ColumnTexts(Dlg()->m_listMessages, 1), (std::vector<std::string>{"Bo", "", "", ""}));
    EXPECT_EQ(ColumnTexts(Dlg()->m_listTable, 1), (std::vector<std::string>{"", ""}));
    Dlg()->EditMessage(7, 0);  // no such message: nothing opens
    Dlg()->EditCell(9, 0, 9, 9);
    EXPECT_EQ(FindDialog(171), nullptr);
    Click(Dlg()->FindControl(IDOK));
  });
  EXPECT_EQ(RunDialog(values, def, "A", prefix, s), "A");
  EXPECT_EQ(Contents(values), (ValueMap{{"RTD(1)", "Bo"}, {"RTD(7)", "seven"}, {"RTD(9,9)", "far"}}));
  // The record gets the unlisted values too, not just those on display.
  EXPECT_EQ(RecordValues(prefix, "A"), Contents(values));
}

TEST(RunTimeDlg, ADefinitionWithoutDatasetsSaysSoAndGivesNothing) {
  CRunTimeDataDef def;
  ReadDefinition(def, {"ROW TEXT Board", "COL TEXT Thickness", "MSG TEXT Operator"});
  // Has to exist before the call below, as it answers the message box and collects its text. No
  // script is needed because no dialog opens.
  MessageBoxes boxes;
  CKVItemContainer values;
  Values(values, {{"RTD(1)", "Ada"}});
  EXPECT_EQ(ShowRunTimeDataDialog(&values, &def, "A", "P"), "");
  EXPECT_EQ(boxes.texts, std::vector<CString>{LoadResString(21301)});
  EXPECT_EQ(TopDialog(), nullptr);
  // The caller's values are left as they were, and no record is written.
  EXPECT_EQ(Contents(values), (ValueMap{{"RTD(1)", "Ada"}}));
  EXPECT_FALSE(HasRecord("P", "A"));
}

// What the value editor offers as the last-used value: the record of the
// dataset, also an outdated one that the user chose not to use.
TEST(RunTimeDlg, TheLastUsedValueIsTheRecordsAlsoWhenItWasNotTaken) {
  struct Case {
    const char* what;
    bool record;
    int answer;         // to the question about an outdated record
    const char* shown;  // in Board's thickness when the dialog opens
    const char* last;
  };
  // The record is dated before the definition's UPD line, so the dialog asks. Declined, the cell
  // opens with the default 18 while the editor still offers old as last used. Taken, both are old.
  // Without a record the cell is 18 and there is nothing to offer.
  const Case cases[] = {
      {"outdated record declined", true, IDNO, "18", "old"},
      {"outdated record taken", true, IDYES, "old", "old"},
      {"no record", false, IDNO, "18", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRunTimeDataDef def;
    Board(def);
    const CString prefix = FreshPrefix("last");
    if (c.record) WriteRecord(prefix, "A", "2019_06_01_12_00_00", {{"RTD(1,1)", "old"}});
    MessageBoxes boxes(c.answer);
    CKVItemContainer values;
    Script s;
    WaitForDialog(s);
    s.Do([c] { EXPECT_EQ(Dlg()->m_listTable.GetItemText(0, 1), c.shown); });
    s.Do([] { DoubleClickCell(Dlg()->m_listTable, 0, 1); });
    s.Until([] { return Shown(171); }, "the value editor");
    s.Do([c] {
      CDialog* e = FindDialog(171);
      EXPECT_EQ(e->GetDlgItemText(1169), c.last);
      // The default is offered whatever the cell holds and whatever was answered.
      EXPECT_EQ(e->GetDlgItemText(1170), "18");
      EXPECT_EQ(e->GetDlgItemText(1168), c.shown);
      EXPECT_EQ(e->GetDlgItem(1174)->IsWindowEnabled(), *c.last != 0);
      // Button 1174 takes the last-used value and 1175 the default. With no last-used value 1174
      // is disabled, so that case uses the other one. In the declined case the click turns 18 into
      // old.
      Click(e->FindControl(*c.last ? 1174 : 1175));
    });
    s.Until([] { return !FindDialog(171); }, "the value editor closed by a Use button");
    s.Do([c] {
      EXPECT_EQ(Dlg()->m_listTable.GetItemText(0, 1), *c.last ? c.last : "18");
      Click(Dlg()->FindControl(IDOK));
    });
    EXPECT_EQ(RunDialog(values, def, "A", prefix, s), "A");
    // The question is asked once when an outdated record exists, and not at all without one.
    // Opening the value editor does not ask again.
    EXPECT_EQ(boxes.texts, c.record ? std::vector<CString>{LoadResString(21289)} : std::vector<CString>{});
  }
}

TEST(RunTimeDlg, ADatasetNameThatMatchesOnlyWithoutCaseIsKeptAsGiven) {
  CRunTimeDataDef def;
  Board(def);
  const CString prefix = FreshPrefix("case");
  WriteRecord(prefix, "b", FormatTimeStamp(CTime::GetCurrentTime()), {{"RTD(1,1)", "from b"}});
  CKVItemContainer values;
  Script s;
  WaitForDialog(s);
  s.Do([] {
    // The list selects B, as its search ignores case, while the dataset's name stays b.
    EXPECT_EQ(Dlg()->m_cbDataSet.GetCurSel(), 1);
    EXPECT_EQ(Dlg()->m_strDataset, "b");
    // No dataset "b": the record's values alone.
    EXPECT_EQ(ColumnTexts(Dlg()->m_listTable, 1), (std::vector<std::string>{"from b", ""}));
    Click(Dlg()->FindControl(IDOK));
  });
  EXPECT_EQ(RunDialog(values, def, "b", prefix, s), "b");
  // RTD(3) is absent although B has the default note B: defaults are looked up by the exact name,
  // and so b has none.
  EXPECT_EQ(Contents(values), (ValueMap{{"RTD(1,1)", "from b"}}));
}

// The dataset shown is the last whose name equals the one handed in without
// regard to case, else the first; the name handed in is kept as it is.
TEST(RunTimeDlg, TheDatasetShownIsTheLastThatMatchesWithoutCaseElseTheFirst) {
  struct Case {
    const char* given;
    int shown;
    const char* kept;
  };
  // Thin and thin differ in case alone, so any spelling of them selects index 1, the later one,
  // even where index 0 matches exactly. Oak matches nothing and shows index 0 but stays Oak. The
  // empty name is the exception: it takes the name of the first dataset.
  for (const Case& c : {Case{"Thin", 1, "Thin"}, Case{"THIN", 1, "THIN"}, Case{"thin", 1, "thin"},
                        Case{"Thick", 2, "Thick"}, Case{"Oak", 0, "Oak"}, Case{"", 0, "Thin"}}) {
    SCOPED_TRACE(std::string("'") + c.given + "'");
    CRunTimeDataDef def;
    ReadDefinition(def, {"UPD 2020_01_01_00_00_00", "ROW TEXT Board", "COL TEXT Thickness", "DATASETDEF Thin",
                         "DATASETDEF thin", "DATASETDEF Thick", "DSD Thin TEXT RTD(1,1) first",
                         "DSD thin TEXT RTD(1,1) second", "DSD Thick TEXT RTD(1,1) third"});
    CKVItemContainer values;
    Script s;
    WaitForDialog(s);
    s.Do([c] {
      EXPECT_EQ(Dlg()->m_cbDataSet.GetCurSel(), c.shown);
      EXPECT_EQ(Dlg()->m_strDataset, c.kept);
    });
    s.Do([] { Dlg()->Dispatch(IDCANCEL, BN_CLICKED); });
    RunDialog(values, def, c.given, FreshPrefix("match"), s);
  }
}

TEST(Screenshots, RtdDialog) {
  if (ScreenshotDir().empty()) GTEST_SKIP() << "QMR_SCREENSHOT_DIR is not set";
  CRunTimeDataDef def;
  Board(def);
  CKVItemContainer values;
  Script s;
  WaitForDialog(s);
  s.Do([] { Screenshot(Dlg()->GetWx(), "rtd-dialog"); });
  // Column 0 is the row's description, so this opens the reset dialog for Knife and not the value
  // editor.
  s.Open([] { Dlg()->EditCell(3, 1, 0, 0); });
  s.Until([] { return Shown(173); }, "the reset dialog");
  s.Do([] { Screenshot(FindDialog(173)->GetWx(), "rtd-reset"); });
  // The inner dialog is closed and seen to be gone before the outer one is cancelled, as it runs
  // on top of it.
  s.Do([] { FindDialog(173)->Dispatch(IDCANCEL, BN_CLICKED); });
  s.Until([] { return !FindDialog(173); }, "the reset dialog closed");
  s.Do([] { Dlg()->Dispatch(IDCANCEL, BN_CLICKED); });
  RunDialog(values, def, "A", FreshPrefix("shot"), s);
}
