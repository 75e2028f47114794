// Rounding without library calls gives what the plain forms give, bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tuning/Helpers.h"

namespace {

// The rounding rule: v / step split by modf, halves away from zero.
double PlainRoundToMultiple(double v, double step) {
  // A zero step is let through first, since the division would otherwise turn finite values into
  // infinity or NaN.
  if (step == 0.0) return v;
  double i = 0.0;
  const double f = std::modf(v / step, &i);
  // modf gives the fraction the sign of the quotient, so each direction needs its own test: -7.5
  // with step 1 splits into -7 and -0.5 and becomes -8. NaN fails both tests and passes through
  // the last line.
  if (f >= 0.5) return (i + 1.0) * step;
  if (f <= -0.5) return (i - 1.0) * step;
  return i * step;
}

// Plain == would take 0.0 and -0.0 as equal and NaN as unequal to itself; here the sign of zero
// counts, while a NaN matches one with any payload.
bool SameBits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

}  // namespace

TEST(RoundingFast, RoundToMultipleEqualsModfForm) {
  const double inf = std::numeric_limits<double>::infinity();
  // 0.49999999999999994 is the double just below 0.5: adding 0.5 and cutting off would give 1,
  // modf gives 0. The last two literals have no exact double and become 2^52 and 2^53.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                1.5,
                                -1.5,
                                2.5,
                                0.49999999999999994,
                                -0.0005,
                                0.0005,
                                1e300,
                                -1e300,
                                inf,
                                -inf,
                                std::nan(""),
                                4503599627370496.5,
                                9007199254740993.0};
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int i = 0; i < 20000; ++i) {
    // The cast comes before the subtraction because the generator's result is unsigned and would
    // wrap; the exponents run from -8 to 15.
    const double v = unit(rng) * std::pow(10.0, static_cast<int>(rng() % 24) - 8);
    values.push_back(v);
    values.push_back(std::round(v * 1000.0) / 1000.0 + 0.0005);  // halves at three decimals
  }
  // With 1e-300 large values overflow the quotient to infinity, and with an infinite step finite
  // values give 0 * inf, a NaN.
  const std::vector<double> steps = {1.0,  0.1,  0.01, 0.001, 0.0001, 1e-5,   1e-6,
                                     1e-9, 0.25, 10.0, 0.0,   -0.5,   1e-300, inf};
  for (double v : values)
    for (double step : steps)
      ASSERT_TRUE(SameBits(RoundToMultiple(v, step), PlainRoundToMultiple(v, step))) << v << " " << step;
}

TEST(RoundingFast, DecimalStepsAreTheQuotients) {
  // For 400 the power overflows to infinity, so the step is 0 and the value must come back
  // unchanged.
  for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 200, 400}) {
    const double step = 1.0 / std::pow(10.0, n);
    for (double v : {0.123456789012345, -7.5, 12345.678901, 0.05, -0.0, 0.0, 1e300, -5e-324})
      ASSERT_TRUE(SameBits(RoundToDecimals(v, n), PlainRoundToMultiple(v, step))) << n << " " << v;
  }
}

TEST(RoundingFast, QuotientsAtTheWholeNumberLimitRoundAsThePlainForm) {
  // The quotient's whole part goes through an integer below 2^52 and is the
  // quotient itself above: both sides of that limit, for every usual step.
  const double inf = std::numeric_limits<double>::infinity();
  for (int n : {0, 1, 2, 3, 4, 5, 6, 9, 16, 17, 4545}) {
    // 4545 is expected to round to whole numbers, as 0 does; the power form would give step 0
    // here.
    const double step = n == 4545 ? 1.0 : 1.0 / std::pow(10.0, n);
    std::vector<double> values = {inf, -inf, std::nan(""), 0.5 * step, -0.5 * step, 1.5 * step};
    for (double limit : {0x1p52, 0x1p53, 0x1p63, 0x1p64}) {
      double v = limit * step;
      // Starts six doubles below the limit, so the twelve values that follow run through the limit
      // to five doubles above it.
      for (int k = 0; k < 6; ++k) v = std::nextafter(v, 0.0);
      for (int k = 0; k < 12; ++k) {
        values.push_back(v);
        values.push_back(-v);
        values.push_back(v + 0.5 * step);
        v = std::nextafter(v, inf);
      }
    }
    for (double v : values)
      ASSERT_TRUE(SameBits(RoundToDecimals(v, n), PlainRoundToMultiple(v, step))) << n << " " << v;
  }
}

TEST(RoundingFast, PointsCoincideIsTheRoundingForm) {
  // The coincidence rule: both offsets round to no step of their tolerance
  // (tolerances below 0.0005 count as 0.0005).
  auto plain = [](double x1, double y1, double x2, double y2, double tolX, double tolY) {
    // The negated test also catches NaN, which a plain less-than would let through.
    if (!(tolX > 0.0005)) tolX = 0.0005;
    if (!(tolY > 0.0005)) tolY = 0.0005;
    // An offset passes only below half its tolerance: with 0.01, 0.004 rounds to 0 and passes,
    // 0.006 rounds to 0.01 and fails.
    return PlainRoundToMultiple(std::fabs(x1 - x2), tolX) < tolX &&
           PlainRoundToMultiple(std::fabs(y1 - y2), tolY) < tolY;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> tols = {0.0, -1.0, 0.0005, 0.001, 0.0001, 0.01, 0.1, 1.0, 1e-9, 1e6, inf, std::nan("")};
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> offsets = {0.0, -0.0, inf, -inf, std::nan("")};
  for (double tol : {0.0005, 0.001, 0.01, 0.1, 1.0, 1e6})
    for (double k : {0.25, 0.5, 1.0})
      for (double d : {k * tol, std::nextafter(k * tol, 0.0), std::nextafter(k * tol, 2.0 * tol)}) offsets.push_back(d);
  for (int i = 0; i < 4000; ++i) offsets.push_back(unit(rng) * std::pow(10.0, static_cast<int>(rng() % 12) - 6));
  // The fixed second offsets fall on both sides of half the small tolerances: 0.4e-3 is one step
  // at 0.0005 but none at 0.001.
  for (double tol : tols)
    for (double dx : offsets)
      for (double dy : {0.0, 0.0002, 0.4e-3, 0.7e-3, 2.0}) {
        const double x = 12.5, y = -3.25;
        ASSERT_EQ(PointsCoincide(x, y, x + dx, y + dy, tol, tol) != FALSE, plain(x, y, x + dx, y + dy, tol, tol))
            << dx << " " << dy << " " << tol;
        // Swapped axes, a negative offset and unequal tolerances show a mix-up of tolX and tolY.
        ASSERT_EQ(PointsCoincide(x, y, x + dy, y - dx, 0.001, tol) != FALSE, plain(x, y, x + dy, y - dx, 0.001, tol))
            << dx << " " << dy << " " << tol;
      }
}
