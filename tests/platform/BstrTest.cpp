#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/Bstr.h"
#include "platform/CodePage.h"

using namespace qmr;

namespace {

std::uint32_t PrefixOf(const wchar_t* b) {
  std::uint32_t n;
  std::memcpy(&n, reinterpret_cast<const char*>(b) - 4, 4);
  return n;
}

struct BstrDeleter {
  void operator()(wchar_t* b) const { QmrBstrFree(b); }
};
using Owned = std::unique_ptr<wchar_t, BstrDeleter>;

}  // namespace

TEST(Bstr, LayoutIsByteLengthPrefixAndNul) {
  Owned b(QmrBstrAlloc(L"abc"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(PrefixOf(b.get()), 3 * sizeof(wchar_t));
  EXPECT_EQ(QmrBstrLen(b.get()), 3u);
  EXPECT_EQ(b.get()[3], L'\0');
  EXPECT_EQ(std::wstring(b.get()), L"abc");
}

TEST(Bstr, NullAndEmpty) {
  EXPECT_EQ(QmrBstrAlloc(nullptr), nullptr);
  EXPECT_EQ(QmrBstrLen(nullptr), 0u);
  QmrBstrFree(nullptr);
  Owned e(QmrBstrAlloc(L""));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(QmrBstrLen(e.get()), 0u);
  EXPECT_EQ(e.get()[0], L'\0');
  Owned s(AllocSysString(CString()));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(QmrBstrLen(s.get()), 0u);
}

TEST(Bstr, AllocSysStringMapsWindows1252AndKeepsNuls) {
  // 0x80 is the euro sign, 0xE9 e-acute, 0xC8 E-grave; the NUL in the middle
  // (a chr(0) in a block) must not cut the text.
  const char raw[] = {'A', '\x80', '\0', '\xE9', '\xC8', 'z'};
  CString text(raw, 6);
  Owned b(AllocSysString(text));
  ASSERT_EQ(QmrBstrLen(b.get()), 6u);
  const wchar_t expect[] = {L'A', 0x20AC, 0, 0xE9, 0xC8, L'z'};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.get()[i], expect[i]) << i;
  EXPECT_EQ(b.get()[6], L'\0');
  EXPECT_EQ(PrefixOf(b.get()), 6 * sizeof(wchar_t));
}

TEST(Bstr, AllocWithLengthCopiesEmbeddedNuls) {
  const wchar_t w[] = {L'x', 0, L'y'};
  BSTR b = BstrAlloc(w, 3);
  EXPECT_EQ(BstrLen(b), 3u);
  EXPECT_EQ(b[2], L'y');
  EXPECT_EQ(b[3], L'\0');
  BstrFree(b);
  BSTR e = BstrAlloc(nullptr, 0);
  EXPECT_EQ(BstrLen(e), 0u);
  BstrFree(e);
}

TEST(Bstr, LengthBeyondThePrefixIsAnAllocationFailure) {
  EXPECT_THROW(BstrAlloc(nullptr, std::size_t{1} << 31), std::bad_alloc);
}

// Widening in steps of sixteen characters: every length around the step, a
// non-ASCII character at every place of the text or none, each character the
// same as widened alone through the code page.
TEST(Bstr, AllocSysStringWidensEveryLengthAndPlace) {
  for (int n = 0; n <= 50; ++n) {
    for (int at = -1; at < n; ++at) {
      std::string raw;
      for (int i = 0; i < n; ++i) raw += static_cast<char>(i == at ? '\x80' + (i % 100) : ' ' + (i * 7) % 95);
      if (n > 3 && at < 0) raw[n / 2] = '\0';
      Owned b(AllocSysString(std::string_view(raw)));
      ASSERT_EQ(QmrBstrLen(b.get()), static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        const wchar_t expect = c < 0x80 ? static_cast<wchar_t>(c) : AnsiToWideChar(c);
        ASSERT_EQ(b.get()[i], expect) << "length " << n << " non-ASCII at " << at << " index " << i;
      }
      ASSERT_EQ(b.get()[n], L'\0');
    }
  }
}

// Freed blocks are given to later strings: every string keeps its own text,
// length and NUL whatever was freed before it, of any size and on any thread.
TEST(Bstr, StringsAfterFreedOnesOfEverySize) {
  auto text = [](int len, int salt) {
    std::string s;
    for (int i = 0; i < len; ++i) s += static_cast<char>('!' + (i * 31 + salt) % 90);
    return s;
  };
  auto check = [&](const wchar_t* b, int len, int salt) {
    ASSERT_EQ(QmrBstrLen(b), static_cast<size_t>(len));
    const std::string t = text(len, salt);
    for (int i = 0; i < len; ++i) ASSERT_EQ(b[i], static_cast<wchar_t>(t[i])) << len << " " << i;
    ASSERT_EQ(b[len], L'\0');
  };
  for (int round = 0; round < 3; ++round) {
    std::vector<wchar_t*> held;
    for (int len = 0; len < 120; ++len) held.push_back(AllocSysString(std::string_view(text(len, round))));
    // Every other one freed, then strings of other lengths take their blocks.
    for (int len = 0; len < 120; len += 2) {
      QmrBstrFree(held[len]);
      held[len] = nullptr;
    }
    for (int len = 0; len < 120; len += 2) held[len] = AllocSysString(std::string_view(text(119 - len, round + 7)));
    for (int len = 0; len < 120; ++len) {
      if (len % 2)
        check(held[len], len, round);
      else
        check(held[len], 119 - len, round + 7);
    }
    // Freed on another thread, made again here.
    std::thread([&held] {
      for (wchar_t* b : held) QmrBstrFree(b);
    }).join();
    Owned again(AllocSysString(std::string_view(text(40, round))));
    check(again.get(), 40, round);
  }
}

// A host may free its strings on a thread of its own while the library makes
// new ones: both at once, many times, every string whole.
TEST(Bstr, MadeAndFreedOnTwoThreadsAtOnce) {
  constexpr int kRounds = 20000;
  auto work = [](wchar_t salt, bool* ok) {
    for (int i = 0; i < kRounds && *ok; ++i) {
      const int len = i % 60;
      std::wstring text(static_cast<size_t>(len), salt);
      wchar_t* b = QmrBstrAlloc(text.c_str());
      if (len && (!b || QmrBstrLen(b) != static_cast<unsigned>(len) || std::wstring(b) != text)) *ok = false;
      QmrBstrFree(b);
    }
  };
  bool okA = true, okB = true;
  std::thread a(work, L'a', &okA);
  std::thread b(work, L'b', &okB);
  a.join();
  b.join();
  EXPECT_TRUE(okA);
  EXPECT_TRUE(okB);
}
