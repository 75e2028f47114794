#include "generator/geometry/Trans.h"

#include <cmath>

#include "tuning/Helpers.h"

namespace {

// A zero of either sign rounds to itself on every grid: widths, mostly zero,
// skip the division.
double RoundAxis(double v, int nDec) { return v == 0.0 ? v : RoundToDecimals(v, nDec); }

}  // namespace

void CTrans::Reset() {
  m_dOffX = 0.0;
  m_dOffY = 0.0;
  m_dScale = 1.0;
  m_dScaleX = 1.0;
  m_dScaleY = 1.0;
  m_dAngle = 0.0;
  m_bMirrorX = FALSE;
  m_bMirrorY = FALSE;
  m_nDecX = 6;
  m_nDecY = 6;
  m_bRotateFirst = TRUE;
  m_bLengthUsesX = TRUE;
}

void CTrans::Rotate(double& x, double& y) const {
  // Without a turn cos is exactly 1 and sin the angle itself (either zero),
  // so the same products are formed without the library calls.
  const bool none = m_dAngle == 0.0;
  const double c = none ? 1.0 : std::cos(m_dAngle);
  const double s = none ? m_dAngle : std::sin(m_dAngle);
  const double x0 = x;
  const double y0 = y;
  x = x0 * c - y0 * s;
  y = x0 * s + y0 * c;
}

void CTrans::Mirror(double& x, double& y) const {
  if (m_bMirrorX) x *= -1.0;
  if (m_bMirrorY) y *= -1.0;
}

void CTrans::Translate(double& x, double& y) const {
  x += m_dOffX;
  y += m_dOffY;
}

void CTrans::Scale(double& x, double& y) const {
  x = (x * m_dScale) * m_dScaleX;
  y = (y * m_dScale) * m_dScaleY;
}

void CTrans::Round(double& x, double& y) const {
  x = RoundAxis(x, m_nDecX);
  y = RoundAxis(y, m_nDecY);
}

void CTrans::Transform(double& x, double& y, BOOL bNoRound) const {
  // The steps above on local copies: the caller's doubles are written once.
  double px = x;
  double py = y;
  if (m_bRotateFirst) {
    Rotate(px, py);
    Mirror(px, py);
  } else {
    Mirror(px, py);
    Rotate(px, py);
  }
  Translate(px, py);
  Scale(px, py);
  if (!bNoRound) Round(px, py);
  x = px;
  y = py;
}

void CTrans::ScaleValue(double& v) const { v *= m_dScale; }

void CTrans::ScaleX(double& v, BOOL bNoRound) const {
  v = (v * m_dScale) * m_dScaleX;
  if (!bNoRound) v = RoundAxis(v, m_nDecX);
}

void CTrans::ScaleY(double& v, BOOL bNoRound) const {
  v = (v * m_dScale) * m_dScaleY;
  if (!bNoRound) v = RoundAxis(v, m_nDecY);
}

void CTrans::ScaleLength(double& v, BOOL bNoRound) const {
  if (m_bLengthUsesX)
    ScaleX(v, bNoRound);
  else
    ScaleY(v, bNoRound);
}

void CTrans::MultiplyScale(double factor, BOOL bLengthUsesX) {
  m_dScale *= factor;
  m_bLengthUsesX = bLengthUsesX;
}

void ComposeTurnAndMirrors(double outerAngle, BOOL outerMirrorX, BOOL outerMirrorY, double& angle, BOOL& mirrorX,
                           BOOL& mirrorY) {
  if (outerAngle == 0.0 && !outerMirrorX && !outerMirrorY) return;
  // M_o R_o M_i R_i = M_o M_i R(a_i + s_i a_o), s_i -1 for a single mirror.
  const bool singleInner = (mirrorX != 0) != (mirrorY != 0);
  angle += singleInner ? -outerAngle : outerAngle;
  mirrorX = (outerMirrorX != 0) != (mirrorX != 0) ? TRUE : FALSE;
  mirrorY = (outerMirrorY != 0) != (mirrorY != 0) ? TRUE : FALSE;
}
