// A long chain of random lines and arcs, generated and read back by a small
// reader of the NC text that knows nothing of the generator: every cut must
// end where the next one starts, within the output resolution, in absolute
// and in incremental output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "platform/Numbers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRes = 0.001;  // three decimals on both axes

struct Element {
  bool arc;
  double xs, ys, xe, ye, xc, yc, r;  // r > 0: clockwise
};

// A connected chain: each element starts where the one before it ends.
std::vector<Element> RandomChain(unsigned seed, int count, double maxSweepDeg) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Element> out;
  double x = 0.0, y = 0.0;
  for (int i = 0; i < count; ++i) {
    Element e{};
    e.xs = x;
    e.ys = y;
    if (unit(rng) < 0.5) {
      const double a = unit(rng) * 2 * kPi, len = 0.05 + unit(rng) * 50;
      e.xe = x + len * std::cos(a);
      e.ye = y + len * std::sin(a);
    } else {
      e.arc = true;
      const double radius = 0.5 + unit(rng) * 100;
      const double toCentre = unit(rng) * 2 * kPi;
      const double sweep = (1.0 + unit(rng) * (maxSweepDeg - 1.0)) * kPi / 180;
      const bool cw = unit(rng) < 0.5;
      e.xc = x + radius * std::cos(toCentre);
      e.yc = y + radius * std::sin(toCentre);
      const double a = toCentre + kPi + (cw ? -sweep : sweep);
      e.xe = e.xc + radius * std::cos(a);
      e.ye = e.yc + radius * std::sin(a);
      if (unit(rng) < 0.05) {  // now and then a full circle
        e.xe = x;
        e.ye = y;
      }
      e.r = cw ? radius : -radius;
    }
    // Keep the chain near the origin so that every coordinate keeps its
    // three decimals in the printed words.
    if (std::fabs(e.xe) > 2000 || std::fabs(e.ye) > 2000) {
      e.arc = false;
      e.xe = 0.0;
      e.ye = 0.0;
    }
    x = e.xe;
    y = e.ye;
    out.push_back(e);
  }
  return out;
}

double Round3(double v) { return std::round(v / kRes) * kRes; }

// One block of the program as the machine reads it.
struct Block {
  int g = -1;  // 0..3
  bool has[4] = {false, false, false, false};
  double v[4] = {0, 0, 0, 0};  // X Y I J
};

bool ParseBlock(const std::string& text, Block* b) {
  if (text.size() < 3 || text[0] != 'G') return false;
  b->g = qmr::Atoi(text.substr(1, 2).c_str());
  size_t p = 3;
  while (p < text.size()) {
    if (text[p] == ' ') {
      ++p;
      continue;
    }
    const char* letters = "XYIJ";
    const char* k = std::strchr(letters, text[p]);
    if (k == nullptr || *k == '\0') return false;
    const char* end = nullptr;
    const double v = qmr::Strtod(text.c_str() + p + 1, &end);
    if (end == text.c_str() + p + 1) return false;
    b->has[k - letters] = true;
    b->v[k - letters] = v;
    p = static_cast<size_t>(end - text.c_str());
  }
  return true;
}

std::string JobText(const std::vector<Element>& chain) {
  std::string job = "MAIN M 0 0 1 1\n";
  for (const Element& e : chain) {
    if (e.arc)
      job += qmr::FormatC("ARC 1 0 0 %.17g %.17g %.17g %.17g %.17g %.17g %.17g 0 0\n", e.xs, e.ys, e.xe, e.ye, e.xc,
                          e.yc, e.r);
    else
      job += qmr::FormatC("LINE 1 0 0 %.17g %.17g %.17g %.17g 0 0\n", e.xs, e.ys, e.xe, e.ye);
  }
  return job;
}

