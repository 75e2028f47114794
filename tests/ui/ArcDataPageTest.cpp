// The ArcData page through the real windows: its keys and defaults, the arc
// form's three sets of controls, the two lists of BOOL rows, inch display,
// the maximum ordinates that follow the General page's output units, and
// the per-tool faceting of small radii.
#include <gtest/gtest.h>

#include "PageTestSupport.h"
#include "generator/TavrinMgr.h"
#include "platform/ui/Controls.h"

using namespace uitest;

namespace {

constexpr const char* kPage = "ArcData";

// Finds the page again at each call, so no reference is held from one editor session to the next.
// It is called from script steps, while the editor is open.
CPropertyPage& Arc() { return *PageByCaption(kPage); }

// A control of each set of the arc forms (buttons, lists, edits and labels).
constexpr int kCentreIds[] = {1250, 1249, 1152, 1244, 1038, 1247, 1242, 1150, 1243, 1151};
constexpr int kRadiusIds[] = {1245, 1252, 1251, 1246, 1253, 1254, 1248, 1161};
constexpr int kSubAngleIds[] = {1158, 1155, 1160, 1156, 1157, 1321, 1320, 1322, 1323, 1324};

// None matches no list of ids, so ExpectSetShown then expects the controls of all three lists to
// be hidden.
enum class Set { None, Centre, Radius, SubAngle };

// Goes through all three lists whichever set is expected, so a set left visible beside the right
// one fails too. For Radius, the first and third loops expect hidden controls and the second
// expects visible ones.
void ExpectSetShown(Set set, const std::string& where) {
  for (int id : kCentreIds) EXPECT_EQ(Shown(Arc(), id), set == Set::Centre) << where << ": " << id;
  for (int id : kRadiusIds) EXPECT_EQ(Shown(Arc(), id), set == Set::Radius) << where << ": " << id;
  for (int id : kSubAngleIds) EXPECT_EQ(Shown(Arc(), id), set == Set::SubAngle) << where << ": " << id;
}

// The id must be that of a combo box on this page, as the result of the cast is dereferenced at
// once.
CComboBox& Combo(int id) { return *dynamic_cast<CComboBox*>(Arc().GetDlgItem(id)); }

// Selecting a row from code raises no notification in MFC, so the selection change is dispatched
// by hand. Without it the page would not learn of the new row and nothing would be stored.
void PickRow(int id, int row) {
  Combo(id).SetCurSel(row);
  Arc().Dispatch(id, CBN_SELCHANGE);
}

}  // namespace

TEST(ArcDataPage, OpeningOnAnEmptyTuningWritesItsKeysWithTheirDefaults) {
  CTavrinMgr mgr;
  const KeyValues added = KeysAddedByOpening(mgr, kPage, false, [](CPropertyPage& p) {
    // Nothing has been typed yet: writing the missing keys is enough to mark the page modified.
    EXPECT_TRUE(p.IsModified());
    ExpectSetShown(Set::Centre, "empty tuning");
    // No tools: the small-radius controls stay disabled, their unit label
    // keeps the template's text.
    for (int id : {1186, 1187, 1188}) EXPECT_FALSE(Enabled(p, id)) << id;
    EXPECT_EQ(Text(p, 1293), "in.");
    EXPECT_EQ(Text(p, 1292), "mm.");
    EXPECT_EQ(Combo(1152).GetCount(), 3);
    EXPECT_EQ(Combo(1152).GetCurSel(), 0);
    EXPECT_EQ(Combo(1152).GetLBText(2), "In absolute");
    EXPECT_EQ(Combo(1038).GetCurSel(), 0);
    // In millimetres the tolerance and the ordinates show two decimals, against three in the inch
    // test below. The factor in 1320 shows six.
    EXPECT_EQ(Text(p, 1030), "0.01");
    EXPECT_EQ(Text(p, 1002), "1000000.00");
    EXPECT_EQ(Text(p, 1320), "1.000000");
    ExpectPageFits(p, "ArcData, millimetres");
  });
  // The letter before the colon gives the kind of value, so b:0 and r:0 are different. No T1_ keys
  // are listed, because the small-radius values belong to a tool and this tuning has none.
  const KeyValues expected = {
      {"bArcByCen", "b:1"},           {"bArcByRad", "b:0"},
      {"bArcBySub", "b:0"},           {"bArcDataModal", "b:0"},
      {"sCenAx1Addr", "s:"},          {"sCenAx2Addr", "s:"},
      {"bInAbsCenFromStart", "b:1"},  {"bInAbsCenFromEnd", "b:0"},
      {"bInAbsCenIsAbs", "b:0"},      {"bInIncCenFromStart", "b:1"},
      {"bInIncCenFromEnd", "b:0"},    {"bRadCWArcPosIsShort", "b:1"},
      {"bRadCWArcPosIsLong", "b:0"},  {"bRadCCWArcPosIsShort", "b:1"},
      {"bRadCCWArcPosIsLong", "b:0"}, {"sRadArcAddr", "s:"},
      {"sSubArcAddr", "s:"},          {"bSubArcPosCW", "b:1"},
      {"bSubArcPosCCW", "b:0"},       {"rSubArcFactor", "r:1"},
      {"nSubArcNDec", "n:2"},         {"rFacetTolMM", "r:0.01"},
      {"rMaxOrdMM", "r:1000000"},     {"rMaxOrdIN", "r:100000"},
  };
  // Comparing the maps catches a missing, an extra or a changed key. The count comes first because
  // its failure message is much shorter.
  EXPECT_EQ(added.size(), 24u);
  EXPECT_EQ(added, expected);
}

