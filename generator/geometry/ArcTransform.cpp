#include "generator/geometry/ArcTransform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "tuning/Helpers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

ArcPt ToRatio(ArcPt p, double kx, double ky) { return {p.x * kx, p.y * ky}; }
ArcPt FromRatio(ArcPt p, double kx, double ky) { return {p.x / kx, p.y / ky}; }

double Dist(ArcPt a, ArcPt b) { return Distance(a.x, a.y, b.x, b.y); }

ArcPt TransformPoint(const CTrans& t, ArcPt p, BOOL bNoRound) {
  t.Transform(p.x, p.y, bNoRound);
  return p;
}

ArcPt RoundPoint(const CTrans& t, ArcPt p) {
  t.Round(p.x, p.y);
  return p;
}

// Radius no shorter than half the chord: one length-axis step beyond it.
double RaiseToHalfChord(double radius, double half, bool neg, int decL) {
  if (half > std::fabs(radius)) {
    radius = NextUpToDecimals(half, decL);
    if (neg) radius = -radius;
  }
  return radius;
}

}  // namespace

bool HasScale(const CTrans& t) { return t.m_dScaleX != 0.0 && t.m_dScaleY != 0.0; }

namespace {

// 1 / 10^n for the exact powers Pow10 gives, worked out once.
constexpr double kResolutions[] = {1.0 / 1e0,  1.0 / 1e1,  1.0 / 1e2,  1.0 / 1e3,  1.0 / 1e4,  1.0 / 1e5,
                                   1.0 / 1e6,  1.0 / 1e7,  1.0 / 1e8,  1.0 / 1e9,  1.0 / 1e10, 1.0 / 1e11,
                                   1.0 / 1e12, 1.0 / 1e13, 1.0 / 1e14, 1.0 / 1e15, 1.0 / 1e16, 1.0 / 1e17,
                                   1.0 / 1e18, 1.0 / 1e19, 1.0 / 1e20, 1.0 / 1e21, 1.0 / 1e22};

}  // namespace

double ArcResolution(int nDec) {
  if (static_cast<unsigned>(nDec) >= 4545u) return 1.0;
  if (nDec < static_cast<int>(std::size(kResolutions))) return kResolutions[nDec];
  return 1.0 / Pow10(nDec);
}

AxisRatios CalcAxisRatios(const CTrans& t) {
  AxisRatios r;
  if (t.m_bLengthUsesX) {
    r.kx = 1.0;
    r.ky = t.m_dScaleX / t.m_dScaleY;
    r.res = ArcResolution(t.m_nDecX);
  } else {
    r.ky = 1.0;
    r.kx = t.m_dScaleY / t.m_dScaleX;
    r.res = ArcResolution(t.m_nDecY);
  }
  return r;
}

double ArcRadiusMismatch(double x1, double y1, double x2, double y2, double xc, double yc) {
  return std::fabs(Distance(x1, y1, xc, yc) - Distance(x2, y2, xc, yc));
}

namespace {

// ArcApothem from the distances of the centre to both ends and the chord.
double ApothemFromDistances(double d1, double d2, double chord) {
  const double r = (d1 + d2) * 0.5;
  if (r < 0.0005) return 0.0;
  const double q = (chord * 0.5) / r;
  if (q > 1.0) return 0.0;
  return r * std::sin(std::acos(q));
}

bool SamePoint(ArcPt a, ArcPt b) {
  return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
         std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y);
}

}  // namespace

double ArcApothem(double x1, double y1, double x2, double y2, double xc, double yc) {
  return ApothemFromDistances(Distance(x1, y1, xc, yc), Distance(x2, y2, xc, yc), Distance(x1, y1, x2, y2));
}

