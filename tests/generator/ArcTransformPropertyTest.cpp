// Properties of the rounding-consistent arc transform over many random arcs.
//
// What is proven (ratio frame: machine coordinates with X times kx and Y times
// ky, so that both axes have the units of the length axis; resX, resY the
// resolutions of the axis decimals, res that of the length axis, and
// D = sqrt((kx resX)^2 + (ky resY)^2) the diagonal of one grid cell):
//
// 1. Equal radii. Arcs up to 270.0005 degrees: the centre before the grid
//    search lies on the bisector of the rounded chord, so its two radii are
//    equal. The plainly rounded centre is at most D/2 from it, and moving a
//    point by delta changes each radius by at most delta, so the rounded centre
//    has |r_start - r_end| <= D. The search only replaces the best centre by a
//    candidate with a smaller difference, or by one at most 0.0005 res worse,
//    four candidates at most:  |r_start - r_end| <= D + 0.002 res.
//    Larger arcs: the end is placed exactly at r_start from the rounded centre
//    and then rounded, which moves it by at most D/2:  |r_start - r_end| <= D/2.
// 2. Direction. The radius sign is the drawing's, reversed once per mirrored
//    axis; rounding never loses it (a radius rounded to zero is raised to one
//    step beyond the half chord with the sign kept). The only arcs without a
//    direction are those that degenerate to a point: rounded ends that coincide
//    (radius 0, centre at the start), or a closed large arc whose radius
//    rounds to zero.
// 3. Side. Arcs up to 270.0005 degrees: of the two bisector points at the
//    exact apothem h the one nearer the exact centre is taken, which is the one
//    on the exact centre's side of the rounded chord; every grid candidate is
//    within D of it, so when h > D the centre stays on the side of the chord
//    where the exact centre lies (the side away from the bulge of a minor arc,
//    towards it for a major one).
//    Larger arcs are rebuilt from the radius: the centre moves by at most D
//    from the exact one, and an arc is open only when its exact end is at least
//    two steps of the coarser axis from the rounded start, more than rounding
//    the start can move it along the circle; so the end stays on its own side of
//    the start and the centre on its side of the chord. Checked for h > D (the
//    arc against its exact chord), not proven.
// 4. The radius is at least half the rounded chord; every point lies on the
//    grid of its axis; the output end is the end (small arcs) or the plainly
//    rounded end (large arcs).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "generator/geometry/ArcTransform.h"
#include "generator/geometry/NCData.h"
#include "tuning/Helpers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Counts {
  int total = 0, large = 0, closed = 0, point = 0, raised = 0, raisedLarge = 0, sideChecked = 0, sideLarge = 0;
  int mirroredOnce = 0, anisotropic = 0;
  double worstSmall = 0.0, worstLarge = 0.0;  // mismatch / bound
};

double Cross(ArcPt o, ArcPt a, ArcPt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

}  // namespace

