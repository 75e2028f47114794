// Program numbers as whole programs: by formula, by sequence and by marked
// block number, for one layout.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GenTestUtil.h"
#include "TestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"

namespace {

const std::string kDir = std::string(QMR_TEST_DATA_DIR) + "/golden/prog-numbers/";

// Sub-program A placed three times; the rotated placement is a variant of its
// own (rotated calls are not allowed), so there are two sub-programs.
void BuildLayout(CTavrinMgr& mgr) {
  mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  // The first and third placements differ only in position, so they share variant 0 and its
  // number: the calls read S0, S1, S0.
  mgr.m_geom.AddInclude("A", 100, 100, 0, 0, 0, 0, 0);
  mgr.m_geom.AddInclude("A", 200, 100, 0, 0, M_PI / 2, 0, 0);
  mgr.m_geom.AddInclude("A", 300, 100, 0, 0, 0, 0, 0);
  mgr.m_geom.StartSub("A", 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 0, 0, 10, 0, 0, 0);
}

// The program with main number M and sub-program numbers S0, S1, the
// sub-programs after the main program or before it.
std::string Expected(const std::string& m, const std::string& s0, const std::string& s1, bool subsFirst) {
  std::string main = "O" + m + "\nG00 X100. Y100. \nM98 P" + s0 + "\nG00 X200. Y100. \nM98 P" + s1 +
                     "\nG00 X300. Y100. \nM98 P" + s0 + "\nM30\n";
  // The second sub-program holds the turned geometry itself: (10, 0) rotated a quarter turn is (0,
  // 10), so its cut ends at X0. Y10. and its call needs no rotation word.
  std::string subs = "O" + s0 + "\nG00 X0. Y0. \nM3\nG01 X10. Y0. \nM5\nM99\n" + "O" + s1 +
                     "\nG00 X0. Y0. \nM3\nG01 X0. Y10. \nM5\nM99\n";
  return subsFirst ? subs + main : main + subs;
}

struct NumberedProgram : ::testing::Test {
  CTavrinMgr mgr;
  void SetUp() override {
    ASSERT_TRUE(gentest::LoadTuningFile(mgr, kDir + "tuning.tun"));
    BuildLayout(mgr);
  }
};

// By formula the main program keeps its own number and the n-th sub-program gets main + n * factor
// + offset: 1000 + 2 * 10 + 5 = 1025. By sequence the numbers follow the output order from
// position 0, and the offset reaches the main program too: 1 + 0 * 10 + 5 = 6, then 16 and 26.
// With the sub-programs first they take positions 0 and 1 and the main program position 2, hence
// 1, 2 and 3.
TEST_F(NumberedProgram, ByFormulaAndBySequence) {
  struct Case {
    const char* name;
    const char* mainNum;
    bool sequence, subsFirst;
    int subFactor, totalOffset;
    const char *m, *s0, *s1;
  } cases[] = {
      {"formula", "1000", false, false, 1, 0, "1000", "1001", "1002"},
      {"formula, factor and offset", "1000", false, false, 10, 5, "1000", "1015", "1025"},
      {"formula, subs first", "1000", false, true, 1, 0, "1000", "1001", "1002"},
      {"sequence", "1", true, false, 1, 0, "1", "2", "3"},
      {"sequence, subs first", "1", true, true, 1, 0, "3", "1", "2"},
      {"sequence, factor and offset", "1", true, false, 10, 5, "6", "16", "26"},
  };
  for (const Case& c : cases) {
    // A fresh manager for each case keeps the options set for one case out of the next.
    CTavrinMgr m;
    ASSERT_TRUE(gentest::LoadTuningFile(m, kDir + "tuning.tun"));
    BuildLayout(m);
    m.m_opts.SetText("sMainProgNum", c.mainNum, TEXTKIND_PLAIN);
    m.m_opts.SetBool("SubNum_bUseSequence", c.sequence);
    m.m_opts.SetBool("bOutputSubsFirst", c.subsFirst);
    m.m_opts.SetInt("SubNum_nSubFactor", c.subFactor);
    m.m_opts.SetInt("SubNum_nTotalOffset", c.totalOffset);
    EXPECT_EQ(gentest::ToLf(gentest::Generate(m)), Expected(c.m, c.s0, c.s1, c.subsFirst)) << c.name;
    EXPECT_TRUE(gentest::DebugTexts(m, DEBUG_MESSAGE).empty()) << c.name;
  }
}

TEST_F(NumberedProgram, ByMarkedBlockNumber) {
  mgr.m_opts.SetBool("SubNum_bUseBlockNum", TRUE);
  gentest::SetTemplate(mgr, "SubInit_", {"<@NBlockOn><@MarkAsSub>O<@CurProgNum>"});
  EXPECT_EQ(gentest::ToLf(gentest::Generate(mgr)), qmrtest::ReadFile(kDir + "expected-blocknum.nc"));
  EXPECT_TRUE(gentest::DebugTexts(mgr, DEBUG_MESSAGE).empty());
  // The mark is the number of the block that holds <@MarkAsSub>. A sub-program writes six blocks,
  // from its O line to M99, so at a step of 10 the first is marked 10 and the second 10 + 6 * 10 =
  // 70.
  EXPECT_EQ(mgr.m_geom.GetIncludeMark(0), 10);
  EXPECT_EQ(mgr.m_geom.GetIncludeMark(1), 70);
}

TEST_F(NumberedProgram, ABlockNumberNeverMarked) {
  mgr.m_opts.SetBool("SubNum_bUseBlockNum", TRUE);
  mgr.m_opts.SetBool("bErrorsAsComments", TRUE);
  mgr.m_opts.SetText("sOpenComment", "(", TEXTKIND_PLAIN);
  mgr.m_opts.SetText("sCloseComment", ")", TEXTKIND_PLAIN);
  gentest::SetTemplate(mgr, "SubInit_", {"<@NBlockOn>(SUB)"});
  EXPECT_EQ(gentest::ToLf(gentest::Generate(mgr)), qmrtest::ReadFile(kDir + "expected-blocknum-unmarked.nc"));
  // SubInit_ asks for no program number here, so the reports come from the three calls, one for
  // each placement, although two of them share a variant.
  EXPECT_EQ(gentest::DebugTexts(mgr, DEBUG_MESSAGE), std::vector<std::string>(3, "ERROR: BLOCK NUM NOT SET"));
}

}  // namespace
