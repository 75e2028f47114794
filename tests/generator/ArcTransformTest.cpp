#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "generator/geometry/ArcTransform.h"
#include "generator/geometry/NCData.h"
#include "tuning/Helpers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

CTrans Decimals(int nDec) {
  CTrans t;
  t.m_nDecX = t.m_nDecY = nDec;
  return t;
}

CNCArcData Transformed(CNCArcData a, const CTrans& t) {
  a.Transform(t);
  return a;
}

}  // namespace

// The resolutions kept in a table are the quotients worked out each time.
TEST(ArcTransform, ResolutionsAsDivided) {
  for (int n = -50; n <= 5000; ++n) {
    const double divided = static_cast<unsigned>(n) >= 4545u ? 1.0 : 1.0 / Pow10(n);
    ASSERT_EQ(std::bit_cast<uint64_t>(ArcResolution(n)), std::bit_cast<uint64_t>(divided)) << n;
  }
  for (const int n : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    EXPECT_EQ(ArcResolution(n), 1.0);
}

TEST(ArcTransform, HelpersTable) {
  EXPECT_EQ(ArcResolution(0), 1.0);
  EXPECT_DOUBLE_EQ(ArcResolution(3), 0.001);
  EXPECT_EQ(ArcResolution(4545), 1.0);
  EXPECT_EQ(ArcResolution(-1), 1.0);
  EXPECT_EQ(ArcResolution(5000), 1.0);

  EXPECT_DOUBLE_EQ(ArcRadiusMismatch(0, 0, 4, 0, 0, 3), 2.0);
  // Apothem of a chord of 8 on a circle of radius 5 is 3.
  EXPECT_NEAR(ArcApothem(-4, 0, 4, 0, 0, 3), 3.0, 1e-12);
  EXPECT_NEAR(ArcApothem(-4, 0, 4, 0, 0, -3), 3.0, 1e-12);
  EXPECT_EQ(ArcApothem(0, 0, 0.0001, 0, 0, 0.0002), 0.0);  // mean radius below 0.0005
  EXPECT_EQ(ArcApothem(-4, 0, 4, 0, 0, 0), 0.0);           // half chord equals the radius
  EXPECT_EQ(ArcApothem(-5, 0, 5, 0, 1, 0), 0.0);           // centre on the chord

  CTrans t;
  t.m_dScaleX = 2.0;
  t.m_nDecX = 3;
  t.m_nDecY = 1;
  AxisRatios r = CalcAxisRatios(t);
  EXPECT_EQ(r.kx, 1.0);
  EXPECT_EQ(r.ky, 2.0);
  EXPECT_DOUBLE_EQ(r.res, 0.001);
  t.m_bLengthUsesX = FALSE;
  r = CalcAxisRatios(t);
  EXPECT_EQ(r.kx, 0.5);
  EXPECT_EQ(r.ky, 1.0);
  EXPECT_DOUBLE_EQ(r.res, 0.1);

  CNCArcData a(1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0);
  double res = -1;
  t.m_bLengthUsesX = TRUE;
  a.CalcAxisRatios(t, &res);
  EXPECT_EQ(a.m_dRatioX, 1.0);
  EXPECT_EQ(a.m_dRatioY, 2.0);
  EXPECT_DOUBLE_EQ(res, 0.001);
}

TEST(ArcTransform, PickCandidateRules) {
  const ArcPt s{0, 0}, e{10, 0};
  const double res = 0.01;
  // A candidate with a clearly larger mismatch never wins.
  ArcPt best{5, 5}, cand{5.02, 5};
  ArcPt r = PickArcCenCandidate(res, 5, 1, 1, s, e, cand, best);
  EXPECT_EQ(r.x, 5.0);
  // A best beyond 1.0005 steps gives way to any smaller mismatch.
  best = {5.03, 5};
  cand = {5.02, 5};
  r = PickArcCenCandidate(res, 100, 1, 1, s, e, cand, best);
  EXPECT_EQ(r.x, 5.02);
  // Between near-equals the apothem decides, but only within 0.0005.
  best = {5, 5.001};
  cand = {5, 5.0002};
  r = PickArcCenCandidate(res, 5, 1, 1, s, e, cand, best);
  EXPECT_EQ(r.y, 5.0002);
  cand = {5, 4.9};
  r = PickArcCenCandidate(res, 5, 1, 1, s, e, cand, best);
  EXPECT_EQ(r.y, 5.001);
}

TEST(ArcTransform, GridArcComesOutUnchanged) {
  CNCArcData a = Transformed(CNCArcData(1, 1, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0), Decimals(3));
  EXPECT_EQ(a.GetStartX(), 10.0);
  EXPECT_EQ(a.GetStartY(), 0.0);
  EXPECT_EQ(a.GetEndX(), 0.0);
  EXPECT_EQ(a.GetEndY(), 10.0);
  EXPECT_EQ(a.GetCenX(), 0.0);
  EXPECT_EQ(a.GetCenY(), 0.0);
  EXPECT_EQ(a.GetRadius(), 10.0);
  EXPECT_EQ(a.m_dOutEndX, 0.0);
  EXPECT_EQ(a.m_dOutEndY, 10.0);
}

TEST(ArcTransform, CentreIsReplacedForEqualRadii) {
  for (double r : {3.834, -3.834}) {
    CNCArcData a = Transformed(CNCArcData(1, 1, 0, 0, 0, 6.5, -4, 3.056084, -2.315114, r, 0, 0), Decimals(2));
    SCOPED_TRACE(r);
    EXPECT_DOUBLE_EQ(a.GetCenX(), 3.06);
    EXPECT_DOUBLE_EQ(a.GetCenY(), -2.31);
    EXPECT_DOUBLE_EQ(a.GetRadius(), r > 0 ? 3.83 : -3.83);
    const double mismatch = ArcRadiusMismatch(0, 0, 6.5, -4, a.GetCenX(), a.GetCenY());
    EXPECT_NEAR(mismatch, 0.0013, 0.0001);
    // The plainly rounded centre would be much worse.
    EXPECT_NEAR(ArcRadiusMismatch(0, 0, 6.5, -4, 3.06, -2.32), 0.0117, 0.0001);
  }
  // Mirrored in the drawing: for negative X both candidates lie above the
  // value, none is better, and the plainly rounded centre stays.
  CNCArcData m = Transformed(CNCArcData(1, 1, 0, 0, 0, -6.5, -4, -3.056084, -2.315114, 3.834, 0, 0), Decimals(2));
  EXPECT_DOUBLE_EQ(m.GetCenX(), -3.06);
  EXPECT_DOUBLE_EQ(m.GetCenY(), -2.32);
}

TEST(ArcTransform, RadiusRaisedToHalfChord) {
  // Half chord exactly 5.000, the radius rounds shorter: one step beyond.
  CNCArcData a = Transformed(CNCArcData(1, 1, 0, -5, 0, 5, 0, 0, 0.0001, 4.9994, 0, 0), Decimals(3));
  EXPECT_DOUBLE_EQ(a.GetRadius(), 5.001);
  CNCArcData b = Transformed(CNCArcData(1, 1, 0, -5, 0, 5, 0, 0, 0.0001, -4.9994, 0, 0), Decimals(3));
  EXPECT_DOUBLE_EQ(b.GetRadius(), -5.001);
  // A radius that rounds to the half chord is not raised.
  CNCArcData c = Transformed(CNCArcData(1, 1, 0, -5, 0, 5, 0, 0, 0.0001, 4.9996, 0, 0), Decimals(3));
  EXPECT_DOUBLE_EQ(c.GetRadius(), 5.0);
}

TEST(ArcTransform, MirrorsReverseDirectionRotationsDoNot) {
  struct Case {
    BOOL mx, my;
    double angle;
    double sign;
  } cases[] = {{0, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 0, -1}, {1, 1, 0, 1}, {0, 0, 2.0, 1}, {1, 0, 2.0, -1}};
  const CNCArcData arcs[] = {
      CNCArcData(1, 1, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0),           // 270 degrees, small transform
      CNCArcData(1, 1, 0, 10, 0, 0, -10, 0, 0, -10, 0, 0),         // 270 ccw
      CNCArcData(1, 1, 0, 10, 0, 10, 0, 0, 0, 10, 0, 0),           // full circle
      CNCArcData(1, 1, 0, 10, 0, 9.9, -1.410674, 0, 0, 10, 0, 0),  // large, open
      CNCArcData(1, 1, 0, -5, 0, 5, 0, 0, 0.0001, 4.9994, 0, 0),   // radius raised
      CNCArcData(1, 1, 0, -5, 0, 5, 0, 0, 0.0001, -4.9994, 0, 0),  // radius raised, ccw
      CNCArcData(1, 1, 0, 5, 0, 4, -3, 0, 0, -5, 0, 0),            // large ccw
  };
  for (const CNCArcData& arc : arcs) {
    for (const Case& c : cases) {
      CTrans t = Decimals(3);
      t.m_bMirrorX = c.mx;
      t.m_bMirrorY = c.my;
      t.m_dAngle = c.angle;
      CNCArcData a = Transformed(arc, t);
      SCOPED_TRACE(testing::Message() << arc.GetEndX() << " " << c.mx << c.my << " " << c.angle);
      EXPECT_EQ(a.GetRadius() > 0, arc.GetRadius() * c.sign > 0);
      EXPECT_NE(a.GetRadius(), 0.0);
    }
  }
}

TEST(ArcTransform, FullCircleEndsOnItsRoundedStart) {
  CTrans t = Decimals(2);
  t.m_dOffX = 0.004;
  t.m_dAngle = 0.3;
  CNCArcData a = Transformed(CNCArcData(1, 1, 0, 10.123, 0, 10.123, 0, 3.3333, 1.1111, 7.1, 0, 0), t);
  double sx = 10.123, sy = 0, cx = 3.3333, cy = 1.1111;
  t.Transform(sx, sy);
  t.Transform(cx, cy);
  EXPECT_EQ(a.GetStartX(), sx);
  EXPECT_EQ(a.GetStartY(), sy);
  EXPECT_EQ(a.GetEndX(), sx);
  EXPECT_EQ(a.GetEndY(), sy);
  EXPECT_EQ(a.m_dOutEndX, sx);
  EXPECT_EQ(a.m_dOutEndY, sy);
  EXPECT_EQ(a.GetCenX(), cx);
  EXPECT_EQ(a.GetCenY(), cy);
  EXPECT_TRUE(a.IsFullCircle());

  // A large arc whose transformed end lies within two steps of the rounded
  // start is closed the same way.
  CNCArcData b = Transformed(CNCArcData(1, 1, 0, 10, 0, 10, -0.015, 0, 0, -10, 0, 0), Decimals(2));
  EXPECT_EQ(b.GetEndX(), 10.0);
  EXPECT_EQ(b.GetEndY(), 0.0);
  EXPECT_EQ(b.m_dOutEndY, 0.0);
}

TEST(ArcTransform, LargeArcPlacesEndOnTheCircle) {
  CTrans t = Decimals(2);
  CNCArcData a = Transformed(CNCArcData(1, 1, 0, 10, 0, 0.0456, -10.0033, 0.0012, -0.0021, -10.0, 0, 0), t);
  // The output end is the plainly rounded end; the written end lies on the
  // circle through the rounded start about the rounded centre.
  EXPECT_DOUBLE_EQ(a.m_dOutEndX, 0.05);
  EXPECT_DOUBLE_EQ(a.m_dOutEndY, -10.0);
  const double rs = Distance(a.GetStartX(), a.GetStartY(), a.GetCenX(), a.GetCenY());
  const double re = Distance(a.GetEndX(), a.GetEndY(), a.GetCenX(), a.GetCenY());
  EXPECT_LE(std::fabs(rs - re), 0.01 / std::sqrt(2.0) + 1e-12);
  EXPECT_DOUBLE_EQ(a.GetRadius(), -10.0);
}

TEST(ArcTransform, AxisRatiosMeasureInTheLengthAxis) {
  CTrans t = Decimals(3);
  t.m_dScaleX = 2.0;
  CNCArcData a = Transformed(CNCArcData(1, 1, 0.1, 10, 0, 0, 10, 0, 0, 10, 0.2, 0), t);
  EXPECT_EQ(a.m_dRatioX, 1.0);
  EXPECT_EQ(a.m_dRatioY, 2.0);
  EXPECT_EQ(a.GetStartX(), 20.0);
  EXPECT_EQ(a.GetEndY(), 10.0);
  EXPECT_EQ(a.GetCenX(), 0.0);
  EXPECT_EQ(a.GetCenY(), 0.0);
  EXPECT_EQ(a.GetRadius(), 20.0);  // in the units of X
  EXPECT_EQ(a.GetCutWidth(), 0.2);
  EXPECT_EQ(a.GetBridgeWidth(), 0.4);
}

TEST(ArcTransform, ZeroScaleKeepsDrawingCoordinates) {
  for (int axis = 0; axis < 2; ++axis) {
    for (double endY : {10.0, 0.0}) {  // small and full
      CTrans t = Decimals(1);
      (axis ? t.m_dScaleY : t.m_dScaleX) = 0.0;
      t.m_dOffX = 5;
      CNCArcData a = Transformed(CNCArcData(1, 1, 0, 10.123, 0, 0, endY, 0, 0, 10.123, 0, 0), t);
      EXPECT_EQ(a.GetStartX(), 10.123);
      EXPECT_EQ(a.GetEndY(), endY);
      EXPECT_EQ(a.GetRadius(), 10.123);
      EXPECT_EQ(a.m_dRatioY, 1.0);
      ArcGeometry g;
      g.start = {10.123, 0};
      g.end = {0, endY};
      g.radius = 10.123;
      for (const ArcTransformResult& r : {TransformSmallArc(g, t), TransformLargeArc(g, t)}) {
        EXPECT_EQ(r.arc.start.x, 10.123);
        EXPECT_EQ(r.outEnd.y, endY);
        EXPECT_EQ(r.arc.radius, 10.123);
      }
    }
  }
}

TEST(ArcTransform, CoincidentRoundedEndsGiveZeroRadius) {
  // A tiny arc whose ends round to one point: radius 0, centre at the start.
  CNCArcData a = Transformed(CNCArcData(1, 1, 0, 1.0001, 0, 1.0002, 0.0003, 1, 0.0001, 0.00015, 0, 0), Decimals(2));
  EXPECT_EQ(a.GetRadius(), 0.0);
  EXPECT_EQ(a.GetCenX(), a.GetStartX());
  EXPECT_EQ(a.GetCenY(), a.GetStartY());
  EXPECT_EQ(a.m_dOutEndX, a.GetEndX());
}

TEST(ArcTransform, CloseEndsOnAFineGridStillGetACentre) {
  // Ends 0.0003 apart at 5 decimals are 30 steps apart: a real (tiny) arc,
  // which gets a centre on its bisector and keeps its direction.
  for (double r : {5.0, -5.0}) {
    const double half = 0.00015, h = std::sqrt(r * r - half * half);
    CNCArcData a = Transformed(CNCArcData(1, 1, 0, -half, 0, half, 0, 0, r > 0 ? -h : h, r, 0, 0), Decimals(5));
    EXPECT_DOUBLE_EQ(a.GetRadius(), r);
    EXPECT_EQ(a.GetCenX(), 0.0);
    EXPECT_NEAR(a.GetCenY(), r > 0 ? -5.0 : 5.0, 1e-9);
    EXPECT_LE(ArcRadiusMismatch(a.GetStartX(), a.GetStartY(), a.GetEndX(), a.GetEndY(), a.GetCenX(), a.GetCenY()),
              1e-5);
  }
}

TEST(ArcTransform, NearlyFullCircleWithMixedDecimalsStaysNearlyFull) {
  // The end lies 0.0003 behind the start. On X (4 decimals) they are more than
  // two steps apart, but rounding the start on the coarse Y grid (2 decimals)
  // moves it 0.0037 along the circle, past the end: placed from there the arc
  // would shrink to a sliver of 0.002 degrees. It is closed instead.
  CTrans t;
  t.m_nDecX = 4;
  t.m_nDecY = 2;
  CNCArcData arc(1, 1, 0, 54.914339591, 86.354764927, 54.914515689, 86.354545914, 29.681073147, 66.065806784, -32.3784,
                 0, 0);
  ASSERT_GT(arc.GetSubtendedAngle(TRUE), 359.99);
  arc.Transform(t);
  EXPECT_EQ(arc.GetEndX(), arc.GetStartX());
  EXPECT_EQ(arc.GetEndY(), arc.GetStartY());
  EXPECT_TRUE(arc.IsFullCircle());
  EXPECT_LT(arc.GetRadius(), 0.0);
}

TEST(ArcTransform, DegenerateArcsDoNotFail) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double vals[] = {0.0, 1.0, -1e300, 1e300, nan, inf, -inf};
  for (int nDec : {0, 2, 5, 4545, -3}) {
    for (double v : vals) {
      for (int k = 0; k < 4; ++k) {
        CTrans t = Decimals(nDec);
        t.m_dScaleX = k == 3 ? v : 1.0;
        t.m_bMirrorY = k & 1;
        t.m_bLengthUsesX = k != 2;
        CNCArcData a(1, 1, v, k == 0 ? v : 1.0, 1.0, k == 1 ? v : 2.0, 1.0, 1.5, k == 2 ? v : 1.0, v, v, 0);
        a.Transform(t);
        a.IsFullCircle();
        a.GetStartAngle(TRUE);
        a.GetSubtendedAngle(FALSE);
        CNCArcData same(1, 1, 0, v, v, v, v, v, v, v, 0, 0);  // start, end and centre coincide
        same.Transform(t);
        same.TransformLargeArc(t);
      }
    }
  }
}

