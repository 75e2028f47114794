// The output transform: drawing coordinates (mm, radians) to machine
// coordinates in output units, rounded to each axis' decimals.
#pragma once

#include "platform/Types.h"

class CTrans {
 public:
  CTrans() { Reset(); }
  virtual ~CTrans() = default;
  CTrans(const CTrans&) = default;
  CTrans& operator=(const CTrans&) = default;

  void Reset();
  void CopyFrom(const CTrans& t) { *this = t; }

  // The steps of the point transform, each in place.
  void Rotate(double& x, double& y) const;
  void Mirror(double& x, double& y) const;
  void Translate(double& x, double& y) const;
  void Scale(double& x, double& y) const;
  void Round(double& x, double& y) const;

  // Rotate and mirror (in the order m_bRotateFirst asks), translate, scale,
  // then round unless bNoRound.
  void Transform(double& x, double& y, BOOL bNoRound = FALSE) const;

  // Single values: ScaleValue applies only the overall scale and never rounds;
  // the axis forms apply the axis factor too and round to that axis.
  void ScaleValue(double& v) const;
  void ScaleX(double& v, BOOL bNoRound = FALSE) const;
  void ScaleY(double& v, BOOL bNoRound = FALSE) const;
  // A length (cut width, radius, ...) goes with the axis that carries lengths.
  void ScaleLength(double& v, BOOL bNoRound = FALSE) const;

  void MultiplyScale(double factor, BOOL bLengthUsesX);

  // Decimals of the length axis.
  int GetLengthNDec() const { return m_bLengthUsesX ? m_nDecX : m_nDecY; }

  double m_dOffX;
  double m_dOffY;
  double m_dScale;
  double m_dScaleX;
  double m_dScaleY;
  double m_dAngle;
  BOOL m_bMirrorX;
  BOOL m_bMirrorY;
  int m_nDecX;  // 4545: whole numbers; negative: no rounding
  int m_nDecY;
  BOOL m_bRotateFirst;
  BOOL m_bLengthUsesX;
};

// The turn and mirrors of a placement (rotate first, then mirror) made
// inside a frame that is itself turned by outerAngle and mirrored by
// outerMirrorX / outerMirrorY: on return angle and the mirrors place the
// inner frame's points in the outer frame's parent directly. Mirrors add up
// (a mirror twice is none); a single inner mirror turns the outer rotation
// the other way, since a mirror reverses the sense of turning. An outer
// frame without turn or mirror leaves the values exactly as they are.
void ComposeTurnAndMirrors(double outerAngle, BOOL outerMirrorX, BOOL outerMirrorY, double& angle, BOOL& mirrorX,
                           BOOL& mirrorY);

// Whether t places nothing: no translation, turn or mirror (scales and
// decimals aside).
inline bool IsUnplaced(const CTrans& t) {
  return t.m_dOffX == 0.0 && t.m_dOffY == 0.0 && t.m_dAngle == 0.0 && !t.m_bMirrorX && !t.m_bMirrorY;
}
