// Arc faceting: the polygons that replace an arc.
#include <gtest/gtest.h>

#include <cmath>

#include "generator/TavrinMgr.h"
#include "generator/geometry/NCData.h"
#include "tuning/Helpers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The attributes are fixed values that differ from one another, so a test can tell whether each
// facet line took over the right one. A negative r makes the arc counter-clockwise.
CNCArcData Arc(double xs, double ys, double xe, double ye, double xc, double yc, double r) {
  return CNCArcData(3, 2, 0.7, xs, ys, xe, ye, xc, yc, r, 1.5, 4);
}

double RadiusOf(double x, double y) { return std::hypot(x, y); }

// The facet lines form a chain from the first start to the last end.
void ExpectChain(const COwnedArray<CNCData>& f) {
  // An empty list or a single line passes, so the callers check the number of lines as well.
  for (size_t i = 1; i < f.size(); ++i) {
    EXPECT_DOUBLE_EQ(f[i]->GetStartX(), f[i - 1]->GetEndX()) << i;
    EXPECT_DOUBLE_EQ(f[i]->GetStartY(), f[i - 1]->GetEndY()) << i;
  }
}

TEST(Facet, DeviationIsPartOfTheSagitta) {
  // The quarter in 3 steps gives 30 degrees a step and 15 for half a step. The sagitta is 10 * (1
  // - cos 15), about 0.341, and 0.65 of it is 0.2215.
  EXPECT_NEAR(ArcFacetDeviation(kPi / 2, 3, 10.0), 0.65 * 10 * (1 - std::cos(kPi / 12)), 1e-12);
  EXPECT_NEAR(ArcFacetDeviation(kPi / 2, 3, 10.0), 0.2215, 5e-5);
}

TEST(Facet, SmallQuarterArcWithFortyDegrees) {
  CNCArcData a = Arc(10, 0, 0, 10, 0, 0, -10);  // counter-clockwise quarter
  COwnedArray<CNCData> f;
  // 90 / 40 is 2.25, rounded up to 3 lines of 30 degrees. The outer ends stay exactly on the arc
  // so that neighbouring elements still join, while the two inner vertices, at 30 and 60 degrees,
  // lie outside it by the deviation.
  CTavrinMgr::FacetSmallArc(&a, 40.0, &f);
  ASSERT_EQ(f.size(), 3u);
  ExpectChain(f);
  EXPECT_EQ(f.front()->GetStartX(), 10.0);
  EXPECT_EQ(f.front()->GetStartY(), 0.0);
  EXPECT_EQ(f.back()->GetEndX(), 0.0);
  EXPECT_EQ(f.back()->GetEndY(), 10.0);
  const double tol = ArcFacetDeviation(kPi / 2, 3, 10.0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(RadiusOf(f[i]->GetEndX(), f[i]->GetEndY()), 10.0 + tol, 1e-9);
    EXPECT_NEAR(std::atan2(f[i]->GetEndY(), f[i]->GetEndX()), (i + 1) * kPi / 6, 1e-9);
  }
  // Every line carries the arc's attributes.
  for (const auto& l : f) {
    ASSERT_TRUE(l->IsLine());
    EXPECT_EQ(l->GetType(), 3);
    EXPECT_EQ(l->GetLineType(), 2);
    EXPECT_EQ(l->GetCutWidth(), 0.7);
    EXPECT_EQ(l->GetBridgeWidth(), 1.5);
    EXPECT_EQ(l->GetBridgeNum(), 4);
  }
}

TEST(Facet, SmallArcCounts) {
  CNCArcData cw = Arc(0, 10, 10, 0, 0, 0, 10);  // clockwise quarter
  struct Case {
    double maxDeg;
    // The count is 90 divided by the size of the angle, rounded up, and at least 2: 45 gives 2,
    // 44.9 gives 3, and 90 is raised from 1 to 2. The sign does not matter, and an angle of 0
    // gives no lines.
    size_t lines;
  } cases[] = {{60, 2}, {-60, 2}, {90, 2}, {45, 2}, {44.9, 3}, {30, 3}, {29.99, 4}, {1, 90}, {0, 0}};
  for (const Case& c : cases) {
    COwnedArray<CNCData> f;
    CTavrinMgr::FacetSmallArc(&cw, c.maxDeg, &f);
    EXPECT_EQ(f.size(), c.lines) << c.maxDeg;
    ExpectChain(f);
  }
  // Two lines meet in the middle direction, a quarter turn clockwise.
  COwnedArray<CNCData> f;
  CTavrinMgr::FacetSmallArc(&cw, 60, &f);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_NEAR(std::atan2(f[0]->GetEndY(), f[0]->GetEndX()), kPi / 4, 1e-9);
}

TEST(Facet, TinyAnglesAreBounded) {
  CNCArcData a = Arc(10, 0, 0, 10, 0, 0, -10);
  COwnedArray<CNCData> f;
  CTavrinMgr::FacetSmallArc(&a, 0.00001, &f);
  // No facet narrower than 0.0001 rad.
  EXPECT_EQ(f.size(), static_cast<size_t>(std::ceil((kPi / 2) / 0.0001)));
  ExpectChain(f);
  f.clear();
  // An angle that is not a number leaves the list empty.
  CTavrinMgr::FacetSmallArc(&a, std::nan(""), &f);
  EXPECT_TRUE(f.empty());
}

