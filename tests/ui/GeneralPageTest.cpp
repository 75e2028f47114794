// The editor's sheet with its General page, as a user works it: defaults
// written on opening, values stored when the focus leaves, radio groups,
// the keyboard, Cancel that undoes nothing.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/display.h>

#include <map>
#include <set>

#include "EditorHarness.h"
#include "UiDriver.h"
#include "generator/TavrinMgr.h"
#include "tuning/TavrinOpts.h"
#include "ui/dialogs/Choosers.h"

using namespace uitest;

namespace {

// Gathers the key names in a sorted set, so a comparison ignores the order in which the map hands
// them out. An empty map gives a null start position and so an empty set. GetNextAssoc moves pos
// on, which is what ends the loop.
std::set<std::string> Keys(CTavrinOpts& opts) {
  std::set<std::string> keys;
  auto pos = opts.GetStartPosition();
  CString key;
  while (pos) {
    opts.GetNextAssoc(pos, key);
    keys.insert(key.str());
  }
  return keys;
}

// A missing key, or one that cannot be read as a boolean, records a failure here, but the test
// goes on because EXPECT is not fatal. That check matters: the starting -1 is neither TRUE nor
// FALSE, yet it would pass an EXPECT_TRUE at the caller. A script condition that polls this needs
// the key to exist already, since every poll without it adds a failure.
BOOL Bool(CTavrinMgr& mgr, const char* key) {
  BOOL b = -1;
  EXPECT_TRUE(mgr.m_opts.GetBool(key, b)) << key;
  return b;
}

// Works like Bool: the failed read is reported under the key's name, and -12345 is a start value
// that none of these tests expects.
int Int(CTavrinMgr& mgr, const char* key) {
  int v = -12345;
  EXPECT_TRUE(mgr.m_opts.GetInt(key, v)) << key;
  return v;
}

CString Text(CTavrinMgr& mgr, const char* key) {
  CString t;
  EXPECT_TRUE(mgr.m_opts.GetText(key, t)) << key;
  return t;
}

// Dereferences page 0 unchecked, and EditorPage gives nullptr when no editor is up. Call it only
// inside script steps, which EditorScript holds back until the sheet is on the screen.
CDialog& General() { return *EditorPage(0); }

}  // namespace