TEST(ArcTransformProperty, RandomArcsKeepRadiiDirectionAndSide) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  auto uni = [&](double a, double b) { return a + (b - a) * u01(rng); };
  auto logUni = [&](double a, double b) { return std::exp(uni(std::log(a), std::log(b))); };
  Counts n;
  const int kArcs = 200000;

  for (int i = 0; i < kArcs; ++i) {
    // The drawing arc.
    const double r = logUni(0.01, 5000.0);
    const ArcPt c{uni(-2000, 2000), uni(-2000, 2000)};
    const double a0 = uni(0, 2 * kPi);
    double sweep;
    switch (i % 5) {
      case 0:
        sweep = logUni(1e-7, 1e-2);
        break;  // tiny
      case 1:
        sweep = 2 * kPi - logUni(1e-7, 1e-2);
        break;  // nearly full
      case 2:
        sweep = 2 * kPi;
        break;  // full
      default:
        sweep = uni(0, 2 * kPi);
        break;
    }
    const bool cw = u01(rng) < 0.5;
    const double a1 = cw ? a0 - sweep : a0 + sweep;
    ArcPt s{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
    ArcPt e{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
    if (i % 5 == 2) e = s;
    CNCArcData drawing(1, 1, 0.1, s.x, s.y, e.x, e.y, c.x, c.y, cw ? r : -r, 0.2, 0);

    // The transform.
    CTrans t;
    t.m_nDecX = static_cast<int>(uni(0, 6));
    t.m_nDecY = u01(rng) < 0.5 ? t.m_nDecX : static_cast<int>(uni(0, 6));
    t.m_dAngle = u01(rng) < 0.3 ? 0.0 : uni(-2 * kPi, 2 * kPi);
    t.m_bMirrorX = u01(rng) < 0.3;
    t.m_bMirrorY = u01(rng) < 0.3;
    t.m_dOffX = uni(-500, 500);
    t.m_dOffY = uni(-500, 500);
    if (u01(rng) < 0.5) {
      const double f[] = {2.0, 0.5, uni(0.25, 4.0)};
      (u01(rng) < 0.5 ? t.m_dScaleX : t.m_dScaleY) = f[static_cast<int>(uni(0, 3)) % 3];
    }
    t.MultiplyScale(u01(rng) < 0.3 ? 1.0 / 25.4 : 1.0, u01(rng) < 0.7);

    CNCArcData a = drawing;
    a.Transform(t);
    SCOPED_TRACE(testing::Message() << "arc " << i << " r " << r << " sweep " << sweep << " cw " << cw << " dec "
                                    << t.m_nDecX << "," << t.m_nDecY);

    const AxisRatios k = CalcAxisRatios(t);
    ASSERT_EQ(a.m_dRatioX, k.kx);
    ASSERT_EQ(a.m_dRatioY, k.ky);
    const double resX = std::pow(10.0, -t.m_nDecX), resY = std::pow(10.0, -t.m_nDecY);
    const double D = std::hypot(k.kx * resX, k.ky * resY);
    auto toRatio = [&](double x, double y) { return ArcPt{x * k.kx, y * k.ky}; };
    const ArcPt rs = toRatio(a.GetStartX(), a.GetStartY());
    const ArcPt re = toRatio(a.GetEndX(), a.GetEndY());
    const ArcPt rc = toRatio(a.GetCenX(), a.GetCenY());
    const double magnitude = std::max({std::fabs(rs.x), std::fabs(rs.y), std::fabs(rc.x), std::fabs(rc.y), 1.0});
    const double eps = 1e-12 * magnitude;
    const bool large = drawing.IsLargeArc();
    ++n.total;
    n.large += large;
    n.mirroredOnce += (t.m_bMirrorX != t.m_bMirrorY);
    n.anisotropic += (t.m_dScaleX != t.m_dScaleY);

    // Every point on the grid of its axis.
    for (double x : {a.GetStartX(), a.GetEndX(), a.GetCenX()}) ASSERT_EQ(RoundToDecimals(x, t.m_nDecX), x);
    for (double y : {a.GetStartY(), a.GetEndY(), a.GetCenY()}) ASSERT_EQ(RoundToDecimals(y, t.m_nDecY), y);

    // The exact transformed arc.
    double xs = s.x, ys = s.y, xe = e.x, ye = e.y, xc = c.x, yc = c.y;
    t.Transform(xs, ys, TRUE);
    t.Transform(xe, ye, TRUE);
    t.Transform(xc, yc, TRUE);

    // Output end.
    if (large) {
      double ox = e.x, oy = e.y;
      t.Transform(ox, oy, FALSE);
      const double closeTol = 2 * std::max(resX, resY);
      const bool closed = std::fabs(a.GetStartX() - xe) < closeTol && std::fabs(a.GetStartY() - ye) < closeTol;
      n.closed += closed;
      if (closed) {
        ASSERT_EQ(a.GetEndX(), a.GetStartX());
        ASSERT_EQ(a.GetEndY(), a.GetStartY());
        ASSERT_EQ(a.m_dOutEndX, a.GetStartX());
        ASSERT_EQ(a.m_dOutEndY, a.GetStartY());
      } else {
        ASSERT_EQ(a.m_dOutEndX, ox);
        ASSERT_EQ(a.m_dOutEndY, oy);
      }
    } else {
      ASSERT_EQ(a.m_dOutEndX, a.GetEndX());
      ASSERT_EQ(a.m_dOutEndY, a.GetEndY());
    }

    // Arcs that degenerate to a point have no direction.
    if (!large && a.GetStartX() == a.GetEndX() && a.GetStartY() == a.GetEndY()) {
      ASSERT_EQ(a.GetRadius(), 0.0);
      ASSERT_EQ(a.GetCenX(), a.GetStartX());
      ASSERT_EQ(a.GetCenY(), a.GetStartY());
      ++n.point;
      continue;
    }
    if (large && a.GetRadius() == 0.0) {
      double scaled = r;
      t.ScaleLength(scaled, TRUE);
      ASSERT_EQ(RoundToDecimals(scaled, t.GetLengthNDec()), 0.0);
      ++n.point;
      continue;
    }

    // 1. Equal radii.
    const double mismatch = std::fabs(Distance(rs.x, rs.y, rc.x, rc.y) - Distance(re.x, re.y, rc.x, rc.y));
    const double bound = large ? D / 2 : D + 0.002 * k.res;
    ASSERT_LE(mismatch, bound + eps) << "D " << D;
    double& worst = large ? n.worstLarge : n.worstSmall;
    worst = std::max(worst, mismatch / bound);

    // 2. Direction.
    const bool expectCw = cw != (t.m_bMirrorX != t.m_bMirrorY);
    ASSERT_EQ(a.IsClockwise() != 0, expectCw) << "radius " << a.GetRadius();
    ASSERT_NE(a.GetRadius(), 0.0);

    // 4. Radius no shorter than half the chord.
    double scaled = r;
    t.ScaleLength(scaled, FALSE);
    const double half = Distance(rs.x, rs.y, re.x, re.y) * 0.5;
    ASSERT_GE(std::fabs(a.GetRadius()), half * (1 - 1e-12));
    if (std::fabs(a.GetRadius()) != std::fabs(RoundToDecimals(scaled, t.GetLengthNDec()))) {
      ++(large ? n.raisedLarge : n.raised);
    }

    // 3. Side of the chord.
    const ArcPt cu = toRatio(xc, yc);
    const double chord = Distance(rs.x, rs.y, re.x, re.y);
    const double cuSide = Cross(rs, re, cu) / chord;  // signed distance from the rounded chord
    const double h = ArcApothem(xs * k.kx, ys * k.ky, xe * k.kx, ye * k.ky, cu.x, cu.y);
    if (!large && h > D * (1 + 1e-9) && std::fabs(cuSide) > eps) {
      ++n.sideChecked;
      ASSERT_EQ(Cross(rs, re, rc) > 0, cuSide > 0) << "h " << h << " D " << D;
    }
    if (large && h > D * (1 + 1e-9) &&
        !PointsCoincide(a.GetStartX(), a.GetStartY(), a.GetEndX(), a.GetEndY(), 0.0, 0.0)) {
      ++n.sideLarge;
      const bool exactSide = Cross(toRatio(xs, ys), toRatio(xe, ye), cu) > 0;
      ASSERT_EQ(Cross(rs, re, rc) > 0, exactSide) << "h " << h << " D " << D;
    }
  }

  // The kinds of arcs the properties rest on all occurred.
  EXPECT_EQ(n.total, kArcs);
  EXPECT_GT(n.large, kArcs / 4);
  EXPECT_GT(n.closed, kArcs / 10);
  EXPECT_GT(n.point, 100);
  EXPECT_GT(n.raised, 100);
  EXPECT_GT(n.sideChecked, kArcs / 5);
  EXPECT_GT(n.sideLarge, kArcs / 10);
  EXPECT_GT(n.raisedLarge, 0);
  EXPECT_GT(n.mirroredOnce, kArcs / 4);
  EXPECT_GT(n.anisotropic, kArcs / 4);
  std::printf(
      "arcs %d: large %d (closed %d), points %d, radius raised %d/%d, side checked %d/%d, "
      "worst mismatch / bound %.3f / %.3f\n",
      n.total, n.large, n.closed, n.point, n.raised, n.raisedLarge, n.sideChecked, n.sideLarge, n.worstSmall,
      n.worstLarge);
}