TEST(ArcDataPage, EachArcFormShowsItsOwnSetAndStoresOneTrue) {
  struct Case {
    int radio;
    Set set;
    const char* on;
  };
  // Centre comes last because an empty tuning opens with that form on. Starting with radius makes
  // each of the three clicks a real change of form.
  const Case cases[] = {
      {1148, Set::Radius, "bArcByRad"}, {1149, Set::SubAngle, "bArcBySub"}, {1147, Set::Centre, "bArcByCen"}};
  CTavrinMgr mgr;
  Script s = PageScript(kPage);
  // A value of a set stays while the set is hidden.
  s.Do([] { Arc().GetDlgItem(1150)->SetWindowText("I"); });
  for (const Case& c : cases) {
    // The step is only queued here and runs later, inside RunEditor, so it takes its own copy of
    // the case.
    s.Do([&mgr, c] {
      const std::string where = std::string("form ") + c.on;
      ClickButton(Arc(), c.radio);
      // A missing key reads as an empty text, so b:0 requires the two other forms to be stored as
      // FALSE, not merely left out.
      for (const char* key : {"bArcByCen", "bArcByRad", "bArcBySub"})
        EXPECT_EQ(Value(mgr.m_opts, key), std::string(key) == c.on ? "b:1" : "b:0") << where << ": " << key;
      ExpectSetShown(c.set, where);
      ExpectPageFits(Arc(), where);
      EXPECT_EQ(Value(mgr.m_opts, "sCenAx1Addr"), "s:I") << where;
    });
  }
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

TEST(ArcDataPage, NoArcFormOnShowsNoSetUntilOneIsPicked) {
  CTavrinMgr mgr;
  // The three keys must exist as FALSE. If they were missing, opening the page would write the
  // defaults and turn the centre form on.
  for (const char* key : {"bArcByCen", "bArcByRad", "bArcBySub"}) mgr.m_opts.SetBool(key, FALSE);
  Script s = PageScript(kPage);
  s.Do([&] {
    ExpectSetShown(Set::None, "no form");
    ExpectPageFits(Arc(), "no form");
    // Opening the page must not repair this state by choosing a form itself.
    for (const char* key : {"bArcByCen", "bArcByRad", "bArcBySub"}) EXPECT_EQ(Value(mgr.m_opts, key), "b:0");
    // A real click on "By radius".
    Click(Win(Arc(), 1148));
  });
  // A real click takes effect when the window's events are processed, so the script waits for the
  // stored value before it looks at the controls.
  s.Until([&] { return Value(mgr.m_opts, "bArcByRad") == "b:1"; }, "the click on By radius stored");
  s.Do([&] {
    ExpectSetShown(Set::Radius, "radius clicked");
    EXPECT_EQ(Value(mgr.m_opts, "bArcByCen"), "b:0");
    EXPECT_EQ(Value(mgr.m_opts, "bArcBySub"), "b:0");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

TEST(ArcDataPage, RowListsSelectTheirTrueRowAndStoreExactlyOneTrue) {
  CTavrinMgr mgr;
  // Two TRUE rows: the last one added stays selected.
  mgr.m_opts.SetBool("bInAbsCenFromStart", TRUE);
  mgr.m_opts.SetBool("bInAbsCenIsAbs", TRUE);
  // No TRUE row: no selection.
  mgr.m_opts.SetBool("bInIncCenFromStart", FALSE);
  // Both keys are written, because a missing bInIncCenFromStart would get its default TRUE and
  // select row 0. With both FALSE the list reports -1.
  mgr.m_opts.SetBool("bInIncCenFromEnd", FALSE);
  Script s = PageScript(kPage);
  s.Do([&] {
    EXPECT_EQ(Combo(1152).GetCurSel(), 2);
    EXPECT_EQ(Combo(1038).GetCurSel(), -1);
    EXPECT_EQ(Combo(1038).GetLBText(0), "From START point");
    EXPECT_EQ(Combo(1038).GetLBText(1), "From END point");
    // Rows 0 and 2 both start as TRUE here, so this pick must clear two keys as well as set one.
    PickRow(1152, 1);
    EXPECT_EQ(Value(mgr.m_opts, "bInAbsCenFromStart"), "b:0");
    EXPECT_EQ(Value(mgr.m_opts, "bInAbsCenFromEnd"), "b:1");
    EXPECT_EQ(Value(mgr.m_opts, "bInAbsCenIsAbs"), "b:0");
    PickRow(1038, 0);
    EXPECT_EQ(Value(mgr.m_opts, "bInIncCenFromStart"), "b:1");
    EXPECT_EQ(Value(mgr.m_opts, "bInIncCenFromEnd"), "b:0");
    // The lists are filled afresh at every activation, from the tuning.
    EditorSheet()->SetActivePage(EditorPageIndex("General"));
    EditorSheet()->SetActivePage(EditorPageIndex(kPage));
    // Three rows and not six: the second activation has to empty the list before filling it.
    EXPECT_EQ(Combo(1152).GetCount(), 3);
    EXPECT_EQ(Combo(1152).GetCurSel(), 1);
    EXPECT_EQ(Combo(1038).GetCount(), 2);
    EXPECT_EQ(Combo(1038).GetCurSel(), 0);
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

TEST(ArcDataPage, InchDisplayRoundsAndConvertsTheToleranceButNotTheMaximumOrdinates) {
  CTavrinMgr mgr;
  mgr.m_opts.SetInt("nNumOfTools", 1);
  mgr.m_opts.SetReal("T1_SmFacet_rMaxRadiusMM", 2.54);
  Script s = PageScript(kPage);
  s.Do([&] {
    // The stored 0.01 mm is about 0.0004 in, which three decimals show as zero. The stored value
    // is not touched by this, and the wait below relies on it still being r:0.01.
    EXPECT_EQ(Text(Arc(), 1030), "0.000");
    EXPECT_EQ(Text(Arc(), 1292), "in.");
    EXPECT_EQ(Text(Arc(), 1002), "1000000.000");
    EXPECT_EQ(Text(Arc(), 1004), "100000.000");
    // 2.54 mm divided by 25.4 gives 0.1 in.
    EXPECT_EQ(Text(Arc(), 1187), "0.100");
    EXPECT_EQ(Text(Arc(), 1293), "in.");
    // The deviation angle: length decimals, no conversion.
    EXPECT_EQ(Text(Arc(), 1188), "0.000");
    ExpectPageFits(Arc(), "ArcData, inches");
    ClickAndType(Arc(), 1030, "1");
  });
  s.Do([] { PressTab(); });
  // Waits for any change and not for r:25.4, so that a wrong value fails in the comparison below,
  // with its text, and not as a timeout.
  s.Until([&] { return Value(mgr.m_opts, "rFacetTolMM") != "r:0.01"; }, "the tolerance stored");
  s.Do([&] {
    EXPECT_EQ(Value(mgr.m_opts, "rFacetTolMM"), "r:25.4");
    EXPECT_EQ(Text(Arc(), 1030), "1.000");
    TypeAndLeave(Arc(), 1002, "5");
    EXPECT_EQ(Value(mgr.m_opts, "rMaxOrdMM"), "r:5");
    EXPECT_EQ(Text(Arc(), 1002), "5.000");
    // Tool T1 starts with this box off, which keeps 1187 and 1188 disabled, so it is switched on
    // before anything is typed there.
    ClickButton(Arc(), 1186);
    TypeAndLeave(Arc(), 1188, "2.5");
    EXPECT_EQ(Value(mgr.m_opts, "T1_SmFacet_rLiftAngleDEG"), "r:2.5");
    // The typed number is rounded to the shown decimals first and converted afterwards: 1.23456
    // becomes 1.235, and 1.235 * 25.4 is 31.369. Converting the unrounded number would give
    // 31.357824.
    TypeAndLeave(Arc(), 1187, "1.23456");
    EXPECT_EQ(Value(mgr.m_opts, "T1_SmFacet_rMaxRadiusMM"), "r:31.369");
    EXPECT_EQ(Text(Arc(), 1187), "1.235");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s, true);
}

TEST(ArcDataPage, MaximumOrdinatesFollowTheGeneralPagesOutputUnits) {
  struct Case {
    int unitsRadio;  // on the General page
    bool inchLimit, metricLimit;
  };
  // Each case gets its own tuning and editor, so no choice of units carries over from the case
  // before.
  for (const Case c : {Case{1118, false, true}, Case{1104, true, false}, Case{1119, true, true}}) {
    CTavrinMgr mgr;
    Script s = EditorScript(0);
    // The units are chosen before the ArcData page is activated, so the page has to pick them up
    // on its activation.
    s.Do([c] {
      ClickButton(*EditorPage(0), c.unitsRadio);
      EditorSheet()->SetActivePage(EditorPageIndex(kPage));
    });
    s.Do([c] {
      const std::string where = "units radio " + std::to_string(c.unitsRadio);
      EXPECT_EQ(Enabled(Arc(), 1002), c.inchLimit) << where;
      EXPECT_EQ(Enabled(Arc(), 1004), c.metricLimit) << where;
      // Other stores on the page leave the two as they are.
      ClickButton(Arc(), 1250);
      EXPECT_EQ(Enabled(Arc(), 1002), c.inchLimit) << where;
      EXPECT_EQ(Enabled(Arc(), 1004), c.metricLimit) << where;
      EditorSheet()->PressButton(PSBTN_CANCEL);
    });
    RunEditor(mgr, s);
  }
}

TEST(ArcDataPage, AnotherToolRebindsTheSmallRadiusControlsAndWritesItsDefaults) {
  CTavrinMgr mgr;
  mgr.m_opts.SetInt("nNumOfTools", 3);
  // With T2 subordinate the list holds T1 and T3, so row 1 stands for tool 3: a row number is not
  // a tool number.
  mgr.m_opts.SetBool("T2_bToolSubordinate", TRUE);
  mgr.m_opts.SetBool("T1_SmFacet_bUse", TRUE);
  mgr.m_opts.SetReal("T1_SmFacet_rMaxRadiusMM", 2.0);
  Script s = PageScript(kPage);
  s.Do([&] {
    auto& list = *dynamic_cast<CListBox*>(Arc().GetDlgItem(1280));
    // The subordinate tool is left out.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetText(0), "T1");
    EXPECT_EQ(list.GetText(1), "T3");
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_TRUE(Checked(Arc(), 1186));
    EXPECT_EQ(Text(Arc(), 1187), "2.00");
    EXPECT_TRUE(Enabled(Arc(), 1187));
    EXPECT_EQ(Text(Arc(), 1293), "mm.");
    // This key was not set above. Binding T1 adds it and keeps the two T1 values that were already
    // there.
    EXPECT_EQ(Value(mgr.m_opts, "T1_SmFacet_rLiftAngleDEG"), "r:0");
    // The empty text means that the key does not exist. Defaults are written for the tool being
    // bound, so T3 has none until its row is selected.
    EXPECT_EQ(Value(mgr.m_opts, "T2_SmFacet_bUse"), "");
    EXPECT_EQ(Value(mgr.m_opts, "T3_SmFacet_bUse"), "");
    // Typed for T1 and left by a click on T3.
    ClickAndType(Arc(), 1187, "3");
  });
  s.Do([] { ClickListRow(Arc(), 1280, 1); });
  s.Until([] { return dynamic_cast<CListBox*>(Arc().GetDlgItem(1280))->GetCurSel() == 1; }, "T3 selected");
  s.Do([&] {
    // The number still being typed must be stored under T1 before the controls move to T3.
    // Rebinding first would lose it or put it under the wrong tool.
    EXPECT_EQ(Value(mgr.m_opts, "T1_SmFacet_rMaxRadiusMM"), "r:3");
    EXPECT_EQ(Value(mgr.m_opts, "T3_SmFacet_bUse"), "b:0");
    EXPECT_EQ(Value(mgr.m_opts, "T3_SmFacet_rMaxRadiusMM"), "r:0");
    EXPECT_EQ(Value(mgr.m_opts, "T3_SmFacet_rLiftAngleDEG"), "r:0");
    EXPECT_EQ(Value(mgr.m_opts, "T2_SmFacet_bUse"), "");
    EXPECT_FALSE(Checked(Arc(), 1186));
    // The check box stays usable while it is off, as it is the way to open the two edits that
    // depend on it.
    EXPECT_TRUE(Enabled(Arc(), 1186));
    EXPECT_FALSE(Enabled(Arc(), 1187));
    EXPECT_FALSE(Enabled(Arc(), 1188));
    EXPECT_EQ(Text(Arc(), 1187), "0.00");
    ClickButton(Arc(), 1186);
    EXPECT_EQ(Value(mgr.m_opts, "T3_SmFacet_bUse"), "b:1");
    EXPECT_TRUE(Enabled(Arc(), 1187));
    EXPECT_TRUE(Enabled(Arc(), 1188));
    EXPECT_EQ(Value(mgr.m_opts, "T1_SmFacet_bUse"), "b:1");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

TEST(ArcDataPage, ZeroFactorIsRefusedAndNegativeAccepted) {
  CTavrinMgr mgr;
  // The factor's edit belongs to the sub-angle set, so that form is switched on. The centre form
  // is set to FALSE explicitly, or its missing key would be written as TRUE.
  mgr.m_opts.SetBool("bArcBySub", TRUE);
  mgr.m_opts.SetBool("bArcByCen", FALSE);
  ExpectValueRefused(mgr, kPage, 1320, "0", "rSubArcFactor", "Zero value not allowed");
  // Created after the refusal has been checked, so that its message is not collected here. The
  // empty list at the end shows that none of the values typed below raised one.
  MessageBoxes none;
  Script s = PageScript(kPage);
  s.Do([&] {
    TypeAndLeave(Arc(), 1320, "-2");
    EXPECT_EQ(Value(mgr.m_opts, "rSubArcFactor"), "r:-2");
    EXPECT_EQ(Text(Arc(), 1320), "-2.000000");
    // Tolerance and ordinates take negative values and zero.
    TypeAndLeave(Arc(), 1030, "-1");
    TypeAndLeave(Arc(), 1004, "0");
    EXPECT_EQ(Value(mgr.m_opts, "rFacetTolMM"), "r:-1");
    EXPECT_EQ(Value(mgr.m_opts, "rMaxOrdIN"), "r:0");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
  EXPECT_TRUE(none.texts.empty());
}

TEST(ArcDataPage, TypedToleranceIsStoredWhenThePageOrTheEditorIsLeft) {
  // Leaving the edit with Tab is covered by the inch test; these are the two ways that leave with
  // the edit still holding unstored text.
  for (Leave how : {Leave::BySwitchingPage, Leave::ByOK}) {
    CTavrinMgr mgr;
    ExpectTypedValueStored(mgr, kPage, 1030, "0.5", "rFacetTolMM", "r:0.5", how);
  }
}

TEST(Screenshots, ArcDataPage) {
  // Without a target directory there is nowhere to put the pictures, so the test is reported as
  // skipped and not as passed.
  if (ScreenshotDir().empty()) GTEST_SKIP() << "no QMR_SCREENSHOT_DIR";
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    mgr.m_opts.SetInt("nNumOfTools", 2);
    mgr.m_opts.SetBool("T1_SmFacet_bUse", TRUE);
    mgr.m_opts.SetReal("T1_SmFacet_rMaxRadiusMM", 5.0);
    mgr.m_opts.SetReal("T1_SmFacet_rLiftAngleDEG", 10.0);
    const std::string unit = inch ? "-inch" : "-mm";
    Script s = PageScript(kPage);
    // The centre form is on by default, so the first picture shows it without a click. Each later
    // click has a step of its own before its picture.
    s.Do([unit] { Screenshot(EditorSheet()->GetWx(), "arcdata-features" + unit); });
    s.Do([] { ClickButton(Arc(), 1148); });
    s.Do([unit] { Screenshot(EditorSheet()->GetWx(), "arcdata-radius" + unit); });
    s.Do([] { ClickButton(Arc(), 1149); });
    s.Do([unit] { Screenshot(EditorSheet()->GetWx(), "arcdata-subangle" + unit); });
    s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(mgr, s, inch);
    // The second tuning has no tools, which gives a picture with the small-radius controls
    // disabled.
    CTavrinMgr empty;
    Script e = PageScript(kPage);
    e.Do([unit] { Screenshot(EditorSheet()->GetWx(), "arcdata" + unit); });
    e.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(empty, e, inch);
  }
}
