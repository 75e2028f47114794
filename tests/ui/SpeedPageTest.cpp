// The Speed page through the real windows: its keys and defaults, the grid
// of speed values whose shape and row labels follow the number of values and
// parameters, the tool list that shows subordinate tools and starts on the
// last tool, and the per-tool keys written when a tool is shown.
#include <gtest/gtest.h>

#include <set>

#include "PageTestSupport.h"
#include "generator/TavrinMgr.h"
#include "platform/ui/Controls.h"

using namespace uitest;

namespace {

// Drives the Speed page of a running editor and checks two sides together: what its controls show
// and which keys appear in the manager's options. A test first puts its tuning into mgr.m_opts,
// then queues steps in a Script, and the steps play when RunEditor is called, so the expectations
// inside them run at that point. The page starts on the last tool of its list, which decides the
// T-prefix under which typed speeds are stored. The last step of a script presses a sheet button,
// which ends the editor.
constexpr const char* kPage = "Speed";

// Looks the page up afresh at each call, so no pointer survives from one editor run to the next.
// The page has to exist at the moment of the call, which is why it is used inside steps.
CPropertyPage& Speed() { return *PageByCaption(kPage); }
CListBox& Tools() { return *dynamic_cast<CListBox*>(Speed().GetDlgItem(1087)); }

// Row by row, first parameter before second: index i is row i / 2 and parameter i % 2. So 1209, at
// index 6, is the first parameter of the fourth value, Speed_P1_sV4.
constexpr int kCells[] = {1221, 1210, 1207, 1211, 1208, 1212, 1209, 1213};
// Top to bottom, in the same order as Case::rows, because the grid test walks both with one index.
constexpr int kRowLabels[] = {1077, 1079, 1081, 1083};

// The twelve per-tool keys of a tool prefix with their defaults.
KeyValues PerToolDefaults(const std::string& prefix) {
  // Expected values are written as a type letter, a colon and the value. "s:" is thus an existing
  // but empty text, while a missing key reads as a string without a type letter.
  KeyValues kv;
  for (const char* k : {"Speed_P1_sV1", "Speed_P1_sV2", "Speed_P1_sV3", "Speed_P1_sV4", "Speed_P2_sV1", "Speed_P2_sV2",
                        "Speed_P2_sV3", "Speed_P2_sV4", "Speed_sForArcs_P1", "Speed_sForArcs_P2"})
    kv[prefix + k] = "s:";
  kv[prefix + "Speed_bSepForArcs"] = "b:0";
  kv[prefix + "Speed_bUseSmallRadiiFormula"] = "b:0";
  return kv;
}

// rfind with start 0 can match only at the beginning of the key. The underscore belongs to the
// prefix: "T1_" keeps T1_Speed_P1_sV1 but would not take in a key that starts with T10_.
KeyValues WithPrefix(const KeyValues& all, const std::string& prefix) {
  KeyValues kv;
  for (const auto& [k, v] : all)
    if (k.rfind(prefix, 0) == 0) kv[k] = v;
  return kv;
}

}  // namespace