TEST(GeneralPage, OpeningAnEmptyTuningWritesItsKeysAndCancelKeepsThem) {
  CTavrinMgr mgr;
  Script s = EditorScript(0);
  // Steps are only queued here; they play while RunEditor has the editor open.
  s.Do([] {
    // A click and a typed value, then Cancel.
    ClickButton(General(), 1108);
    TypeAndLeave(General(), 1109, "5000");
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  EXPECT_FALSE(RunEditor(mgr, s));
  // The sets must match exactly, so a page that writes one key too many fails as surely as one
  // that leaves a key out. These are the 27 keys the smoke test counts.
  const std::set<std::string> expect = {
      "bOutUnitsInches", "bOutUnitsMetric", "bOutUnitsAuto", "bOutModeAbs",    "bOutModeInc",
      "sMainProgNum",    "bUseFileSeg",     "nMaxBytes",     "bBlockDelimStd", "bBlockDelimCus",
      "sBlockDelim",     "bParenSquare",    "bParenRound",   "bParenCurly",    "bErrorsAsComments",
      "sOpenComment",    "sCloseComment",   "bUseSpace",     "bTrimZeros",     "bTrimDPoint",
      "sNWordAddr",      "nNWordInitVal",   "nNWordBigInc",  "nNWordSmInc",    "bUsePrimaryTool",
      "nPrimaryTool",    "bPrimaryToolUseToolOn"};
  EXPECT_EQ(Keys(mgr.m_opts), expect);
  EXPECT_TRUE(Bool(mgr, "bOutUnitsAuto"));
  EXPECT_TRUE(Bool(mgr, "bOutModeAbs"));
  EXPECT_TRUE(Bool(mgr, "bBlockDelimStd"));
  EXPECT_TRUE(Bool(mgr, "bParenSquare"));
  EXPECT_EQ(Text(mgr, "sMainProgNum"), "1");
  // The delimiter is stored as an expression in text form, not as the two raw newline characters.
  EXPECT_EQ(Text(mgr, "sBlockDelim"), "chr(13)chr(10)");
  EXPECT_EQ(Int(mgr, "nNWordBigInc"), 10);
  EXPECT_EQ(Int(mgr, "nNWordSmInc"), 1);
  EXPECT_EQ(Int(mgr, "nPrimaryTool"), 1);
  // The edits made before Cancel stay.
  EXPECT_TRUE(Bool(mgr, "bUseFileSeg"));
  EXPECT_EQ(Int(mgr, "nMaxBytes"), 5000);
}

TEST(GeneralPage, AKeyOfAnotherTypeBecomesTheControlsDefault) {
  CTavrinMgr mgr;
  // An integer under a key the page treats as a boolean. The typed read after OK succeeds only if
  // the page has replaced the entry with a boolean one.
  mgr.m_opts.SetInt("bOutUnitsAuto", 5);
  Script s = EditorScript(0);
  s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
  EXPECT_TRUE(RunEditor(mgr, s));
  EXPECT_TRUE(Bool(mgr, "bOutUnitsAuto"));
}

TEST(GeneralPage, RulesFollowTheControlsAndCustomDelimiterStoresItsGroup) {
  CTavrinMgr mgr;
  // 4 differs from the default of 1, so seeing it in the disabled edit and again after OK proves
  // that the stored value was loaded and kept.
  mgr.m_opts.SetInt("nPrimaryTool", 4);
  Script s = EditorScript(0);
  s.Do([&] {
    CDialog& g = General();
    // Disabled controls still show and keep their values.
    EXPECT_FALSE(g.GetDlgItem(1335)->IsWindowEnabled());
    EXPECT_FALSE(g.GetDlgItem(1337)->IsWindowEnabled());
    EXPECT_EQ(g.GetDlgItemText(1335), "4");
    EXPECT_FALSE(g.GetDlgItem(1110)->IsWindowEnabled());
    EXPECT_FALSE(g.GetDlgItem(1109)->IsWindowEnabled());
    EXPECT_FALSE(g.GetDlgItem(1111)->IsWindowEnabled());
    // The caption of the standard delimiter is the vocabulary's.
    EXPECT_EQ(g.GetDlgItemText(1037), "Windows newline (ASCII13 ASCII10)");
    // ClickButton sets the button and dispatches its notification directly, so the enabling rules
    // have run when it returns and can be checked without waiting.
    ClickButton(g, 1121);
    EXPECT_TRUE(g.GetDlgItem(1110)->IsWindowEnabled());
    ClickButton(g, 1336);
    EXPECT_TRUE(g.GetDlgItem(1335)->IsWindowEnabled());
    ClickButton(g, 1235);
    EXPECT_TRUE(g.GetDlgItem(1111)->IsWindowEnabled());
    EXPECT_TRUE(g.GetDlgItem(1112)->IsWindowEnabled());
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
  EXPECT_TRUE(RunEditor(mgr, s));
  // Choosing one radio button must rewrite the whole group: the standard key, TRUE by default,
  // goes to FALSE as the custom one becomes TRUE.
  EXPECT_FALSE(Bool(mgr, "bBlockDelimStd"));
  EXPECT_TRUE(Bool(mgr, "bBlockDelimCus"));
  EXPECT_EQ(Int(mgr, "nPrimaryTool"), 4);
}

TEST(GeneralPage, EveryActivationMarksThePageModifiedAndRewritesTheDelimiterCaption) {
  CTavrinMgr mgr;
  Script s = EditorScript(0);
  s.Do([] {
    CPropertySheet* sheet = EditorSheet();
    EXPECT_TRUE(sheet->GetPage(0)->IsModified());
    EXPECT_TRUE(sheet->IsApplyEnabled());
    // Apply clears the modified mark first; otherwise the mark left from opening would satisfy the
    // check after the page change.
    sheet->PressButton(PSBTN_APPLYNOW);
    EXPECT_FALSE(sheet->GetPage(0)->IsModified());
    General().SetDlgItemText(1037, "changed");
    // Leaving the page and coming back activates it again, which must replace the caption
    // overwritten above.
    sheet->SetActivePage(1);
    sheet->SetActivePage(0);
    EXPECT_TRUE(sheet->GetPage(0)->IsModified());
    EXPECT_EQ(General().GetDlgItemText(1037), "Windows newline (ASCII13 ASCII10)");
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

TEST(GeneralPage, MainProgramNumberTakesARunTimeDataReference) {
  CTavrinMgr mgr;
  CRunTimeDataDef* def = mgr.m_opts.GetRunTimeDataDef();
  def->AddMessage("Operator", FALSE);
  def->AddRow("Board", FALSE);
  def->AddRow("Rule", FALSE);
  // Two rows by three columns make six cells; with the one message the chooser lists seven
  // entries, at indexes 0 to 6.
  for (const char* c : {"Height", "Width", "Number"}) def->AddColumn(c, FALSE);
  struct Case {
    bool ok;
    CString expect;
  };
  // OK puts the chosen reference in the edit; Cancel must leave the default "1".
  for (const Case& c : {Case{true, "RTD(2,3)"}, Case{false, "1"}}) {
    // Both passes share one manager, so the "RTD(2,3)" stored by the first has to go before the
    // second can start from the default.
    mgr.m_opts.RemoveKey("sMainProgNum");
    Script s = EditorScript(0);
    s.Open([] { General().Dispatch(1234, BN_CLICKED); });
    s.Until([] { return FindDialog(163) != nullptr; }, "the run-time data chooser");
    s.Do([&] {
      auto* dlg = dynamic_cast<CChooseRunTimeDataDlg*>(FindDialog(163));
      // Opened with an empty reference, whatever the edit holds ("1"), and no row chosen.
      EXPECT_EQ(dlg->GetDlgItemText(1215), "");
      EXPECT_EQ(dlg->m_list.GetCurSel(), -1);
      // Rows: the message, then every cell; row 2, column 3 is the last.
      ASSERT_EQ(dlg->m_list.GetCount(), 7);
      dlg->m_list.SetCurSel(6);
      // Selecting by program does not notify the dialog, so the selection change is sent by hand
      // before the dialog is closed.
      dlg->Dispatch(1059, LBN_SELCHANGE);
      dlg->Dispatch(c.ok ? IDOK : IDCANCEL, BN_CLICKED);
    });
    s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
    EXPECT_TRUE(RunEditor(mgr, s));
    EXPECT_EQ(Text(mgr, "sMainProgNum"), c.expect);
  }
}

// Real input: typed values are stored when the focus leaves the edit, by
// Tab, by a click on another control, by a change of page and by OK.
TEST(GeneralPage, TypedValuesAreStoredWhenTheFocusLeavesByRealInput) {
  // ok tells whether the way of leaving the edit also closes the editor with OK; the other ways
  // need a Cancel afterwards.
  struct Case {
    const char* name;
    std::function<void()> leave;
    bool ok;
  };
  const Case cases[] = {
      {"Tab", [] { Key(WXK_TAB); }, false},
      {"click", [] { Click(General().FindControl(1113)); }, false},
      {"page", [] { Key(WXK_PAGEDOWN, wxMOD_CONTROL); }, false},
      {"Enter", [] { Key(WXK_RETURN); }, true},
      {"OK button", [] { Click(EditorSheet()->GetWx()->FindWindow(wxID_OK)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTavrinMgr mgr;
    Script s = EditorScript(0);
    s.Do([] { Click(General().FindControl(1116)); });
    // Real input arrives through the event queue, so each action is followed by a wait for its
    // effect before the next one is sent.
    s.Until([] { return General().FindControl(1116)->HasFocus(); }, "the focus in the increment edit");
    s.Do([] {
      auto* t = dynamic_cast<wxTextCtrl*>(General().FindControl(1116));
      // With everything selected, typing replaces the default 10 instead of adding digits to it.
      t->SelectAll();
      TypeText("25");
    });
    s.Until([] { return General().GetDlgItemText(1116) == "25"; }, "the typed text");
    s.Do([&] { c.leave(); });
    if (!c.ok) {
      // The value must reach the manager while the editor is still open, which shows that losing
      // the focus stored it and not the closing of the sheet.
      s.Until([&] { return Int(mgr, "nNWordBigInc") == 25; }, "the stored value");
      s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    }
    const bool ok = RunEditor(mgr, s);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(Int(mgr, "nNWordBigInc"), 25);
  }
}

TEST(GeneralPage, KeyboardEscapeCancelsAndMnemonicsAndPagesWork) {
  CTavrinMgr mgr;
  Script s = EditorScript(0);
  // Alt and the marked letter: "&Use file segmenting".
  s.Do([] { Click(General().FindControl(1107)); });
  s.Until([] { return General().FindControl(1107)->HasFocus(); }, "the focus on the page");
  s.Do([] { Key('U', wxMOD_ALT); });
  // Polling is possible from the start because opening the page has already written this key. The
  // box starts unticked, so one toggle gives TRUE.
  s.Until([&] { return Bool(mgr, "bUseFileSeg") == TRUE; }, "Alt+U to tick the check box");
  s.Do([] { Key(WXK_PAGEDOWN, wxMOD_CONTROL); });
  s.Until([] { return EditorSheet()->GetActiveIndex() == 1; }, "Ctrl+PageDown to the next page");
  s.Do([] { Key(WXK_PAGEUP, wxMOD_CONTROL); });
  s.Until([] { return EditorSheet()->GetActiveIndex() == 0; }, "Ctrl+PageUp back");
  // Escape is what ends this run, with no button pressed; RunEditor must then report a cancel, and
  // the tick made earlier stays stored.
  s.Do([] { Key(WXK_ESCAPE); });
  EXPECT_FALSE(RunEditor(mgr, s));
  EXPECT_TRUE(Bool(mgr, "bUseFileSeg"));
}

TEST(GeneralPage, TabMovesThroughTheControlsInTheirOrder) {
  CTavrinMgr mgr;
  Script s = EditorScript(0);
  s.Do([] { Click(General().FindControl(1114)); });
  s.Until([] { return General().FindControl(1114)->HasFocus(); }, "the focus on the address");
  s.Do([] { Key(WXK_TAB); });
  s.Until([] { return General().FindControl(1115)->HasFocus(); }, "Tab to the initial value");
  s.Do([] { Key(WXK_TAB); });
  s.Until([] { return General().FindControl(1116)->HasFocus(); }, "Tab to the normal increment");
  // Going back from 1116 must land on 1115, the stop just before it, so the order is checked in
  // both directions.
  s.Do([] { Key(WXK_TAB, wxMOD_SHIFT); });
  s.Until([] { return General().FindControl(1115)->HasFocus(); }, "Shift+Tab back");
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

TEST(GeneralPage, RealClicksOnRadioButtonsAndCheckBoxes) {
  CTavrinMgr mgr;
  Script s = EditorScript(0);
  s.Do([] { Click(General().FindControl(1104)); });
  s.Until([&] { return Bool(mgr, "bOutUnitsInches") == TRUE; }, "a click on Inches");
  s.Do([] { Click(General().FindControl(1235)); });
  s.Until([] { return General().GetDlgItem(1111)->IsWindowEnabled() == TRUE; }, "the comment edits enabled");
  s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
  EXPECT_TRUE(RunEditor(mgr, s));
  EXPECT_TRUE(Bool(mgr, "bOutUnitsInches"));
  // Auto is the default unit, so the click on Inches must have cleared it in the manager as well
  // as setting its own key.
  EXPECT_FALSE(Bool(mgr, "bOutUnitsMetric"));
  EXPECT_FALSE(Bool(mgr, "bOutUnitsAuto"));
  EXPECT_TRUE(Bool(mgr, "bErrorsAsComments"));
}

TEST(GeneralPage, CaptionAndLengthDecimals) {
  struct Case {
    CString caption;
    bool inch;
    CString expectTitle;
    int expectDec;
  };
  // An empty caption falls back to the editor's own title. The display unit sets the length
  // decimals: 2 for metric, 3 for inches.
  for (const Case& c : {Case{"", false, "Tavrin Parameter Editor", 2}, Case{"My machine", true, "My machine", 3}}) {
    CTavrinMgr mgr;
    Script s = EditorScript(0);
    s.Do([&] {
      EXPECT_EQ(EditorSheet()->GetWindowText(), c.expectTitle);
      EXPECT_EQ(dynamic_cast<CNCParamsPage*>(EditorPage(0))->GetLengthNDec(), c.expectDec);
      ExpectLayoutClean(EditorSheet()->GetWx(), "the General page");
    });
    s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(mgr, s, c.inch, c.caption);
  }
}

TEST(Sheet, ASmallerFontOnAScreenTooLowForTheSheet) {
  // Fits: the font stays; too low: smaller by the ratio, never below 7 points.
  EXPECT_DOUBLE_EQ(qmr::ui::PointSizeToFit(10.0, 700, 1000), 10.0);
  // The arguments are the font size, the height needed and the height there is: 10 * 720 / 800
  // gives 9. In the next case 10 * 400 / 800 would give 5, so the floor of 7 applies.
  EXPECT_DOUBLE_EQ(qmr::ui::PointSizeToFit(10.0, 800, 720), 9.0);
  EXPECT_DOUBLE_EQ(qmr::ui::PointSizeToFit(10.0, 800, 400), 7.0);
  // On this screen the sheet fits whole, OK and Cancel included.
  CTavrinMgr mgr;
  Script s = EditorScript(0);
  s.Do([] {
    // The client area leaves out taskbars and the like, so the sheet has to fit the space a user
    // can really see.
    const wxRect screen = wxGetClientDisplayRect();
    EXPECT_TRUE(screen.Contains(EditorSheet()->GetWx()->GetScreenRect())) << "the sheet leaves the screen";
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}
