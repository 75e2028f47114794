// The run-time data definition editor: on a copy, OK writes it back with a
// new update stamp, Cancel discards everything; rows, columns and messages
// added, deleted (when allowed) and hidden.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/defs.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "EditorHarness.h"
#include "RtdTestUtil.h"
#include "UiDriver.h"
#include "platform/StringTable.h"
#include "platform/Time.h"
#include "ui/dialogs/RTDDefEditor.h"
#include "ui/dialogs/RunTimeDlg.h"

using namespace uitest;

namespace {

// Drives the modal definition editor with queued steps: a test fills a definition, lines up waits,
// clicks and checks in a Script, then calls RunEditor, which opens the editor while those steps
// play. The steps look the dialogs up anew instead of holding pointers, as no dialog exists yet
// when they are queued. Checks on the list boxes sit inside steps, while the editor is open;
// checks on the definition come after RunEditor, when OK or Cancel has decided what reaches it.
CRTDDefEditor* Editor() { return dynamic_cast<CRTDDefEditor*>(FindDialog(207)); }
// Gives null while no dialog 208 is open, and the steps rely on that to tell that it has closed.
CNewRTDDefDlg* NewItemDlg() { return dynamic_cast<CNewRTDDefDlg*>(FindDialog(208)); }

void WaitForEditor(Script& s) {
  s.Until([] { return Editor() && IsShownOnScreen(Editor()->GetWx()); }, "the definition editor on the screen");
}

void Select(CListBox& list, int id, int row) {
  // Setting the selection from code sends no notification, so the handler is called by hand;
  // without it the Hide box would not follow the new row. The id must belong to the list passed
  // in: 1025 for rows, 1026 for columns, 1309 for messages.
  list.SetCurSel(row);
  Editor()->Dispatch(id, LBN_SELCHANGE);
}

std::vector<std::string> Texts(const CListBox& list) {
  std::vector<std::string> v;
  for (int i = 0; i < list.GetCount(); ++i) v.push_back(list.GetText(i).str());
  return v;
}

// Expects a script whose steps are already queued, the last of them closing the editor, as the
// call returns only after that. The result of EditRunTimeDataDef is kept aside and also turned
// into the dialog code that Run wants back.
bool RunEditor(CRunTimeDataDef& def, BOOL allowDelete, Script& s) {
  BOOL ok = FALSE;
  s.Run([&] {
    ok = EditRunTimeDataDef(&def, allowDelete);
    return ok ? IDOK : IDCANCEL;
  });
  return ok != FALSE;
}

// A definition of three rows, two columns and two messages, one of each hidden.
void ThreeRows(CRunTimeDataDef& def) {
  // References count from 1, row before column: RTD(2,1) puts 0.71 on the hidden Rule under
  // Thickness, and RTD(3,1) puts 23.8 on Knife.
  ReadDefinition(def, {"UPD 2020_01_01_00_00_00", "ROW TEXT Board", "ROW TEXT Rule HIDE", "ROW TEXT Knife",
                       "COL TEXT Thickness", "COL TEXT Material HIDE", "MSG TEXT Operator", "MSG TEXT Order HIDE",
                       "DATASETDEF Default", "DSD Default TEXT RTD(2,1) 0.71", "DSD Default TEXT RTD(3,1) 23.8"});
}

}  // namespace

