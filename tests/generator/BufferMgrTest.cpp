#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "generator/state/BufferMgr.h"
#include "tuning/Helpers.h"

namespace {

// Every string of the current segment, read the way the host reads them.
std::vector<std::string> Drain(CBufferMgr& b) {
  std::vector<std::string> out;
  int more = 0;
  for (b.CurBufferHasMoreData(&more); more; b.CurBufferHasMoreData(&more)) {
    CString s;
    b.GetNextString(s);
    out.push_back(s.str());
  }
  return out;
}

using Entries = std::vector<std::string>;

}  // namespace

TEST(BufferMgr, NewManagerHasNothingToRead) {
  CBufferMgr b;
  EXPECT_EQ(b.GetNumOfBuffers(), 0);
  EXPECT_EQ(b.GetCurBytes(), 0);
  int more = 7;
  b.CurBufferHasMoreData(&more);
  EXPECT_EQ(more, 0);
  CString s("stale");
  b.GetNextString(s);
  EXPECT_EQ(s, "");
  EXPECT_FALSE(b.SetCurBuffer(1));
}

struct SplitCase {
  const char* block;
  Entries entries;
  int bytes;
};

class BufferSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(BufferSplit, EntriesAndCount) {
  const SplitCase& c = GetParam();
  CBufferMgr b;
  b.AddString(c.block);
  EXPECT_EQ(b.GetNumOfBuffers(), 1);
  EXPECT_EQ(b.GetCurBytes(), c.bytes);
  EXPECT_EQ(Drain(b), c.entries);
}

INSTANTIATE_TEST_SUITE_P(Blocks, BufferSplit,
                         ::testing::Values(
                             // Plain blocks: chr(N) expanded, length after expansion counted.
                             SplitCase{"chr(65)BC", {"ABC"}, 3}, SplitCase{"G00 X1chr(13)chr(10)", {"G00 X1\r\n"}, 8},
                             SplitCase{"", {""}, 0},
                             // The dwell marker with an argument, split in three; the entry keeps
                             // only the closing bracket.
                             SplitCase{"N20 IODWELL[1.5]chr(13)chr(10)", {"N20 ", "IODWELL1.5]", "\r\n"}, 6},
                             // Nothing but marker and standard delimiter: the delimiter is dropped.
                             SplitCase{"IODWELLchr(13)chr(10)", {"", "IODWELL"}, 0},
                             SplitCase{"IODWELL[ 2.5 ]\r\n", {"", "IODWELL 2.5 ]"}, 0},
                             // Another delimiter is kept after a lone marker.
                             SplitCase{"IODWELLchr(10)", {"", "IODWELL", "\n"}, 1},
                             // Marker at the very end: empty after text appended as an entry.
                             SplitCase{"G04 IODWELL", {"G04 ", "IODWELL", ""}, 4},
                             // An opening bracket never closed stays in the after text.
                             SplitCase{"X IODWELL[3\r\n", {"X ", "IODWELL", "[3\r\n"}, 6},
                             // Text between marker and bracket: no argument.
                             SplitCase{"IODWELL [1]\r\n", {"", "IODWELL", " [1]\r\n"}, 6},
                             // Only the first marker is split; the second stays in the after text.
                             SplitCase{"A IODWELL[1] IODWELL[2]\r\n", {"A ", "IODWELL1]", " IODWELL[2]\r\n"}, 2 + 13},
                             // Case-sensitive marker; one made by chr(N) is found after expansion.
                             SplitCase{"iodwell\r\n", {"iodwell\r\n"}, 9},
                             SplitCase{"chr(73)ODWELL\r\n", {"", "IODWELL"}, 0}));

TEST(BufferMgr, CountGrowsWithEveryBlockOfTheSegment) {
  CBufferMgr b;
  b.AddString("N10 G00\r\n");           // 9
  b.AddString("N20 IODWELL[1.5]\r\n");  // 4 + 2
  b.AddString("IODWELL\r\n");           // 0
  EXPECT_EQ(b.GetCurBytes(), 15);
  EXPECT_EQ(Drain(b), (Entries{"N10 G00\r\n", "N20 ", "IODWELL1.5]", "\r\n", "", "IODWELL"}));
  // Reading does not change the count.
  EXPECT_EQ(b.GetCurBytes(), 15);
}

TEST(BufferMgr, SegmentsSelectionAndDestructiveReading) {
  CBufferMgr b;
  b.AddString("one-a\r\n");
  b.AddString("one-b\r\n");
  ASSERT_TRUE(b.AddNewBuffer());
  EXPECT_EQ(b.GetCurBytes(), 0);
  b.AddString("two\r\n");
  ASSERT_TRUE(b.AddNewBuffer());
  b.AddString("three\r\n");
  EXPECT_EQ(b.GetNumOfBuffers(), 3);

  // Without a selection the last segment is read.
  CString s;
  b.GetNextString(s);
  EXPECT_EQ(s, "three\r\n");

  // Out of range changes nothing, the count included.
  const int bytes = b.GetCurBytes();
  for (int n : {0, -1, 4}) EXPECT_FALSE(b.SetCurBuffer(n)) << n;
  b.GetNextString(s);
  EXPECT_EQ(s, "");

  ASSERT_TRUE(b.SetCurBuffer(1));
  EXPECT_EQ(b.GetCurBytes(), bytes);
  b.GetNextString(s);
  EXPECT_EQ(s, "one-a\r\n");
  ASSERT_TRUE(b.SetCurBuffer(2));
  EXPECT_EQ(Drain(b), Entries{"two\r\n"});
  // Coming back: what was read is gone; an emptied segment stays in the list.
  ASSERT_TRUE(b.SetCurBuffer(1));
  EXPECT_EQ(Drain(b), Entries{"one-b\r\n"});
  EXPECT_EQ(b.GetNumOfBuffers(), 3);

  // Appending goes to the selected segment.
  b.AddString("more\r\n");
  ASSERT_TRUE(b.SetCurBuffer(1));
  EXPECT_EQ(Drain(b), Entries{"more\r\n"});
}

