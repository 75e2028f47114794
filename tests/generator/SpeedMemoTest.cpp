// Speeds worked out once per tool follow every change that could change them:
// the tuning, the trim flags, the element when arcs have speeds of their own,
// and texts with words, which are never kept.
#include <gtest/gtest.h>

#include "generator/TavrinMgr.h"
#include "tuning/KVItemContainer.h"

namespace {

struct SpeedMemo : ::testing::Test {
  CTavrinMgr mgr;

  void SetUp() override {
    mgr.m_ctl.m_bInches = FALSE;
    mgr.m_opts.SetInt("nNumOfTools", 2);
    mgr.m_opts.SetBool("Speed_b1", TRUE);
    mgr.m_opts.SetBool("Speed_bAsValue", TRUE);
    Text("T1_Speed_P1_sV1", "3000");
    Text("T2_Speed_P1_sV1", "2000");
    Text("T1_Speed_P2_sV1", "7");
    Line();
  }
  void Text(const char* key, const char* value) { mgr.m_opts.SetText(key, value, TEXTKIND_PLAIN); }
  void Line() {
    CNCLineData line(1, 0, 0, 0, 0, 10, 0, 0, 0);
    mgr.m_ctl.SetCurItems(&mgr.m_opts, &line, nullptr, CTrans());
  }
  void Arc() {
    CNCArcData arc(1, 0, 0, 0, 0, 20, 0, 10, 0, 10, 0, 0);
    mgr.m_ctl.SetCurItems(&mgr.m_opts, &arc, nullptr, CTrans());
  }
  CString Speed(int tool, BOOL param1 = TRUE) {
    mgr.m_out.m_nCurTool = tool;
    return mgr.CalcCurToolSpeed(param1);
  }
};

TEST_F(SpeedMemo, ToolsParametersAndTuningChanges) {
  EXPECT_EQ(Speed(1), "3000.000");
  EXPECT_EQ(Speed(2), "2000.000");
  EXPECT_EQ(Speed(1, FALSE), "7.000");
  EXPECT_EQ(Speed(1), "3000.000");
  Text("T1_Speed_P1_sV1", "2500");
  EXPECT_EQ(Speed(1), "2500.000");
  mgr.m_opts.SetInt("Speed_nNDec", 1);
  EXPECT_EQ(Speed(1), "2500.0");
  mgr.m_bTrimZeros = TRUE;  // set by a generation, not by the tuning
  EXPECT_EQ(Speed(1), "2500.");
  mgr.m_bTrimDPoint = TRUE;
  EXPECT_EQ(Speed(1), "2500");
  Text("T1_Speed_P1_sV1", "");
  EXPECT_EQ(Speed(1), "");
  mgr.m_opts.SetBool("Speed_bAsValue", FALSE);
  Text("T1_Speed_P1_sV1", "#500");
  EXPECT_EQ(Speed(1), "#500");
}

TEST_F(SpeedMemo, ArcsWithSpeedsOfTheirOwn) {
  Text("T1_Speed_sForArcs_P1", "1200");
  EXPECT_EQ(Speed(1), "3000.000");
  mgr.m_opts.SetBool("T1_Speed_bSepForArcs", TRUE);
  EXPECT_EQ(Speed(1), "3000.000");  // a line still takes the speed of all directions
  Arc();
  EXPECT_EQ(Speed(1), "1200.000");
  Line();
  EXPECT_EQ(Speed(1), "3000.000");
  Arc();
  EXPECT_EQ(Speed(1), "1200.000");
}

TEST_F(SpeedMemo, TextsWithWordsAreExpandedEveryTime) {
  Text("T1_Speed_P1_sV1", "<RTD(1)>");
  mgr.m_rtdValues.SetText("RTD(1)", "100", TEXTKIND_PLAIN);
  EXPECT_EQ(Speed(1), "100.000");
  mgr.m_rtdValues.SetText("RTD(1)", "200", TEXTKIND_PLAIN);
  EXPECT_EQ(Speed(1), "200.000");
  Text("T1_Speed_P1_sV1", "300");
  mgr.m_opts.SetBool("Speed_bFactor", TRUE);
  Text("Speed_sFactor", "<RTD(2)>");
  mgr.m_rtdValues.SetText("RTD(2)", "2", TEXTKIND_PLAIN);
  EXPECT_EQ(Speed(1), "600.000");
  mgr.m_rtdValues.SetText("RTD(2)", "3", TEXTKIND_PLAIN);
  EXPECT_EQ(Speed(1), "900.000");
}

}  // namespace
