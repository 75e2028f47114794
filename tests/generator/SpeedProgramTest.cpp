// Speed words as whole programs: cuts in the eight compass directions and
// arcs of radius 2, 10 and 200 mm, as values and as expressions.
#include <gtest/gtest.h>

#include <string>

#include "GenTestUtil.h"
#include "TestUtil.h"
#include "generator/TavrinMgr.h"

namespace {

const std::string kDir = std::string(QMR_TEST_DATA_DIR) + "/golden/speed-words/";

// An octagon run anticlockwise from the origin, east first, then three half
// circles along +x: radius 2 anticlockwise, 10 clockwise, 200 anticlockwise.
void BuildLayout(CTavrinMgr& mgr) {
  const double pts[][2] = {{0, 0}, {10, 0}, {20, 10}, {20, 20}, {10, 30}, {0, 30}, {-10, 20}, {-10, 10}, {0, 0}};
  mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  for (int i = 0; i + 1 < 9; ++i) mgr.m_geom.AddLine(1, 0, 0, pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 0, 0);
  mgr.m_geom.AddArc(1, 0, 0, 0, 0, 4, 0, 2, 0, -2, 0, 0);
  mgr.m_geom.AddArc(1, 0, 0, 4, 0, 24, 0, 14, 0, 10, 0, 0);
  mgr.m_geom.AddArc(1, 0, 0, 24, 0, 424, 0, 224, 0, -200, 0, 0);
}

struct SpeedProgram : ::testing::Test {
  CTavrinMgr mgr;
  void SetUp() override {
    ASSERT_TRUE(gentest::LoadTuningFile(mgr, kDir + "tuning.tun"));
    BuildLayout(mgr);
  }
  void Text(const char* key, const char* value) { mgr.m_opts.SetText(key, value, TEXTKIND_PLAIN); }
};

// Pro rata between the axes, two values per axis; arcs at 500 reduced to
// 0.05 (r 2) and 0.1 (r 10) of it.
TEST_F(SpeedProgram, ProRataValues) {
  EXPECT_EQ(gentest::ToLf(gentest::Generate(mgr)), qmrtest::ReadFile(kDir + "expected-values.nc"));
}

TEST_F(SpeedProgram, ProRataExpressions) {
  mgr.m_opts.SetBool("Speed_bAsValue", FALSE);
  Text("T1_Speed_P1_sV1", "#1");
  Text("T1_Speed_P1_sV2", "#2");
  Text("T1_Speed_P1_sV3", "#3");
  Text("T1_Speed_P1_sV4", "#4");
  Text("T1_Speed_sForArcs_P1", "#5");
  EXPECT_EQ(gentest::ToLf(gentest::Generate(mgr)), qmrtest::ReadFile(kDir + "expected-expressions.nc"));
}

// The nearest axis value: diagonals go to axis 1; an unchanged speed is not
// written again.
TEST_F(SpeedProgram, NearestAxisValues) {
  mgr.m_opts.SetBool("Speed_bNearest2", FALSE);
  EXPECT_EQ(gentest::ToLf(gentest::Generate(mgr)), qmrtest::ReadFile(kDir + "expected-nearest-values.nc"));
}

}  // namespace