TEST(Facet, ByToleranceStaysWithinTheTolerance) {
  for (double tol : {0.01, 0.1, 1.0}) {
    CNCArcData a = Arc(50, 0, -50, 0, 0, 0, -50);  // half circle, counter-clockwise
    COwnedArray<CNCData> f;
    CTavrinMgr::FacetArcByTol(&a, tol, &f);
    ASSERT_GE(f.size(), 2u);
    ExpectChain(f);
    EXPECT_EQ(f.front()->GetStartX(), 50.0);
    EXPECT_EQ(f.back()->GetEndX(), -50.0);
    for (const auto& l : f) {
      // The middle of a chord is its nearest point to the centre and its ends are the farthest, so
      // checking these points bounds the whole line on both sides of the arc.
      const double mx = (l->GetStartX() + l->GetEndX()) / 2, my = (l->GetStartY() + l->GetEndY()) / 2;
      EXPECT_LE(std::fabs(RadiusOf(mx, my) - 50.0), tol + 1e-9);
      EXPECT_LE(std::fabs(RadiusOf(l->GetEndX(), l->GetEndY()) - 50.0), tol + 1e-9);
      EXPECT_GE(my, -1e-9);  // on the arc's own side
    }
  }
}

// A tolerance of zero would need endlessly many lines. It is raised to 0.001, so both calls must
// give the same polygon.
TEST(Facet, ByToleranceRaisesAZeroTolerance) {
  CNCArcData a = Arc(10, 0, 0, 10, 0, 0, -10);
  COwnedArray<CNCData> zero, least;
  CTavrinMgr::FacetArcByTol(&a, 0.0, &zero);
  CTavrinMgr::FacetArcByTol(&a, 0.001, &least);
  ASSERT_EQ(zero.size(), least.size());
  ASSERT_GT(zero.size(), 10u);
  for (size_t i = 0; i < zero.size(); ++i) EXPECT_EQ(zero[i]->GetEndX(), least[i]->GetEndX());
}

TEST(Facet, ByToleranceOfAShortArcIsItsChord) {
  // Sweep well under one step: n is 0, one line from start to end.
  CNCArcData a = Arc(100, 0, 99.99995, 0.1, 0, 0, -100);
  COwnedArray<CNCData> f;
  CTavrinMgr::FacetArcByTol(&a, 0.01, &f);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0]->GetEndY(), 0.1);
  // A radius that is not a number gives the chord too, never a huge count.
  CNCArcData bad = Arc(1, 0, 0, 1, 0, 0, std::nan(""));
  f.clear();
  CTavrinMgr::FacetArcByTol(&bad, 0.01, &f);
  EXPECT_LE(f.size(), 1u);
}

TEST(Facet, FullCircleClosesOnItsOwnVertex) {
  CNCArcData c = Arc(10, 0, 10, 0, 0, 0, 10);
  ASSERT_TRUE(c.IsFullCircle());
  COwnedArray<CNCData> f;
  // A closed polygon has no outer ends to keep on the arc, so every vertex moves out by the
  // deviation, the first one included: 10 + 0.5 is 10.5.
  CTavrinMgr::FacetArc(&c, 0.5, 8, &f);
  ASSERT_EQ(f.size(), 8u);
  ExpectChain(f);
  EXPECT_DOUBLE_EQ(f.front()->GetStartX(), f.back()->GetEndX());
  EXPECT_DOUBLE_EQ(f.front()->GetStartY(), f.back()->GetEndY());
  for (const auto& l : f) {
    EXPECT_NEAR(RadiusOf(l->GetStartX(), l->GetStartY()), 10.5, 1e-9);
    EXPECT_NEAR(RadiusOf(l->GetEndX(), l->GetEndY()), 10.5, 1e-9);
  }
  // Clockwise: the first vertex is an eighth turn clockwise from the start.
  EXPECT_NEAR(std::atan2(f[0]->GetEndY(), f[0]->GetEndX()), -kPi / 4, 1e-9);
}

TEST(Facet, OpenArcWithFewSegmentsIsItsChord) {
  CNCArcData a = Arc(10, 0, 0, 10, 0, 0, -10);
  // With fewer than two segments there is no inner vertex to move, so the deviation has no effect
  // and the line runs between the arc's own ends.
  for (unsigned n : {0u, 1u}) {
    COwnedArray<CNCData> f;
    CTavrinMgr::FacetArc(&a, 0.1, n, &f);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]->GetStartX(), 10.0);
    EXPECT_EQ(f[0]->GetEndY(), 10.0);
  }
}

TEST(Facet, OnlyArcsAreFaceted) {
  CNCLineData l(1, 0, 0, 0, 0, 5, 5, 0, 0);
  // The calls share one list, so any line added for a straight item or a null pointer would show
  // in the check at the end.
  COwnedArray<CNCData> f;
  CTavrinMgr::FacetArc(&l, 0.1, 4, &f);
  CTavrinMgr::FacetArcByTol(&l, 0.1, &f);
  CTavrinMgr::FacetSmallArc(&l, 10, &f);
  CTavrinMgr::FacetArc(nullptr, 0.1, 4, &f);
  EXPECT_TRUE(f.empty());
}

}  // namespace
