// The ToolRot page through the real windows: its keys and defaults, the
// per-tool tangential controls and their rebinding, angles that are never
// converted, and the factor's sign and zero rules.
#include <gtest/gtest.h>

#include "PageTestSupport.h"
#include "generator/TavrinMgr.h"
#include "platform/ui/Controls.h"

using namespace uitest;

namespace {

// Checks two sides of the editor page together: the state of its controls and the typed strings
// that end up in m_opts. A typical test prepares a CTavrinMgr, queues steps in a Script and passes
// both to RunEditor, which opens the editor and plays the steps. Do steps act or check, and Until
// steps wait for a result that arrives through window events. The last step presses Cancel,
// because RunEditor returns only once the editor is closed.
constexpr const char* kPage = "ToolRot";

// Each call looks the page up again, so no pointer outlives the editor that a test opened.
CPropertyPage& Rot() { return *PageByCaption(kPage); }
CListBox& Tools() { return *dynamic_cast<CListBox*>(Rot().GetDlgItem(1280)); }

}  // namespace

TEST(ToolRotPage, OpeningOnAnEmptyTuningWritesItsKeysWithTheirDefaults) {
  CTavrinMgr mgr;
  const KeyValues added = KeysAddedByOpening(mgr, kPage, false, [](CPropertyPage& p) {
    EXPECT_FALSE(Enabled(p, 1272));
    EXPECT_TRUE(Enabled(p, 1055));
    // With no tool in the tuning there is nothing to bind the three per-tool controls to, so they
    // stay disabled and no T-prefixed key is expected below.
    for (int id : {1279, 1277, 1278}) EXPECT_FALSE(Enabled(p, id)) << id;
    EXPECT_FALSE(Shown(p, 1278));
    EXPECT_EQ(Text(p, 1270), "1.000000");
    EXPECT_EQ(Text(p, 1273), "0.00");
    EXPECT_EQ(Text(p, 1296), "deg.");
    ExpectPageFits(p, "ToolRot, millimetres");
  });
  // The letter before the colon is the stored type, so a key with the right value but the wrong
  // type fails too.
  const KeyValues expected = {
      {"ToolRot_sAddr", "s:"},        {"ToolRot_rFactor", "r:1"},    {"ToolRot_nNDec", "n:2"},
      {"ToolRot_bModal", "b:0"},      {"ToolRot_bPosIsCW", "b:0"},   {"ToolRot_bPosIsCCW", "b:1"},
      {"ToolRot_rDEG_Offset", "r:0"}, {"ToolRot_bAlwaysAbs", "b:0"}, {"ToolRot_bUseSign", "b:0"},
      {"sTangAuxCode1", "s:"},        {"sTangAuxCode2", "s:"},
  };
  EXPECT_EQ(added.size(), 11u);
  EXPECT_EQ(added, expected);
}