void CheckChain(const std::vector<Element>& chain, bool absolute) {
  CTavrinMgr m;
  ASSERT_EQ(
      gentest::LoadTuningLines(
          m, {"INT nNumOfTools 1", "INT MM_AX1_nNDec 3", "INT MM_AX2_nNDec 3", "BOOL bICodesModal false",
              std::string("BOOL bOutModeAbs ") + (absolute ? "true" : "false"), "TEXT sAx1Addr !#SP#!X",
              "TEXT sAx2Addr !#SP#!Y", "TEXT sCenAx1Addr !#SP#!I", "TEXT sCenAx2Addr !#SP#!J", "TEXT sRTCode G00",
              "TEXT sLTCode G01", "TEXT sCWCode G02", "TEXT sCCWCode G03",
              "MULTI Move_tTmpl NNUL <@InterpCode><@StartPtWords>", "MULTI Line_tTmpl NNUL <@InterpCode><@EndPtWords>",
              "MULTI Arc_tTmpl NNUL <@InterpCode><@EndPtWords><@CenPtWords>"}),
      0);
  std::string error;
  ASSERT_TRUE(gentest::LoadJobText(m, JobText(chain), &error)) << error;
  m.GenerateOutput();
  const auto buffers = gentest::TakeBuffers(m);
  ASSERT_EQ(buffers.size(), 1u);
  const std::vector<std::string>& blocks = buffers[0];
  // One rapid move to the start of the chain, then one block per element. In
  // incremental output a large arc can end a step off the next element's
  // start: a short move then brings the machine back onto the chain.
  if (absolute) {
    ASSERT_EQ(blocks.size(), chain.size() + 1);
  }

  double px = 0.0, py = 0.0;  // the machine position
  int failures = 0;
  size_t next = 0;  // the element the next cutting block belongs to
  int corrections = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    std::string text = blocks[i];
    ASSERT_GE(text.size(), 2u);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    text.resize(text.size() - 2);
    Block b;
    ASSERT_TRUE(ParseBlock(text, &b)) << text;
    const double sx = px, sy = py;
    if (absolute) {
      if (b.has[0]) px = b.v[0];
      if (b.has[1]) py = b.v[1];
    } else {
      px += b.v[0];
      py += b.v[1];
    }
    if (i == 0) {
      EXPECT_EQ(b.g, 0) << text;
      continue;
    }
    const bool offChain = next > 0 && chain[next - 1].arc &&
                          (std::fabs(sx - Round3(chain[next - 1].xe)) > 1e-9 ||
                           std::fabs(sy - Round3(chain[next - 1].ye)) > 1e-9);
    if (offChain && (b.g == 0 || b.g == 1) && std::fabs(px - sx) <= kRes * 1.001 && std::fabs(py - sy) <= kRes * 1.001) {
      // A correction after a large arc (a rapid, or a short move with the
      // tool down): one step at most, onto the chain.
      ++corrections;
      EXPECT_FALSE(absolute) << text;
      const Element& prev = chain[next - 1];
      EXPECT_NEAR(px, Round3(prev.xe), 1e-9) << text;
      EXPECT_NEAR(py, Round3(prev.ye), 1e-9) << text;
      continue;
    }
    ASSERT_LT(next, chain.size()) << text;
    const Element& e = chain[next];
    EXPECT_EQ(b.g, e.arc ? (e.r > 0 ? 2 : 3) : 1) << "element " << next << ": " << text;
    // The cut ends where the next element starts (the chain's own points,
    // rounded), within the resolution.
    const double ex = Round3(e.xe), ey = Round3(e.ye);
    if (std::fabs(px - ex) > kRes * 1.001 || std::fabs(py - ey) > kRes * 1.001) {
      if (++failures <= 5)
        ADD_FAILURE() << "element " << next << " ends at " << px << ", " << py << " instead of " << ex << ", " << ey
                      << ": " << text;
    }
    if (e.arc) {
      // Centre words are offsets from the start; both radii agree.
      const double cx = sx + b.v[2], cy = sy + b.v[3];
      const double r1 = std::hypot(sx - cx, sy - cy), r2 = std::hypot(px - cx, py - cy);
      EXPECT_LE(std::fabs(r1 - r2), 2.5 * kRes) << "element " << next << ": " << text;
      EXPECT_LE(std::fabs(r1 - std::fabs(e.r)), 2.5 * kRes) << "element " << next << ": " << text;
    }
    ++next;
  }
  EXPECT_EQ(next, chain.size());
  if (absolute) {
    EXPECT_EQ(corrections, 0);
  }
  // In incremental output the summed positions end where the chain ends.
  EXPECT_NEAR(px, Round3(chain.back().xe), kRes * 1.001);
  EXPECT_NEAR(py, Round3(chain.back().ye), kRes * 1.001);
}

TEST(GenerateRandomChain, AbsoluteOutputEndsEveryCutWhereTheNextStarts) {
  CheckChain(RandomChain(20240501u, 10000, 269.0), true);
}

TEST(GenerateRandomChain, IncrementalPositionsSumUp) { CheckChain(RandomChain(20240502u, 10000, 269.0), false); }

TEST(GenerateRandomChain, AbsoluteOutputWithArcsOfAnySweep) { CheckChain(RandomChain(7u, 10000, 359.0), true); }

// After an open arc of more than 270 degrees the end words write the end the
// large-arc transform placed on the circle, which can lie a step off the
// plainly rounded end; incremental words must not carry such steps on.
TEST(GenerateRandomChain, IncrementalOutputWithArcsOfAnySweep) {
  CheckChain(RandomChain(7u, 10000, 359.0), false);
}

}  // namespace