TEST(RTDDefEditor, ListsEveryItemWithItsHiddenSuffixAndLaysOutClean) {
  CRunTimeDataDef def;
  ThreeRows(def);
  Script s;
  WaitForEditor(s);
  s.Do([] {
    CRTDDefEditor* d = Editor();
    EXPECT_EQ(Texts(d->m_lbRows), (std::vector<std::string>{"Board", "Rule  (HIDDEN)", "Knife"}));
    EXPECT_EQ(Texts(d->m_lbColumns), (std::vector<std::string>{"Thickness", "Material  (HIDDEN)"}));
    EXPECT_EQ(Texts(d->m_lbMessages), (std::vector<std::string>{"Operator", "Order  (HIDDEN)"}));
    // The item data carries the hidden flag beside the text: 1 for Rule, 0 for Knife.
    EXPECT_EQ(d->m_lbRows.GetItemData(1), 1u);
    EXPECT_EQ(d->m_lbRows.GetItemData(2), 0u);
    // The Hide boxes start enabled and clear.
    for (CButton* b : {&d->m_btnHideRows, &d->m_btnHideColumns, &d->m_btnHideMessages}) {
      EXPECT_TRUE(b->IsWindowEnabled());
      EXPECT_EQ(b->GetCheck(), 0);
    }
    EXPECT_EQ(d->GetWindowText(), "RunTimeData Definition Editor");
    ExpectLayoutClean(d->GetWx(), "definition editor");
  });
  s.Do([] { Click(Editor()->FindControl(IDCANCEL)); });
  EXPECT_FALSE(RunEditor(def, TRUE, s));
}

TEST(RTDDefEditor, OkWithoutAChangeMovesTheStampSoEarlierRecordsAreOutdated) {
  CRunTimeDataDef def;
  ReadDefinition(
      def, {"UPD 2020_01_01_00_00_00", "MSG TEXT Operator", "DATASETDEF Default", "DSD Default TEXT RTD(1) nobody"});
  const CString prefix = FreshPrefix("stamp");
  // Saved ten seconds ago: after the definition's stamp, before the editor's OK.
  WriteRecord(prefix, "Default", FormatTimeStamp(CTime(CTime::GetCurrentTime().GetTime() - 10)), {{"RTD(1)", "Ada"}});
  // Opens the run-time data dialog with a fixed answer to message boxes, reads the value of the
  // first message and leaves by Cancel. Cancel matters: it leaves the stored record alone, so the
  // three calls start from the same one. The box texts are copied out before the recorder goes out
  // of scope.
  auto shownValue = [&](int answer, std::vector<CString>& asked) {
    MessageBoxes boxes(answer);
    CKVItemContainer values;
    CString seen;
    Script s;
    s.Until([] { return FindDialog(131) && IsShownOnScreen(FindDialog(131)->GetWx()); }, "the run-time data dialog");
    s.Do([&] {
      seen = dynamic_cast<CNCRunTimeDlg*>(FindDialog(131))->m_listMessages.GetItemText(0, 1);
      FindDialog(131)->Dispatch(IDCANCEL, BN_CLICKED);
    });
    s.Run([&] { return ShowRunTimeDataDialog(&values, &def, "Default", prefix).IsEmpty() ? IDCANCEL : IDOK; });
    asked = boxes.texts;
    return seen;
  };

  std::vector<CString> asked;
  // The record is ten seconds old and the definition dates from 2020, so the record wins and no
  // question comes up.
  EXPECT_EQ(shownValue(IDNO, asked), "Ada");
  EXPECT_TRUE(asked.empty());

  // Bounds the new stamp from below. Times are whole seconds, so both bounds allow equality, and
  // the record's ten seconds of age keep it strictly older than the new stamp.
  const CTime before = CTime::GetCurrentTime();
  Script s;
  WaitForEditor(s);
  s.Do([] { Click(Editor()->FindControl(IDOK)); });
  EXPECT_TRUE(RunEditor(def, FALSE, s));
  EXPECT_GE(def.m_timeUpdate, before);
  EXPECT_LE(def.m_timeUpdate, CTime::GetCurrentTime());
  EXPECT_EQ(def.m_messages.size(), 1u);

  // Now the record is older than the definition: the dialog asks, and No
  // keeps the default.
  EXPECT_EQ(shownValue(IDNO, asked), "nobody");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], LoadResString(21289));
  EXPECT_EQ(shownValue(IDYES, asked), "Ada");
}

