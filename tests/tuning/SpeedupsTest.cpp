// The shortcuts of the tuning's hot paths give the answers of the plain ones:
// the key index against a plain map under random changes, the version stamp,
// the remembered answers of a memo scope, Pow10, and number formatting
// against printf.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/Numbers.h"
#include "tuning/Helpers.h"
#include "tuning/KVItemContainer.h"
#include "tuning/TavrinOpts.h"
#include "tuning/Vocabulary.h"

namespace {

// Every key of the model is found with its value, and a few keys that are
// not there are not found.
void ExpectSameAs(const CKVItemContainer& store, const std::map<std::string, int>& model,
                  const std::vector<std::string>& universe) {
  ASSERT_EQ(store.GetCount(), static_cast<int>(model.size()));
  for (const std::string& k : universe) {
    int v = -1;
    const BOOL found = store.GetInt(CString(k), v);
    auto it = model.find(k);
    ASSERT_EQ(found != FALSE, it != model.end()) << k;
    if (it != model.end()) {
      ASSERT_EQ(v, it->second) << k;
    }
  }
}

TEST(KeyIndex, AgreesWithAPlainMapUnderRandomChanges) {
  std::mt19937 rng(7);
  // Keys that share long prefixes and differ in length by one character, as
  // tool keys do, and enough of them to make the index grow several times.
  std::vector<std::string> universe;
  for (int t = 0; t < 40; ++t)
    for (const char* k : {"bTangential", "bToolUnused", "nPhysicalTool", "Speed_P1_sV1", "x", "xx", "xxxxxxxx"})
      universe.push_back("T" + std::to_string(t) + "_" + k);
  universe.push_back("");
  universe.push_back("T1_");

  CKVItemContainer store;
  std::map<std::string, int> model;
  for (int step = 0; step < 20000; ++step) {
    const std::string& k = universe[rng() % universe.size()];
    const unsigned op = rng() % 100;
    if (op < 55) {
      const int v = static_cast<int>(rng() % 1000);
      store.SetInt(CString(k), v);
      model[k] = v;
    } else if (op < 65) {
      store.SetBool(CString(k), TRUE);  // another kind: GetInt no longer answers
      model.erase(k);
      store.RemoveKey(CString(k));
    } else if (op < 97) {
      store.RemoveKey(CString(k));
      model.erase(k);
    } else if (op < 99) {
      const std::string prefix = "T" + std::to_string(rng() % 40) + "_";
      store.RemoveKeysWithPrefix(CString(prefix));
      for (auto it = model.begin(); it != model.end();)
        it = it->first.size() > prefix.size() && it->first.compare(0, prefix.size(), prefix) == 0 ? model.erase(it)
                                                                                                  : std::next(it);
    } else {
      store.RemoveAll();
      model.clear();
    }
    if (step % 97 == 0) ExpectSameAs(store, model, universe);
  }
  ExpectSameAs(store, model, universe);

  // A copy is indexed on its own.
  CKVItemContainer copy;
  copy.Copy(&store);
  store.RemoveAll();
  ExpectSameAs(copy, model, universe);
}

TEST(KeyIndex, AKeyObjectGivenAnotherTextFindsTheOtherItem) {
  CKVItemContainer store;
  store.SetInt("a", 1);
  store.SetInt("b", 2);
  CString key("a");  // short: the text lives inside the object, at one address
  int v = 0;
  EXPECT_TRUE(store.GetInt(key, v));
  EXPECT_EQ(v, 1);
  key = "b";
  EXPECT_TRUE(store.GetInt(key, v));
  EXPECT_EQ(v, 2);
  key = "c";
  EXPECT_FALSE(store.GetInt(key, v));
  store.SetInt("c", 3);  // the store changed: the remembered miss is forgotten
  EXPECT_TRUE(store.GetInt(key, v));
  EXPECT_EQ(v, 3);
  store.SetInt("c", 4);
  EXPECT_TRUE(store.GetInt(key, v));
  EXPECT_EQ(v, 4);
}

TEST(KeyIndex, VersionChangesWithEveryChangeAndOnlyThen) {
  CKVItemContainer a, b;
  EXPECT_EQ(a.GetVersion(), 0u);
  a.SetInt("n", 1);
  const auto v1 = a.GetVersion();
  EXPECT_NE(v1, 0u);
  int n = 0;
  a.GetInt("n", n);
  a.Lookup("missing");
  EXPECT_EQ(a.GetVersion(), v1);
  a.SetInt("n", 1);  // the same value stored again is a change all the same
  const auto v2 = a.GetVersion();
  EXPECT_NE(v2, v1);
  a.RemoveKey("missing");
  EXPECT_EQ(a.GetVersion(), v2);
  a.RemoveKey("n");
  EXPECT_NE(a.GetVersion(), v2);
  // A map made later never repeats the version of one that went away.
  const auto v3 = a.GetVersion();
  a.DeleteMap();
  b.SetInt("n", 1);
  a.SetInt("n", 1);
  EXPECT_NE(a.GetVersion(), v3);
  EXPECT_NE(a.GetVersion(), b.GetVersion());
}

// Tool prefixes, sub-program flags and tool offsets asked between changes of
// the tuning: the same answers with and without a memo scope.
std::vector<std::string> AskAll(bool withScope) {
  CTavrinOpts o;
  std::vector<std::string> answers;
  auto ask = [&] {
    for (int tool : {-3, -1, 0, 1, 2, 3, 4, 65, 66, 130})
      for (BOOL phys : {FALSE, TRUE}) {
        CString p("stale");
        o.GetToolPrefix(p, tool, phys);
        answers.push_back(p.str());
      }
    answers.push_back(std::to_string(o.UseSubRotations()) + std::to_string(o.UseSubMirrors()));
    for (const char* prefix : {"T1_", "T2_", "T1_", "T_"}) {
      double x = -1, y = -1;
      o.GetToolOffset(prefix, x, y);
      answers.push_back(std::to_string(x) + "," + std::to_string(y));
    }
  };
  std::unique_ptr<CTavrinOpts::CMemoScope> scope;
  if (withScope) scope = std::make_unique<CTavrinOpts::CMemoScope>(o);
  ask();
  o.SetInt(KEY_nNumOfTools, 3);
  ask();
  o.SetBool(KEY_bDefaultTool, TRUE);
  ask();
  o.SetBool("T2_bToolSubordinate", TRUE);
  o.SetInt("T2_nPhysicalTool", 3);
  ask();
  o.SetBool("T2_bToolUnused", TRUE);
  ask();
  o.SetBool("T1_ToolOff_bUse", TRUE);
  o.SetReal("T1_ToolOff_rAxis1MM", 1.5);
  o.SetReal("T1_ToolOff_rAxis2MM", -2.0);
  ask();
  o.SetBool(KEY_bUseRotations, TRUE);
  ask();
  o.SetBool(KEY_bUseSubs, FALSE);
  ask();
  {
    // Nested scopes keep what the outer one remembered.
    CTavrinOpts::CMemoScope inner(o);
    ask();
  }
  ask();
  o.RemoveAll();
  ask();
  return answers;
}

TEST(MemoScope, AnswersAsWithoutIt) {
  const std::vector<std::string> plain = AskAll(false);
  const std::vector<std::string> memo = AskAll(true);
  EXPECT_EQ(plain, memo);
  // The sequence does exercise different answers.
  EXPECT_NE(std::find(plain.begin(), plain.end(), "T3_"), plain.end());
  EXPECT_NE(std::find(plain.begin(), plain.end(), "1.500000,-2.000000"), plain.end());
}

TEST(Pow10, EqualsPow) {
  for (int n = -40; n <= 40; ++n) EXPECT_EQ(Pow10(n), std::pow(10.0, n)) << n;
  for (double n : {0.5, 2.25, -1.5, 22.000001, 1e300, -0.0}) EXPECT_EQ(Pow10(n), std::pow(10.0, n)) << n;
  EXPECT_TRUE(std::isnan(Pow10(NAN)));
}

// The number formatting rule: "%.Nf" (N = 1..5, else 6), then the trims.
std::string PrintfNumber(double v, int nDec, bool trimZeros, bool trimPoint) {
  if (v == 0.0) v = 0.0;
  const int prec = (nDec >= 1 && nDec <= 5) ? nDec : 6;
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", prec, v);
  std::string s(buf);
  if (trimZeros)
    while (!s.empty() && s.back() == '0') s.pop_back();
  if (trimPoint)
    while (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

TEST(FormatNumberFast, AgreesWithPrintf) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<double> values = {0.0,           -0.0,    0.5,    -0.5,      0.0005,          -0.0005,
                                0.00049999,    -0.0004, 1e-7,   -1e-7,     12.345,          -12.345,
                                2.675,         1.005,   1e11,   -1e11,     1099511627775.5, 1e12,
                                123456789.125, 0.125,   0.0625, 9.9999995, -9.9999995,      1e300};
  for (int i = 0; i < 40000; ++i) {
    const double scale = std::pow(10.0, static_cast<int>(rng() % 16) - 4);
    double v = unit(rng) * scale;
    switch (rng() % 4) {
      case 0:  // rounded already, as the generator's numbers are
        v = RoundToDecimals(v, static_cast<int>(rng() % 7));
        break;
      case 1:  // a half at some decimal, the hard case
        v = (std::floor(v * 1000.0) + 0.5) / 1000.0;
        break;
      default:
        break;
    }
    values.push_back(v);
  }
  for (double v : values)
    for (int nDec : {1, 2, 3, 4, 5, 6, 7, -2})
      for (int trim = 0; trim < 4; ++trim) {
        const bool tz = trim & 1, tp = trim & 2;
        ASSERT_EQ(FormatNumber(v, nDec, tz, tp).str(), PrintfNumber(v, nDec, tz, tp)) << "v=" << v << " nDec=" << nDec;
      }
}

TEST(FormatNumberFast, EveryDigitCountAgreesWithPrintf) {
  // The digits are made two at a time from the right: every count of digits
  // of the whole part and of the whole number, at both sides of each power
  // of ten, with and without a sign, for every number of decimals.
  std::vector<double> values;
  for (int prec = 0; prec <= 6; ++prec) {
    const double unit = std::pow(10.0, -prec);
    for (long long t = 1; t <= 1000000000000LL; t *= 10)
      for (long long d : {-2LL, -1LL, 0LL, 1LL, 11LL, 99LL}) {
        const long long k = t + d;
        if (k < 0) continue;
        values.push_back(static_cast<double>(k) * unit);
        values.push_back(-static_cast<double>(k) * unit);
        values.push_back(static_cast<double>(k) / std::pow(10.0, prec));
      }
  }
  for (double v : {0x1p40 / 10.0, 0x1p40 / 1000.0, -0x1p40 / 1e6, 1099511627.7755, 0.0, -0.0}) values.push_back(v);
  for (double v : values)
    for (int nDec : {1, 2, 3, 4, 5, 6, 9})
      for (int trim = 0; trim < 4; ++trim) {
        const bool tz = trim & 1, tp = trim & 2;
        ASSERT_EQ(FormatNumber(v, nDec, tz, tp).str(), PrintfNumber(v, nDec, tz, tp)) << "v=" << v << " nDec=" << nDec;
      }
}

TEST(FormatNumberFast, IntegersAgreeWithPrintf) {
  std::vector<int> values = {0, INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX - 1};
  for (long long t = 1; t <= INT_MAX; t *= 10)
    for (long long d : {-1LL, 0LL, 1LL})
      if (t + d <= INT_MAX) {
        values.push_back(static_cast<int>(t + d));
        values.push_back(-static_cast<int>(t + d));
      }
  std::mt19937 rng(9);
  for (int i = 0; i < 20000; ++i) values.push_back(static_cast<int>(rng()));
  for (int v : values) {
    char ref[32];
    std::snprintf(ref, sizeof ref, "%d", v);
    ASSERT_EQ(IntToString(v).str(), ref);
    char buf[16];
    ASSERT_EQ(std::string(buf, static_cast<size_t>(FormatIntText(buf, v))), ref);
    char room[24];
    std::memset(room, '.', sizeof room);
    const char* const end = room + 20;
    const char* const begin = FormatIntTextBefore(room + 20, v);
    ASSERT_EQ(std::string(begin, end), ref);
    ASSERT_EQ(std::string(room, static_cast<size_t>(begin - room)),
              std::string(static_cast<size_t>(begin - room), '.'));
    ASSERT_EQ(std::string(end, 4), "....");
  }
}

TEST(FormatNumberFast, IntegersWrittenInRunsAgreeWithPrintf) {
  // Runs of numbers by every step across the hundreds they share, jumps,
  // signs and both ends; each written where the one before was and elsewhere.
  std::vector<int> values;
  for (int step : {1, 2, 5, 7, 10, 99, 100, 101, 1000})
    for (long long start : {0LL, 90LL, 950LL, 99900LL, 999990LL, 2147483000LL})
      for (long long v = start; v <= start + 300LL * step && v <= INT_MAX; v += step)
        values.push_back(static_cast<int>(v));
  for (int v : {-1, -99, -100, -101, -12345, INT_MIN, INT_MIN + 1, 99, 100, 12345, 100, 99, INT_MAX, 100, 199, 200})
    values.push_back(v);
  std::mt19937 rng(5);
  for (int i = 0; i < 20000; ++i) values.push_back(static_cast<int>(rng() % 2000000) - 1000);
  CIntTextBefore writer;
  char room[48];
  for (size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    char ref[32];
    std::snprintf(ref, sizeof ref, "%d", v);
    std::memset(room, '.', sizeof room);
    char* const end = room + 18 + static_cast<int>(i % 7);
    const char* const begin = writer.Put(end, v);
    ASSERT_EQ(std::string(begin, static_cast<const char*>(end)), ref) << v;
    ASSERT_GE(begin, room);
    ASSERT_EQ(std::string(end, room + sizeof room), std::string(static_cast<size_t>(room + sizeof room - end), '.'))
        << v;
  }
}

TEST(FormatNumberFast, WholeNumberFormsAgreeWithPrintf) {
  // 4545: "%d" of the truncated value; 0: "%d." and the trims.
  std::mt19937_64 rng(7);
  std::vector<double> values = {0.0,          -0.0,          0.5,           -0.5,  0.99,   -0.99,  1.0,
                                -1.0,         9.5,           10.0,          99.9,  100.0,  -100.0, 2147483647.0,
                                2147483648.0, -2147483648.0, -2147483649.0, 1e300, -1e300, NAN};
  for (long long t = 1; t <= 1000000000000LL; t *= 10)
    for (long long d : {-1LL, 0LL, 1LL}) {
      values.push_back(static_cast<double>(t + d));
      values.push_back(-static_cast<double>(t + d));
    }
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int i = 0; i < 20000; ++i) values.push_back(unit(rng) * std::pow(10.0, static_cast<int>(rng() % 12)));
  for (double v : values) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d", qmr::SaturateToInt(v));
    ASSERT_EQ(FormatNumber(v, NDEC_INTEGER, TRUE, TRUE).str(), buf) << v;
    for (int trim = 0; trim < 4; ++trim) {
      std::string s = std::string(buf) + ".";
      if (trim & 2) s.pop_back();
      ASSERT_EQ(FormatNumber(v, 0, trim & 1, trim & 2).str(), s) << v;
    }
  }
}

}  // namespace

