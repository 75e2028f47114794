// Speed words.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "tuning/KVItemContainer.h"

namespace {

// Tool 1 is current and its texts name themselves: S stands for parameter 1, Q for parameter 2,
// and the digit is the value number, so a result shows which text was picked. Each test gets a
// fresh fixture, so tuning set in one does not reach the next.
struct Speed : ::testing::Test {
  CTavrinMgr mgr;

  void SetUp() override {
    mgr.m_ctl.m_bInches = FALSE;
    mgr.m_opts.SetInt("nNumOfTools", 2);
    mgr.m_out.m_nCurTool = 1;
    for (int v = 1; v <= 4; ++v) {
      CString key, value;
      key.Format("T1_Speed_P1_sV%d", v);
      value.Format("S%d", v);
      Text(key, value);
      key.Format("T1_Speed_P2_sV%d", v);
      value.Format("Q%d", v);
      Text(key, value);
    }
  }
  void Text(const char* key, const char* value) { mgr.m_opts.SetText(key, value, TEXTKIND_PLAIN); }
  void Bool(const char* key) { mgr.m_opts.SetBool(key, TRUE); }
  // A line of length 10 in the direction deg, from the origin.
  void LineAt(double deg) {
    double a = deg * M_PI / 180.0;
    CNCLineData line(1, 0, 0, 0, 0, 10 * std::cos(a), 10 * std::sin(a), 0, 0);
    mgr.m_ctl.SetCurItems(&mgr.m_opts, &line, nullptr, CTrans());
  }
  // A clockwise half circle of radius r from the origin along +x.
  void ArcOfRadius(double r, const CTrans& t = CTrans()) {
    CNCArcData arc(1, 0, 0, 0, 0, 2 * r, 0, r, 0, r, 0, 0);
    mgr.m_ctl.SetCurItems(&mgr.m_opts, &arc, nullptr, t);
  }
  CString Speed1() { return mgr.CalcCurToolSpeed(TRUE); }
  // BuildSpeedWords keeps the last speeds in m_out, so what a modal call returns depends on the
  // calls before it.
  CString Words(const char* word = "@SpeedWords") {
    CString w(word);
    CAtDirKeywords kw(w);
    return mgr.BuildSpeedWords(kw);
  }
};

TEST_F(Speed, NearestAxisValue) {
  struct Case {
    double deg;
    const char* two;   // one value per axis
    const char* four;  // two values per axis
  } cases[] = {{0, "S1", "S1"},  {180, "S1", "S3"}, {90, "S2", "S2"},  {270, "S2", "S4"},
               {45, "S1", "S1"}, {135, "S1", "S3"}, {225, "S1", "S3"}, {315, "S1", "S1"},
               {44, "S1", "S1"}, {46, "S2", "S2"},  {-46, "S2", "S4"}, {170, "S1", "S3"}};
  // With one value per axis opposite directions share it; with two, -x takes S3 and -y takes S4.
  // On a diagonal the computed sine and cosine can differ in the last digit, so a bare comparison
  // could send 135 degrees to axis 2 instead of axis 1.
  for (const Case& c : cases) {
    LineAt(c.deg);
    mgr.m_opts.SetBool("Speed_b4", FALSE);
    EXPECT_EQ(Speed1(), c.two) << c.deg;
    mgr.m_opts.SetBool("Speed_b4", TRUE);
    EXPECT_EQ(Speed1(), c.four) << c.deg;
  }
}

TEST_F(Speed, OneValueForAllDirections) {
  Bool("Speed_b1");
  for (double deg : {0.0, 90.0, 200.0}) {
    LineAt(deg);
    EXPECT_EQ(Speed1(), "S1");
    EXPECT_EQ(mgr.CalcCurToolSpeed(FALSE), "Q1");
  }
}

// An axis weighs more the nearer the direction is to it: 120 degrees lies 30 past +y, so axis 1
// gets 30/90 = 0.333 and axis 2 gets 0.667. Along an axis the bare text comes out, without weight
// or brackets.
TEST_F(Speed, ProRataExpressions) {
  Bool("Speed_bNearest2");
  struct Case {
    double deg;
    const char* two;
    const char* four;
  } cases[] = {
      {0, "S1", "S1"},
      {90, "S2", "S2"},
      {180, "S1", "S3"},
      {270, "S2", "S4"},
      {22.5, "[[S1*0.750]+[S2*0.250]]", "[[S1*0.750]+[S2*0.250]]"},
      {45, "[[S1*0.500]+[S2*0.500]]", "[[S1*0.500]+[S2*0.500]]"},
      {120, "[[S1*0.333]+[S2*0.667]]", "[[S3*0.333]+[S2*0.667]]"},
      {210, "[[S1*0.667]+[S2*0.333]]", "[[S3*0.667]+[S4*0.333]]"},
      {300, "[[S1*0.333]+[S2*0.667]]", "[[S1*0.333]+[S4*0.667]]"},
  };
  for (const Case& c : cases) {
    LineAt(c.deg);
    mgr.m_opts.SetBool("Speed_b4", FALSE);
    EXPECT_EQ(Speed1(), c.two) << c.deg;
    mgr.m_opts.SetBool("Speed_b4", TRUE);
    EXPECT_EQ(Speed1(), c.four) << c.deg;
  }
}

TEST_F(Speed, ProRataValues) {
  Bool("Speed_bNearest2");
  Bool("Speed_bAsValue");
  Text("T1_Speed_P1_sV1", "100");
  Text("T1_Speed_P1_sV2", "200");
  LineAt(30);  // q = 1/3: W2 = 1/3, W1 = 2/3
  EXPECT_EQ(Speed1(), "133.333");
  LineAt(90);
  EXPECT_EQ(Speed1(), "200.000");
  mgr.m_bTrimZeros = TRUE;
  mgr.m_bTrimDPoint = TRUE;
  LineAt(0);
  EXPECT_EQ(Speed1(), "100");
  // 100 / 3 + 200 * 2 / 3 = 166.667, rounded to the one decimal asked for.
  mgr.m_opts.SetInt("Speed_nNDec", 1);
  LineAt(60);
  EXPECT_EQ(Speed1(), "166.7");
}

TEST_F(Speed, BracketsFollowTheTuning) {
  Bool("Speed_bNearest2");
  LineAt(22.5);
  Bool("bParenRound");
  EXPECT_EQ(Speed1(), "((S1*0.750)+(S2*0.250))");
  // Both flags are set now, and the curly one wins.
  Bool("bParenCurly");
  EXPECT_EQ(Speed1(), "{{S1*0.750}+{S2*0.250}}");
}

TEST_F(Speed, OverallFactor) {
  Bool("Speed_bFactor");
  Text("Speed_sFactor", "2");
  LineAt(0);
  EXPECT_EQ(Speed1(), "[S1*2.000]");
  // The factor goes into the weights, 0.75 * 2 and 0.25 * 2, and not around the sum. As values
  // this gives 100 * 1.5 + 200 * 0.5 = 250.
  Bool("Speed_bNearest2");
  LineAt(22.5);
  EXPECT_EQ(Speed1(), "[[S1*1.500]+[S2*0.500]]");
  Bool("Speed_bAsValue");
  Text("T1_Speed_P1_sV1", "100");
  Text("T1_Speed_P1_sV2", "200");
  EXPECT_EQ(Speed1(), "250.000");
  // A factor below the resolution counts as 1.
  Text("Speed_sFactor", "0.0001");
  EXPECT_EQ(Speed1(), "125.000");
  // The factor text is read only when the flag is set.
  Text("Speed_sFactor", "3");
  mgr.m_opts.SetBool("Speed_bFactor", FALSE);
  EXPECT_EQ(Speed1(), "125.000");
}

TEST_F(Speed, NoSpeed) {
  Bool("Speed_bAsValue");
  LineAt(0);
  Text("T1_Speed_P1_sV1", "F");  // not a number: 0
  EXPECT_EQ(Speed1(), "");
  Text("T1_Speed_P1_sV1", "0.0004");  // rounds to zero at 3 decimals
  EXPECT_EQ(Speed1(), "");
  Text("T1_Speed_P1_sV1", "0.4");
  mgr.m_opts.SetInt("Speed_nNDec", 4545);  // a whole-number speed of 0 is none either
  EXPECT_EQ(Speed1(), "");
  Text("T1_Speed_P1_sV1", "");
  mgr.m_opts.SetBool("Speed_bAsValue", FALSE);
  EXPECT_EQ(Speed1(), "");
  // No valid tool, no default tool.
  Text("T1_Speed_P1_sV1", "S1");
  // Tool 5 lies beyond the two tools set up, so there is no speed until bDefaultTool brings in the
  // T_ texts. The CalcSpeed call shows that a failure returns false and leaves the output text as
  // it was.
  mgr.m_out.m_nCurTool = 5;
  EXPECT_EQ(Speed1(), "");
  CString out = "kept";
  EXPECT_FALSE(mgr.CalcSpeed("", TRUE, out));
  EXPECT_EQ(out, "kept");
  Bool("bDefaultTool");
  Text("T_Speed_P1_sV1", "D1");
  EXPECT_EQ(Speed1(), "D1");
}

TEST_F(Speed, ArcsWithTheirOwnSpeedAndTheSmallRadiusReduction) {
  Bool("Speed_bAsValue");
  Text("T1_Speed_sForArcs_P1", "300");
  Text("T1_Speed_sForArcs_P2", "30");
  Text("T1_Speed_P1_sV1", "100");
  ArcOfRadius(15);
  EXPECT_EQ(Speed1(), "100.000");  // separate arc speeds not asked for
  Bool("T1_Speed_bSepForArcs");
  EXPECT_EQ(Speed1(), "300.000");
  EXPECT_EQ(mgr.CalcCurToolSpeed(FALSE), "30.000");
  Bool("T1_Speed_bUseSmallRadiiFormula");
  EXPECT_EQ(Speed1(), "300.000");  // thresholds missing: factor 1
  mgr.m_opts.SetReal("SRF_rThreshold5MM", 5);
  mgr.m_opts.SetReal("SRF_rThreshold25MM", 25);
  mgr.m_opts.SetReal("SRF_rThreshold50MM", 50);
  mgr.m_opts.SetReal("SRF_rThreshold100MM", 100);
  // Radius 15 lies halfway between the thresholds 5 and 25, so the factor is halfway between 0.05
  // and 0.25, and 300 * 0.15 = 45.
  EXPECT_EQ(Speed1(), "45.000");  // factor 0.15
  // In inch output the radius is brought back to millimetres.
  mgr.m_ctl.m_bInches = TRUE;
  CTrans inch;
  inch.m_dScale = 1.0 / 25.4;
  ArcOfRadius(15, inch);
  EXPECT_EQ(Speed1(), "45.000");
  // Expressions carry the factor as a weight.
  mgr.m_ctl.m_bInches = FALSE;
  mgr.m_opts.SetBool("Speed_bAsValue", FALSE);
  ArcOfRadius(15);
  EXPECT_EQ(Speed1(), "[300*0.150]");
  // The weight never falls below the resolution.
  mgr.m_opts.SetInt("Speed_nNDec", 1);
  // Radius 15 is now below the first threshold, which gives 0.05. With one decimal the smallest
  // weight is 0.1, so that is written instead.
  mgr.m_opts.SetReal("SRF_rThreshold5MM", 20);
  mgr.m_opts.SetReal("SRF_rThreshold25MM", 20);
  EXPECT_EQ(Speed1(), "[300*0.1]");
}

TEST_F(Speed, ModalWordsWithTwoParameters) {
  Text("Speed_sParam1Addr", "F");
  Text("Speed_sParam2Addr", "E");
  Bool("bUseSpace");
  LineAt(0);
  EXPECT_EQ(Words(), "FS1 ");
  EXPECT_EQ(Words(), "");
  mgr.m_out.m_strLastSpeed1.Empty();  // what a template's bClearSpeed does
  mgr.m_out.m_strLastSpeed2.Empty();
  EXPECT_EQ(Words(), "FS1 ");
  EXPECT_EQ(Words("@SpeedWords[NONMODAL]"), "FS1 ");

  Bool("Speed_b2Params");
  mgr.m_out.m_strLastSpeed1.Empty();
  EXPECT_EQ(Words(), "FS1 EQ1 ");
  // The first changes, the second does not: the first alone.
  LineAt(90);
  Text("T1_Speed_P2_sV2", "Q1");
  EXPECT_EQ(Words(), "FS2 ");
  // The first does not change: nothing, even though the second did.
  Text("T1_Speed_P2_sV2", "Q9");
  EXPECT_EQ(Words(), "");
  // The change that was not written is not remembered either: Q1 stays the last second speed, so
  // [A2] alone can still write Q9, and the call after it finds it unchanged.
  EXPECT_EQ(mgr.m_out.m_strLastSpeed2, "Q1");
  EXPECT_EQ(Words("@SpeedWords[A2]"), "EQ9 ");
  EXPECT_EQ(Words("@SpeedWords[A2]"), "");
  EXPECT_EQ(Words("@SpeedWords[A1,NONMODAL]"), "FS2 ");
  EXPECT_EQ(Words("@SpeedWords[A1,A2,NONMODAL]"), "");
  // With Speed_bModal off both words are written each time. [MODAL] in the word overrides that for
  // the one call, and as S2 has not changed nothing comes out.
  mgr.m_opts.SetBool("Speed_bModal", FALSE);
  EXPECT_EQ(Words(), "FS2 EQ9 ");
  EXPECT_EQ(Words("@SpeedWords[MODAL]"), "");
}

// If the empty speed left the old one remembered, the return to S1 would look unchanged and the
// program would lack the word.
TEST_F(Speed, AnEmptySpeedForgetsTheLastOne) {
  Text("Speed_sParam1Addr", "F");
  LineAt(0);
  EXPECT_EQ(Words(), "FS1");
  Text("T1_Speed_P1_sV1", "");
  EXPECT_EQ(Words(), "");
  Text("T1_Speed_P1_sV1", "S1");
  EXPECT_EQ(Words(), "FS1");
}

// The straight line runs on past its ends: 35 gives 0.05 + 30 / 20 * 0.2 = 0.35. An interval of
// zero or negative width gives the first value, so there is no division by zero.
TEST(SpeedHelpers, Interpolate) {
  EXPECT_DOUBLE_EQ(Interpolate(5, 5, 25, 0.05, 0.25), 0.05);
  EXPECT_DOUBLE_EQ(Interpolate(25, 5, 25, 0.05, 0.25), 0.25);
  EXPECT_DOUBLE_EQ(Interpolate(15, 5, 25, 0.05, 0.25), 0.15);
  EXPECT_DOUBLE_EQ(Interpolate(35, 5, 25, 0.05, 0.25), 0.35);  // no clamping
  EXPECT_DOUBLE_EQ(Interpolate(7, 5, 5, 0.05, 0.25), 0.05);
  EXPECT_DOUBLE_EQ(Interpolate(7, 6, 5, 0.05, 0.25), 0.05);
}

// Missing tuning or thresholds mean no reduction. With these thresholds the factor is 0.05 up to
// radius 5, r / 100 from there to 100, and 1 above; EXPECT_NEAR allows for rounding in the
// interpolation.
TEST(SpeedHelpers, SmallRadiusFactor) {
  CKVItemContainer tuning;
  EXPECT_DOUBLE_EQ(SmallRadiusFactor(&tuning, 2.0), 1.0);
  EXPECT_DOUBLE_EQ(SmallRadiusFactor(nullptr, 2.0), 1.0);
  tuning.SetReal("SRF_rThreshold5MM", 5);
  tuning.SetReal("SRF_rThreshold25MM", 25);
  tuning.SetReal("SRF_rThreshold50MM", 50);
  tuning.SetReal("SRF_rThreshold100MM", 100);
  struct Case {
    double r, factor;
  } cases[] = {{2, 0.05},     {5, 0.05}, {10, 0.1},  {15, 0.15}, {25, 0.25},
               {37.5, 0.375}, {50, 0.5}, {75, 0.75}, {100, 1.0}, {200, 1.0}};
  for (const Case& c : cases) EXPECT_NEAR(SmallRadiusFactor(&tuning, c.r), c.factor, 1e-12) << c.r;
}

}  // namespace