TEST(ToolRotPage, TangentialToolEnablesSymmetryAndShowsTheLiftAngle) {
  CTavrinMgr mgr;
  mgr.m_opts.SetInt("nNumOfTools", 2);
  // T2 differs from the defaults in all three settings, so a control still bound to T1 after the
  // switch is noticed.
  mgr.m_opts.SetBool("T2_bTangential", TRUE);
  mgr.m_opts.SetBool("T2_b180Symmetry", TRUE);
  mgr.m_opts.SetReal("T2_rLiftAngDEG", 30.0);
  Script s = PageScript(kPage);
  s.Do([&] {
    ASSERT_EQ(Tools().GetCount(), 2);
    EXPECT_EQ(Tools().GetCurSel(), 0);
    // The setup gave T1 no keys. Showing the tool writes the missing ones with their defaults.
    EXPECT_EQ(Value(mgr.m_opts, "T1_bTangential"), "b:0");
    EXPECT_EQ(Value(mgr.m_opts, "T1_b180Symmetry"), "b:0");
    EXPECT_EQ(Value(mgr.m_opts, "T1_rLiftAngDEG"), "r:0");
    EXPECT_TRUE(Enabled(Rot(), 1279));
    EXPECT_FALSE(Enabled(Rot(), 1277));
    EXPECT_FALSE(Shown(Rot(), 1278));
    // A real click on "Tangential tool".
    Click(Win(Rot(), 1279));
  });
  // Click only sends the input. The checks wait for the stored option, since the step that clicked
  // may end before the page has reacted.
  s.Until([&] { return Value(mgr.m_opts, "T1_bTangential") == "b:1"; }, "the click stored");
  s.Do([&] {
    EXPECT_TRUE(Enabled(Rot(), 1277));
    EXPECT_TRUE(Shown(Rot(), 1278));
    EXPECT_EQ(Text(Rot(), 1278), "0.000000");
    ExpectPageFits(Rot(), "tangential T1");
    // The lift angle: no decimals set, stored as typed and shown as typed.
    TypeAndLeave(Rot(), 1278, "12.3456789");
    EXPECT_EQ(Value(mgr.m_opts, "T1_rLiftAngDEG"), "r:12.3456789");
    EXPECT_EQ(Text(Rot(), 1278), "12.3456789");
    // T2 keeps its 30, which proves that the edit went to the selected tool alone.
    EXPECT_EQ(Value(mgr.m_opts, "T2_rLiftAngDEG"), "r:30");
  });
  // Another tool rebinds the three per-tool controls.
  s.Do([] { ClickListRow(Rot(), 1280, 1); });
  s.Until([] { return Tools().GetCurSel() == 1; }, "T2 selected");
  s.Do([&] {
    EXPECT_TRUE(Checked(Rot(), 1279));
    EXPECT_TRUE(Checked(Rot(), 1277));
    EXPECT_EQ(Text(Rot(), 1278), "30.000000");
    // Unlike Click, ClickButton has taken effect when it returns, so the same step can check the
    // outcome.
    ClickButton(Rot(), 1279);
    EXPECT_EQ(Value(mgr.m_opts, "T2_bTangential"), "b:0");
    EXPECT_FALSE(Enabled(Rot(), 1277));
    EXPECT_FALSE(Shown(Rot(), 1278));
    EXPECT_EQ(Value(mgr.m_opts, "T1_bTangential"), "b:1");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

TEST(ToolRotPage, TheDefaultToolComesFirstUnderItsOwnPrefix) {
  CTavrinMgr mgr;
  mgr.m_opts.SetBool("bDefaultTool", TRUE);
  mgr.m_opts.SetInt("nNumOfTools", 2);
  // An unused tool is left out of the list: two numbered tools plus the default one, less T2, give
  // the two rows T and T1.
  mgr.m_opts.SetBool("T2_bToolUnused", TRUE);
  Script s = PageScript(kPage);
  s.Do([&] {
    ASSERT_EQ(Tools().GetCount(), 2);
    EXPECT_EQ(Tools().GetText(0), "T");
    EXPECT_EQ(Tools().GetText(1), "T1");
    EXPECT_EQ(Value(mgr.m_opts, "T_bTangential"), "b:0");
    EXPECT_EQ(Value(mgr.m_opts, "T_b180Symmetry"), "b:0");
    EXPECT_EQ(Value(mgr.m_opts, "T_rLiftAngDEG"), "r:0");
    // An empty string means the key is absent. Only the selected tool gets its defaults written,
    // and T1 has not been selected.
    EXPECT_EQ(Value(mgr.m_opts, "T1_bTangential"), "");
    EXPECT_EQ(Value(mgr.m_opts, "T2_bTangential"), "");
    ClickButton(Rot(), 1279);
    EXPECT_EQ(Value(mgr.m_opts, "T_bTangential"), "b:1");
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

TEST(ToolRotPage, AlwaysAbsoluteEnablesTheSignAsDirection) {
  CTavrinMgr mgr;
  Script s = PageScript(kPage);
  s.Do([&] {
    ClickButton(Rot(), 1055);
    EXPECT_EQ(Value(mgr.m_opts, "ToolRot_bAlwaysAbs"), "b:1");
    EXPECT_TRUE(Enabled(Rot(), 1272));
    // The two direction keys change as a pair, so one click must set the first and clear the
    // second.
    ClickButton(Rot(), 1274);
    EXPECT_EQ(Value(mgr.m_opts, "ToolRot_bPosIsCW"), "b:1");
    EXPECT_EQ(Value(mgr.m_opts, "ToolRot_bPosIsCCW"), "b:0");
    ClickButton(Rot(), 1055);
    EXPECT_FALSE(Enabled(Rot(), 1272));
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

TEST(ToolRotPage, InchDisplayShowsTheZeroDirectionWithThreeDecimalsUnconverted) {
  CTavrinMgr mgr;
  mgr.m_opts.SetReal("ToolRot_rDEG_Offset", 90.0);
  Script s = PageScript(kPage);
  s.Do([&] {
    // Inch display changes only the decimals, from two to three. A converted 90 would read 3.543.
    EXPECT_EQ(Text(Rot(), 1273), "90.000");
    EXPECT_EQ(Text(Rot(), 1270), "1.000000");
    ExpectPageFits(Rot(), "ToolRot, inches");
    ClickAndType(Rot(), 1273, "45.12345");
  });
  s.Do([] { PressTab(); });
  // Waits for any change, not for the expected value, so a wrong result fails in the next step
  // with its actual text.
  s.Until([&] { return Value(mgr.m_opts, "ToolRot_rDEG_Offset") != "r:90"; }, "the angle stored by Tab");
  s.Do([&] {
    // The offset is rounded to the decimals shown, 45.12345 to 45.123, whereas the lift angle is
    // stored as typed.
    EXPECT_EQ(Value(mgr.m_opts, "ToolRot_rDEG_Offset"), "r:45.123");
    EXPECT_EQ(Text(Rot(), 1273), "45.123");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s, true);
}

TEST(ToolRotPage, FactorTakesNegativeValuesAndRefusesZero) {
  CTavrinMgr mgr;
  ExpectValueRefused(mgr, kPage, 1270, "0", "ToolRot_rFactor", "Zero value not allowed");
  // Created after the refusal check, so it collects only the boxes of the second run. Staying
  // empty shows that -2 was accepted without a message.
  MessageBoxes none;
  Script s = PageScript(kPage);
  s.Do([&] {
    TypeAndLeave(Rot(), 1270, "-2");
    EXPECT_EQ(Value(mgr.m_opts, "ToolRot_rFactor"), "r:-2");
    EXPECT_EQ(Text(Rot(), 1270), "-2.000000");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
  EXPECT_TRUE(none.texts.empty());
}

TEST(ToolRotPage, TypedFactorIsStoredWhenThePageOrTheEditorIsLeft) {
  for (Leave how : {Leave::BySwitchingPage, Leave::ByOK}) {
    // A fresh manager for each way of leaving keeps a value stored by the first from passing the
    // second.
    CTavrinMgr mgr;
    ExpectTypedValueStored(mgr, kPage, 1270, "2.5", "ToolRot_rFactor", "r:2.5", how);
  }
}

TEST(Screenshots, ToolRotPage) {
  if (ScreenshotDir().empty()) GTEST_SKIP() << "no QMR_SCREENSHOT_DIR";
  // Two tunings in two units give four pictures, and the unit suffix keeps their names apart.
  for (bool inch : {false, true}) {
    const std::string unit = inch ? "-inch" : "-mm";
    CTavrinMgr empty;
    Script e = PageScript(kPage);
    e.Do([unit] { Screenshot(EditorSheet()->GetWx(), "toolrot" + unit); });
    e.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(empty, e, inch);

    CTavrinMgr mgr;
    mgr.m_opts.SetBool("bDefaultTool", TRUE);
    mgr.m_opts.SetInt("nNumOfTools", 2);
    // The default tool is first in the list and so selected on opening. Its tangential flag brings
    // the lift angle into the picture.
    mgr.m_opts.SetBool("T_bTangential", TRUE);
    mgr.m_opts.SetBool("T_b180Symmetry", TRUE);
    mgr.m_opts.SetReal("T_rLiftAngDEG", 15.0);
    mgr.m_opts.SetText("ToolRot_sAddr", "C", 0);
    mgr.m_opts.SetBool("ToolRot_bAlwaysAbs", TRUE);
    mgr.m_opts.SetText("sTangAuxCode1", "M10", 0);
    mgr.m_opts.SetText("sTangAuxCode2", "M11", 0);
    Script s = PageScript(kPage);
    s.Do([unit] { Screenshot(EditorSheet()->GetWx(), "toolrot-features" + unit); });
    s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(mgr, s, inch);
  }
}
