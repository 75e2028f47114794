/*
 * Implements the copying, comparing, transforming and angle queries of the geometry elements, and
 * the holder that keeps one copy. A stored element is cloned, the clone is transformed once for a
 * given placement, and the queries then read its changed fields. Comparison is bitwise on what a
 * clone carries, so two elements that compare equal can share one transformed copy. Arcs take the
 * longest path: their fields are packed into an ArcGeometry, sent through one of two transforms
 * chosen by sweep, and unpacked again.
 */
#include "generator/geometry/NCData.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "generator/geometry/ArcTransform.h"
#include "tuning/Helpers.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Angles are worked out in radians and converted only here, as the last step: pi/2 divided by
// kDegree gives 90.
double InUnits(double radians, BOOL bDegrees) { return bDegrees ? radians / kDegree : radians; }

// Equal bit for bit: 0.0 and -0.0 differ, a NaN equals itself.
bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

}  // namespace

// These defaults serve the classes without a direction of their own: null elements, texts and
// includes. A line overrides the start and end angles but not the sweep, so its subtended angle is
// 0.
double CNCData::GetStartAngle(BOOL) const { return 0.0; }
double CNCData::GetEndAngle(BOOL) const { return 0.0; }
double CNCData::GetSubtendedAngle(BOOL) const { return 0.0; }

// Lines

CNCLineData::CNCLineData(int type, int lineType, double cutWidth, double xs, double ys, double xe, double ye,
                         double bridgeWidth, int bridgeNum)
    : CNCData(Kind::Line, type),
      m_nLineType(lineType),
      m_nBridgeNum(bridgeNum),
      m_dCutWidth(cutWidth),
      m_dStartX(xs),
      m_dStartY(ys),
      m_dEndX(xe),
      m_dEndY(ye),
      m_dBridgeWidth(bridgeWidth) {}

// Uses typeid where the others test the kind, because this class is not final: a class derived
// from it would carry the same Null kind.
BOOL CNCNullData::IsSameElement(const CNCData& o) const { return typeid(o) == typeid(*this) ? TRUE : FALSE; }

// The kind test must come before the cast; it is enough because the class is final and alone in
// using its kind. Bitwise comparison can only err towards "different", as with 0.0 and -0.0, which
// costs a shared copy but never mixes up two elements.
BOOL CNCLineData::IsSameElement(const CNCData& o) const {
  if (o.GetKind() != Kind::Line) return FALSE;
  const auto& b = static_cast<const CNCLineData&>(o);
  // The points first: neighbours mostly share everything else.
  return Same(m_dStartX, b.m_dStartX) && Same(m_dStartY, b.m_dStartY) && Same(m_dEndX, b.m_dEndX) &&
                 Same(m_dEndY, b.m_dEndY) && m_nLineType == b.m_nLineType && m_nType == b.m_nType &&
                 Same(m_dCutWidth, b.m_dCutWidth) && m_nBridgeNum == b.m_nBridgeNum &&
                 Same(m_dBridgeWidth, b.m_dBridgeWidth)
             ? TRUE
             : FALSE;
}

void CNCLineData::Transform(const CTrans& t) {
  t.Transform(m_dStartX, m_dStartY, FALSE);
  t.Transform(m_dEndX, m_dEndY, FALSE);
  t.ScaleLength(m_dCutWidth, FALSE);
  t.ScaleLength(m_dBridgeWidth, FALSE);
}

double CNCLineData::Direction(double xs, double ys, double xe, double ye) {
  return NormalizeAngleHalfPeriod(Angle(xs, ys, xe, ye), FALSE);
}

double CNCLineData::GetStartAngle(BOOL bDegrees) const {
  return InUnits(Direction(m_dStartX, m_dStartY, m_dEndX, m_dEndY), bDegrees);
}

// Arcs

CNCArcData::CNCArcData(int type, int lineType, double cutWidth, double xs, double ys, double xe, double ye, double xc,
                       double yc, double radius, double bridgeWidth, int bridgeNum)
    : CNCData(Kind::Arc, type),
      m_nLineType(lineType),
      m_nBridgeNum(bridgeNum),
      m_dCutWidth(cutWidth),
      m_dStartX(xs),
      m_dStartY(ys),
      m_dEndX(xe),
      m_dEndY(ye),
      m_dCenX(xc),
      m_dCenY(yc),
      m_dOutEndX(xe),
      m_dOutEndY(ye),
      m_dRadius(radius),
      m_dBridgeWidth(bridgeWidth),
      m_dRatioX(1.0),
      m_dRatioY(1.0) {}

// Goes through the constructor, not the copy constructor, so the output end falls back to the end
// point and the ratios to 1.0. Cloning an arc that was already transformed keeps its moved points
// but loses those results.
std::unique_ptr<CNCData> CNCArcData::Clone() const {
  return std::make_unique<CNCArcData>(m_nType, m_nLineType, m_dCutWidth, m_dStartX, m_dStartY, m_dEndX, m_dEndY,
                                      m_dCenX, m_dCenY, m_dRadius, m_dBridgeWidth, m_nBridgeNum);
}

