/*
 * Pins the edge behaviour of the string, number, code page and text file helpers that other code
 * builds on. Out-of-range positions, overflowing numbers and characters without a Windows-1252
 * byte must give a defined result instead of an error. The tests stand alone and can run in any
 * order; the one that needs another locale sets it through a scoped object and skips itself where
 * the machine has none.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "TestUtil.h"
#include "platform/CString.h"
#include "platform/CodePage.h"
#include "platform/Collections.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"

using namespace qmr;

TEST(CString, ExtractionClampsIndicesToTheText) {
  CString s("ABCDEF");
  EXPECT_EQ(s.Mid(2), "CDEF");
  EXPECT_EQ(s.Mid(2, 2), "CD");
  // A negative start is raised to 0 before the count applies, so two characters come back, not
  // none.
  EXPECT_EQ(s.Mid(-3, 2), "AB");
  EXPECT_EQ(s.Mid(4, 100), "EF");
  EXPECT_EQ(s.Mid(10), "");
  EXPECT_EQ(s.Mid(1, -1), "");
  EXPECT_EQ(s.Left(-1), "");
  EXPECT_EQ(s.Left(99), "ABCDEF");
  EXPECT_EQ(s.Right(2), "EF");
  EXPECT_EQ(s.Right(99), "ABCDEF");
  EXPECT_EQ(s.GetAt(6), '\0');
  EXPECT_EQ(s.GetAt(-1), '\0');
}

TEST(CString, SearchAndChange) {
  CString s("a!#SP#!b!#SP#!");
  EXPECT_EQ(s.Find("!#SP#!"), 1);
  // The search includes the start index itself; from 2 the match at 1 is passed over and the next
  // begins at 8.
  EXPECT_EQ(s.Find("!#SP#!", 2), 8);
  EXPECT_EQ(s.Find('b', 100), -1);
  EXPECT_EQ(s.Replace("!#SP#!", " "), 2);
  EXPECT_EQ(s, "a b ");
  // An empty pattern matches nothing, which also keeps the replacement from looping forever.
  EXPECT_EQ(s.Replace("", "x"), 0);
  s.Insert(100, "z");
  EXPECT_EQ(s, "a b z");
  s.Delete(1, 100);
  EXPECT_EQ(s, "a");
  CString t("  x y\t ");
  t.Trim();
  EXPECT_EQ(t, "x y");
  CString u("Main");
  u.MakeUpper();
  EXPECT_EQ(u, "MAIN");
  EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
  // The underscore (0x5F) lies between the upper and lower case letters, so this order holds only
  // when both sides are folded to lower case.
  EXPECT_LT(CString("_").CompareNoCase("a"), 0);
  EXPECT_GT(CString("_").CompareNoCase("9"), 0);
}

TEST(Numbers, AtofTakesTheLongestPrefix) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"1.5", 1.5}, {"  -2.25xyz", -2.25}, {"abc", 0.0}, {"", 0.0}, {"1e3", 1000.0}, {".5", 0.5}, {"+3", 3.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Atof(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isinf(Atof("inf")));
  EXPECT_TRUE(std::isnan(Atof("nan")));
}

TEST(Numbers, AtoiSaturates) {
  EXPECT_EQ(Atoi("42abc"), 42);
  EXPECT_EQ(Atoi(" -7"), -7);
  EXPECT_EQ(Atoi("x"), 0);
  EXPECT_EQ(Atoi("99999999999999999999"), INT_MAX);
  EXPECT_EQ(Atoi("-99999999999999999999"), INT_MIN);
}

TEST(Numbers, SaturatingConversion) {
  EXPECT_EQ(SaturateToInt(3.9), 3);
  EXPECT_EQ(SaturateToInt(-3.9), -3);
  EXPECT_EQ(SaturateToInt(1e300), INT_MAX);
  EXPECT_EQ(SaturateToInt(-1e20), INT_MIN);
  // NaN has no nearest integer and converting it directly is undefined in C++, so 0 is the agreed
  // answer.
  EXPECT_EQ(SaturateToInt(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(SaturateToInt(std::numeric_limits<double>::infinity()), INT_MAX);
}

TEST(Numbers, SameUnderADecimalCommaLocale) {
  qmrtest::ScopedCommaLocale loc;
  if (!loc.Active()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  EXPECT_DOUBLE_EQ(Atof("1.5"), 1.5);
  EXPECT_EQ(FormatC("%f", 1.5), "1.500000");
  CString s;
  s.Format("%.9f", 0.0005);
  EXPECT_EQ(s, "0.000500000");
}

TEST(CodePage, Windows1252RoundTrip) {
  // The loop takes in bytes to which Windows-1252 gives no character, such as 0x81; they too must
  // survive the round trip.
  for (int b = 1; b < 256; ++b) {
    char c = static_cast<char>(b);
    EXPECT_EQ(WideToAnsiChar(AnsiToWideChar(static_cast<unsigned char>(c))), c) << b;
  }
  EXPECT_EQ(AnsiToWideChar(0x80), L'\u20AC');
  EXPECT_EQ(WideToAnsiChar(L'\u20AC'), static_cast<char>(0x80));
  EXPECT_EQ(WideToAnsiChar(L'\u00E9'), static_cast<char>(0xE9));
  EXPECT_EQ(WideToAnsiChar(L'\u4E2D'), '?');
  EXPECT_EQ(WideToAnsiChar(static_cast<wchar_t>(0x1F600)), '?');
  EXPECT_EQ(WideToAnsi(static_cast<const wchar_t*>(nullptr)), "");
}

TEST(TextFile, LineEndsRemoved) {
  std::string dir = qmrtest::MakeTempDir();
  std::string path = dir + "/f.txt";
  ASSERT_TRUE(qmrtest::WriteFile(path, "a\r\nb\n\nc"));
  CStringList lines;
  ASSERT_TRUE(ReadTextFileLines(path.c_str(), lines));
  // The empty line between the two newlines counts, and so does the last line without a line end:
  // a, b, empty, c.
  ASSERT_EQ(lines.size(), 4u);
  auto it = lines.begin();
  EXPECT_EQ(*it++, "a");
  EXPECT_EQ(*it++, "b");
  EXPECT_EQ(*it++, "");
  EXPECT_EQ(*it++, "c");
  CStringList none;
  EXPECT_FALSE(ReadTextFileLines((dir + "/missing").c_str(), none));
}