// A reference finds its row by position, so once Board is gone Rule moves from number 2 to 1 and
// Knife from 3 to 2. The dataset is not renumbered along with them: 0.71 stays under RTD(2,1),
// which is now Knife's number.
TEST(RTDDefEditor, DeletingRowOneOfThreeMakesTheOthersRowsOneAndTwo) {
  CRunTimeDataDef def;
  ThreeRows(def);
  Script s;
  WaitForEditor(s);
  s.Do([] { Select(Editor()->m_lbRows, 1025, 0); });
  s.Do([] { Click(Editor()->FindControl(1308)); });
  s.Until([] { return Editor()->m_lbRows.GetCount() == 2; }, "the row deleted");
  s.Do([] { EXPECT_EQ(Texts(Editor()->m_lbRows), (std::vector<std::string>{"Rule  (HIDDEN)", "Knife"})); });
  s.Do([] { Click(Editor()->FindControl(IDOK)); });
  ASSERT_TRUE(RunEditor(def, TRUE, s));
  ASSERT_EQ(def.m_rows.size(), 2u);
  EXPECT_EQ(def.m_rows[0]->m_strText, "Rule");
  EXPECT_EQ(def.m_rows[1]->m_strText, "Knife");
  // The hidden row answers to number 1 now, the last to 2.
  EXPECT_TRUE(def.IsReferenceHidden("RTD(1,1)"));
  EXPECT_FALSE(def.IsReferenceHidden("RTD(2,1)"));
  // Values keep their references.
  EXPECT_EQ(Contents(*def.m_dataSets.GetDataSetValues("Default")),
            (ValueMap{{"RTD(2,1)", "0.71"}, {"RTD(3,1)", "23.8"}}));
}

TEST(RTDDefEditor, HidingAndUnhidingKeepsTheSelectionAndTheSuffixRight) {
  CRunTimeDataDef def;
  ThreeRows(def);
  Script s;
  WaitForEditor(s);
  s.Do([] {
    Select(Editor()->m_lbRows, 1025, 1);
    // The selected row is hidden: its box shows it.
    EXPECT_EQ(Editor()->m_btnHideRows.GetCheck(), 1);
    Select(Editor()->m_lbRows, 1025, 2);
    EXPECT_EQ(Editor()->m_btnHideRows.GetCheck(), 0);
  });
  struct Step {
    const char* text;
    int data;
  };
  // Three clicks, an odd number, leave Knife hidden, as the check on the saved definition expects.
  // No step selects the row again, so each click depends on the selection having stayed at index
  // 2.
  for (const Step& st : {Step{"Knife  (HIDDEN)", 1}, Step{"Knife", 0}, Step{"Knife  (HIDDEN)", 1}}) {
    s.Do([] { Click(Editor()->FindControl(1351)); });
    // st is captured by value because the steps run after this loop and its list are gone; the
    // text it points to is a literal and stays valid.
    s.Until([st] { return Editor()->m_lbRows.GetText(2) == st.text; }, st.text);
    s.Do([st] {
      CRTDDefEditor* d = Editor();
      EXPECT_EQ(d->m_lbRows.GetCurSel(), 2);
      EXPECT_EQ(d->m_lbRows.GetItemData(2), static_cast<DWORD_PTR>(st.data));
      EXPECT_EQ(d->m_lbRows.GetCount(), 3);
      EXPECT_EQ(d->m_lbRows.GetText(1), "Rule  (HIDDEN)");
    });
  }
  // Columns alike: the hidden one shown again.
  s.Do([] { Select(Editor()->m_lbColumns, 1026, 1); });
  s.Do([] { Click(Editor()->FindControl(1350)); });
  s.Until([] { return Editor()->m_lbColumns.GetText(1) == "Material"; }, "the column shown again");
  s.Do([] { Click(Editor()->FindControl(IDOK)); });
  ASSERT_TRUE(RunEditor(def, TRUE, s));
  EXPECT_FALSE(def.m_rows[0]->m_bHidden);
  EXPECT_TRUE(def.m_rows[1]->m_bHidden);
  EXPECT_TRUE(def.m_rows[2]->m_bHidden);
  EXPECT_FALSE(def.m_columns[1]->m_bHidden);
}