// Rounding to decimals without the division must give the bits the division
// gives: random values of every magnitude, values a few units in the last
// place around every kind of half and whole step, decimal texts, signed
// zeros, tiny, huge and non-numbers, at every number of decimals.
TEST(RoundToDecimalsFast, SameBitsAsTheDivision) {
  auto bits = [](double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
  };
  std::mt19937_64 rng(20261219);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> values = {0.0, -0.0, 5e-324, -5e-324, 1e-310, 0x1p51, -0x1p51, 0x1p52, 0x1p53, 1e300,
                                -1e300, HUGE_VAL, -HUGE_VAL, std::nan(""), 2.675, -2.675, 0.5, -0.5, 1.5, 2.5};
  for (int k = 0; k < 200000; ++k) {
    const double mag = std::pow(10.0, -20.0 + 38.0 * unit(rng));
    values.push_back((k % 2 ? -1.0 : 1.0) * mag * unit(rng));
  }
  std::uniform_int_distribution<long long> whole(-2000000000LL, 2000000000LL);
  for (int n = 0; n <= 16; ++n) {
    const double step = qmr::detail::kDecimalSteps[n];
    for (int k = 0; k < 3000; ++k) {
      const long long w = k < 100 ? k - 50 : whole(rng) >> (k % 20);
      for (double base : {(static_cast<double>(w) + 0.5) * step, static_cast<double>(w) * step,
                          (static_cast<double>(w) + 0.5) / qmr::detail::kDecimalScales[n]}) {
        double up = base, down = base;
        for (int j = 0; j < 6; ++j) {
          values.push_back(up);
          values.push_back(down);
          up = std::nextafter(up, HUGE_VAL);
          down = std::nextafter(down, -HUGE_VAL);
        }
      }
    }
  }
  char text[64];
  for (int k = 0; k < 20000; ++k) {
    std::snprintf(text, sizeof text, "%lld.%05lld", whole(rng) >> 10, static_cast<long long>(k * 7919 % 100000));
    values.push_back(std::strtod(text, nullptr));
  }
  for (int nDec : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, NDEC_INTEGER}) {
    const double step = qmr::detail::kDecimalSteps[nDec == NDEC_INTEGER ? 0 : nDec];
    for (double v : values) {
      const double want = RoundToMultiple(v, step);
      const double got = RoundToDecimals(v, nDec);
      if (std::isnan(want)) {
        ASSERT_TRUE(std::isnan(got)) << v << " " << nDec;
        continue;
      }
      ASSERT_EQ(bits(got), bits(want)) << std::hexfloat << v << " to " << std::dec << nDec << " decimals";
    }
  }
}