TEST(BufferMgr, RemoveAllLeavesNoSegment) {
  CBufferMgr b;
  b.AddString("x\r\n");
  b.AddNewBuffer();
  b.AddString("yy\r\n");
  b.RemoveAll();
  EXPECT_EQ(b.GetNumOfBuffers(), 0);
  EXPECT_EQ(b.GetCurBytes(), 0);
  int more = 1;
  b.CurBufferHasMoreData(&more);
  EXPECT_EQ(more, 0);
  // The next block starts a segment of its own.
  b.AddString("z\r\n");
  EXPECT_EQ(b.GetNumOfBuffers(), 1);
  EXPECT_EQ(b.GetCurBytes(), 3);
}

TEST(BufferMgr, ManyStringsReadInOrder) {
  // Reading from the front must stay cheap however many strings are left.
  constexpr int kBlocks = 200000;
  CBufferMgr b;
  for (int i = 0; i < kBlocks; ++i) {
    CString s;
    s.Format("N%d\r\n", i);
    b.AddString(s);
  }
  int more = 0;
  for (int i = 0; i < kBlocks; ++i) {
    CString s;
    b.GetNextString(s);
    CString expect;
    expect.Format("N%d\r\n", i);
    ASSERT_EQ(s, expect);
  }
  b.CurBufferHasMoreData(&more);
  EXPECT_EQ(more, 0);
}

namespace {

// chr(N) expansion step by step: the first notation of the text, again and
// again until none is left.
std::string ExpandStepByStep(const std::string& block) {
  CString s(block);
  while (!ExpandChrEscape(&s)) {
  }
  return s.str();
}

std::string Stored(const std::string& block) {
  CBufferMgr b;
  b.AddString(CString(block));
  Entries e = Drain(b);
  return e.size() == 1 ? e[0] : std::string("<split>");
}

}  // namespace

TEST(BufferMgr, ChrNotationFormedByAnExpansionIsExpandedToo) {
  using namespace std::string_literals;
  struct {
    std::string block;
    std::string stored;
  } cases[] = {
      {"chchr(114)(65)", "A"},  // "ch" + "r" + "(65)"
      {"chrchr(40)66)", "B"},   // "chr" + "(" + "66)"
      {"cchr(104)r(67)", "C"},  // "c" + "h" + "r(67)"
      {"chr(99)hr(68)", "D"},   // the expanded character starts the next one
      {"xchr(65", "x\x06"},     // no ")": the digits stop before the last character
      {"chr(", "\0"s},
      {"chr()chr(-191)", "\0A"s},  // empty digits give 0; codes are taken modulo 256
      {"chr(321)chr( 66)", "AB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Stored(c.block), c.stored) << c.block;
    EXPECT_EQ(ExpandStepByStep(c.block), c.stored) << c.block;
  }
}

TEST(BufferMgr, ChrExpansionMatchesStepByStepOnRandomBlocks) {
  const std::string alphabet = "chr()0123456789-+ x";
  const char* pieces[] = {"chr(", "ch", "hr(", "r(", "chr(99)", "chr(104)", "chr(114)", "chr(40)", "chr(41)"};
  std::mt19937 rng(2024);
  for (int i = 0; i < 20000; ++i) {
    std::string block;
    const int len = static_cast<int>(rng() % 30);
    for (int j = 0; j < len; ++j) {
      if (rng() % 3 == 0)
        block += pieces[rng() % std::size(pieces)];
      else
        block += alphabet[rng() % alphabet.size()];
    }
    if (block.find("IODWELL") != std::string::npos) continue;
    ASSERT_EQ(Stored(block), ExpandStepByStep(block)) << block;
  }
}

TEST(BufferMgr, LongBlockFullOfChrNotationIsLinear) {
  std::string block;
  for (int i = 0; i < 300000; ++i) block += "chr(65)";
  const auto start = std::chrono::steady_clock::now();
  CBufferMgr b;
  b.AddString(CString(block));
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(b.GetCurBytes(), 300000);
  EXPECT_EQ(Drain(b), Entries{std::string(300000, 'A')});
  EXPECT_LT(secs, 2.0);
}

// A block is put in with its delimiter as AddString puts it in with the
// escapes of the delimiter, whatever the length and wherever an escape, a
// marker or one of their bytes stands.
TEST(BufferMgr, StandardBlockOfEveryLengthAndPlaceOfAnEscape) {
  for (const std::string piece : {"chr(65)", "IODWELL", "(", "W", "chr(", "IODWELL[1]"}) {
    for (size_t len = 0; len <= 40; ++len) {
      for (size_t at = 0; at <= len; ++at) {
        const std::string block = std::string(at, 'x') + piece + std::string(len - at, 'y');
        for (const std::string& b : {block, std::string(len, 'z')}) {
          CBufferMgr plain, direct;
          plain.AddString(CString(b) + "chr(13)chr(10)");
          direct.AddStdBlock(b);
          ASSERT_EQ(direct.GetCurBytes(), plain.GetCurBytes()) << b;
          ASSERT_EQ(Drain(direct), Drain(plain)) << b;
        }
      }
    }
  }
}
