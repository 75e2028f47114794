/*
 * Checks the transform that carries drawing points and single lengths to output values. A point is
 * rotated and mirrored, moved, scaled and at last rounded for its axis, while single values skip
 * the rotation and the move. The tests set the public fields directly and compare results, down to
 * the bits where the sign of a zero matters.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "generator/geometry/Trans.h"
#include "tuning/Helpers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Pt {
  double x, y;
};

// Transform changes its arguments in place; working on copies leaves the caller's values usable
// for a second call.
Pt Apply(const CTrans& t, double x, double y, BOOL noRound = FALSE) {
  t.Transform(x, y, noRound);
  return {x, y};
}

}  // namespace

TEST(Trans, ResetValues) {
  CTrans t;
  t.m_dOffX = 3;
  t.m_dAngle = 1;
  t.m_nDecX = 2;
  t.m_bLengthUsesX = FALSE;
  t.Reset();
  EXPECT_EQ(t.m_dOffX, 0.0);
  EXPECT_EQ(t.m_dOffY, 0.0);
  EXPECT_EQ(t.m_dScale, 1.0);
  EXPECT_EQ(t.m_dScaleX, 1.0);
  EXPECT_EQ(t.m_dScaleY, 1.0);
  EXPECT_EQ(t.m_dAngle, 0.0);
  EXPECT_EQ(t.m_bMirrorX, 0);
  EXPECT_EQ(t.m_bMirrorY, 0);
  EXPECT_EQ(t.m_nDecX, 6);
  EXPECT_EQ(t.m_nDecY, 6);
  EXPECT_EQ(t.m_bRotateFirst, 1);
  EXPECT_EQ(t.m_bLengthUsesX, 1);
}

TEST(Trans, ResetTransformOnlyRoundsToSixDecimals) {
  CTrans t;
  Pt p = Apply(t, 1.23456789, -9.87654321);
  EXPECT_DOUBLE_EQ(p.x, 1.234568);
  EXPECT_DOUBLE_EQ(p.y, -9.876543);
  p = Apply(t, 1.23456789, -9.87654321, TRUE);
  EXPECT_EQ(p.x, 1.23456789);
  EXPECT_EQ(p.y, -9.87654321);
}

TEST(Trans, RotatesBeforeMirroring) {
  CTrans t;
  t.m_dAngle = kPi / 2;
  t.m_bMirrorX = TRUE;
  Pt p = Apply(t, 1, 0);  // rotated to (0, 1), then X negated
  EXPECT_NEAR(p.x, 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(p.y, 1.0);

  t.m_bRotateFirst = FALSE;  // mirrored to (-1, 0), then rotated
  p = Apply(t, 1, 0);
  EXPECT_NEAR(p.x, 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(p.y, -1.0);
}

TEST(Trans, PointTransformOrder) {
  // Rotation and mirror about the drawing origin, then the translation (in
  // drawing units), then the scales, then the rounding.
  CTrans t;
  t.m_dAngle = kPi;
  t.m_bMirrorY = TRUE;
  t.m_dOffX = 10;
  t.m_dOffY = 20;
  t.m_dScale = 0.5;
  t.m_dScaleX = 2.0;
  t.m_dScaleY = 4.0;
  t.m_nDecX = 1;
  t.m_nDecY = 3;
  // (1, 2) -> rotated (-1, -2) -> mirrored (-1, 2) -> (9, 22) -> (9, 44)
  Pt p = Apply(t, 1, 2);
  // The overall scale and the axis factor multiply: 9 * 0.5 * 2 = 9 and 22 * 0.5 * 4 = 44. Scaling
  // before the move would give other values.
  EXPECT_DOUBLE_EQ(p.x, 9.0);
  EXPECT_DOUBLE_EQ(p.y, 44.0);
}

TEST(Trans, IntegerAndNoRounding) {
  // 4545 rounds to a whole number and -1 leaves the value alone. Halves go away from zero, and
  // 2.675 must give 2.68 although its binary value lies slightly below. The last row does not
  // check the sign, because the comparison takes 0.0 and -0.0 as equal.
  struct Case {
    int nDec;
    double in, out;
  } cases[] = {
      {4545, 2.5, 3.0}, {4545, -2.5, -3.0}, {4545, 2.4, 2.0},   {-1, 2.123456789, 2.123456789},
      {0, 2.5, 3.0},    {2, 2.675, 2.68},   {3, -0.0004, -0.0},
  };
  for (const Case& c : cases) {
    CTrans t;
    t.m_nDecX = c.nDec;
    Pt p = Apply(t, c.in, 0);
    EXPECT_DOUBLE_EQ(p.x, c.out) << c.nDec << " " << c.in;
  }
}

TEST(Trans, TranslationIsScaled) {
  CTrans t;
  t.m_dOffX = 10;
  // The offset is in drawing units, so it shrinks as well: 10 / 25.4 = 0.3937007..., rounded to
  // six decimals.
  t.MultiplyScale(1 / 25.4, TRUE);
  Pt p = Apply(t, 0, 0);
  EXPECT_DOUBLE_EQ(p.x, 0.393701);
  EXPECT_EQ(p.y, 0.0);
}

TEST(Trans, SingleValues) {
  CTrans t;
  t.m_dScale = 2.0;
  t.m_dScaleX = 3.0;
  t.m_dScaleY = 5.0;
  t.m_nDecX = 1;
  t.m_nDecY = 2;

  double v = 1.23456;
  t.ScaleValue(v);  // overall scale only, never rounded
  EXPECT_DOUBLE_EQ(v, 2.46912);

  v = 1.23456;
  // 1.23456 * 2 * 3 = 7.40736 becomes 7.4 with one decimal; TRUE skips that rounding. On Y,
  // 1.23456 * 2 * 5 = 12.3456 becomes 12.35.
  t.ScaleX(v, FALSE);
  EXPECT_DOUBLE_EQ(v, 7.4);
  v = 1.23456;
  t.ScaleX(v, TRUE);
  EXPECT_DOUBLE_EQ(v, 1.23456 * 2 * 3);
  v = 1.23456;
  t.ScaleY(v, FALSE);
  EXPECT_DOUBLE_EQ(v, 12.35);

  v = 1.23456;
  t.ScaleLength(v, FALSE);
  EXPECT_DOUBLE_EQ(v, 7.4);
  // Length axis 2: its factor and its decimals, for any length.
  t.m_bLengthUsesX = FALSE;
  v = 1.23456;
  t.ScaleLength(v, FALSE);
  EXPECT_DOUBLE_EQ(v, 12.35);
  EXPECT_EQ(t.GetLengthNDec(), 2);
}

TEST(Trans, MultiplyScaleAndCopy) {
  CTrans t;
  t.m_dScale = 2.0;
  t.MultiplyScale(1 / 25.4, FALSE);
  EXPECT_DOUBLE_EQ(t.m_dScale, 2.0 / 25.4);
  EXPECT_EQ(t.m_bLengthUsesX, 0);

  t.m_dOffX = 1;
  t.m_dOffY = 2;
  t.m_dScaleX = 3;
  t.m_dScaleY = 4;
  t.m_dAngle = 5;
  t.m_bMirrorX = 1;
  t.m_bMirrorY = 1;
  t.m_nDecX = 4545;
  t.m_nDecY = -1;
  t.m_bRotateFirst = 0;
  // Every field of the source now differs from its reset value, so a field left out of the copy
  // would show.
  CTrans c;
  c.CopyFrom(t);
  EXPECT_EQ(c.m_dOffX, 1);
  EXPECT_EQ(c.m_dOffY, 2);
  EXPECT_EQ(c.m_dScale, t.m_dScale);
  EXPECT_EQ(c.m_dScaleX, 3);
  EXPECT_EQ(c.m_dScaleY, 4);
  EXPECT_EQ(c.m_dAngle, 5);
  EXPECT_EQ(c.m_bMirrorX, 1);
  EXPECT_EQ(c.m_bMirrorY, 1);
  EXPECT_EQ(c.m_nDecX, 4545);
  EXPECT_EQ(c.m_nDecY, -1);
  EXPECT_EQ(c.m_bRotateFirst, 0);
  EXPECT_EQ(c.m_bLengthUsesX, 0);
}

TEST(Trans, DegenerateValuesDoNotFail) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int nDec : {0, 3, 4545, -1}) {
    CTrans t;
    t.m_nDecX = nDec;
    t.m_nDecY = nDec;
    t.m_dAngle = 0.3;
    // Only the return of the calls is tested here. The angle of 0.3 mixes x into both coordinates,
    // so each extreme value reaches the rounding of both axes.
    for (double v : {inf, -inf, nan, 1e300, -1e300}) {
      Pt p = Apply(t, v, 1.0);
      (void)p;
      double l = v;
      t.ScaleLength(l, FALSE);
    }
  }
  CTrans t;
  t.m_dAngle = nan;
  Pt p = Apply(t, 1, 1);
  EXPECT_TRUE(std::isnan(p.x));
}

// Zeros are left as they are instead of rounded: every grid and both signs
// give what rounding gives, and the other values are rounded as before.
TEST(Trans, ZerosRoundAsRounded) {
  // Compares bit patterns, since == would take 0.0 and -0.0 as equal.
  auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  std::vector<int> decimals = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 4545};
  // Runs past 308, where a power of ten no longer fits a double.
  for (int n = -40; n <= 400; ++n) decimals.push_back(n);
  for (const int n : decimals) {
    CTrans t;
    t.m_nDecX = n;
    t.m_nDecY = n;
    for (const double v : {0.0, -0.0, 1e-300, -2.5e-7, 0.0015, -123.4565, 1e300}) {
      double x = v, y = v;
      t.Round(x, y);
      ASSERT_EQ(bits(x), bits(RoundToDecimals(v, n))) << n << " " << v;
      ASSERT_EQ(bits(y), bits(RoundToDecimals(v, n))) << n << " " << v;
      double sx = v, sy = v, len = v;
      // All scales are still 1 here, so each call must give exactly what plain rounding gives.
      t.ScaleX(sx);
      t.ScaleY(sy);
      t.ScaleLength(len);
      ASSERT_EQ(bits(sx), bits(RoundToDecimals(v, n))) << n << " " << v;
      ASSERT_EQ(bits(sy), bits(RoundToDecimals(v, n))) << n << " " << v;
      ASSERT_EQ(bits(len), bits(RoundToDecimals(v, n))) << n << " " << v;
    }
    // A negative scale turns a zero's sign before it is rounded.
    t.m_dScale = -2.0;
    for (const double v : {0.0, -0.0}) {
      double sx = v;
      t.ScaleX(sx);
      // The product repeats the order of ScaleX, overall scale and then axis factor: 0.0 becomes
      // -0.0, and a zero kept from before the scaling would have the wrong sign.
      ASSERT_EQ(bits(sx), bits(RoundToDecimals((v * -2.0) * 1.0, n))) << n << " " << v;
    }
  }
}
