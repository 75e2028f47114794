// Arc faceting: an arc replaced by a chain of lines, for arcs whose words
// would be too large for the machine and for small arcs that a knife cuts as
// a polygon. Pure geometry on the arc as stored (drawing coordinates).
#include <cmath>
#include <memory>

#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "tuning/Helpers.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;
// The smallest angle of one facet, as for faceting by tolerance.
constexpr double kMinStep = 0.0001;

void AddFacet(const CNCData& arc, double xs, double ys, double xe, double ye, COwnedArray<CNCData>* out) {
  out->push_back(std::make_unique<CNCLineData>(arc.GetType(), arc.GetLineType(), arc.GetCutWidth(), xs, ys, xe, ye,
                                               arc.GetBridgeWidth(), arc.GetBridgeNum()));
}

}  // namespace

double ArcFacetDeviation(double sweep, unsigned n, double r) {
  return (r - r * std::cos(sweep / (2.0 * static_cast<double>(n)))) * 0.65;
}

void CTavrinMgr::FacetArc(CNCData* arc, double tol, unsigned n, COwnedArray<CNCData>* out) {
  const auto* a = dynamic_cast<const CNCArcData*>(arc);
  if (a == nullptr || out == nullptr) return;
  if (n <= 1) {
    AddFacet(*a, a->GetStartX(), a->GetStartY(), a->GetEndX(), a->GetEndY(), out);
    return;
  }
  const double dir = a->IsClockwise() ? -1.0 : 1.0;
  const double r = std::fabs(a->GetRadius()) + tol;
  const double cx = a->GetCenX(), cy = a->GetCenY();
  const double phi = Angle(cx, cy, a->GetStartX(), a->GetStartY());
  const double seg = dir * a->GetSubtendedAngle(FALSE) / static_cast<double>(n);
  auto vertex = [&](unsigned i, double* x, double* y) {
    const double p = phi + static_cast<double>(i) * seg;
    *x = cx + r * std::cos(p);
    *y = cy + r * std::sin(p);
  };

  const bool full = a->IsFullCircle() != FALSE;
  const size_t first = out->size();
  double px = a->GetStartX(), py = a->GetStartY();
  const unsigned inner = full ? n : n - 1;
  for (unsigned i = 1; i <= inner; ++i) {
    double x, y;
    vertex(i, &x, &y);
    AddFacet(*a, px, py, x, y, out);
    px = x;
    py = y;
  }
  if (!full) {
    AddFacet(*a, px, py, a->GetEndX(), a->GetEndY(), out);
    return;
  }
  // A full circle closes on its own last vertex, off the circle by tol like
  // the others; the arc's start point does not appear.
  if (out->size() - first >= 2) {
    auto* firstLine = static_cast<CNCLineData*>((*out)[first].get());
    firstLine->m_dStartX = px;
    firstLine->m_dStartY = py;
  }
}

void CTavrinMgr::FacetArcByTol(CNCData* arc, double tol, COwnedArray<CNCData>* out) {
  if (dynamic_cast<const CNCArcData*>(arc) == nullptr) return;
  if (!(tol >= 0.001)) tol = 0.001;
  const double r = std::fabs(arc->GetRadius());
  double step = 2.0 * std::acos(r / (r + tol));
  if (!(step >= kMinStep)) step = kMinStep;
  const double b = std::acos((r - tol) / (r + tol));
  const double k = std::trunc((std::fabs(arc->GetSubtendedAngle(FALSE)) - 2.0 * b + step) / step);
  // A count that cannot be formed (a radius that is not a number) gives the
  // chord alone.
  unsigned n = 0;
  if (k >= 1.0 && k < 4.0e9) n = static_cast<unsigned>(k) + 1u;
  FacetArc(arc, tol, n, out);
}

void CTavrinMgr::FacetSmallArc(CNCData* arc, double maxAngDeg, COwnedArray<CNCData>* out) {
  if (dynamic_cast<const CNCArcData*>(arc) == nullptr) return;
  const double m = std::fabs(maxAngDeg);
  if (!(m > 0.0)) return;  // 0 (or not a number): the arc stays an arc
  const double sweepRad = std::fabs(arc->GetSubtendedAngle(FALSE));
  const double sweepDeg = sweepRad / kRadPerDeg;
  // No facet narrower than the finest step of faceting by tolerance: a tiny
  // angle would otherwise ask for an unbounded number of lines.
  double cap = std::ceil(sweepRad / kMinStep);
  if (!(cap >= 2.0)) cap = 2.0;
  double want = std::ceil(sweepDeg / m);
  if (!(want >= 2.0)) want = 2.0;
  unsigned n = static_cast<unsigned>(std::fmin(want, cap));
  while (n > 2 && sweepDeg / static_cast<double>(n - 1) <= m) --n;
  while (static_cast<double>(n) < cap && sweepDeg / static_cast<double>(n) > m) ++n;
  const double tol = ArcFacetDeviation(sweepRad, n, std::fabs(arc->GetRadius()));
  FacetArc(arc, tol, n, out);
}