ArcPt PickArcCenCandidate(double res, double h, double kx, double ky, ArcPt start, ArcPt end, ArcPt cand, ArcPt best) {
  const ArcPt s = ToRatio(start, kx, ky);
  const ArcPt e = ToRatio(end, kx, ky);
  const ArcPt c = ToRatio(cand, kx, ky);
  const ArcPt b = ToRatio(best, kx, ky);
  const double mc = ArcRadiusMismatch(s.x, s.y, e.x, e.y, c.x, c.y);
  const double mb = ArcRadiusMismatch(s.x, s.y, e.x, e.y, b.x, b.y);
  // The mismatch decides first; the apothem only between near-equals.
  if (mc - mb > 0.0005 * res) return best;
  if (mb > 1.0005 * res && mc < mb) return cand;
  const double dc = std::fabs(ArcApothem(s.x, s.y, e.x, e.y, c.x, c.y) - h);
  const double db = std::fabs(ArcApothem(s.x, s.y, e.x, e.y, b.x, b.y) - h);
  if (dc < db && dc < 0.0005) return cand;
  return best;
}

ArcCenPicker::ArcCenPicker(double res, double h, double kx, double ky, ArcPt start, ArcPt end, ArcPt first)
    : m_res(res),
      m_h(h),
      m_kx(kx),
      m_ky(ky),
      m_s(ToRatio(start, kx, ky)),
      m_e(ToRatio(end, kx, ky)),
      m_chord(Distance(m_s.x, m_s.y, m_e.x, m_e.y)),
      m_best(first),
      m_bestReach(ReachOf(first)) {}

ArcCenPicker::Reach ArcCenPicker::ReachOf(ArcPt p) const {
  const ArcPt c = ToRatio(p, m_kx, m_ky);
  return {Distance(m_s.x, m_s.y, c.x, c.y), Distance(m_e.x, m_e.y, c.x, c.y)};
}

double ArcCenPicker::ApothemDeviation(Reach r) const {
  return std::fabs(ApothemFromDistances(r.ds, r.de, m_chord) - m_h);
}

void ArcCenPicker::Offer(ArcPt cand) {
  // The best offered again passes none of the tests below.
  if (SamePoint(cand, m_best)) return;
  // The tests of PickArcCenCandidate, in its order, on the same distances.
  const Reach rc = ReachOf(cand);
  const double mc = std::fabs(rc.ds - rc.de);
  const double mb = std::fabs(m_bestReach.ds - m_bestReach.de);
  if (mc - mb > 0.0005 * m_res) return;
  if (mb > 1.0005 * m_res && mc < mb) {
    m_best = cand;
    m_bestReach = rc;
    m_bestDeviationKnown = false;
    return;
  }
  const double dc = ApothemDeviation(rc);
  if (!m_bestDeviationKnown) {
    m_bestDeviation = ApothemDeviation(m_bestReach);
    m_bestDeviationKnown = true;
  }
  if (dc < m_bestDeviation && dc < 0.0005) {
    m_best = cand;
    m_bestReach = rc;
    m_bestDeviation = dc;
  }
}