TEST(ArcTransform, TravelAngleAndSweepHelpers) {
  EXPECT_NEAR(ArcTravelAngle({1, 0}, {0, 0}, true), -kPi / 2, 1e-12);
  EXPECT_NEAR(ArcTravelAngle({1, 0}, {0, 0}, false), kPi / 2, 1e-12);
  EXPECT_NEAR(ArcTravelAngle({-1, 0}, {0, 0}, true), kPi / 2, 1e-12);
  EXPECT_NEAR(ArcSweep({1, 0}, {0, 1}, {0, 0}, false), kPi / 2, 1e-12);
  EXPECT_NEAR(ArcSweep({1, 0}, {0, 1}, {0, 0}, true), 3 * kPi / 2, 1e-12);
  EXPECT_EQ(ArcSweep({1, 0}, {1, 0}, {1, 0}, true), 0.0);
  EXPECT_NEAR(ArcSweep({1, 0}, {1, 0}, {0, 0}, true), 2 * kPi, 1e-12);
}

// The picker that keeps the measures of its best makes the same choices as
// PickArcCenCandidate asked for each candidate in turn: arcs on coarse and
// fine grids, unequal axis ratios, candidates that tie, near-equals within
// the apothem's window and a best that gives way to a smaller mismatch.
TEST(ArcTransform, PickerChoosesAsPickingInTurn) {
  uint64_t seed = 7;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  const double steps[] = {1.0, 0.1, 0.01, 0.001};
  const double ratios[][2] = {{1, 1}, {1, 2}, {0.5, 1}, {1, 1.0000001}};
  int changed = 0;
  for (int i = 0; i < 20000; ++i) {
    const double step = steps[i % 4];
    const double kx = ratios[(i / 4) % 4][0], ky = ratios[(i / 4) % 4][1];
    // The end points and the centre on the grid, the candidates around the
    // centre one step apart (some of them the same point).
    auto grid = [&](double v) { return std::round(v / step) * step; };
    const ArcPt s{grid(next() * 20 - 10), grid(next() * 20 - 10)};
    const ArcPt e{grid(next() * 20 - 10), grid(next() * 20 - 10)};
    const ArcPt c{(s.x + e.x) / 2 + next() * 4 - 2, (s.y + e.y) / 2 + next() * 4 - 2};
    const double h = i % 3 == 0 ? ArcApothem(s.x * kx, s.y * ky, e.x * kx, e.y * ky, c.x * kx, c.y * ky) : next() * 5;
    const ArcPt first{grid(c.x), grid(c.y)};
    const double tx = std::floor(c.x / step) * step, ty = std::floor(c.y / step) * step;
    const double ux = i % 5 == 0 ? tx : tx + step, uy = i % 7 == 0 ? ty : ty + step;
    const ArcPt cands[4] = {{tx, ty}, {ux, ty}, {ux, uy}, {tx, uy}};
    const double res = i % 11 == 0 ? 0.0 : step;

    ArcPt best = first;
    ArcCenPicker picker(res, h, kx, ky, s, e, first);
    for (const ArcPt& cand : cands) {
      best = PickArcCenCandidate(res, h, kx, ky, s, e, cand, best);
      picker.Offer(cand);
      ASSERT_EQ(picker.Best().x, best.x) << "case " << i;
      ASSERT_EQ(picker.Best().y, best.y) << "case " << i;
    }
    if (best.x != first.x || best.y != first.y) ++changed;
  }
  // The table reaches both outcomes.
  EXPECT_GT(changed, 1000);
  EXPECT_LT(changed, 19000);
}

