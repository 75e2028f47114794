// The code path of the generation benchmark at a small size: the same
// synthetic layout, posted through the loaded library by the same harness,
// read back by a small G-code reader of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/GenerationHarness.h"

namespace {

using qmrbench::Element;
using qmrbench::Kind;

struct Point {
  double x, y;
};

// What the reader saw in the main program: the end point of every cut, and
// the program number of every call. Blocks are one per line (CR LF).
struct MainProgram {
  std::vector<Point> cutEnds;
  std::vector<int> calls;
  std::vector<int> subPrograms;  // O-words after the main program
  int arcBlocks = 0;             // arc blocks of the whole file
};

// The value after the first occurrence of the address letter as a word of
// its own (" X12.5"), else NaN.
double Word(const std::string& block, char addr) {
  for (size_t p = 0; p + 1 < block.size(); ++p)
    if (block[p] == addr && (p == 0 || block[p - 1] == ' ')) return std::strtod(block.c_str() + p + 1, nullptr);
  return NAN;
}

MainProgram ReadProgram(const std::string& text) {
  MainProgram m;
  std::istringstream in(text);
  std::string block;
  bool inMain = false, seenMain = false;
  int g = -1;
  double x = NAN, y = NAN;
  while (std::getline(in, block)) {
    if (!block.empty() && block.back() == '\r') block.pop_back();
    if (block.rfind("O", 0) == 0) {
      const int o = std::atoi(block.c_str() + 1);
      if (!seenMain) {
        inMain = seenMain = true;
      } else {
        m.subPrograms.push_back(o);
      }
      g = -1;
      continue;
    }
    for (size_t p = 0; (p = block.find('G', p)) != std::string::npos; ++p)
      if (p == 0 || block[p - 1] == ' ') {
        const int code = std::atoi(block.c_str() + p + 1);
        if (code <= 3) g = code;
      }
    const bool arc = !std::isnan(Word(block, 'I')) && !std::isnan(Word(block, 'J'));
    if (arc) ++m.arcBlocks;
    if (!inMain) continue;
    if (block.find("M30") != std::string::npos) {
      inMain = false;
      continue;
    }
    if (block.find("M98") != std::string::npos) {
      m.calls.push_back(static_cast<int>(Word(block, 'P')));
      continue;
    }
    if (block.find("G68") != std::string::npos) continue;  // a rotation centre, not a position
    const double bx = Word(block, 'X'), by = Word(block, 'Y');
    if (std::isnan(bx) && std::isnan(by)) continue;
    if (!std::isnan(bx)) x = bx;
    if (!std::isnan(by)) y = by;
    if (g >= 1 && g <= 3) m.cutEnds.push_back({x, y});
  }
  return m;
}

class GenerationBench : public ::testing::Test {
 protected:
  void SetUp() override {
    api = &qmrbench::LoadApi(QMR_LIBRARY_PATH);
    ASSERT_TRUE(api->ok()) << "missing: " << api->missing;
    tuning = qmrbench::ReadTuningLines(qmrbench::TuningPath(QMR_SOURCE_DIR));
    ASSERT_FALSE(tuning.empty());
  }