ArcTransformResult TransformSmallArc(const ArcGeometry& a, const CTrans& t) {
  ArcTransformResult out;
  ArcGeometry& r = out.arc;
  r = a;
  out.outEnd = a.end;
  if (!HasScale(t)) return out;
  r.start = TransformPoint(t, a.start, TRUE);
  r.end = TransformPoint(t, a.end, TRUE);
  const ArcPt exactCen = TransformPoint(t, a.centre, TRUE);
  out.ratios = CalcAxisRatios(t);
  const double kx = out.ratios.kx;
  const double ky = out.ratios.ky;
  const double res = out.ratios.res;

  double h;
  {
    const ArcPt s = ToRatio(r.start, kx, ky), e = ToRatio(r.end, kx, ky), c = ToRatio(exactCen, kx, ky);
    h = ArcApothem(s.x, s.y, e.x, e.y, c.x, c.y);
  }
  r.start = RoundPoint(t, r.start);
  r.end = RoundPoint(t, r.end);

  // The rounded end points coincide: within 0.0005, but never as far as half a
  // grid step, so that ends one step apart on a fine grid still get a centre.
  const double tolX = std::min(0.0005, 0.5 * ArcResolution(t.m_nDecX) * std::fabs(kx));
  const double tolY = std::min(0.0005, 0.5 * ArcResolution(t.m_nDecY) * std::fabs(ky));
  const bool coincide = std::fabs((r.start.x - r.end.x) * kx) < tolX && std::fabs((r.start.y - r.end.y) * ky) < tolY;
  if (coincide) {
    // No arc is left: a point, without direction.
    r.centre = r.start;
    r.radius = 0.0;
  } else {
    // The centre on the bisector of the rounded chord, at the exact apothem, on
    // the side of the exact centre (the nearer of the two mirror images).
    const ArcPt s = ToRatio(r.start, kx, ky), e = ToRatio(r.end, kx, ky), cu = ToRatio(exactCen, kx, ky);
    const double ang = Angle(s.x, s.y, e.x, e.y) + kPi / 2.0;
    const ArcPt m{(s.x + e.x) * 0.5, (s.y + e.y) * 0.5};
    const ArcPt c1{m.x + h * std::cos(ang), m.y + h * std::sin(ang)};
    const ArcPt c2{m.x - h * std::cos(ang), m.y - h * std::sin(ang)};
    const ArcPt cen = FromRatio(Dist(cu, c2) < Dist(cu, c1) ? c2 : c1, kx, ky);

    // The best grid point around it.
    const ArcPt best{RoundToDecimals(cen.x, t.m_nDecX), RoundToDecimals(cen.y, t.m_nDecY)};
    const double tx = TruncToDecimals(cen.x, t.m_nDecX), ux = NextUpToDecimals(cen.x, t.m_nDecX);
    const double ty = TruncToDecimals(cen.y, t.m_nDecY), uy = NextUpToDecimals(cen.y, t.m_nDecY);
    const ArcPt cands[4] = {{tx, ty}, {ux, ty}, {ux, uy}, {tx, uy}};
    ArcCenPicker picker(res, h, kx, ky, r.start, r.end, best);
    for (const ArcPt& c : cands) picker.Offer(c);
    r.centre = picker.Best();

    const bool neg = r.radius < 0.0;
    t.ScaleLength(r.radius, FALSE);
    // The rounded ends are those the picker measured its chord between.
    const double half = picker.Chord() * 0.5;
    r.radius = RaiseToHalfChord(r.radius, half, neg, t.GetLengthNDec());
    // A single mirror reverses the direction.
    if (t.m_bMirrorX) r.radius = -r.radius;
    if (t.m_bMirrorY) r.radius = -r.radius;
  }

  t.ScaleLength(r.cutWidth, FALSE);
  t.ScaleLength(r.bridgeWidth, FALSE);
  out.outEnd = r.end;
  return out;
}

