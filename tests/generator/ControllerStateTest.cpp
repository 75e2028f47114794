/*
 * Checks the controller state and the output state by setting their public members and reading
 * back what the methods make of them: block numbers, tool directions, the current and next item
 * with their tool offset, and the words last written. Each test builds its own objects, so nothing
 * carries over from one test to another. Block numbers are compared with fixed results and with a
 * second way of computing them, tool directions with the angles of the elements they were taken
 * from.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "generator/geometry/NCData.h"
#include "generator/state/ControllerState.h"
#include "platform/Numbers.h"
#include "tuning/Helpers.h"
#include "tuning/TavrinOpts.h"

TEST(ControllerState, StartValues) {
  CNCControllerState ctl;
  EXPECT_EQ(ctl.m_nMoveKind, -1);
  EXPECT_EQ(ctl.m_nTile, 0);
  EXPECT_TRUE(ctl.m_bInches);
  EXPECT_FALSE(ctl.m_bAutoInches);
  EXPECT_EQ(ctl.m_nBlockNum, 0);
  EXPECT_FALSE(ctl.m_bFinalPos);
  EXPECT_TRUE(ctl.m_curItem.IsEmpty());
  EXPECT_EQ(ctl.m_curItem->GetStartX(), 0.0);
  EXPECT_EQ(ctl.GetToolDir(TRUE), 0.0);
}

TEST(ControllerState, AdvanceBlockNumMovesToTheNextMultiple) {
  struct Case {
    int from;
    UINT inc;
    int to;
  } cases[] = {{0, 10, 10},  {12, 10, 20}, {15, 10, 20},   {20, 10, 30},
               {-5, 10, 10}, {7, 0, 7},    {-50, 10, -40}, {INT_MAX - 3, 10, INT_MAX}};
  // From 12 the nearest multiple, 10, is not above 12, so 12 + 10 = 22 is rounded to 20; from 15
  // the nearest is already 20. Halves round away from zero: -5 goes to -10, then -5 + 10 = 5 gives
  // 10, passing over 0. An increment of 0 changes nothing.
  for (const auto& c : cases) {
    CNCControllerState ctl;
    ctl.m_nBlockNum = c.from;
    ctl.AdvanceBlockNum(c.inc);
    EXPECT_EQ(ctl.m_nBlockNum, c.to) << c.from << " + " << c.inc;
  }
}

TEST(ControllerState, AdvanceBlockNumOnTheGridIsTheRoundingForm) {
  // The rounding form for every number: the next multiple above the number
  // rounded to the increment, saturated.
  auto rounded = [](int n, UINT inc) {
    const double step = static_cast<double>(inc);
    const int r = qmr::SaturateToInt(RoundToMultiple(static_cast<double>(n), step));
    if (r > n) return r;
    // Added as long long because int + UINT is computed unsigned: -20 + 10u would give 4294967286.
    const double sum = static_cast<double>(static_cast<long long>(n) + static_cast<long long>(inc));
    return qmr::SaturateToInt(RoundToMultiple(sum, step));
  };
  const UINT incs[] = {1, 2, 3, 5, 7, 10, 100, 1000, 65536, INT_MAX, 1u << 31, UINT_MAX};
  std::vector<int> from;
  for (int n = -2100; n <= 2100; ++n) from.push_back(n);
  // Reaching past 1000 from both ends of int covers the last steps before saturation for the
  // increments up to 1000.
  for (int d = 0; d <= 1100; ++d) {
    from.push_back(INT_MAX - d);
    from.push_back(INT_MIN + d);
  }
  for (UINT inc : incs)
    for (int n : from) {
      CNCControllerState ctl;
      ctl.m_nBlockNum = n;
      ctl.AdvanceBlockNum(inc);
      ASSERT_EQ(ctl.m_nBlockNum, rounded(n, inc)) << n << " + " << inc;
    }
}

TEST(ControllerState, ToolDirectionInDegrees) {
  CNCControllerState ctl;
  ctl.m_dToolDir = M_PI / 2;
  EXPECT_EQ(ctl.GetToolDir(TRUE), 0.0);  // not set yet
  ctl.m_bToolDirSet = TRUE;
  EXPECT_NEAR(ctl.GetToolDir(TRUE), 90.0, 1e-12);
  EXPECT_DOUBLE_EQ(ctl.GetToolDir(FALSE), M_PI / 2);
}

// The direction taken from an element's end (start) is its end (start)
// angle to the bit, read after the element has changed or gone.
TEST(ControllerState, ToolDirectionFromAnElementsEndIsItsEndAngle) {
  // Compares bits, so 0.0 and -0.0 count as different, which == would not notice.
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  std::vector<std::unique_ptr<CNCData>> elems;
  elems.push_back(std::make_unique<CNCLineData>(1, 0, 0.0, 1.25, -3.5, -7.125, 2.0, 0.0, 0));
  elems.push_back(std::make_unique<CNCLineData>(1, 0, 0.0, 4.0, 4.0, 4.0, 4.0, 0.0, 0));  // no length
  // This arc and the next share their points and differ in the sign of the radius: positive runs
  // clockwise through 270 degrees, negative counter-clockwise through 90.
  elems.push_back(std::make_unique<CNCArcData>(1, 0, 0.0, 10.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0, 0.0, 0));
  elems.push_back(std::make_unique<CNCArcData>(1, 0, 0.0, 10.0, 0.0, 0.0, 10.0, 0.0, 0.0, -10.0, 0.0, 0));
  elems.push_back(std::make_unique<CNCArcData>(1, 0, 0.0, -3.0, 4.0, -3.0, -4.0, 0.0, 0.0, -5.0, 0.0, 0));
  elems.push_back(std::make_unique<CNCIncludeData>("P", 1.0, 2.0, 0.0, 0.0, 0.5, 0, 0));
  for (auto& e : elems) {
    // Read before the transform, which would change the angles, and before the element is
    // destroyed.
    const double atEnd = e->GetEndAngle(FALSE), atStart = e->GetStartAngle(FALSE);
    CToolDirection end, start;
    end = 1.0;
    end.SetToEndOf(*e);
    start.SetToStartOf(*e);
    CTrans t;
    t.m_dAngle = 0.7;
    t.m_dOffX = 3.0;
    e->Transform(t);  // the copy the direction was taken from moves on
    e.reset();
    EXPECT_TRUE(same(end, atEnd)) << static_cast<double>(end) << " " << atEnd;
    EXPECT_TRUE(same(end, atEnd));  // read twice, the same
    EXPECT_TRUE(same(start, atStart)) << static_cast<double>(start) << " " << atStart;
    end = -0.5;  // set anew, the pending end is forgotten
    EXPECT_EQ(static_cast<double>(end), -0.5);
  }
}

TEST(ControllerState, SetCurItemsShiftsOnlyLinesAndArcsByTheirToolOffset) {
  CTavrinOpts opts;
  opts.SetInt("nNumOfTools", 3);
  opts.SetBool("T2_ToolOff_bUse", TRUE);
  opts.SetReal("T2_ToolOff_rAxis1MM", 1.5);
  opts.SetReal("T2_ToolOff_rAxis2MM", -2.0);
  CNCTextData text(2, 0, 10, 10, 20, 10, 0, 0, 0, 0, 5, "A");
  CNCLineData line(2, 0, 0.0, 10, 10, 20, 10, 0.0, 0);
  CTrans t;
  CNCControllerState ctl;
  ctl.SetCurItems(&opts, &text, &line, t);
  EXPECT_DOUBLE_EQ(ctl.m_curItem->GetStartX(), 10.0);
  EXPECT_DOUBLE_EQ(ctl.m_nextItem->GetStartX(), 8.5);
  EXPECT_DOUBLE_EQ(ctl.m_nextItem->GetStartY(), 12.0);
  EXPECT_DOUBLE_EQ(ctl.m_trans.m_dOffX, 0.0);

  // The caller's line is still unshifted: its end at 20 gives 18.5, not 17. The transform kept in
  // the state carries the shift of the current item, so it was 0 while the text was current.
  ctl.SetCurItems(&opts, &line, nullptr, t);
  EXPECT_DOUBLE_EQ(ctl.m_curItem->GetEndX(), 18.5);
  EXPECT_DOUBLE_EQ(ctl.m_trans.m_dOffX, -1.5);
  EXPECT_DOUBLE_EQ(ctl.m_trans.m_dOffY, 2.0);
  EXPECT_TRUE(ctl.m_nextItem.IsEmpty());

  // Passing a held copy back in is safe.
  ctl.SetCurItems(&opts, &ctl.m_curItem.Get(), &ctl.m_curItem.Get(), CTrans());
  // The copy passed in was already shifted, so the offset is taken off a second time: 18.5 - 1.5 =
  // 17.
  EXPECT_DOUBLE_EQ(ctl.m_curItem->GetEndX(), 17.0);
}

TEST(OutputState, ModalMemory) {
  CNCOutputState out;
  EXPECT_EQ(out.m_nCurTool, -1);
  EXPECT_EQ(out.m_nToolOn, -1);
  EXPECT_EQ(out.m_dLastToolAngle, -1.0);
  EXPECT_TRUE(out.IsNewRadius("R5."));
  // The query does not store the radius; the caller has to record it before a repeat is
  // recognised.
  out.m_strLastRadius = "R5.";
  EXPECT_FALSE(out.IsNewRadius("R5."));
  EXPECT_TRUE(out.IsNewRadius("R6."));
  out.m_strLastIncludeRot = "G68";
  out.m_strLastMirCode = "M21";
  out.ClearModalWords();
  EXPECT_TRUE(out.IsNewRadius("R5."));
  EXPECT_EQ(out.m_strLastIncludeRot, "G68");
  EXPECT_EQ(out.m_strLastMirCode, "M21");

  out.m_strLastToolRot = "-90.";
  // With TRUE the sign is ignored, so 90. repeats -90.; with FALSE the texts must match exactly.
  EXPECT_FALSE(out.IsNewToolRot("90.", TRUE));
  EXPECT_TRUE(out.IsNewToolRot("90.", FALSE));
  EXPECT_FALSE(out.IsNewToolRot("-90.", FALSE));

  // A negative angle is stored one full turn higher: -90 degrees becomes 270.
  out.SetLastToolAngle(-M_PI / 2);
  EXPECT_NEAR(out.m_dLastToolAngle, 3 * M_PI / 2, 1e-12);
}
