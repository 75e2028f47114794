// The AxisData page through the real windows.
#include <gtest/gtest.h>

#include "PageTestUtil.h"
#include "generator/TavrinMgr.h"
#include "platform/StringTable.h"
#include "ui/pages/NCParamsData.h"
#include "ui/pages/NCParamsGeneral.h"

using namespace uitest;

namespace {

// Runs the page inside the live editor sheet and compares its controls with the option store
// mgr.m_opts. A test prepares the store, queues steps in a Script and hands both to RunEditor,
// which runs the steps while the sheet is open; pressing OK or Cancel in a step is what closes it
// again. The page exists only while the sheet is open, so the helpers look it up on each call and
// belong inside steps. Values reach the store while the page is in use, not at OK, so most checks
// read it before the sheet closes.
CNCParamsData* Page() { return EditorPageOf<CNCParamsData>(); }
// TypeInto and PressTab are queued before RunEditor opens the editor, when there is no page yet,
// so they are given this function instead of a pointer.
CDialog* PageDlg() { return Page(); }

bool Enabled(int id) { return Page()->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
bool Shown(int id) { return Page()->GetDlgItem(id)->IsWindowVisible() != FALSE; }
// Only state 1 counts as checked; the indeterminate state 2 of a three-state button does not.
bool Checked(int id) { return Page()->IsDlgButtonChecked(id) == 1; }

// A missing key fails the test under its name but does not stop it. The odd start value matches no
// number the tests expect, so an untouched v cannot pass for a stored one.
double Real(CTavrinMgr& mgr, const char* key) {
  double v = -12345;
  EXPECT_TRUE(mgr.m_opts.GetReal(key, v)) << key;
  return v;
}

// Also polled by an Until step, so the key has to exist by then: each poll of a missing key would
// record a failure. The start value 2 is neither TRUE nor FALSE.
BOOL Bool(CTavrinMgr& mgr, const char* key) {
  BOOL b = 2;
  EXPECT_TRUE(mgr.m_opts.GetBool(key, b)) << key;
  return b;
}

// The first two ids of each row are the factor edits of axis 1 and axis 2: 1145 and 1008 for the
// MM_ keys, 1144 and 1146 for the IN_ keys. The rows are used as sets, so their order does not
// matter.
constexpr int kMMFormats[] = {1145, 1008, 1041, 1046};
constexpr int kInchFormats[] = {1144, 1146, 1040, 1042};

}  // namespace

TEST(AxisDataPage, OpeningOnAnEmptyTuningWritesItsKeysWithTheirDefaults) {
  CTavrinMgr mgr;
  std::set<std::string> before;
  Script s;
  s.Until([] { return EditorSheet() && IsShownOnScreen(EditorSheet()->GetWx()); }, "the editor on the screen");
  s.Do([&] {
    // Taken after the sheet is up and before the page is activated. Keys written by opening the
    // editor itself are then in the snapshot, and the difference is this page's work alone.
    before = KeySet(mgr.m_opts);
    EditorSheet()->SetActivePage(EditorPageIndex<CNCParamsData>());
  });
  s.Do([&] {
    // The letter gives the type of the value: b for BOOL, i for int, r for real, s for text. The
    // text rows name no default.
    ExpectWrittenExactly(mgr.m_opts, before,
                         {{"bAx1IsRot", 'b', 0},
                          {"bAx2IsRot", 'b', 0},
                          {"bRotAxisInDegrees", 'b', 0},
                          {"bRotAxisPLinear", 'b', 1},
                          {"IN_AX1_rFactor", 'r', 1.0},
                          {"IN_AX1_nNDec", 'i', 3},
                          {"MM_AX1_rFactor", 'r', 1.0},
                          {"MM_AX1_nNDec", 'i', 2},
                          {"IN_AX2_rFactor", 'r', 1.0},
                          {"IN_AX2_nNDec", 'i', 3},
                          {"MM_AX2_rFactor", 'r', 1.0},
                          {"MM_AX2_nNDec", 'i', 2},
                          {"bAxisDataModal", 'b', 0},
                          {"bStartEndOnBlock", 'b', 0},
                          {"sAx1Addr", 's'},
                          {"sAx2Addr", 's'},
                          {"sAx1AddrStart", 's'},
                          {"sAx2AddrStart", 's'},
                          {"rDefRotRadiusMM", 'r', 0.0}},
                         "AxisData");
    // Nineteen is the number of rows in the table above. A new key on the page needs both a row
    // there and a higher count here.
    EXPECT_EQ(KeySet(mgr.m_opts).size(), before.size() + 19);
    EXPECT_EQ(Page()->GetDlgItemText(1144), CString("1.000000"));
    EXPECT_EQ(Page()->GetDlgItemText(1346), CString("0.000000"));
    // No rotary axis: its output and radius are not offered.
    for (int id : {1240, 1039, 1044, 1241, 1043, 1045}) EXPECT_FALSE(Shown(id)) << id;
    for (int id : {1347, 1346, 1348}) EXPECT_FALSE(Enabled(id)) << id;
    // These controls belong to the separate start addresses. They stay closed because
    // bStartEndOnBlock was just written as 0.
    for (int id : {1239, 1237, 1238, 1143, 1031}) EXPECT_FALSE(Enabled(id)) << id;
    // With neither axis rotary, both check boxes are free; the lock on the other axis begins once
    // one of them is chosen.
    EXPECT_TRUE(Enabled(1092));
    EXPECT_TRUE(Enabled(1093));
    // The General page wrote the current units: both formats are open.
    for (int id : kMMFormats) EXPECT_TRUE(Enabled(id)) << id;
    for (int id : kInchFormats) EXPECT_TRUE(Enabled(id)) << id;
    // Nobody has typed or clicked on the page, yet it already counts as modified after writing its
    // keys.
    EXPECT_TRUE(Page()->IsModified());
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

TEST(AxisDataPage, TheFormatsFollowTheOutputUnitsChosenOnTheGeneralPage) {
  struct Case {
    int generalRadio;
    bool mmOpen;
    bool inchOpen;
  };
  // Radio 1104 opens the inch formats alone, 1118 the millimetre formats alone and 1119 both. Each
  // case gets its own tuning, so no choice carries over.
  for (const Case& c : {Case{1104, false, true}, Case{1118, true, false}, Case{1119, true, true}}) {
    SCOPED_TRACE(c.generalRadio);
    CTavrinMgr mgr;
    Script s = EditorScript(0);
    s.Do([&] { ClickButton(*EditorPageOf<CNCParamsGeneral>(), c.generalRadio); });
    s.Do([] { EditorSheet()->SetActivePage(EditorPageIndex<CNCParamsData>()); });
    s.Do([&] {
      for (int id : kMMFormats) EXPECT_EQ(Enabled(id), c.mmOpen) << id;
      for (int id : kInchFormats) EXPECT_EQ(Enabled(id), c.inchOpen) << id;
      EditorSheet()->PressButton(PSBTN_CANCEL);
    });
    RunEditor(mgr, s);
  }
}

TEST(AxisDataPage, ARotaryAxisShowsItsOutputAndLocksTheOtherAxis) {
  CTavrinMgr mgr;
  Script s = EditorScriptFor<CNCParamsData>();
  s.Do([] { Click(Page()->FindControl(1092)); });
  // The real click is processed after its step returns, so the stored key is polled before the
  // controls are checked.
  s.Until([&] { return Bool(mgr, "bAx1IsRot") == TRUE; }, "axis 1 stored rotary");
  s.Do([&] {
    EXPECT_FALSE(Enabled(1093));
    for (int id : {1240, 1039, 1044}) EXPECT_TRUE(Shown(id)) << id;
    for (int id : {1241, 1043, 1045}) EXPECT_FALSE(Shown(id)) << id;
    for (int id : {1347, 1346, 1348}) EXPECT_TRUE(Enabled(id)) << id;
    // The defaults decide this: bRotAxisPLinear starts TRUE and bRotAxisInDegrees FALSE, which
    // selects 1044. Clicking 1039 below swaps the two keys.
    EXPECT_TRUE(Checked(1044));
    ExpectLayoutClean(EditorSheet()->GetWx(), "axis 1 rotary");
    ClickButton(*Page(), 1039);
  });
  s.Do([&] {
    EXPECT_TRUE(Bool(mgr, "bRotAxisInDegrees"));
    EXPECT_FALSE(Bool(mgr, "bRotAxisPLinear"));
    // Axis 2's pair, bound to the same keys, shows them at its next binding.
    EXPECT_TRUE(Checked(1045));
    EXPECT_FALSE(Checked(1043));
    EditorSheet()->SetActivePage(0);
  });
  // Leaving the page and coming back binds its controls again; only then does axis 2's hidden pair
  // pick up the keys that axis 1's pair changed.
  s.Do([] { EditorSheet()->SetActivePage(EditorPageIndex<CNCParamsData>()); });
  s.Do([&] {
    EXPECT_TRUE(Checked(1043));
    EXPECT_TRUE(Checked(1039));
    // Back to no rotary axis.
    ClickButton(*Page(), 1092);
  });
  s.Do([&] {
    EXPECT_FALSE(Bool(mgr, "bAx1IsRot"));
    EXPECT_TRUE(Enabled(1093));
    for (int id : {1240, 1039, 1044}) EXPECT_FALSE(Shown(id)) << id;
    EXPECT_FALSE(Enabled(1346));
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

TEST(AxisDataPage, BothAxesRotaryShowBothLockedWithBothOutputs) {
  CTavrinMgr mgr;
  // Both keys are set in the store because clicks do not lead here: once axis 1 is rotary, the box
  // of axis 2 is disabled.
  mgr.m_opts.SetBool("bAx1IsRot", TRUE);
  mgr.m_opts.SetBool("bAx2IsRot", TRUE);
  Script s = EditorScriptFor<CNCParamsData>();
  s.Do([] {
    EXPECT_TRUE(Checked(1092));
    EXPECT_TRUE(Checked(1093));
    EXPECT_FALSE(Enabled(1092));
    EXPECT_FALSE(Enabled(1093));
    for (int id : {1240, 1039, 1044, 1241, 1043, 1045}) EXPECT_TRUE(Shown(id)) << id;
    ExpectLayoutClean(EditorSheet()->GetWx(), "both rotary");
    // Both output pairs are visible in this state, and the page must still fit into 380 by 315.
    ExpectWithinTemplateSize(Page(), 380, 315, "both rotary");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

TEST(AxisDataPage, SeparateStartAddressesOpenTheirEdits) {
  CTavrinMgr mgr;
  Script s = EditorScriptFor<CNCParamsData>();
  s.Do([] { ClickButton(*Page(), 1142); });
  s.Do([&] {
    EXPECT_TRUE(Bool(mgr, "bStartEndOnBlock"));
    for (int id : {1239, 1237, 1238, 1143, 1031}) EXPECT_TRUE(Enabled(id)) << id;
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

TEST(AxisDataPage, TheRadiusIsConvertedForInchDisplayAndStoredAsTyped) {
  struct Case {
    bool inch;
    double storedMM;
    const char* shown;
    const char* typed;
    double thenMM;
  };
  // The key holds millimetres. On an inch display 25.4 shows as 1.000000, and typing 1.23456789
  // stores 31.358024406 without rounding to the six decimals shown. Negative radii are accepted:
  // -2 inches store -50.8.
  const Case cases[] = {
      {true, 25.4, "1.000000", "1.23456789", 1.23456789 * 25.4},
      {false, 25.4, "25.400000", "1.23456789", 1.23456789},
      {true, 0.0, "0.000000", "-2", -2 * 25.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inch ? "inch " : "mm ") + c.typed);
    CTavrinMgr mgr;
    // Without a rotary axis the radius edit 1346 is disabled.
    mgr.m_opts.SetBool("bAx2IsRot", TRUE);
    mgr.m_opts.SetReal("rDefRotRadiusMM", c.storedMM);
    // A value other than 1 reveals a wrong conversion: 2.5 divided by 25.4 would show as 0.098425.
    mgr.m_opts.SetReal("IN_AX1_rFactor", 2.5);
    Script s = EditorScriptFor<CNCParamsData>();
    s.Do([&] {
      EXPECT_EQ(Page()->GetDlgItemText(1346), CString(c.shown));
      EXPECT_EQ(Page()->GetDlgItemText(1348), CString(c.inch ? "in." : "mm."));
      // Factors are never converted.
      EXPECT_EQ(Page()->GetDlgItemText(1144), CString("2.500000"));
      TypeAndLeave(*Page(), 1346, c.typed);
      EXPECT_DOUBLE_EQ(Real(mgr, "rDefRotRadiusMM"), c.thenMM);
      // The radius keeps the text as typed, unlike the factor edits, which rewrite an accepted
      // entry with six decimals.
      EXPECT_EQ(Page()->GetDlgItemText(1346), CString(c.typed));
      EditorSheet()->PressButton(PSBTN_CANCEL);
    });
    RunEditor(mgr, s, c.inch);
  }
}

TEST(AxisDataPage, FactorsRefuseNegativesAndZero) {
  struct Case {
    int id;
    const char* key;
    const char* typed;
    int message;  // 0: stored
    double stored;
    const char* shown;
  };
  // Negative entries give message 21275 and zero gives 21295. Letters read as zero, so "abc" gets
  // the zero message. Rounding to six decimals comes before the zero check, so 0.0000001 is
  // refused too, while 2.1234567 is stored as 2.123457. A refused text stays in the edit.
  const Case cases[] = {
      {1144, "IN_AX1_rFactor", "-1", 21275, 1.0, "-1"},
      {1145, "MM_AX1_rFactor", "0", 21295, 1.0, "0"},
      {1146, "IN_AX2_rFactor", "abc", 21295, 1.0, "abc"},
      {1008, "MM_AX2_rFactor", "-0.5", 21275, 1.0, "-0.5"},
      {1008, "MM_AX2_rFactor", "0.0000001", 21295, 1.0, "0.0000001"},  // zero once rounded
      {1144, "IN_AX1_rFactor", "2.1234567", 0, 2.123457, "2.123457"},
  };
  CTavrinMgr mgr;
  MessageBoxes boxes;
  Script s = EditorScriptFor<CNCParamsData>();
  s.Do([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " <- " + c.typed);
      boxes.texts.clear();
      // Every case starts from 1.0 again, so a refused entry shows as an unchanged value whatever
      // the case before it stored.
      mgr.m_opts.SetReal(c.key, 1.0);
      TypeAndLeave(*Page(), c.id, c.typed);
      if (c.message) {
        // The assertion guards the index below. It leaves only this step's lambda, and the Cancel
        // step that closes the sheet is queued separately.
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], LoadResString(static_cast<UINT>(c.message)));
      } else {
        EXPECT_TRUE(boxes.texts.empty());
      }
      EXPECT_DOUBLE_EQ(Real(mgr, c.key), c.stored);
      EXPECT_EQ(Page()->GetDlgItemText(c.id), CString(c.shown));
    }
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

TEST(AxisDataPage, ATypedValueIsStoredByTabByAnotherPageAndByOK) {
  CTavrinMgr mgr;
  Script s = EditorScriptFor<CNCParamsData>();
  TypeInto(s, PageDlg, 1145, "2");
  PressTab(s, PageDlg, 1145);
  s.Do([&] {
    EXPECT_DOUBLE_EQ(Real(mgr, "MM_AX1_rFactor"), 2.0);
    EXPECT_EQ(Page()->GetDlgItemText(1145), CString("2.000000"));
  });
  // The edit still has the focus when the next step changes the page, so the page change has to
  // store the text.
  TypeInto(s, PageDlg, 1008, "0.5");
  s.Do([] { EditorSheet()->SetActivePage(0); });
  s.Do([&] {
    EXPECT_DOUBLE_EQ(Real(mgr, "MM_AX2_rFactor"), 0.5);
    EditorSheet()->SetActivePage(EditorPageIndex<CNCParamsData>());
  });
  TypeInto(s, PageDlg, 1146, "3");
  // Here OK is pressed with the text still unconfirmed in the edit, so the value can only be
  // checked after the sheet has closed.
  s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
  EXPECT_TRUE(RunEditor(mgr, s));
  EXPECT_DOUBLE_EQ(Real(mgr, "IN_AX2_rFactor"), 3.0);
}

TEST(AxisDataPage, ARefusedFactorTypedBeforeAnotherPageStoresNothing) {
  CTavrinMgr mgr;
  MessageBoxes boxes;
  Script s = EditorScriptFor<CNCParamsData>();
  TypeInto(s, PageDlg, 1144, "-3");
  s.Do([] { EditorSheet()->SetActivePage(0); });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
  // Exactly one message: the page change reports the refusal, and the later Cancel does not repeat
  // it.
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], LoadResString(21275));
  // The 1.0 is the default written when the page opened. It is still there after Cancel, which
  // does not take back the keys.
  EXPECT_DOUBLE_EQ(Real(mgr, "IN_AX1_rFactor"), 1.0);
}

TEST(Screenshots, AxisDataPage) {
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    ShootPage<CNCParamsData>(mgr, inch ? "axisdata-inch" : "axisdata-mm", inch);
  }
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    mgr.m_opts.SetBool("bAx1IsRot", TRUE);
    mgr.m_opts.SetBool("bStartEndOnBlock", TRUE);
    mgr.m_opts.SetReal("rDefRotRadiusMM", 25.4);
    ShootPage<CNCParamsData>(mgr, inch ? "axisdata-features-inch" : "axisdata-features-mm", inch);
  }
}
