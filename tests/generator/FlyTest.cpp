/*
 * Checks when consecutive cuts are joined in fly mode and where the on and off codes land in the
 * output. FlyJob sets up a manager whose templates write short marker words, so a run reads back
 * as a list such as FLYON, L, FLYOFF, L. Some tests ask the manager's decision functions directly;
 * the others push elements through Run and compare the result of Blocks. Run hands over each
 * element with its successor and carries the end direction into the next call, so elements must be
 * listed in cutting order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "ElementOutputTrace.h"
#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"

using elemtest::TakeTrace;
using elemtest::Trace;

namespace {

constexpr double kDeg = M_PI / 180.0;

// Millimetre output, tool 1 may fly; the fly templates write the fly code.
struct FlyJob {
  CTavrinMgr mgr;
  CTrans t;
  FlyJob() {
    mgr.m_opts.SetInt("nNumOfTools", 5);
    mgr.m_opts.SetBool("Fly_bSupport", TRUE);
    mgr.m_opts.SetBool("T1_Fly_bUse", TRUE);
    mgr.m_opts.SetText("Fly_sOnCode", "FLYON", 0);
    mgr.m_opts.SetText("Fly_sOffCode", "FLYOFF", 0);
    // Both templates expand the same word, so the position of FLYON or FLYOFF among the L and A
    // blocks tells which check wrote it.
    gentest::SetTemplate(mgr, "Fly_PreCheck_", {"<@FlyModeCode>"});
    gentest::SetTemplate(mgr, "Fly_PostCheck_", {"<@FlyModeCode>"});
    gentest::SetTemplate(mgr, "Line_", {"L"});
    gentest::SetTemplate(mgr, "Arc_", {"A"});
    mgr.m_ctl.m_bInches = FALSE;
    t.m_nDecX = 3;
    t.m_nDecY = 3;
    mgr.m_ctl.SetTrans(t);
    mgr.m_out.Reset();
    // Set after Reset so that Reset cannot overwrite it. The value differs from both 1, which
    // makes FlyPostCheck write once fly mode is off, and 0, which is left after that.
    mgr.m_out.m_nFlyCode = -1;
  }
  // Writes the elements in order, each with its successor as look-ahead, as
  // the generation run does.
  void Run(std::vector<std::unique_ptr<CNCData>>& elems) {
    for (size_t i = 0; i < elems.size(); ++i) {
      CNCData* next = i + 1 < elems.size() ? elems[i + 1].get() : nullptr;
      if (elems[i]->IsArc())
        mgr.OutputArc(elems[i].get(), next, t);
      else
        mgr.OutputLine(elems[i].get(), next, t, FALSE);
      // Must follow the output call: the end direction of the controller's current item becomes
      // the tool direction that the next element starts from.
      mgr.m_ctl.m_dToolDir = mgr.m_ctl.m_curItem->GetEndAngle(FALSE);
      mgr.m_ctl.m_bToolDirSet = TRUE;
      // The axis words of the first move stand for a written position.
      mgr.m_out.m_strLastAx1 = "X";
    }
  }
  // The written blocks, one string each, without delimiters.
  std::vector<std::string> Blocks() {
    // Taking the buffers empties them, so call this once per run. Only the first buffer is looked
    // at, and the last two characters of a string are cut off without checking that they are CR
    // LF.
    std::vector<std::string> out;
    const auto buffers = gentest::TakeBuffers(mgr);
    if (buffers.empty()) return out;
    for (const std::string& s : buffers.front()) out.push_back(s.size() >= 2 ? s.substr(0, s.size() - 2) : s);
    return out;
  }
};

std::unique_ptr<CNCData> Line(int type, double x1, double y1, double x2, double y2) {
  return std::make_unique<CNCLineData>(type, 0, 0.0, x1, y1, x2, y2, 0.0, 0);
}

std::vector<std::unique_ptr<CNCData>> ThreeCollinearLines() {
  std::vector<std::unique_ptr<CNCData>> v;
  v.push_back(Line(1, 0, 0, 10, 0));
  v.push_back(Line(1, 10, 0, 20, 0));
  v.push_back(Line(1, 20, 0, 30, 0));
  return v;
}

}  // namespace

TEST(Fly, ArcRatioIsReportedAndCompared) {
  CTavrinMgr mgr;
  // The ratio is 90 / 2 = 45, above the limit of 10. A ratio equal to the limit passes, as the
  // next call shows, and the call with -50 and -2 passes although -45 is greater than -50.
  EXPECT_FALSE(mgr.CheckArcRatio(10.0, 1.0, 90.0, 2.0));
  EXPECT_TRUE(mgr.CheckArcRatio(45.0, 1.0, 90.0, 2.0));
  EXPECT_TRUE(mgr.CheckArcRatio(-50.0, 1.0, 90.0, -2.0));
  EXPECT_TRUE(mgr.CheckArcRatio(0.0, 0.0, 90.0, 2.0));  // not a number passes
  EXPECT_TRUE(mgr.CheckArcRatio(10.0, 1.0, 90.0, 0.0) == FALSE);
  const auto msgs = gentest::DebugTexts(mgr, DEBUG_MESSAGE);
  // One message per call, whether the check passed or not. The last one divides 90 by 0, which
  // fails and is reported in words instead of a number.
  ASSERT_EQ(msgs.size(), 5u);
  EXPECT_EQ(msgs[0], "maxratio: 10.000000  ratio: 45.000000");
  EXPECT_EQ(msgs[4], "maxratio: 10.000000  ratio: not finite");
}

TEST(Fly, CanFlyBetweenNeedsSameTypeSmallGapAndSmallTurn) {
  FlyJob j;
  // CanFlyBetween is called here without any output before it, so the current tool is set by hand.
  // It matches the T1_ options used below.
  j.mgr.m_out.m_nCurTool = 1;
  auto a = Line(1, 0, 0, 10, 0);
  // Each case is judged against line a, which runs along +X and ends at (10, 0). An end point of
  // 10 * tan(5 degrees) over 10 in X gives a turn of exactly 5 degrees, hence refused at 4.9 and
  // accepted at 10.
  struct Case {
    std::unique_ptr<CNCData> next;
    double maxDev;
    BOOL want;
  } cases[] = {
      {Line(1, 10, 0, 20, 0), 1.0, TRUE},
      {Line(1, 10, 0, 20, 10 * std::tan(5 * kDeg)), 1.0, FALSE},
      {Line(1, 10, 0, 20, 10 * std::tan(5 * kDeg)), 10.0, TRUE},
      {Line(1, 10, 0, 20, 10 * std::tan(5 * kDeg)), 4.9, FALSE},
      // A turn exactly at the limit does not fly; a hair below it does.
      {Line(1, 10, 0, 10, 10), 90.0, FALSE},
      {Line(1, 10, 0, 10, 10), std::nextafter(90.0, 100.0), TRUE},
      {Line(1, 10, 0, 20, 10), 45.0, FALSE},
      {Line(1, 10, 0, 20, 10), std::nextafter(45.0, 100.0), TRUE},
      {Line(2, 10, 0, 20, 0), 1.0, FALSE},
      {Line(1, 10.2, 0, 20, 0), 1.0, FALSE},
      {std::make_unique<CNCTextData>(1, 0, 10, 0, 20, 0, 10, 0, 0, 0, 5, "A"), 1.0, FALSE},
      {std::make_unique<CNCArcData>(2, 0, 0.0, 10, 0, 12, 2, 10, 2, 2, 0.0, 0), 10.0, FALSE},
  };
  for (auto& c : cases) EXPECT_EQ(j.mgr.CanFlyBetween(a.get(), c.next.get(), c.maxDev), c.want);
  EXPECT_FALSE(j.mgr.CanFlyBetween(a.get(), nullptr, 1.0));

  // A gap of 0.2 flies once the minimum move allows it, and not with 0.1.
  auto gap = Line(1, 10.2, 0, 20, 0);
  j.mgr.m_opts.SetReal("T1_rMinMoveMM", 0.1);
  EXPECT_FALSE(j.mgr.CanFlyBetween(a.get(), gap.get(), 1.0));
  j.mgr.m_opts.SetReal("T1_rMinMoveMM", 0.3);
  EXPECT_TRUE(j.mgr.CanFlyBetween(a.get(), gap.get(), 1.0));
}

TEST(Fly, TangentArcTooTightToFly) {
  FlyJob j;
  j.mgr.m_out.m_nCurTool = 1;
  auto a = Line(1, 0, 0, 10, 0);
  // Counter-clockwise quarter of radius 2, running on from the line.
  CNCArcData arc(1, 0, 0.0, 10, 0, 12, 2, 10, 2, -2, 0.0, 0);
  // Empties the list so that the comparison below sees only the message of the next call.
  j.mgr.m_debug.RemoveAll();
  // The quarter circle turns 90 degrees on a radius of 2, a ratio of 45 against 10. The join
  // itself is tangent, so curvature alone refuses it.
  EXPECT_FALSE(j.mgr.CanFlyBetween(a.get(), &arc, 10.0));
  EXPECT_EQ(gentest::DebugTexts(j.mgr, DEBUG_MESSAGE),
            (std::vector<std::string>{"maxratio: 10.000000  ratio: 45.000000"}));
  // A wide arc passes the curvature test and the tangent join.
  CNCArcData wide(1, 0, 0.0, 10, 0, 10 + 200 * std::sin(1 * kDeg), 200 - 200 * std::cos(1 * kDeg), 10, 200, -200, 0.0,
                  0);
  // One degree on a radius of 200 gives a ratio of 0.005. The arc starts at (10, 0) below its
  // centre, so it leaves along +X like the line.
  EXPECT_TRUE(j.mgr.CanFlyBetween(a.get(), &wide, 10.0));
  // The threshold is a length of the output.
  j.mgr.m_opts.SetReal("Fly_rMM_Threshold", 5000.0);
  EXPECT_FALSE(j.mgr.CanFlyBetween(a.get(), &wide, 10.0));
}

TEST(Fly, CollinearChainWithOffCodeBeforeTheLastCut) {
  FlyJob j;
  auto v = ThreeCollinearLines();
  j.Run(v);
  // The first two lines each have a collinear successor and stay in fly mode. The third has none,
  // so the off code comes before it.
  EXPECT_EQ(j.Blocks(), (std::vector<std::string>{"FLYON", "L", "L", "FLYOFF", "L"}));
  EXPECT_FALSE(j.mgr.m_ctl.m_bFlyMode);
  EXPECT_EQ(j.mgr.m_out.m_nFlyCode, 0);
}

TEST(Fly, CollinearChainWithOffCodeAfterTheLastCut) {
  FlyJob j;
  // With this option off, the last cut is still made in fly mode and the off code follows it.
  j.mgr.m_opts.SetBool("Fly_bForFollowing", FALSE);
  auto v = ThreeCollinearLines();
  j.Run(v);
  EXPECT_EQ(j.Blocks(), (std::vector<std::string>{"FLYON", "L", "L", "L", "FLYOFF"}));
  EXPECT_EQ(j.mgr.m_out.m_nFlyCode, 0);
}

TEST(Fly, LeavesFlyModeBeforeASharpTurn) {
  FlyJob j;
  j.mgr.m_opts.SetReal("T1_Fly_rDEG_MaxAngDeviation", 3.0);
  std::vector<std::unique_ptr<CNCData>> v;
  v.push_back(Line(1, 0, 0, 10, 0));
  v.push_back(Line(1, 10, 0, 20, 10 * std::tan(2 * kDeg)));   // 2 degrees: flies on
  v.push_back(Line(1, 20, 10 * std::tan(2 * kDeg), 20, 10));  // corner of 88 degrees after it
  v.push_back(Line(1, 20, 10, 10, 10));
  v.push_back(Line(1, 10, 10, 0, 10));
  j.Run(v);
  // The second line sees the 88 degree corner ahead, so the off code precedes it. The third sees a
  // 90 degree corner and stays off. The fourth and fifth are collinear, which switches fly mode on
  // once more until the chain ends.
  EXPECT_EQ(j.Blocks(), (std::vector<std::string>{"FLYON", "L", "FLYOFF", "L", "L", "FLYON", "L", "FLYOFF", "L"}));
}

TEST(Fly, NothingWithoutSupportOrForAToolThatMayNotFly) {
  {
    FlyJob j;
    // FlyJob turns on both the general switch and the one for tool 1. Each block clears just one
    // of them, on a fresh job, to show that either is enough to prevent flying.
    j.mgr.m_opts.SetBool("Fly_bSupport", FALSE);
    auto v = ThreeCollinearLines();
    j.Run(v);
    EXPECT_EQ(j.Blocks(), (std::vector<std::string>{"L", "L", "L"}));
  }
  {
    FlyJob j;
    j.mgr.m_opts.SetBool("T1_Fly_bUse", FALSE);
    auto v = ThreeCollinearLines();
    j.Run(v);
    EXPECT_EQ(j.Blocks(), (std::vector<std::string>{"L", "L", "L"}));
  }
}

TEST(Fly, LineIntoAnArcOfAnotherTypeNeverFlies) {
  FlyJob j;
  // Tool 2 may fly as well, and the half circle of radius 200 leaves tangent to the line with a
  // ratio of 180 / 200 = 0.9. That leaves the change of type as the reason not to fly.
  j.mgr.m_opts.SetBool("T2_Fly_bUse", TRUE);
  std::vector<std::unique_ptr<CNCData>> v;
  v.push_back(Line(1, 0, 0, 10, 0));
  v.push_back(std::make_unique<CNCArcData>(2, 0, 0.0, 10, 0, 10, 400, 10, 200, -200, 0.0, 0));
  j.Run(v);
  EXPECT_EQ(j.Blocks(), (std::vector<std::string>{"L", "A"}));
}

TEST(Fly, PostCheckWritesOnlyWhatIsOwed) {
  FlyJob j;
  j.mgr.FlyPostCheck();
  EXPECT_EQ(TakeTrace(j.mgr), Trace{});
  // An off code is owed only when the fly code is 1 and fly mode has ended. With the mode still on
  // nothing is written; once it is cleared, the template runs and the code drops to 0.
  j.mgr.m_out.m_nFlyCode = 1;
  j.mgr.m_ctl.m_bFlyMode = TRUE;
  j.mgr.FlyPostCheck();
  EXPECT_EQ(TakeTrace(j.mgr), Trace{});
  j.mgr.m_ctl.m_bFlyMode = FALSE;
  j.mgr.FlyPostCheck();
  EXPECT_EQ(TakeTrace(j.mgr), (Trace{"Fly_PostCheck_"}));
  EXPECT_EQ(j.mgr.m_out.m_nFlyCode, 0);
}