TEST(SpeedPage, OpeningOnAnEmptyTuningWritesItsKeysWithTheirDefaults) {
  CTavrinMgr mgr;
  const KeyValues added = KeysAddedByOpening(mgr, kPage, false, [](CPropertyPage& p) {
    // One value and one parameter are the defaults, so the grid is a single cell with a single
    // labelled row.
    for (int id : kCells) EXPECT_EQ(Shown(p, id), id == 1221) << id;
    EXPECT_EQ(Text(p, 1077), "Value");
    for (int id : {1079, 1081, 1083}) EXPECT_EQ(Text(p, id), "") << id;
    // These four depend on choices that are off by default: 1189 and 1190 need more than one
    // value, 1203 a second parameter, and 1194 the factor check box.
    EXPECT_FALSE(Enabled(p, 1189));
    EXPECT_FALSE(Enabled(p, 1190));
    EXPECT_FALSE(Enabled(p, 1203));
    EXPECT_FALSE(Enabled(p, 1194));
    EXPECT_EQ(Text(p, 1199), "0.00");
    // nNumOfTools was not set, so the list is empty. That is also why the expected map below holds
    // no key with a tool prefix.
    EXPECT_EQ(Tools().GetCount(), 0);
    // No tool: the per-tool controls are disabled and bound to nothing.
    for (int id : {1221, 1317, 1205, 1206}) EXPECT_FALSE(Enabled(p, id)) << id;
    ExpectPageFits(p, "Speed, millimetres");
  });
  // Compared as a whole map, so an unexpected extra key fails as surely as a missing one. In the
  // radio groups, such as Speed_b1, Speed_b2 and Speed_b4, exactly one flag starts at 1.
  const KeyValues expected = {
      {"Speed_bAsValue", "b:0"},
      {"Speed_bAsExpress", "b:1"},
      {"Speed_bModal", "b:1"},
      {"Speed_bFactor", "b:0"},
      {"Speed_sFactor", "s:"},
      {"Speed_nNDec", "n:3"},
      {"Speed_b1", "b:1"},
      {"Speed_b2", "b:0"},
      {"Speed_b4", "b:0"},
      {"Speed_bNearest1", "b:1"},
      {"Speed_bNearest2", "b:0"},
      {"Speed_b1Param", "b:1"},
      {"Speed_b2Params", "b:0"},
      {"Speed_sParam1Addr", "s:"},
      {"Speed_sParam2Addr", "s:"},
      {"SRF_rThreshold5MM", "r:0"},
      {"SRF_rThreshold25MM", "r:0"},
      {"SRF_rThreshold50MM", "r:0"},
      {"SRF_rThreshold100MM", "r:0"},
  };
  EXPECT_EQ(added.size(), 19u);
  EXPECT_EQ(added, expected);
}

TEST(SpeedPage, TheGridFollowsTheNumberOfValuesAndOfParameters) {
  struct Case {
    int values;  // radio 1073, 1074 or 1075
    int params;  // radio 1200 or 1201
    std::set<int> cells;
    const char* rows[4];  // labels 1077, 1079, 1081, 1083
  };
  // The number of cells is rows times parameters: 1, 2, 2, 4, 4 and 8. Two values per axis give
  // four rows, labelled with both axis and sign.
  const Case cases[] = {
      {1073, 1200, {1221}, {"Value", "", "", ""}},
      {1073, 1201, {1221, 1210}, {"Value", "", "", ""}},
      {1074, 1200, {1221, 1207}, {"Axis 1", "Axis 2", "", ""}},
      {1074, 1201, {1221, 1210, 1207, 1211}, {"Axis 1", "Axis 2", "", ""}},
      {1075, 1200, {1221, 1207, 1208, 1209}, {"Axis 1 +", "Axis 2 +", "Axis 1 -", "Axis 2 -"}},
      {1075, 1201, {1221, 1210, 1207, 1211, 1208, 1212, 1209, 1213}, {"Axis 1 +", "Axis 2 +", "Axis 1 -", "Axis 2 -"}},
  };
  CTavrinMgr mgr;
  // One tool is needed here: without a tool the cells and box 1317 are disabled, and the arc
  // checks below could not work.
  mgr.m_opts.SetInt("nNumOfTools", 1);
  Script s = PageScript(kPage);
  for (const Case& c : cases) {
    // The step runs later, inside RunEditor, and holds c by reference. That works because c refers
    // to an element of cases, which outlives the script; iterating over copies would leave the
    // reference dangling.
    s.Do([&mgr, &c] {
      const std::string where = "values " + std::to_string(c.values) + ", params " + std::to_string(c.params);
      // Both radios are clicked in each case because the cases share one editor. After 1073 with
      // 1201, the next case has to bring the page back to one parameter itself.
      ClickButton(Speed(), c.values);
      ClickButton(Speed(), c.params);
      for (int id : kCells) EXPECT_EQ(Shown(Speed(), id), c.cells.count(id) == 1) << where << ": cell " << id;
      for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(Speed(), kRowLabels[i]), c.rows[i]) << where << ": row " << i;
      const bool two = c.params == 1201;
      // 1203 follows the number of parameters alone, 1189 and 1190 the number of values alone.
      EXPECT_EQ(Enabled(Speed(), 1203), two) << where;
      EXPECT_EQ(Enabled(Speed(), 1189), c.values != 1073) << where;
      EXPECT_EQ(Enabled(Speed(), 1190), c.values != 1073) << where;
      EXPECT_EQ(Value(mgr.m_opts, "Speed_b2Params"), two ? "b:1" : "b:0") << where;
      // The three flags are checked together so that a click which sets its own flag but leaves
      // the former one set is caught.
      EXPECT_EQ(Value(mgr.m_opts, "Speed_b1"), c.values == 1073 ? "b:1" : "b:0") << where;
      EXPECT_EQ(Value(mgr.m_opts, "Speed_b2"), c.values == 1074 ? "b:1" : "b:0") << where;
      EXPECT_EQ(Value(mgr.m_opts, "Speed_b4"), c.values == 1075 ? "b:1" : "b:0") << where;
      // The second arc speed follows the second parameter.
      ClickButton(Speed(), 1317);
      EXPECT_TRUE(Enabled(Speed(), 1205)) << where;
      EXPECT_EQ(Enabled(Speed(), 1215), two) << where;
      // Unticks the box again. Its state carries over to the next case, where the first click
      // would otherwise turn separate arc speeds off instead of on.
      ClickButton(Speed(), 1317);
      EXPECT_FALSE(Enabled(Speed(), 1215)) << where;
      // Checked in each of the six layouts, since showing more cells and longer labels can break
      // the fit.
      ExpectPageFits(Speed(), where);
    });
  }
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