// The quick test of small sweeps never changes the answer of IsLargeArc: arcs
// of every size and direction, sweeps at and around the quarters of a turn
// and the limit of 270.0005 degrees, unequal radii, degenerate and extreme
// coordinates.
TEST(ArcTransform, ClearlySmallSweepsAreNotLarge) {
  uint64_t seed = 3;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  const double near[] = {0.0, 90.0, 180.0, 270.0, 270.0005, 360.0};
  const double offsets[] = {0.0, 1e-13, -1e-13, 1e-9, -1e-9, 1e-4, -1e-4, 0.05, -0.05, 0.06, -0.06, 0.2, -0.2};
  const double scales[] = {1e-4, 0.01, 1.0, 250.0, 1e5, 1e9, 1e40, 1e-40};
  int quick = 0, cases = 0;
  auto check = [&](double xs, double ys, double xe, double ye, double xc, double yc, double radius) {
    const CNCArcData a(1, 0, 0.0, xs, ys, xe, ye, xc, yc, radius, 0.0, 0);
    const bool expected = a.GetSubtendedAngle(TRUE) > 270.0005;
    ASSERT_EQ(a.IsLargeArc() != FALSE, expected) << xs << " " << ys << " " << xe << " " << ye << " " << xc << " "
                                                 << yc << " " << radius;
    if (ArcSweepClearlySmall({xs, ys}, {xe, ye}, {xc, yc}, radius > 0.0)) ++quick;
    ++cases;
  };
  for (int i = 0; i < 200000; ++i) {
    const double r = scales[i % 8] * (0.5 + next());
    const double xc = (next() - 0.5) * 1000.0, yc = (next() - 0.5) * 1000.0;
    const double a0 = next() * 2 * kPi;
    double deg = i % 3 == 0 ? next() * 360.0 : near[(i / 3) % 6] + offsets[(i / 18) % 13];
    const double a1 = a0 + (i % 2 == 0 ? deg : -deg) * kPi / 180.0;
    const double r2 = i % 5 == 0 ? r * (0.5 + next()) : r;
    const double radius = (i % 2 == 0 ? -1.0 : 1.0) * r;  // counter-clockwise for a positive turn
    ASSERT_NO_FATAL_FAILURE(check(xc + r * std::cos(a0), yc + r * std::sin(a0), xc + r2 * std::cos(a1),
                                  yc + r2 * std::sin(a1), xc, yc, radius));
    ASSERT_NO_FATAL_FAILURE(check(xc + r * std::cos(a0), yc + r * std::sin(a0), xc + r2 * std::cos(a1),
                                  yc + r2 * std::sin(a1), xc, yc, -radius));
  }
  // Degenerate and extreme arcs.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double odd[][6] = {{0, 0, 1, 0, 0, 0},       {1, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0},
                           {1, 0, -1, 0, 0, 0},      {1, 0, 1, 1e-300, 0, 0},  {1e300, 0, 0, 1e300, 0, 0},
                           {1e-200, 0, 0, 1e-200, 0, 0}, {nan, 0, 1, 0, 0, 0},  {inf, 0, 0, 1, 0, 0},
                           {1, 0, 0, 1, nan, 0},     {1, 0, 0.0004, 1, 0, 0},  {0.0003, 0, 0, 0.0003, 0, 0},
                           {1, 0, 1, -1e-12, 0, 0},  {1, 0, 1, 1e-12, 0, 0},   {5, 5, 5, 5.001, 0, 0}};
  for (const auto& o : odd)
    for (const double radius : {1.0, -1.0}) ASSERT_NO_FATAL_FAILURE(check(o[0], o[1], o[2], o[3], o[4], o[5], radius));
  // Most arcs take the quick path.
  EXPECT_GT(quick, cases / 3);
}
