// The rounding-consistent arc transform and the plane helpers of the element
// transforms. Pure functions: no hidden state, small value results.
//
// Ratio frame: when the two machine axes have different scale factors,
// distances and angles are compared in a frame in which both axes have the
// units of the length axis: a machine point (x, y) is (x * kx, y * ky) there.
#pragma once

#include "generator/geometry/Trans.h"

struct ArcPt {
  double x = 0.0;
  double y = 0.0;
};

// Axis ratios of a transform and the resolution of its length axis.
struct AxisRatios {
  double kx = 1.0;
  double ky = 1.0;
  double res = 0.0;
};

// An arc as the transforms see it: machine or drawing coordinates, signed
// radius (> 0 clockwise).
struct ArcGeometry {
  ArcPt start;
  ArcPt end;
  ArcPt centre;
  double radius = 0.0;
  double cutWidth = 0.0;
  double bridgeWidth = 0.0;
};

// The transformed arc with what the transform leaves for the words.
struct ArcTransformResult {
  ArcGeometry arc;
  ArcPt outEnd;  // the last position after the arc is written
  AxisRatios ratios;
};

// A zero axis scale would collapse an arc: the arc transforms then leave it
// as it is.
bool HasScale(const CTrans& t);

// 1.0 for 4545 and for every negative count (read as unsigned), else 10^-n.
double ArcResolution(int nDec);

AxisRatios CalcAxisRatios(const CTrans& t);

// |Distance(p1, c) - Distance(p2, c)|.
double ArcRadiusMismatch(double x1, double y1, double x2, double y2, double xc, double yc);

// Distance from c to the chord p1 p2 of an arc about c; 0.0 when the mean
// radius is below 0.0005 or the chord is longer than the diameter.
double ArcApothem(double x1, double y1, double x2, double y2, double xc, double yc);

// The better of two rounded centre candidates for the arc start..end (machine
// coordinates; compared in the ratio frame of kx, ky). h is the apothem of the
// exact arc, res the ratio-frame resolution. Returns the new best.
ArcPt PickArcCenCandidate(double res, double h, double kx, double ky, ArcPt start, ArcPt end, ArcPt cand, ArcPt best);

// PickArcCenCandidate over several candidates in turn, starting from first:
// the same choices, with the measures of the best so far kept instead of
// worked out again for every candidate.
class ArcCenPicker {
 public:
  ArcCenPicker(double res, double h, double kx, double ky, ArcPt start, ArcPt end, ArcPt first);
  void Offer(ArcPt cand);
  ArcPt Best() const { return m_best; }
  // Length of the chord start..end in the ratio frame.
  double Chord() const { return m_chord; }

 private:
  // Distances of a candidate from the start and from the end.
  struct Reach {
    double ds, de;
  };
  Reach ReachOf(ArcPt p) const;
  double ApothemDeviation(Reach r) const;

  double m_res, m_h, m_kx, m_ky;
  ArcPt m_s, m_e;  // in the ratio frame
  double m_chord;
  ArcPt m_best;
  Reach m_bestReach;
  double m_bestDeviation = 0.0;
  bool m_bestDeviationKnown = false;
};

// The transform of an arc of up to 270.0005 degrees: the rounded centre is
// re-placed so that both rounded end points are as nearly as the resolution
// allows at the same distance from it, on the side of the chord where the
// exact centre lies, and the radius is at least half the chord.
ArcTransformResult TransformSmallArc(const ArcGeometry& a, const CTrans& t);

// The transform of a larger arc: the centre is placed one radius from the
// rounded start towards the exact centre, the end moved onto that circle
// towards the exact end; the output end point is the plainly rounded end.
ArcTransformResult TransformLargeArc(const ArcGeometry& a, const CTrans& t);

// Direction of travel at p on an arc about c, in (-pi, pi] radians.
double ArcTravelAngle(ArcPt p, ArcPt c, bool clockwise);

// Swept angle in radians: 0 when start, end and centre coincide, 2 pi when
// only start and end coincide.
double ArcSweep(ArcPt start, ArcPt end, ArcPt centre, bool clockwise);

// TRUE only when start and end are apart and ArcSweep is below three
// quarters of a turn by a wide margin (over 0.05 degrees), decided from the
// signs of the cross and dot products of the radii, without arc tangents;
// FALSE decides nothing.
bool ArcSweepClearlySmall(ArcPt start, ArcPt end, ArcPt centre, bool clockwise);