TEST(RTDDefEditor, AddAsksForADescriptionAndAnEmptyOneAddsNothing) {
  CRunTimeDataDef def;
  ThreeRows(def);
  // One kind of item per entry, in the order message, column, row: the id of its Add button, the
  // string id of the prompt and the description to type.
  struct Kind {
    int add;
    UINT prompt;
    const char* text;
  };
  const Kind kinds[] = {{1302, 21267, "Sheet count"}, {1305, 21265, "Grain"}, {1307, 21266, "Sheet width"}};
  Script s;
  WaitForEditor(s);
  for (const Kind& k : kinds) {
    // First OK on an empty description, then a typed one.
    for (const char* typed : {"", k.text}) {
      s.Do([k] { Click(Editor()->FindControl(k.add)); });
      s.Until([] { return NewItemDlg() && IsShownOnScreen(NewItemDlg()->GetWx()); }, "the new item dialog");
      s.Do([k] {
        EXPECT_EQ(NewItemDlg()->GetDlgItemText(1310), LoadResString(k.prompt));
        EXPECT_FALSE(NewItemDlg()->FindControl(1089)->IsShown());
        ExpectLayoutClean(NewItemDlg()->GetWx(), "new item dialog");
        Click(NewItemDlg()->FindControl(1019));
      });
      s.Do([typed] { TypeText(typed); });
      // Return must wait until the whole text has arrived, or OK could take only a part of it; for
      // the empty text this holds at once.
      s.Until([typed] { return NewItemDlg()->GetDlgItemText(1019) == typed; }, "the description typed");
      s.Do([] { Key(WXK_RETURN); });
      // The dialog closes on an empty description as well. That nothing was added shows in the
      // lists after the loops: six rounds, three new entries.
      s.Until([] { return !NewItemDlg(); }, "the new item dialog closed");
    }
  }
  s.Do([] {
    CRTDDefEditor* d = Editor();
    EXPECT_EQ(Texts(d->m_lbMessages), (std::vector<std::string>{"Operator", "Order  (HIDDEN)", "Sheet count"}));
    EXPECT_EQ(Texts(d->m_lbColumns), (std::vector<std::string>{"Thickness", "Material  (HIDDEN)", "Grain"}));
    EXPECT_EQ(Texts(d->m_lbRows), (std::vector<std::string>{"Board", "Rule  (HIDDEN)", "Knife", "Sheet width"}));
    EXPECT_EQ(d->m_lbRows.GetItemData(3), 0u);
  });
  s.Do([] { Click(Editor()->FindControl(IDOK)); });
  ASSERT_TRUE(RunEditor(def, TRUE, s));
  ASSERT_EQ(def.m_rows.size(), 4u);
  EXPECT_EQ(def.m_rows[3]->m_strText, "Sheet width");
  EXPECT_FALSE(def.m_rows[3]->m_bHidden);
  const auto lines = DefinitionLines(def);
  // A blank inside a description is written as !#SP#!, so Sheet width stays one word of the line;
  // the line itself ends in a blank, which the search must include.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ROW TEXT Sheet!#SP#!width "), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "MSG TEXT Sheet!#SP#!count "), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "COL TEXT Grain "), lines.end());
}