TEST(SpeedPage, ListsSubordinateToolsStartsOnTheLastAndWritesItsKeys) {
  CTavrinMgr mgr;
  mgr.m_opts.SetInt("nNumOfTools", 2);
  // T1 gets stored values that differ from the defaults and T2 gets none, so the controls reveal
  // which tool's keys they are bound to.
  mgr.m_opts.SetBool("T2_bToolSubordinate", TRUE);
  mgr.m_opts.SetBool("T1_Speed_bSepForArcs", TRUE);
  mgr.m_opts.SetText("T1_Speed_P1_sV1", "F100", 0);
  KeyValues before;
  Script s = EditorScript(0);
  s.Do([&] {
    // Taken in the same step, right before the page is activated, so that keys written while the
    // editor opened are not counted as written by the Speed page.
    before = Values(mgr.m_opts);
    EditorSheet()->SetActivePage(EditorPageIndex(kPage));
  });
  s.Until([] { return IsShownOnScreen(Speed().GetFrameWx()); }, "the Speed page on the screen");
  s.Do([&] {
    // A failed ASSERT leaves only this step's function. The steps queued after it, Cancel among
    // them, do not depend on its return.
    ASSERT_EQ(Tools().GetCount(), 2);
    EXPECT_EQ(Tools().GetText(0), "T1");
    EXPECT_EQ(Tools().GetText(1), "T2");
    EXPECT_EQ(Tools().GetCurSel(), 1);
    const KeyValues added = Added(before, Values(mgr.m_opts));
    EXPECT_EQ(WithPrefix(added, "T2_"), PerToolDefaults("T2_"));
    // T1 still lacks ten of its twelve keys here. They are written when the tool is selected, not
    // when the page fills its list.
    EXPECT_TRUE(WithPrefix(added, "T1_").empty());
    // T2 has no separate arc speeds.
    EXPECT_FALSE(Enabled(Speed(), 1205));
    EXPECT_FALSE(Enabled(Speed(), 1206));
    EXPECT_TRUE(Enabled(Speed(), 1317));
    // F100 belongs to T1 and must not show while T2 is selected.
    EXPECT_EQ(Text(Speed(), 1221), "");
  });
  // A real click on T1: its separate arc speed enables the arc controls at once.
  s.Do([] { ClickListRow(Speed(), 1087, 0); });
  // The click is real input and takes effect later, so the script waits for the selection before
  // it looks at the controls.
  s.Until([] { return Tools().GetCurSel() == 0; }, "T1 selected");
  s.Do([&] {
    EXPECT_TRUE(Checked(Speed(), 1317));
    EXPECT_TRUE(Enabled(Speed(), 1205));
    EXPECT_TRUE(Enabled(Speed(), 1206));
    EXPECT_EQ(Text(Speed(), 1221), "F100");
    // Selecting T1 fills in its ten missing keys and leaves the two stored ones as they were, so
    // the expectation is the defaults with those two replaced.
    KeyValues t1 = PerToolDefaults("T1_");
    t1["T1_Speed_bSepForArcs"] = "b:1";
    t1["T1_Speed_P1_sV1"] = "s:F100";
    // The whole T1_ set is compared, not just the additions, so a stray per-tool key from
    // elsewhere would fail here as well.
    EXPECT_EQ(WithPrefix(Values(mgr.m_opts), "T1_"), t1);
    // The other pages leave the subordinate tool out.
    EditorSheet()->SetActivePage(EditorPageIndex("ArcData"));
    auto* arcTools = dynamic_cast<CListBox*>(PageByCaption("ArcData")->GetDlgItem(1280));
    ASSERT_EQ(arcTools->GetCount(), 1);
    EXPECT_EQ(arcTools->GetText(0), "T1");
    EditorSheet()->SetActivePage(EditorPageIndex("ToolRot"));
    auto* rotTools = dynamic_cast<CListBox*>(PageByCaption("ToolRot")->GetDlgItem(1280));
    ASSERT_EQ(rotTools->GetCount(), 1);
    EXPECT_EQ(rotTools->GetText(0), "T1");
    // The empty string means that the key is missing: ToolRot left T2 out of its list and wrote
    // nothing for it.
    EXPECT_EQ(Value(mgr.m_opts, "T2_bTangential"), "");
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

TEST(SpeedPage, SpeedValuesTypedIntoTheGridGoToTheSelectedTool) {
  CTavrinMgr mgr;
  // With two tools the page starts on T2, so the typing below goes there without a click in the
  // list.
  mgr.m_opts.SetInt("nNumOfTools", 2);
  Script s = PageScript(kPage);
  // A real click on "Two values per axis".
  s.Do([] { Click(Win(Speed(), 1075)); });
  s.Until([&] { return Value(mgr.m_opts, "Speed_b4") == "b:1"; }, "the click stored");
  s.Do([&] {
    EXPECT_EQ(Value(mgr.m_opts, "Speed_b1"), "b:0");
    EXPECT_TRUE(Shown(Speed(), 1209));
    // 1213 is the second parameter of the same row as 1209 and stays hidden while one parameter is
    // chosen.
    EXPECT_FALSE(Shown(Speed(), 1213));
    EXPECT_EQ(Text(Speed(), 1083), "Axis 2 -");
    // Typed into a cell: stored at every keystroke, under T2's prefix.
    ClickAndType(Speed(), 1209, "S");
  });
  // A step of its own, so that the first keystroke has been handled before it is checked. The
  // field keeps the focus, and "12" is appended to "S".
  s.Do([&] {
    EXPECT_EQ(Value(mgr.m_opts, "T2_Speed_P1_sV4"), "s:S");
    TypeText("12");
  });
  s.Until([&] { return Value(mgr.m_opts, "T2_Speed_P1_sV4") == "s:S12"; }, "every keystroke stored");
  s.Do([&] {
    // T1 was not selected in this run, so it has no such key at all, not even an empty one.
    EXPECT_EQ(Value(mgr.m_opts, "T1_Speed_P1_sV4"), "");
    // A threshold typed and left by Tab.
    ClickAndType(Speed(), 1197, "4");
  });
  s.Do([] { PressTab(); });
  s.Until([&] { return Value(mgr.m_opts, "SRF_rThreshold50MM") == "r:4"; }, "the threshold stored by Tab");
  s.Do([&] {
    // Leaving the field also rewrites its text with two decimals, so "4" becomes "4.00".
    EXPECT_EQ(Text(Speed(), 1197), "4.00");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

TEST(SpeedPage, InchDisplayShowsThresholdsInInches) {
  CTavrinMgr mgr;
  // The options keep millimetres whatever the display shows: 2.54 / 25.4 = 0.1, shown with three
  // decimals as "0.100".
  mgr.m_opts.SetReal("SRF_rThreshold5MM", 2.54);
  // Has to be in place before the editor runs. It gathers message texts, and finding none at the
  // end proves that the negative value and the zero were not refused.
  MessageBoxes none;
  Script s = PageScript(kPage);
  s.Do([&] {
    EXPECT_EQ(Text(Speed(), 1199), "0.100");
    EXPECT_EQ(Text(Speed(), 1198), "0.000");
    ExpectPageFits(Speed(), "Speed, inches");
    // Negative values and zero are taken.
    TypeAndLeave(Speed(), 1198, "-0.5");
    EXPECT_EQ(Value(mgr.m_opts, "SRF_rThreshold25MM"), "r:-12.7");
    TypeAndLeave(Speed(), 1199, "0");
    EXPECT_EQ(Value(mgr.m_opts, "SRF_rThreshold5MM"), "r:0");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s, true);
  EXPECT_TRUE(none.texts.empty());
}

TEST(SpeedPage, FactorEditFollowsItsCheckBox) {
  CTavrinMgr mgr;
  Script s = PageScript(kPage);
  s.Do([&] {
    EXPECT_FALSE(Enabled(Speed(), 1194));
    ClickButton(Speed(), 1193);
    EXPECT_EQ(Value(mgr.m_opts, "Speed_bFactor"), "b:1");
    EXPECT_TRUE(Enabled(Speed(), 1194));
    // The text is stored as soon as it changes, without leaving the field, and its angle brackets
    // and comma arrive unaltered.
    Speed().GetDlgItem(1194)->SetWindowText("<RTD(1,2)>");
    EXPECT_EQ(Value(mgr.m_opts, "Speed_sFactor"), "s:<RTD(1,2)>");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

TEST(SpeedPage, TypedThresholdIsStoredWhenThePageOrTheEditorIsLeft) {
  for (Leave how : {Leave::BySwitchingPage, Leave::ByOK}) {
    // A fresh manager for each way of leaving, so that the second run cannot pass on the value
    // stored by the first.
    CTavrinMgr mgr;
    ExpectTypedValueStored(mgr, kPage, 1196, "1.5", "SRF_rThreshold100MM", "r:1.5", how);
  }
}

TEST(Screenshots, SpeedPage) {
  if (ScreenshotDir().empty()) GTEST_SKIP() << "no QMR_SCREENSHOT_DIR";
  for (bool inch : {false, true}) {
    const std::string unit = inch ? "-inch" : "-mm";
    CTavrinMgr empty;
    Script e = PageScript(kPage);
    e.Do([unit] { Screenshot(EditorSheet()->GetWx(), "speed" + unit); });
    e.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(empty, e, inch);

    CTavrinMgr mgr;
    mgr.m_opts.SetInt("nNumOfTools", 3);
    // Flags of a radio group are set in pairs: Speed_b1 defaults to 1, so choosing Speed_b4 means
    // clearing it too.
    mgr.m_opts.SetBool("Speed_b4", TRUE);
    mgr.m_opts.SetBool("Speed_b1", FALSE);
    mgr.m_opts.SetBool("Speed_b2Params", TRUE);
    mgr.m_opts.SetBool("Speed_b1Param", FALSE);
    mgr.m_opts.SetBool("Speed_bFactor", TRUE);
    mgr.m_opts.SetText("Speed_sFactor", "1.5", 0);
    mgr.m_opts.SetText("Speed_sParam1Addr", "F", 0);
    mgr.m_opts.SetText("Speed_sParam2Addr", "E", 0);
    // T3 is the last of three tools and therefore the one the page starts on, so its values are
    // what the picture shows.
    mgr.m_opts.SetBool("T3_Speed_bSepForArcs", TRUE);
    // Same row-by-row order as kCells. The loop gives distinct numbers from 1000 for Speed_P1_sV1
    // to 1700 for Speed_P2_sV4, so swapped cells can be seen in the picture.
    const char* cells[] = {"Speed_P1_sV1", "Speed_P2_sV1", "Speed_P1_sV2", "Speed_P2_sV2",
                           "Speed_P1_sV3", "Speed_P2_sV3", "Speed_P1_sV4", "Speed_P2_sV4"};
    for (int i = 0; i < 8; ++i)
      mgr.m_opts.SetText(CString("T3_") + cells[i], CString(std::to_string(1000 + 100 * i)), 0);
    mgr.m_opts.SetText("T3_Speed_sForArcs_P1", "800", 0);
    mgr.m_opts.SetText("T3_Speed_sForArcs_P2", "40", 0);
    mgr.m_opts.SetReal("SRF_rThreshold5MM", 1.0);
    mgr.m_opts.SetReal("SRF_rThreshold25MM", 5.0);
    mgr.m_opts.SetReal("SRF_rThreshold50MM", 10.0);
    mgr.m_opts.SetReal("SRF_rThreshold100MM", 25.4);
    Script s = PageScript(kPage);
    s.Do([unit] { Screenshot(EditorSheet()->GetWx(), "speed-features" + unit); });
    s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(mgr, s, inch);
  }
}