  const qmrbench::Api* api = nullptr;
  std::vector<std::wstring> tuning;
};

TEST_F(GenerationBench, LayoutMixMatchesItsDescription) {
  const qmrbench::Layout layout = qmrbench::MakeLayout(20000);
  EXPECT_EQ(layout.main.size(), 20000u);
  EXPECT_EQ(layout.lines + layout.arcs + layout.includes, 20000);
  EXPECT_NEAR(layout.lines / 20000.0, 0.6, 0.02);
  EXPECT_NEAR(layout.arcs / 20000.0, 0.3, 0.02);
  EXPECT_NEAR(layout.includes / 20000.0, 0.1, 0.02);
  EXPECT_EQ(layout.subs.size(), 20u);
  // Arcs are consistent: start and end at the radius from the centre.
  for (const Element& e : layout.main)
    if (e.kind == Kind::Arc) {
      ASSERT_NEAR(std::hypot(e.xs - e.xc, e.ys - e.yc), std::fabs(e.radius), 1e-9);
      ASSERT_NEAR(std::hypot(e.xe - e.xc, e.ye - e.yc), std::fabs(e.radius), 1e-9);
    }
}

TEST_F(GenerationBench, EveryCutAndCallOfTheLayoutIsInTheProgram) {
  const qmrbench::Layout layout = qmrbench::MakeLayout(2000);
  std::string text;
  const qmrbench::PostResult r = qmrbench::PostLayout(*api, tuning, layout, &text);
  ASSERT_EQ(r.buffers, 1);
  ASSERT_EQ(r.bytes, text.size());
  ASSERT_EQ(text.rfind("%\r\n", 0), 0u);

  const MainProgram m = ReadProgram(text);

  // The cuts of the main program, in order, end where the layout says.
  std::vector<Point> expected;
  for (const Element& e : layout.main)
    if (e.kind != Kind::Include) expected.push_back({e.xe, e.ye});
  ASSERT_EQ(m.cutEnds.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_NEAR(m.cutEnds[i].x, expected[i].x, 0.0015) << "cut " << i;
    ASSERT_NEAR(m.cutEnds[i].y, expected[i].y, 0.0015) << "cut " << i;
  }

  // One call per placement, numbered by the order in which each
  // sub-program is first placed, and one sub-program per placed name.
  std::map<int, int> number;
  std::vector<int> calls;
  for (const Element& e : layout.main)
    if (e.kind == Kind::Include) {
      number.emplace(e.sub, 1001 + static_cast<int>(number.size()));
      calls.push_back(number[e.sub]);
    }
  EXPECT_EQ(m.calls, calls);
  std::vector<int> subs;
  for (size_t i = 0; i < number.size(); ++i) subs.push_back(1001 + static_cast<int>(i));
  EXPECT_EQ(m.subPrograms, subs);

  // Every arc, of the main program and of each sub-program written, has its
  // own block with centre words.
  EXPECT_EQ(m.arcBlocks, layout.arcs + 4 * static_cast<long>(number.size()));
}

TEST_F(GenerationBench, JobsAreRepeatableAndTheReferenceWritesTextOfTheSameSize) {
  const qmrbench::Layout layout = qmrbench::MakeLayout(2000);
  const qmrbench::PostResult a = qmrbench::PostLayout(*api, tuning, layout);
  const qmrbench::PostResult b = qmrbench::PostLayout(*api, tuning, layout);
  EXPECT_EQ(a.checksum, b.checksum);
  EXPECT_EQ(a.bytes, b.bytes);
  EXPECT_EQ(a.entries, b.entries);

  // The yardstick is only fair if it writes about as much text.
  std::string ref;
  const size_t refBytes = qmrbench::WriteReference(layout, ref);
  EXPECT_EQ(refBytes, ref.size());
  EXPECT_NEAR(static_cast<double>(refBytes) / static_cast<double>(a.bytes), 1.0, 0.05);
}

TEST_F(GenerationBench, TheToCharsReferenceWritesTheBytesOfTheSnprintfReference) {
  // Both yardsticks must write the same text, or their times are not comparable.
  for (const long n : {1L, 2000L, 30000L}) {
    const qmrbench::Layout layout = qmrbench::MakeLayout(n, 5 + static_cast<uint64_t>(n));
    std::string slow, fast;
    const size_t slowBytes = qmrbench::WriteReference(layout, slow);
    // A buffer that holds an earlier, longer text is rewritten, not appended to.
    fast.assign(3 * slowBytes + 10000, '#');
    const size_t fastBytes = qmrbench::WriteFastReference(layout, fast);
    EXPECT_EQ(fastBytes, fast.size());
    ASSERT_EQ(slowBytes, fastBytes) << n << " elements";
    EXPECT_TRUE(slow == fast) << n << " elements: the texts differ at "
                              << std::mismatch(slow.begin(), slow.end(), fast.begin()).first - slow.begin();
  }
}

}  // namespace