TEST(RTDDefEditor, DeleteButtonsFollowThePermissionAndNeedASelection) {
  for (BOOL allow : {FALSE, TRUE}) {
    SCOPED_TRACE(allow);
    CRunTimeDataDef def;
    ThreeRows(def);
    MessageBoxes boxes;
    Script s;
    WaitForEditor(s);
    s.Do([allow] {
      for (int id : {1304, 1306, 1308}) EXPECT_EQ(Editor()->GetDlgItem(id)->IsWindowEnabled(), allow) << id;
    });
    if (allow) {
      // A deleted entry leaves the list without a selection: a second Delete asks for one.
      s.Do([] { Select(Editor()->m_lbMessages, 1309, 0); });
      s.Do([] { Click(Editor()->FindControl(1304)); });
      s.Until([] { return Editor()->m_lbMessages.GetCount() == 1; }, "the message deleted");
      s.Do([] { EXPECT_EQ(Editor()->m_lbMessages.GetCurSel(), -1); });
      s.Do([] { Click(Editor()->FindControl(1304)); });
      s.Until([&] { return !boxes.texts.empty(); }, "the message of a delete without a selection");
      s.Do([] { EXPECT_EQ(Editor()->m_lbMessages.GetCount(), 1); });
    }
    s.Do([] { Click(Editor()->FindControl(IDCANCEL)); });
    EXPECT_FALSE(RunEditor(def, allow, s));
    // With permission there is one box, from the second Delete; the first one deletes without
    // asking.
    EXPECT_EQ(boxes.texts, allow ? std::vector<CString>{LoadResString(21264)} : std::vector<CString>{});
    EXPECT_EQ(def.m_messages.size(), 2u);
  }
}

TEST(RTDDefEditor, CancelDiscardsEveryChange) {
  CRunTimeDataDef def;
  ThreeRows(def);
  const auto before = DefinitionLines(def);
  Script s;
  WaitForEditor(s);
  s.Do([] {
    CRTDDefEditor* d = Editor();
    // One change of each sort goes in, so that Cancel has something to drop: message 0 deleted,
    // column 0 hidden and, further down, a row added.
    Select(d->m_lbMessages, 1309, 0);
    ClickButton(*d, 1304);
    Select(d->m_lbColumns, 1026, 0);
    ClickButton(*d, 1350);
  });
  // This call opens a modal dialog itself, so it goes through Open: the following steps have to
  // run while that dialog is up.
  s.Open([] { ClickButton(*Editor(), 1307); });
  s.Until([] { return NewItemDlg() != nullptr; }, "the new item dialog");
  s.Do([] {
    NewItemDlg()->SetDlgItemText(1019, "Extra");
    NewItemDlg()->Dispatch(IDOK, BN_CLICKED);
  });
  s.Until([] { return !NewItemDlg() && Editor()->m_lbRows.GetCount() == 4; }, "the row added");
  s.Do([] { Click(Editor()->FindControl(IDCANCEL)); });
  EXPECT_FALSE(RunEditor(def, TRUE, s));
  EXPECT_EQ(DefinitionLines(def), before);
}

TEST(Screenshots, RtdDefinitionEditor) {
  if (ScreenshotDir().empty()) GTEST_SKIP() << "QMR_SCREENSHOT_DIR is not set";
  CRunTimeDataDef def;
  ThreeRows(def);
  Script s;
  WaitForEditor(s);
  // The hidden row is chosen so that the picture shows its Hide box checked.
  s.Do([] { Select(Editor()->m_lbRows, 1025, 1); });
  s.Do([] { Screenshot(Editor()->GetWx(), "rtd-definition-editor"); });
  s.Open([] { ClickButton(*Editor(), 1307); });
  s.Until([] { return NewItemDlg() && IsShownOnScreen(NewItemDlg()->GetWx()); }, "the new item dialog");
  s.Do([] { Screenshot(NewItemDlg()->GetWx(), "rtd-new-definition"); });
  s.Do([] { NewItemDlg()->Dispatch(IDCANCEL, BN_CLICKED); });
  s.Until([] { return !NewItemDlg(); }, "the new item dialog closed");
  s.Do([] { Editor()->Dispatch(IDCANCEL, BN_CLICKED); });
  RunEditor(def, TRUE, s);
}
