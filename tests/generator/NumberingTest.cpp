// Program and include numbering.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "tuning/KVItemContainer.h"

namespace {

// A main program placing sub-program A (twice, the second rotated) and B:
// three variants with rotations compared, in the order A, A rotated, B.
struct Numbering : ::testing::Test {
  CTavrinMgr mgr;

  void SetUp() override {
    // Keep this in step with the first argument of BuildIncludeList below, which says whether
    // rotations are ignored: the number of a call is found through that list.
    mgr.m_opts.SetBool("bUseRotations", FALSE);
    mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
    mgr.m_geom.AddInclude("A", 0, 0, 0, 0, 0.0, 0, 0);
    mgr.m_geom.AddInclude("A", 50, 0, 0, 0, 1.0, 0, 0);
    mgr.m_geom.AddInclude("B", 100, 0, 0, 0, 0.0, 0, 0);
    mgr.m_geom.StartSub("A", 0, 0, 0, 0);
    mgr.m_geom.AddLine(1, 0, 0, 0, 0, 10, 0, 0, 0);
    mgr.m_geom.StartSub("B", 0, 0, 0, 0);
    mgr.m_geom.AddLine(1, 0, 0, 0, 0, 10, 0, 0, 0);
    // No program is generated in these tests, so the variant list has to be built by hand, after
    // the placements and sub-programs are in.
    mgr.m_geom.BuildIncludeList(FALSE, FALSE);
    Text("sMainProgNum", "1000");
  }
  void Text(const char* key, const char* value) { mgr.m_opts.SetText(key, value, TEXTKIND_PLAIN); }
  // The program being written: -1 main, else a variant.
  void InProgram(int v) { mgr.m_ctl.m_nCurProg = v; }
  // The word is given as it stands between the angle brackets, so options such as [INCBY(100)] can
  // be added. The result also depends on the last InProgram.
  CString CurProgNum(const char* word = "@CurProgNum") {
    CString w(word);
    CAtDirKeywords kw(w);
    return mgr.BuildCurProgNum(kw);
  }
  // The number written in a call of the include placed at (name, angle).
  CString IncludeNum(const char* name, double angle) {
    // Name and angle are enough for the match: the insertion point given here is (0, 0), yet the
    // second A, placed at x = 50, is found.
    CNCIncludeData inc(name, 0, 0, 0, 0, angle, 0, 0);
    mgr.m_ctl.SetCurItems(&mgr.m_opts, &inc, nullptr, CTrans());
    return mgr.BuildIncludeNum();
  }
  // Counts the reports since the manager was made, not since the last call, so the expected
  // numbers add up within a test.
  int Messages() {
    int n = 0;
    for (int i = 0; i < mgr.m_debug.GetCount(); ++i) {
      WORD code;
      CString text;
      mgr.m_debug.GetAt(i, &code, &text);
      if (code == DEBUG_MESSAGE) ++n;
    }
    return n;
  }
};

// Variants count from 0, but their position in the formula counts from 1: variant 2 gives 1000 + 3
// = 1003.
TEST_F(Numbering, FormulaModeWithTheDefaults) {
  ASSERT_EQ(mgr.m_geom.GetIncludeCount(), 3);
  InProgram(-1);
  EXPECT_EQ(CurProgNum(), "1000");
  InProgram(0);
  EXPECT_EQ(CurProgNum(), "1001");
  InProgram(2);
  EXPECT_EQ(CurProgNum(), "1003");
  EXPECT_EQ(IncludeNum("A", 0.0), "1001");
  EXPECT_EQ(IncludeNum("A", 1.0), "1002");
  EXPECT_EQ(IncludeNum("B", 0.0), "1003");
  EXPECT_EQ(IncludeNum("A", 2.0), "");  // no such placement: nothing, no report
  EXPECT_EQ(Messages(), 0);
}

TEST_F(Numbering, FormulaModeWithFactorsAndOffsets) {
  mgr.m_opts.SetInt("SubNum_nSubFactor", 10);
  mgr.m_opts.SetInt("SubNum_nTotalOffset", 5);
  // The main program keeps its number as written; the factor and the offset change the
  // sub-programs: variant 0 gets 1000 + 1 * 10 + 5 = 1015.
  InProgram(-1);
  EXPECT_EQ(CurProgNum(), "1000");
  InProgram(0);
  EXPECT_EQ(CurProgNum(), "1015");
  InProgram(1);
  EXPECT_EQ(CurProgNum(), "1025");
  EXPECT_EQ(IncludeNum("A", 1.0), "1025");

  mgr.m_opts.SetInt("SubNum_nMainOffset", 1);
  mgr.m_opts.SetInt("SubNum_nMainFactor", 2);
  mgr.m_opts.SetInt("SubNum_nSubOffset", 3);
  // (1 + 1000) * 2 + (3 + 2) * 10 + 5
  EXPECT_EQ(mgr.CalcProgNum(1000, 2), 2057);
  // Variant 1 is position 2, so the program being written gets the same 2002 + 50 + 5.
  InProgram(1);
  EXPECT_EQ(CurProgNum(), "2057");
}

TEST_F(Numbering, NumbersFollowEveryChangeOfTheTuning) {
  // The numbering options are read once while the tuning is unchanged: each
  // change between two calls is seen by the next one.
  EXPECT_EQ(IncludeNum("A", 0.0), "1001");
  Text("sMainProgNum", "2000");
  EXPECT_EQ(IncludeNum("A", 0.0), "2001");
  mgr.m_opts.SetInt("SubNum_nSubFactor", 10);
  EXPECT_EQ(IncludeNum("A", 1.0), "2020");
  mgr.m_opts.SetBool("SubNum_bUseSequence", TRUE);
  mgr.m_opts.SetBool("bOutputSubsFirst", TRUE);
  // By sequence with the sub-programs first, variant 1 stands at position 1 instead of 2: 2000 + 1
  // * 10 = 2010.
  EXPECT_EQ(IncludeNum("A", 1.0), "2010");
  mgr.m_opts.SetBool("SubNum_bUseSequence", FALSE);
  EXPECT_EQ(IncludeNum("A", 1.0), "2020");
  mgr.m_opts.SetInt("SubNum_nTotalOffset", -20);
  // A negative offset can bring a sub-program onto the main number, 2000 + 2 * 10 - 20 = 2000, and
  // this is not reported.
  EXPECT_EQ(IncludeNum("A", 1.0), "2000");
  EXPECT_EQ(Messages(), 0);
}

TEST_F(Numbering, IncByInTheMainProgram) {
  InProgram(-1);
  EXPECT_EQ(CurProgNum("@CurProgNum[INCBY(100)]"), "1100");
  EXPECT_EQ(CurProgNum("@CurProgNum[incby(2)]"), "1002");
  mgr.m_opts.SetBool("bOutputSubsFirst", TRUE);
  // With INCBY the main program is numbered by its position, which is 3 after the three
  // sub-programs: 1000 + 3 + 100 = 1103. Without INCBY it keeps its own number even when written
  // last.
  EXPECT_EQ(CurProgNum("@CurProgNum[INCBY(100)]"), "1103");
  EXPECT_EQ(CurProgNum(), "1000");
  // A sub-program adds INCBY to its own position.
  InProgram(0);
  EXPECT_EQ(CurProgNum("@CurProgNum[INCBY(10)]"), "1011");
}

TEST_F(Numbering, SequenceMode) {
  Text("sMainProgNum", "1");
  mgr.m_opts.SetBool("SubNum_bUseSequence", TRUE);
  mgr.m_opts.SetBool("SubNum_bUseBlockNum", TRUE);  // sequence wins
  // Indexed by v + 1, so entry 0 is the main program. Written last, it stands at position 3 and
  // gets 1 + 3 = 4.
  const char* expectAfter[] = {"1", "2", "3", "4"};
  const char* expectFirst[] = {"4", "1", "2", "3"};
  for (int subsFirst = 0; subsFirst < 2; ++subsFirst) {
    mgr.m_opts.SetBool("bOutputSubsFirst", subsFirst);
    const char** expect = subsFirst ? expectFirst : expectAfter;
    for (int v = -1; v < 3; ++v) {
      InProgram(v);
      EXPECT_EQ(CurProgNum(), expect[v + 1]) << subsFirst << " " << v;
    }
    // A call gives the number its sub-program starts with.
    EXPECT_EQ(IncludeNum("A", 0.0), expect[1]);
    EXPECT_EQ(IncludeNum("A", 1.0), expect[2]);
    EXPECT_EQ(IncludeNum("B", 0.0), expect[3]);
    EXPECT_EQ(IncludeNum("C", 0.0), "");
  }
  mgr.m_opts.SetInt("SubNum_nSubOffset", 2);
  mgr.m_opts.SetInt("SubNum_nSubFactor", 10);
  mgr.m_opts.SetInt("SubNum_nTotalOffset", 7);
  mgr.m_opts.SetBool("bOutputSubsFirst", FALSE);
  InProgram(1);
  // 1 + (2 + 2) * 10 + 7; INCBY adds to the position
  EXPECT_EQ(CurProgNum(), "48");
  // 1 + (2 + 2 + 1) * 10 + 7 = 58: INCBY is multiplied by the factor, not added to the finished
  // number.
  EXPECT_EQ(CurProgNum("@CurProgNum[INCBY(1)]"), "58");
  EXPECT_EQ(IncludeNum("A", 1.0), "48");
  InProgram(-1);
  // The main program is at position 0, yet the sub offset applies to it as well: 1 + (2 + 0) * 10
  // + 7 = 28.
  EXPECT_EQ(CurProgNum(), "28");
}

TEST_F(Numbering, AMainNumberThatIsNoNumber) {
  Text("sMainProgNum", "O12");
  InProgram(-1);
  EXPECT_EQ(mgr.BuildMainProgNum(), "O12");
  EXPECT_EQ(CurProgNum(), "O12");
  // Once a sum is needed the text counts as 0; the digits in O12 are not picked out. INCBY(5)
  // therefore gives 5, and the sub-programs start at 0 + 1.
  EXPECT_EQ(CurProgNum("@CurProgNum[INCBY(5)]"), "5");
  InProgram(0);
  EXPECT_EQ(CurProgNum(), "1");
  EXPECT_EQ(IncludeNum("B", 0.0), "3");
}

TEST_F(Numbering, IncludeNumOnAnythingButAnIncludeIsEmpty) {
  CNCLineData line(1, 0, 0, 0, 0, 10, 0, 0, 0);
  // A line names no program to call, so the number stays empty and nothing is reported.
  mgr.m_ctl.SetCurItems(&mgr.m_opts, &line, nullptr, CTrans());
  for (const char* mode : {"", "SubNum_bUseSequence", "SubNum_bUseBlockNum"}) {
    if (*mode) mgr.m_opts.SetBool(mode, TRUE);
    EXPECT_EQ(mgr.BuildIncludeNum(), "") << mode;
  }
  EXPECT_EQ(Messages(), 0);
}

TEST_F(Numbering, BlockNumberMode) {
  mgr.m_opts.SetBool("SubNum_bUseBlockNum", TRUE);
  // Marks go by variant index, and index 1 is the rotated A. Its call and the sub-program itself
  // both read this mark.
  mgr.m_geom.SetIncludeMark(1, 250);
  EXPECT_EQ(IncludeNum("A", 1.0), "250");
  EXPECT_EQ(Messages(), 0);
  InProgram(1);
  EXPECT_EQ(CurProgNum(), "250");

  // Never marked: the report and an empty number.
  EXPECT_EQ(IncludeNum("A", 0.0), "");
  EXPECT_EQ(Messages(), 1);
  WORD code;
  CString text;
  mgr.m_debug.GetAt(mgr.m_debug.GetCount() - 1, &code, &text);
  EXPECT_EQ(text, "ERROR: BLOCK NUM NOT SET");
  InProgram(2);
  EXPECT_EQ(CurProgNum(), "");
  EXPECT_EQ(Messages(), 2);
  // An unknown placement is reported too.
  EXPECT_EQ(IncludeNum("C", 0.0), "");
  EXPECT_EQ(Messages(), 3);
  // The main program keeps its text.
  InProgram(-1);
  EXPECT_EQ(CurProgNum(), "1000");
}

TEST_F(Numbering, IgnoredRotationsShareTheVariant) {
  // With rotated calls allowed both placements of A are variant 0.
  mgr.m_opts.SetBool("bUseRotations", TRUE);
  CTavrinMgr& m = mgr;
  m.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  m.m_geom.AddInclude("A", 0, 0, 0, 0, 0.0, 0, 0);
  m.m_geom.AddInclude("B", 0, 0, 0, 0, 0.0, 0, 0);
  m.m_geom.StartSub("A", 0, 0, 0, 0);
  m.m_geom.StartSub("B", 0, 0, 0, 0);
  m.m_geom.BuildIncludeList(TRUE, FALSE);
  // No placement of A has the angle 2.0, but with rotations ignored the name decides. With
  // rotations compared the same request gives an empty number.
  EXPECT_EQ(IncludeNum("A", 2.0), "1001");
  EXPECT_EQ(IncludeNum("B", 0.5), "1002");
}

TEST_F(Numbering, ExtremeTuningNumbersWrapInsteadOfOverflowing) {
  mgr.m_opts.SetInt("SubNum_nMainFactor", INT_MAX);
  // 2 * INT_MAX does not fit an int; the unsigned product 4294967294 read back as an int is -2.
  EXPECT_EQ(mgr.CalcProgNum(2, 0), static_cast<int>(2u * static_cast<unsigned>(INT_MAX)));
  Text("sMainProgNum", "2147483647");
  mgr.m_opts.SetInt("SubNum_nMainFactor", 1);
  // The position adds 1 to INT_MAX, which wraps round to INT_MIN.
  EXPECT_EQ(mgr.CalcProgNum(INT_MAX, 1), INT_MIN);
}

TEST_F(Numbering, CurProgName) {
  // The name is set straight in the control state, so no generation has to run first.
  mgr.m_ctl.m_strProgName = "PART7";
  EXPECT_EQ(mgr.BuildCurProgName(), "PART7");
}

}  // namespace
