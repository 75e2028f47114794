// The short paths of the C-locale number readers give what strtod and strtoll
// give, bit for bit and with the same end, on plain decimals and on
// everything around them.
#include <gtest/gtest.h>
#include <locale.h>

#include <bit>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/Numbers.h"

namespace {

// The handle is made on the first call and kept for the rest of the process, so the reference
// results below do not depend on the locale the process has set.
locale_t C() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Hand-picked edge cases come first, then 200000 random strings. The fixed seed gives the same
// list on each call, so a failure can be repeated and both tests see the same inputs.
std::vector<std::string> Inputs() {
  std::vector<std::string> v = {"",
                                "0",
                                "-0",
                                "+0",
                                "3000",
                                "-12.5",
                                " 7.",
                                "\t\n42x",
                                ".5",
                                "-.5",
                                ".",
                                "-",
                                "+",
                                "+-5",
                                "1e5",
                                "1E-3",
                                "5e",
                                "0x1A",
                                "0X10",
                                "0x",
                                "1p3",
                                "inf",
                                "-Infinity",
                                "nan",
                                "1,5",
                                "1.5.3",
                                "12abc",
                                "007",
                                "1.000000000000001",
                                "123456789012345",
                                "1234567890123456",
                                "0.1",
                                "0.3",
                                "2.675",
                                "999999999999999.9",
                                "1.7976931348623157e308",
                                "  +3.25)",
                                "2147483647",
                                "2147483648",
                                "-2147483649",
                                "99999999999999999999"};
  std::mt19937_64 rng(9);
  const char chars[] = "0123456789.+-eE x";
  for (int i = 0; i < 200000; ++i) {
    std::string s;
    const int n = static_cast<int>(rng() % 20);
    // Three characters in four come from the ten digits, the rest from the whole set, so many
    // strings are nearly numbers but broken by a sign, point, exponent or blank. The minus one
    // keeps the closing NUL out of the draw.
    for (int k = 0; k < n; ++k) s += rng() % 4 ? chars[rng() % 10] : chars[rng() % (sizeof chars - 1)];
    v.push_back(s);
  }
  return v;
}

TEST(NumbersFast, StrtodAsTheCLibrary) {
  for (const std::string& s : Inputs()) {
    char* e = nullptr;
    const double expect = strtod_l(s.c_str(), &e, C());
    const char* end = nullptr;
    const double got = qmr::Strtod(s.c_str(), &end);
    // Comparing bits tells -0.0 from 0.0, which == would not, and lets equal NaNs match, which ==
    // would refuse.
    ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expect)) << '"' << s << '"';
    // Both ends are pointers into the same buffer, so this compares positions and not text.
    ASSERT_EQ(end, e) << '"' << s << '"';
    ASSERT_EQ(std::bit_cast<uint64_t>(qmr::Atof(s.c_str())), std::bit_cast<uint64_t>(expect)) << '"' << s << '"';
  }
}

TEST(NumbersFast, AtoiAsTheCLibrary) {
  for (const std::string& s : Inputs()) {
    long long v = strtoll_l(s.c_str(), nullptr, 10, C());
    // strtoll_l stops at the 64-bit limits and this clamps further: "2147483648" becomes INT_MAX
    // and "-2147483649" INT_MIN.
    const int expect = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    ASSERT_EQ(qmr::Atoi(s.c_str()), expect) << '"' << s << '"';
  }
}

}  // namespace
