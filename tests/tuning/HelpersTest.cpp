/*
 * Checks a set of number, angle, geometry and word-splitting helpers against fixed expected
 * results, mostly with tables of cases that a loop runs through. The rounding helpers and the
 * formatter are tested as a pair: the formatter does not round halves up itself, so a caller that
 * wants 2.675 shown as 2.68 has to round first and format second. One test compares the formatter
 * with printf over random values, and others cover infinities, NaN and a locale with a decimal
 * comma. The tests share no fixture, but the count of non-finite numbers outlives a call, so it is
 * compared with a value read beforehand.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "TestUtil.h"
#include "tuning/Helpers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct RoundCase {
  double v;
  int nDec;
  double expected;
};

TEST(TuningHelpers, RoundToDecimalsHalvesAwayFromZero) {
  // A count of 4545 rounds to a whole number just as 0 does, and a negative count returns the
  // value unchanged. 2.675 * 100 is exactly 267.5 in double arithmetic and goes up to 2.68, while
  // 1.005 * 100 is 100.49999999999999 and goes down to 1.0.
  const RoundCase cases[] = {
      {2.5, 0, 3.0},       {-2.5, 0, -3.0},        {2.675, 2, 2.68}, {1.005, 2, 1.0},
      {2.4, 0, 2.0},       {-2.4, 0, -2.0},        {2.9, 4545, 3.0}, {-2.5, 4545, -3.0},
      {1.23456, 3, 1.235}, {123.456, -1, 123.456}, {7.77, -5, 7.77},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundToDecimals(c.v, c.nDec), c.expected) << c.v << " " << c.nDec;
  // A step of zero returns the value as it is, so no division by zero can turn it into NaN.
  EXPECT_EQ(RoundToMultiple(5.0, 0.0), 5.0);
  EXPECT_TRUE(std::signbit(RoundToDecimals(-0.001, 2)));  // -0.0, printed as 0
  EXPECT_EQ(FormatNumber(RoundToDecimals(-0.001, 2), 2, FALSE, FALSE), "0.00");
}

TEST(TuningHelpers, ScaleAndRoundAndTruncation) {
  EXPECT_DOUBLE_EQ(ScaleAndRound(1.0, 25.4, 2), 25.4);
  // Here a negative count rounds to tens, 126 to 130 and 124 to 120, whereas RoundToDecimals
  // leaves the value alone for such a count.
  EXPECT_DOUBLE_EQ(ScaleAndRound(126.0, 1.0, -1), 130.0);
  EXPECT_DOUBLE_EQ(ScaleAndRound(124.0, 1.0, -1), 120.0);
  EXPECT_DOUBLE_EQ(ScaleAndRound(2.5, 1.0, 4545), 3.0);
  // The scale is applied before the rounding: 0.125 * 2 = 0.25, and the half goes up to 0.3.
  // Rounding first would give 0.1 * 2 = 0.2.
  EXPECT_DOUBLE_EQ(ScaleAndRound(0.125, 2.0, 1), 0.3);

  // The result lies strictly above the input, so an exact multiple still moves on a step. The
  // results fit truncation toward zero plus one step: -1.5 becomes -1, then 0.
  EXPECT_DOUBLE_EQ(NextMultipleUp(2.0, 1.0), 3.0);
  EXPECT_DOUBLE_EQ(NextMultipleUp(-1.5, 1.0), 0.0);
  EXPECT_DOUBLE_EQ(NextMultipleUp(2.3, 0.0), 2.3);
  EXPECT_DOUBLE_EQ(TruncToMultiple(2.7, 1.0), 2.0);
  EXPECT_DOUBLE_EQ(TruncToMultiple(-2.7, 1.0), -2.0);
  EXPECT_DOUBLE_EQ(TruncToMultiple(2.7, 0.0), 2.7);
  EXPECT_DOUBLE_EQ(NextUpToDecimals(1.23, 1), 1.3);
  EXPECT_DOUBLE_EQ(NextUpToDecimals(1.23, -1), 1.23);
  // With 4545 the step is 1, so 1.2 goes up to 2.0; a negative count, as in the case before,
  // returns the input.
  EXPECT_DOUBLE_EQ(NextUpToDecimals(1.2, 4545), 2.0);
  EXPECT_DOUBLE_EQ(TruncToDecimals(1.29, 1), 1.2);
  EXPECT_DOUBLE_EQ(TruncToDecimals(1.29, -3), 1.29);
  EXPECT_DOUBLE_EQ(TruncToDecimals(-1.9, 4545), -1.0);
  // Huge quotients stay finite instead of overflowing an integer.
  EXPECT_DOUBLE_EQ(TruncToMultiple(1e300, 1.0), 1e300);

  EXPECT_DOUBLE_EQ(ResolutionFromNDec(3), 0.001);
  EXPECT_DOUBLE_EQ(ResolutionFromNDec(0), 1.0);
  // Both large counts give 1.0. Computing 10 to the power of -5000 would underflow to zero, which
  // is no use as a step.
  EXPECT_DOUBLE_EQ(ResolutionFromNDec(4545), 1.0);
  EXPECT_DOUBLE_EQ(ResolutionFromNDec(5000), 1.0);
}

// One call of the formatter. trimZeros drops zeros after the point only, and trimPoint drops a
// point that has no digits left behind it: 100.00 becomes "100." with the first flag, "100" with
// both, and stays "100.00" with trimPoint alone.
struct FormatCase {
  double v;
  int nDec;
  BOOL trimZeros;
  BOOL trimPoint;
  const char* expected;
};

TEST(TuningHelpers, FormatNumberTable) {
  // The count selects the form. 4545 gives a truncated whole number without a point, 0 the same
  // with a point, so 12.9 becomes "12.", and the cases outside the supported range, such as 7 and
  // -1, fall back to six decimals. A negative zero loses its sign.
  const FormatCase cases[] = {
      {-0.0, 3, FALSE, FALSE, "0.000"},
      {0.0, 3, FALSE, FALSE, "0.000"},
      {2.9, 4545, FALSE, FALSE, "2"},
      {-2.9, 4545, FALSE, FALSE, "-2"},
      {100.0, 4545, TRUE, TRUE, "100"},
      {1.5, 7, FALSE, FALSE, "1.500000"},
      {1.5, -1, FALSE, FALSE, "1.500000"},
      {1.5, 6, TRUE, FALSE, "1.5"},
      {0.0, 2, TRUE, TRUE, "0"},
      {0.0, 0, TRUE, FALSE, "0."},
      {0.0, 0, FALSE, TRUE, "0"},
      {12.0, 0, FALSE, FALSE, "12."},
      {12.9, 0, FALSE, FALSE, "12."},
      {-12.9, 0, FALSE, FALSE, "-12."},
      {12.0, 0, FALSE, TRUE, "12"},
      {100.0, 2, FALSE, FALSE, "100.00"},
      {100.0, 2, TRUE, FALSE, "100."},
      {100.0, 2, TRUE, TRUE, "100"},
      {100.0, 2, FALSE, TRUE, "100.00"},
      {2.68, 2, FALSE, FALSE, "2.68"},
      {2.675, 2, FALSE, FALSE, "2.67"},  // unrounded: the caller rounds first
      {1.25, 1, FALSE, FALSE, "1.2"},
      {-3.14159, 5, FALSE, FALSE, "-3.14159"},
      {1.10, 4, TRUE, TRUE, "1.1"},
      {123456.5, 1, FALSE, FALSE, "123456.5"},
      {5.0, 3, TRUE, TRUE, "5"},
      {0.5, 3, TRUE, TRUE, "0.5"},
      // Exact binary ties round as printf does (to even).
      {0.125, 2, FALSE, FALSE, "0.12"},
      {0.375, 2, FALSE, FALSE, "0.38"},
      {0.0625, 3, FALSE, FALSE, "0.062"},
      {1.03125, 4, FALSE, FALSE, "1.0312"},
      {0.015625, 5, FALSE, FALSE, "0.01562"},
      {1e22, 2, FALSE, FALSE, "10000000000000000000000.00"},
      {5e-324, 5, FALSE, FALSE, "0.00000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.v, c.nDec, c.trimZeros, c.trimPoint), c.expected)
        << c.v << " nDec " << c.nDec << " " << c.trimZeros << c.trimPoint;
    // The three entry points must give the same text. The "X" already in the string shows that
    // AppendFormattedNumber adds to its target and does not replace it.
    EXPECT_EQ(FormatNumberEx(c.v, c.nDec, c.trimZeros, c.trimPoint), c.expected);
    CString out("X");
    AppendFormattedNumber(out, c.v, c.nDec, c.trimZeros, c.trimPoint);
    EXPECT_EQ(out, CString("X") + c.expected);
  }
  EXPECT_EQ(FormatNumber(RoundToDecimals(2.675, 2), 2, FALSE, FALSE), "2.68");
}

TEST(TuningHelpers, FormatNumberMatchesPrintfExactly) {
  // The fixed seed makes a failure repeatable. Magnitudes run from 1e-8 to 1e8 and odd rounds are
  // negative, so tiny negative values occur too; these must keep the sign that printf gives them,
  // as in "-0.0", unlike an exact negative zero.
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> mag(-8.0, 8.0);
  const char* fmts[] = {"%.1f", "%.2f", "%.3f", "%.4f", "%.5f"};
  for (int k = 0; k < 20000; ++k) {
    double v = std::pow(10.0, mag(rng)) * ((k & 1) ? -1.0 : 1.0);
    // Adding 0.0005 to a value with three decimals puts it next to a tie for "%.3f", where a
    // shortcut that scales and rounds would most easily pick the wrong digit.
    if (k % 7 == 0) v = std::round(v * 1000.0) / 1000.0 + 0.0005;  // near ties
    for (int d = 1; d <= 5; ++d) {
      char ref[64];
      std::snprintf(ref, sizeof ref, fmts[d - 1], v);
      ASSERT_EQ(FormatNumber(v, d, FALSE, FALSE), ref) << v;
    }
    char ref6[400];
    std::snprintf(ref6, sizeof ref6, "%f", v);
    // A count of 9 is outside the supported range, so the reference is plain "%f" with six
    // decimals.
    ASSERT_EQ(FormatNumber(v, 9, FALSE, FALSE), ref6);
  }
}

TEST(TuningHelpers, FormatNumberExtremeValuesDoNotMisbehave) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The whole-number forms are limited to the range of int, so a huge value stops at INT_MAX or
  // INT_MIN; the forms with decimals write all digits.
  EXPECT_EQ(FormatNumber(1e300, 4545, FALSE, FALSE), IntToString(INT_MAX));
  EXPECT_EQ(FormatNumber(-1e300, 0, FALSE, FALSE), IntToString(INT_MIN) + ".");
  // No number that is not finite is written: a zero of the form stands in
  // for it, and it is counted for the generation to refuse its job.
  const unsigned long long before = NonFiniteNumbersFormatted();
  EXPECT_EQ(FormatNumber(nan, 4545, FALSE, FALSE), "0");
  EXPECT_EQ(FormatNumber(inf, 3, FALSE, FALSE), "0.000");
  EXPECT_EQ(FormatNumber(-inf, 3, TRUE, TRUE), "0");
  EXPECT_EQ(FormatNumber(-nan, 0, FALSE, FALSE), "0.");
  // Four calls above had a NaN or an infinity. The difference is checked because other tests in
  // the same process may already have raised the count.
  EXPECT_EQ(NonFiniteNumbersFormatted(), before + 4);
  EXPECT_EQ(FormatNumber(-1e300, 3, FALSE, FALSE).Left(2), "-1");
  EXPECT_EQ(NonFiniteNumbersFormatted(), before + 4);
  CString big = FormatNumber(std::numeric_limits<double>::max(), 8, FALSE, FALSE);
  // The largest double has 309 digits before the point; the point and six decimals add 7. In the
  // trimmed negative case only the sign and the 309 digits remain, which makes 310.
  EXPECT_EQ(big.GetLength(), 309 + 7);
  EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::max(), 8, TRUE, TRUE).GetLength(), 310);
}

TEST(TuningHelpers, NumbersIgnoreTheProcessLocale) {
  qmrtest::ScopedCommaLocale loc;
  if (!loc.Active()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  EXPECT_EQ(FormatNumber(1.5, 3, FALSE, FALSE), "1.500");
  EXPECT_EQ(FormatNumber(1.5, 9, FALSE, FALSE), "1.500000");
  double v = 0.0;
  EXPECT_EQ(StringToDouble("1.25", &v), TRUE);
  EXPECT_EQ(v, 1.25);
  EXPECT_EQ(IntToString(-42), "-42");
}

TEST(TuningHelpers, IntAndDoubleText) {
  EXPECT_EQ(IntToString(0), "0");
  EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
  double v = 9.0;
  // Leading blanks are skipped and reading stops at the first character that does not fit, so
  // "-2.5e1" is read and "xyz" ignored.
  EXPECT_EQ(StringToDouble("  -2.5e1xyz", &v), TRUE);
  EXPECT_EQ(v, -25.0);
  // TRUE does not mean that a number was found: text without one also returns TRUE and sets the
  // value to 0.
  EXPECT_EQ(StringToDouble("abc", &v), TRUE);
  EXPECT_EQ(v, 0.0);
}

TEST(TuningHelpers, AngleAndDistance) {
  // The direction from the first point to the second, in radians. Straight along +x gives a full
  // turn and not 0, and two equal points give a quarter turn.
  EXPECT_DOUBLE_EQ(Angle(0, 0, 1, 0), 2 * kPi);
  EXPECT_DOUBLE_EQ(Angle(0, 0, 0, 0), kPi / 2);
  EXPECT_DOUBLE_EQ(Angle(0, 0, -1, 0), kPi);
  EXPECT_DOUBLE_EQ(Angle(0, 0, 0, -1), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(Angle(0, 0, 0, 1), kPi / 2);
  EXPECT_DOUBLE_EQ(Angle(0, 0, 1, 1), kPi / 4);
  EXPECT_DOUBLE_EQ(Angle(0, 0, -1, -1), 5 * kPi / 4);
  EXPECT_DOUBLE_EQ(Angle(1, 1, 2, 0), 2 * kPi - kPi / 4);
  // Just below 0.0001 wraps, just above stays.
  EXPECT_NEAR(Angle(0, 0, 1, 0.00005), 2 * kPi + 0.00005, 1e-9);
  EXPECT_NEAR(Angle(0, 0, 1, 0.0002), 0.0002, 1e-9);
  EXPECT_DOUBLE_EQ(Distance(1, 1, 4, 5), 5.0);
  EXPECT_DOUBLE_EQ(CrossProduct(1, 2, 3, 4), -2.0);
}

TEST(TuningHelpers, NormalizeAngles) {
  // TRUE means degrees and FALSE radians. The range includes 0 and excludes the full period, so
  // 360 becomes 0.
  EXPECT_DOUBLE_EQ(NormalizeAngle0ToPeriod(370, TRUE), 10);
  EXPECT_DOUBLE_EQ(NormalizeAngle0ToPeriod(-10, TRUE), 350);
  EXPECT_DOUBLE_EQ(NormalizeAngle0ToPeriod(360, TRUE), 0);
  EXPECT_DOUBLE_EQ(NormalizeAngle0ToPeriod(-720, TRUE), 0);
  EXPECT_DOUBLE_EQ(NormalizeAngle0ToPeriod(-kPi / 2, FALSE), 3 * kPi / 2);
  // This range excludes -180 and includes 180, so both ends of the half turn come out as 180.
  EXPECT_DOUBLE_EQ(NormalizeAngleHalfPeriod(-180, TRUE), 180);
  EXPECT_DOUBLE_EQ(NormalizeAngleHalfPeriod(180, TRUE), 180);
  EXPECT_DOUBLE_EQ(NormalizeAngleHalfPeriod(190, TRUE), -170);
  EXPECT_DOUBLE_EQ(NormalizeAngleHalfPeriod(-190, TRUE), 170);
  EXPECT_DOUBLE_EQ(NormalizeAngleHalfPeriod(540, TRUE), 180);
  EXPECT_DOUBLE_EQ(NormalizeAngleHalfPeriod(3 * kPi / 2, FALSE), -kPi / 2);
  // Removing 360 step by step would take trillions of rounds here. Only the range of the result is
  // checked.
  double r = NormalizeAngle0ToPeriod(1e15, TRUE);
  EXPECT_GE(r, 0.0);
  EXPECT_LT(r, 360.0);
}

TEST(TuningHelpers, SideOfLineAndPerpendicular) {
  EXPECT_EQ(SideOfLine(0, 0, 0, 0, 5, -5), 1.0);        // degenerate line
  EXPECT_EQ(SideOfLine(0, 0, 10, 0, 5, 1), 1.0);        // left
  EXPECT_EQ(SideOfLine(0, 0, 10, 0, 5, -1), -1.0);      // right
  EXPECT_EQ(SideOfLine(0, 0, 10, 0, 5, -0.0004), 1.0);  // on the line within tolerance
  EXPECT_EQ(SideOfLine(0, 0, 10, 0, 5, -0.0006), -1.0);
  EXPECT_EQ(SideOfLine(0, 0, 0, 10, -1, 5), 1.0);
  EXPECT_EQ(SideOfLine(0, 0, 0, 10, 1, 5), -1.0);

  // The line's own angle is 2 pi, and a quarter turn is added for a point on the left or
  // subtracted for one on the right. The sum is not normalized, so it may exceed 2 pi.
  EXPECT_DOUBLE_EQ(PerpendicularAngle(0, 0, 10, 0, 99, 5, 1), 2 * kPi + kPi / 2);
  EXPECT_DOUBLE_EQ(PerpendicularAngle(0, 0, 10, 0, 99, 5, -1), 2 * kPi - kPi / 2);
  // Both rules for a degenerate line meet here: Angle gives pi / 2 for equal points, SideOfLine
  // gives 1, and the sum is pi.
  EXPECT_DOUBLE_EQ(PerpendicularAngle(0, 0, 0, 0, 99, -1, 0), kPi);
}

TEST(TuningHelpers, PointsCoincide) {
  // Points match when each axis differs by less than half its tolerance: with 0.001 the limit is
  // 0.0005, itself excluded. A tolerance raised to 0.0005 leaves a limit of 0.00025, so 0.0002
  // passes and 0.0003 fails.
  EXPECT_TRUE(PointsCoincide(0, 0, 0.00049, 0, 0.001, 0.001));
  EXPECT_FALSE(PointsCoincide(0, 0, 0.0005, 0, 0.001, 0.001));
  EXPECT_FALSE(PointsCoincide(0, 0, 0, 0.0005, 0.001, 0.001));
  EXPECT_TRUE(PointsCoincide(1, 1, 1.0002, 0.9998, 0, 0));  // raised to 0.0005
  EXPECT_FALSE(PointsCoincide(1, 1, 1.0003, 1, 0, 0));
  EXPECT_TRUE(PointsCoincide(5, 5, 5.4, 5, 1.0, 0));
  EXPECT_TRUE(PointsCoincide(0, 0, 0.0002, 0, std::nan(""), 0));  // NaN tolerance raised too
}

struct SplitCase {
  const char* text;
  BOOL quotes;
  std::vector<const char*> words;
};

TEST(TuningHelpers, SplitWordsTable) {
  // With quotes on, a quote counts only at the start of a word and runs to the next quote of the
  // same kind. The marks stay in the word, and the closing one ends it, so 'b c'd gives two words.
  const SplitCase cases[] = {
      {"a b  c", FALSE, {"a", "b", "c"}},
      {"a\tb\t\tc", FALSE, {"a", "b", "c"}},
      {"   ", FALSE, {}},
      {"", TRUE, {}},
      {"MSG 1 \"hello world\" x", TRUE, {"MSG", "1", "\"hello world\"", "x"}},
      {"MSG 1 \"hello world\" x", FALSE, {"MSG", "1", "\"hello", "world\"", "x"}},
      {"a 'b c'd", TRUE, {"a", "'b c'", "d"}},
      {"a \"b'c\"", TRUE, {"a", "\"b'c\""}},
      // A quote that nothing closes is an ordinary character.
      {"a \"open to end", TRUE, {"a", "\"open", "to", "end"}},
      {"DSD 'A TEXT RTD(1) v", TRUE, {"DSD", "'A", "TEXT", "RTD(1)", "v"}},
      {"a 'b 'c", TRUE, {"a", "'b '", "c"}},
      {"'", TRUE, {"'"}},
      {"\"\" z", TRUE, {"\"\"", "z"}},
      {"x\"y z\"", TRUE, {"x\"y", "z\""}},
  };
  for (const auto& c : cases) {
    // The old entry must be gone afterwards, since the function replaces the contents of the
    // array.
    CStringArray words{"stale"};
    SplitWords(c.text, words, c.quotes);
    ASSERT_EQ(words.size(), c.words.size()) << c.text;
    for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i], c.words[i]) << c.text;
  }
}

TEST(TuningHelpers, GetNthWord) {
  // Positions count from 1; zero, negative and too large positions all give an empty string.
  EXPECT_EQ(GetNthWord("one two three", 2, FALSE), "two");
  EXPECT_EQ(GetNthWord("one \"two x\" three", 2, TRUE), "\"two x\"");
  EXPECT_EQ(GetNthWord("one two", 0, FALSE), "");
  EXPECT_EQ(GetNthWord("one two", -1, FALSE), "");
  EXPECT_EQ(GetNthWord("one two", 3, FALSE), "");
}

struct ChrCase {
  const char* in;
  int calls;  // replacements expected
  // A std::string and not a char pointer, because some results contain a zero byte that would end
  // a C string.
  std::string out;
};

TEST(TuningHelpers, ExpandChrEscape) {
  // Without a closing bracket the last digit is lost, so "chr(65" is read as 6. Text that has no
  // digits gives code 0, and 321 wraps to 321 - 256 = 65, the letter A.
  const ChrCase cases[] = {
      {"no escape", 0, "no escape"},
      {"chr(13)chr(10)", 2, "\r\n"},
      {"A chr(66) C", 1, "A B C"},
      {"chr(321)", 1, "A"},                   // modulo 256
      {"chr(65", 1, std::string(1, '\x06')},  // no ")" loses the last digit
      {"xchr(", 1, "x" + std::string(1, '\0')},
      {"chr(abc)", 1, std::string(1, '\0')},
      {"chr(200)", 1, "\xC8"},
      {"CHR(65)", 0, "CHR(65)"},  // case-sensitive
  };
  for (const auto& c : cases) {
    // Each call replaces one escape and returns false; true means none was left. The limit of 100
    // stops the test if a replacement never comes to an end.
    CString t(c.in);
    int n = 0;
    while (!ExpandChrEscape(&t)) ASSERT_LT(++n, 100);
    EXPECT_EQ(n, c.calls) << c.in;
    EXPECT_EQ(t.str(), c.out) << c.in;
  }
  // Null counts as finished, so a loop like the one above would stop at once.
  EXPECT_EQ(ExpandChrEscape(nullptr), TRUE);
}

TEST(TuningHelpers, SmallTextBuilders) {
  EXPECT_EQ(PadWithSpaces("G01"), " G01 ");
  EXPECT_EQ(PadWithSpaces(""), "  ");
  EXPECT_EQ(LoadResString(0xFFFFFFF0u), "");
  std::vector<std::unique_ptr<int>> arr;
  // A null entry among the owned ones must be accepted, and the array is empty afterwards.
  arr.push_back(std::make_unique<int>(1));
  arr.push_back(nullptr);
  DeleteAllObArray(arr);
  EXPECT_TRUE(arr.empty());
}

}  // namespace