ArcTransformResult TransformLargeArc(const ArcGeometry& a, const CTrans& t) {
  ArcTransformResult out;
  ArcGeometry& r = out.arc;
  r = a;
  out.outEnd = a.end;
  if (!HasScale(t)) return out;
  out.outEnd = TransformPoint(t, a.end, FALSE);
  r.start = TransformPoint(t, a.start, TRUE);
  const ArcPt exactEnd = TransformPoint(t, a.end, TRUE);
  const ArcPt exactCen = TransformPoint(t, a.centre, TRUE);
  r.end = exactEnd;
  r.centre = exactCen;

  t.ScaleLength(r.radius, TRUE);
  if (t.m_bMirrorX) r.radius = -r.radius;
  if (t.m_bMirrorY) r.radius = -r.radius;

  out.ratios = CalcAxisRatios(t);
  const double kx = out.ratios.kx;
  const double ky = out.ratios.ky;
  r.start = RoundPoint(t, r.start);

  // Closed when the end lies within two steps of the rounded start on each
  // axis. The step is that of the coarser axis: rounding the start moves it up
  // to half a coarse step, and an end closer than that could land behind the
  // start and turn a nearly full circle into a sliver. An axis that is not
  // rounded does not move the start, so it widens only its own test.
  const double stepX = t.m_nDecX < 0 ? 0.0 : ArcResolution(t.m_nDecX);
  const double stepY = t.m_nDecY < 0 ? 0.0 : ArcResolution(t.m_nDecY);
  const double closeTolX = 2.0 * std::max(ArcResolution(t.m_nDecX), stepY);
  const double closeTolY = 2.0 * std::max(ArcResolution(t.m_nDecY), stepX);
  if (std::fabs(r.start.x - exactEnd.x) < closeTolX && std::fabs(r.start.y - exactEnd.y) < closeTolY) {
    // A closed arc: it ends where it starts.
    r.end = r.start;
    out.outEnd = r.start;
    r.centre = RoundPoint(t, exactCen);
  } else {
    const ArcPt s = ToRatio(r.start, kx, ky);
    const ArcPt cu = ToRatio(exactCen, kx, ky);
    const ArcPt eu = ToRatio(exactEnd, kx, ky);
    const double rad = std::fabs(r.radius);
    const double a1 = Angle(s.x, s.y, cu.x, cu.y);
    r.centre = RoundPoint(t, FromRatio({s.x + rad * std::cos(a1), s.y + rad * std::sin(a1)}, kx, ky));
    const ArcPt c = ToRatio(r.centre, kx, ky);
    const double d = Dist(s, c);
    const double a2 = Angle(c.x, c.y, eu.x, eu.y);
    r.end = RoundPoint(t, FromRatio({c.x + d * std::cos(a2), c.y + d * std::sin(a2)}, kx, ky));
  }

  const bool neg = r.radius < 0.0;
  r.radius = RoundToDecimals(r.radius, t.GetLengthNDec());
  const double half = Dist(ToRatio(r.start, kx, ky), ToRatio(r.end, kx, ky)) * 0.5;
  r.radius = RaiseToHalfChord(r.radius, half, neg, t.GetLengthNDec());

  t.ScaleLength(r.cutWidth, FALSE);
  t.ScaleLength(r.bridgeWidth, FALSE);
  return out;
}

double ArcTravelAngle(ArcPt p, ArcPt c, bool clockwise) {
  const double a = Angle(p.x, p.y, c.x, c.y);
  return NormalizeAngleHalfPeriod(clockwise ? a + kPi / 2.0 : a - kPi / 2.0, FALSE);
}

double ArcSweep(ArcPt start, ArcPt end, ArcPt centre, bool clockwise) {
  if (PointsCoincide(start.x, start.y, end.x, end.y, 0.0005, 0.0005)) {
    return PointsCoincide(start.x, start.y, centre.x, centre.y, 0.0005, 0.0005) ? 0.0 : 2.0 * kPi;
  }
  double d = Angle(centre.x, centre.y, end.x, end.y) - Angle(centre.x, centre.y, start.x, start.y);
  if (d < 0.0) d += 2.0 * kPi;
  if (clockwise) d -= 2.0 * kPi;
  return std::fabs(d);
}

bool ArcSweepClearlySmall(ArcPt start, ArcPt end, ArcPt centre, bool clockwise) {
  if (PointsCoincide(start.x, start.y, end.x, end.y, 0.0005, 0.0005)) return false;
  const double ux = start.x - centre.x, uy = start.y - centre.y;
  const double vx = end.x - centre.x, vy = end.y - centre.y;
  const double nu = ux * ux + uy * uy, nv = vx * vx + vy * vy;
  // Radii of moderate length only, so that the products below keep their
  // precision (no overflow, no subnormals); NaNs fail here too.
  if (!(nu > 1e-100 && nu < 1e100 && nv > 1e-100 && nv < 1e100)) return false;
  // The counter-clockwise turn t from the start radius to the end radius has
  // sin t = cross / len and cos t = dot / len; the sweep is t, or 2 pi - t
  // clockwise. Both products are within 1e-15 len of their exact values, and
  // the sweep ArcSweep forms from arc tangents within 1e-14 of its exact
  // value, far inside the margin of 0.001 (sin of over 0.057 degrees), which
  // also keeps t away from 0, where the sweep could come out near a full turn.
  const double cross = ux * vy - uy * vx;
  const double dot = ux * vx + uy * vy;
  const double m = 0.001 * std::sqrt(nu * nv);
  if (dot < -m) return true;            // t in (90, 270) degrees, so is 360 - t
  return clockwise ? cross < -m         // t in (180, 360): the sweep below 180
                   : cross > m;         // t in (0, 180)
}