BOOL CNCArcData::CloneInto(CNCData& target) const {
  if (target.GetKind() != Kind::Arc) return FALSE;
  // What Clone makes: the host-given fields, the rest as the constructor sets it.
  auto& a = static_cast<CNCArcData&>(target);
  // The assignment also brings over the output end and ratios of the last transform, so the four
  // lines after it must reset them to match Clone. A field added to the class that Clone does not
  // pass on needs a reset here too.
  a = *this;
  a.m_dOutEndX = m_dEndX;
  a.m_dOutEndY = m_dEndY;
  a.m_dRatioX = 1.0;
  a.m_dRatioY = 1.0;
  return TRUE;
}

BOOL CNCArcData::IsSameElement(const CNCData& o) const {
  if (o.GetKind() != Kind::Arc) return FALSE;
  const auto& b = static_cast<const CNCArcData&>(o);
  // The points first, as for lines.
  return Same(m_dStartX, b.m_dStartX) && Same(m_dStartY, b.m_dStartY) && Same(m_dEndX, b.m_dEndX) &&
                 Same(m_dEndY, b.m_dEndY) && Same(m_dCenX, b.m_dCenX) && Same(m_dCenY, b.m_dCenY) &&
                 m_nType == b.m_nType && m_nLineType == b.m_nLineType && Same(m_dCutWidth, b.m_dCutWidth) &&
                 Same(m_dRadius, b.m_dRadius) && Same(m_dBridgeWidth, b.m_dBridgeWidth) &&
                 m_nBridgeNum == b.m_nBridgeNum
             ? TRUE
             : FALSE;
}

namespace {

ArcGeometry GeometryOf(const CNCArcData& a) {
  ArcGeometry g;
  g.start = {a.m_dStartX, a.m_dStartY};
  g.end = {a.m_dEndX, a.m_dEndY};
  g.centre = {a.m_dCenX, a.m_dCenY};
  g.radius = a.m_dRadius;
  g.cutWidth = a.m_dCutWidth;
  g.bridgeWidth = a.m_dBridgeWidth;
  return g;
}

// Writes every result field back. The arc is read in full by GeometryOf before the first write, so
// no input is overwritten while still needed. The output end is kept apart from the end point, as
// the two may differ after a transform.
void Apply(CNCArcData& a, const ArcTransformResult& r) {
  a.m_dStartX = r.arc.start.x;
  a.m_dStartY = r.arc.start.y;
  a.m_dEndX = r.arc.end.x;
  a.m_dEndY = r.arc.end.y;
  a.m_dCenX = r.arc.centre.x;
  a.m_dCenY = r.arc.centre.y;
  a.m_dRadius = r.arc.radius;
  a.m_dCutWidth = r.arc.cutWidth;
  a.m_dBridgeWidth = r.arc.bridgeWidth;
  a.m_dOutEndX = r.outEnd.x;
  a.m_dOutEndY = r.outEnd.y;
  a.m_dRatioX = r.ratios.kx;
  a.m_dRatioY = r.ratios.ky;
}

}  // namespace

void CNCArcData::Transform(const CTrans& t) {
  // A zero axis scale would collapse the arc: keep the drawing coordinates.
  if (!HasScale(t)) return;
  // The sweep is taken from the coordinates before the transform, so the choice does not depend on
  // the placement: 270 degrees goes the small way, 271 the large way.
  if (IsLargeArc()) {
    TransformLargeArc(t);
    return;
  }
  Apply(*this, TransformSmallArc(GeometryOf(*this), t));
}

// Callable directly, so it repeats the scale check of Transform. The leading :: is needed because
// the member's name hides the free function.
void CNCArcData::TransformLargeArc(const CTrans& t) {
  if (!HasScale(t)) return;
  Apply(*this, ::TransformLargeArc(GeometryOf(*this), t));
}

// Changes only the ratios; points, radius and widths stay. pRes may be null when the resolution is
// not wanted.
void CNCArcData::CalcAxisRatios(const CTrans& t, double* pRes) {
  const AxisRatios r = ::CalcAxisRatios(t);
  m_dRatioX = r.kx;
  m_dRatioY = r.ky;
  if (pRes) *pRes = r.res;
}

double CNCArcData::GetStartAngle(BOOL bDegrees) const {
  return InUnits(ArcTravelAngle({m_dStartX, m_dStartY}, {m_dCenX, m_dCenY}, IsClockwise()), bDegrees);
}

double CNCArcData::GetEndAngle(BOOL bDegrees) const {
  return InUnits(ArcTravelAngle({m_dEndX, m_dEndY}, {m_dCenX, m_dCenY}, IsClockwise()), bDegrees);
}

double CNCArcData::GetSubtendedAngle(BOOL bDegrees) const {
  return InUnits(ArcSweep({m_dStartX, m_dStartY}, {m_dEndX, m_dEndY}, {m_dCenX, m_dCenY}, IsClockwise()), bDegrees);
}

BOOL CNCArcData::IsLargeArc() const {
  // Most arcs are told apart without the arc tangents of their sweep.
  if (ArcSweepClearlySmall({m_dStartX, m_dStartY}, {m_dEndX, m_dEndY}, {m_dCenX, m_dCenY}, IsClockwise())) return FALSE;
  // The margin of 0.0005 keeps a three-quarter arc small despite rounding: 270.0002 degrees is not
  // large, 270.001 is.
  return GetSubtendedAngle(TRUE) > 270.0005 ? TRUE : FALSE;
}

// Coinciding ends alone are not enough, as a tiny arc has them too. With radius 100 and ends
// 0.0003 apart, the sweep is either about 0.0002 degrees or almost 360, and only the second is a
// circle.
BOOL CNCArcData::IsFullCircle() const {
  return PointsCoincide(GetStartX(), GetStartY(), GetEndX(), GetEndY(), 0.0005, 0.0005) && IsLargeArc() ? TRUE : FALSE;
}

// Texts

CNCTextData::CNCTextData(int type, int lineType, double x1, double y1, double x2, double y2, double len1,
                         double rotation, double ang2, double len2, double height, const CString& text)
    : CNCData(Kind::Text, type),
      m_nLineType(lineType),
      m_dHeight(height),
      m_dX1(x1),
      m_dY1(y1),
      m_dX2(x2),
      m_dY2(y2),
      m_dLen1(len1),
      m_dRotation(rotation),
      m_dAng2(ang2),
      m_dLen2(len2),
      m_strText(text) {}

BOOL CNCTextData::IsSameElement(const CNCData& o) const {
  if (o.GetKind() != Kind::Text) return FALSE;
  const auto& b = static_cast<const CNCTextData&>(o);
  return m_nType == b.m_nType && m_nLineType == b.m_nLineType && Same(m_dHeight, b.m_dHeight) && Same(m_dX1, b.m_dX1) &&
                 Same(m_dY1, b.m_dY1) && Same(m_dX2, b.m_dX2) && Same(m_dY2, b.m_dY2) && Same(m_dLen1, b.m_dLen1) &&
                 Same(m_dRotation, b.m_dRotation) && Same(m_dAng2, b.m_dAng2) && Same(m_dLen2, b.m_dLen2) &&
                 m_strText == b.m_strText
             ? TRUE
             : FALSE;
}

// The points move and the height and lengths scale, but m_dRotation and m_dAng2 keep their drawing
// values, so a turn or mirror in t does not show in them.
void CNCTextData::Transform(const CTrans& t) {
  t.Transform(m_dX1, m_dY1, FALSE);
  t.Transform(m_dX2, m_dY2, FALSE);
  t.ScaleValue(m_dHeight);
  t.ScaleValue(m_dLen1);
  t.ScaleValue(m_dLen2);
}

// Includes

CNCIncludeData::CNCIncludeData(const CString& name, double x, double y, double x2, double y2, double angle, int mirrorX,
                               int mirrorY)
    : CNCData(Kind::Include),
      m_strName(name),
      m_dX(x),
      m_dY(y),
      m_dX2(x2),
      m_dY2(y2),
      m_dAngle(angle),
      m_bMirrorX(mirrorX),
      m_bMirrorY(mirrorY) {}

// m_bNested is compared although the constructor does not take it: it is set afterwards and Clone
// copies it.
BOOL CNCIncludeData::IsSameElement(const CNCData& o) const {
  if (o.GetKind() != Kind::Include) return FALSE;
  const auto& b = static_cast<const CNCIncludeData&>(o);
  return m_strName == b.m_strName && Same(m_dX, b.m_dX) && Same(m_dY, b.m_dY) && Same(m_dX2, b.m_dX2) &&
                 Same(m_dY2, b.m_dY2) && Same(m_dAngle, b.m_dAngle) && m_bMirrorX == b.m_bMirrorX &&
                 m_bMirrorY == b.m_bMirrorY && m_bNested == b.m_bNested
             ? TRUE
             : FALSE;
}

// Only the two points change. The angle and mirror flags still describe the placement as it was
// given.
void CNCIncludeData::Transform(const CTrans& t) {
  t.Transform(m_dX2, m_dY2, FALSE);
  t.Transform(m_dX, m_dY, FALSE);
}

// The holder

void CNCGeomItem::SetData(const CNCData* p) {
  // Clone before releasing: p may be the element held here.
  std::unique_ptr<CNCData> copy = p ? p->Clone() : nullptr;
  // Destroys the element held before, so references obtained from Get end here. With a null p the
  // holder becomes empty and the null element answers.
  m_pData = std::move(copy);
  // Counts even when the new copy equals the old one or both are empty: a moved count means "set
  // again", not "different".
  ++m_nChanges;
}
