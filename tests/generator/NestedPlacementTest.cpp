// Placements inside placed sub-programs, two and three levels deep, turned
// and mirrored: written in place, called with turn and mirror words, and with
// the placement built into the sub-programs, each program cuts where the
// layout asks, as an independent reader of the program finds it. Placements
// in a loop, deep nesting and in-place programs too large to hold.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "IncludeNcReader.h"
#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"

namespace {

const std::string kTuning = std::string(QMR_TEST_DATA_DIR) + "/golden/include-placement/tuning.tun";

struct Place {
  const char* sub;
  double x, y, deg;
  bool mx, my;
};

// A program of the layout: its own cuts, then its placements.
struct Prog {
  const char* name;
  std::vector<inctest::Cut> cuts;
  std::vector<Place> places;
};

// A line and a counter-clockwise quarter arc, off the program's origin.
std::vector<inctest::Cut> Shape(double dx) {
  return {{false, false, dx + 2, 1, dx + 9, 1, 0, 0}, {true, false, dx + 9, 1, dx + 12, 4, dx + 9, 4}};
}

// Main places A four ways; A places B turned and mirrored; B places C.
const std::vector<Prog> kThreeLevels = {
    {"MAIN",
     {},
     {{"A", 100, 100, 0, false, false},
      {"A", 300, 100, 90, false, false},
      {"A", 100, 300, 30, true, false},
      {"A", 300, 300, 200, false, true}}},
    {"A", Shape(0), {{"B", 20, 5, 45, false, false}, {"B", 40, -10, 120, false, true}}},
    {"B", Shape(3), {{"C", 15, 2, 270, true, false}}},
    {"C", Shape(1), {}},
};

// The same two levels deep.
const std::vector<Prog> kTwoLevels = {
    {"MAIN",
     {},
     {{"A", 100, 100, 0, false, false}, {"A", 300, 100, 135, true, true}, {"A", 100, 300, 60, false, true}}},
    {"A", Shape(0), {{"B", 20, 5, 300, true, false}, {"B", -30, 15, 0, false, false}}},
    {"B", Shape(3), {}},
};

// A point of a placement's frame where the placement puts it: turned, then
// mirrored, then moved to the insertion point.
struct Frame {
  double x = 0, y = 0, a = 0;  // translation, turn (radians)
  bool mx = false, my = false;
  void Apply(double& px, double& py) const {
    const double rx = px * std::cos(a) - py * std::sin(a);
    const double ry = px * std::sin(a) + py * std::cos(a);
    px = x + (mx ? -rx : rx);
    py = y + (my ? -ry : ry);
  }
};

// The cuts in the order a machine makes them, by plain recursion over the
// frames (of the test, not of the library): a frame inside a frame maps a
// point through the inner one first, then the outer.
void Collect(const std::vector<Prog>& progs, const Prog& p, const std::vector<Frame>& frames,
             std::vector<inctest::Cut>& out) {
  auto map = [&](double& x, double& y) {
    for (auto f = frames.rbegin(); f != frames.rend(); ++f) f->Apply(x, y);
  };
  bool reversed = false;
  for (const Frame& f : frames) reversed = reversed != (f.mx != f.my);
  for (inctest::Cut c : p.cuts) {
    map(c.x1, c.y1);
    map(c.x2, c.y2);
    if (c.arc) {
      map(c.cx, c.cy);
      c.cw = c.cw != reversed;
    }
    out.push_back(c);
  }
  for (const Place& pl : p.places) {
    for (const Prog& q : progs) {
      if (std::string(q.name) != pl.sub) continue;
      std::vector<Frame> inner = frames;
      inner.push_back({pl.x, pl.y, pl.deg * M_PI / 180.0, pl.mx, pl.my});
      Collect(progs, q, inner, out);
      break;
    }
  }
}

std::vector<inctest::Cut> Expected(const std::vector<Prog>& progs) {
  std::vector<inctest::Cut> out;
  Collect(progs, progs[0], {}, out);
  return out;
}

void Build(CTavrinMgr& mgr, const std::vector<Prog>& progs) {
  for (const Prog& p : progs) {
    if (&p == &progs[0])
      mgr.m_geom.StartMain(p.name, 0, 0, 0, 0);
    else
      mgr.m_geom.StartSub(p.name, 0, 0, 0, 0);
    for (const inctest::Cut& c : p.cuts) {
      if (c.arc) {
        const double r = std::hypot(c.x1 - c.cx, c.y1 - c.cy);
        mgr.m_geom.AddArc(1, 0, 0, c.x1, c.y1, c.x2, c.y2, c.cx, c.cy, c.cw ? r : -r, 0, 0);
      } else {
        mgr.m_geom.AddLine(1, 0, 0, c.x1, c.y1, c.x2, c.y2, 0, 0);
      }
    }
    for (const Place& pl : p.places)
      mgr.m_geom.AddInclude(pl.sub, pl.x, pl.y, 0, 0, pl.deg * M_PI / 180.0, pl.mx, pl.my);
  }
}

struct Mode {
  const char* name;
  bool subs;       // bUseSubs
  bool tile;       // a tile is written: in place
  bool rotations;  // the controller turns a call
  bool mirrors;    // the controller mirrors a call
};

const Mode kModes[] = {
    {"in place without sub-programs", false, false, true, true},
    {"in place for a tile", true, true, true, true},
    {"called with turn and mirror words", true, false, true, true},
    {"called, placements built in", true, false, false, false},
    {"called, turned by the controller, mirrors built in", true, false, true, false},
    {"called, mirrored by the controller, turns built in", true, false, false, true},
};

std::string Post(const std::vector<Prog>& progs, const Mode& m) {
  CTavrinMgr mgr;
  EXPECT_TRUE(gentest::LoadTuningFile(mgr, kTuning));
  mgr.m_opts.SetBool("bUseSubs", m.subs);
  mgr.m_opts.SetBool("bUseRotations", m.rotations);
  mgr.m_opts.SetBool("bUseMirror", m.mirrors);
  if (m.tile) mgr.m_ctl.m_nTile = 1;
  Build(mgr, progs);
  return gentest::Generate(mgr);
}

TEST(NestedPlacement, EveryWayOfWritingCutsWhereTheLayoutAsks) {
  for (const auto* progs : {&kTwoLevels, &kThreeLevels}) {
    const std::vector<inctest::Cut> want = Expected(*progs);
    for (const Mode& m : kModes) {
      SCOPED_TRACE(std::string(m.name) + (progs == &kTwoLevels ? ", two levels" : ", three levels"));
      const std::string program = Post(*progs, m);
      const inctest::ReadResult r = inctest::ReadProgram(program);
      for (const std::string& e : r.errors) ADD_FAILURE() << e;
      // Rounded to three decimals at every level of increments.
      EXPECT_EQ(inctest::CompareCuts(r.cuts, want, 0.003), "") << program;
      if (!m.subs || m.tile) {
        EXPECT_EQ(r.programs, 1);
      } else {
        // Only the outermost calls turn or mirror: a word inside a called
        // sub-program would replace the outer call's, not add to it.
        for (const inctest::Call& c : r.calls) EXPECT_TRUE(c.program > 1000);
        const size_t subStart = program.find("O1001");
        ASSERT_NE(subStart, std::string::npos);
        EXPECT_EQ(program.find("G68", subStart), std::string::npos);
        EXPECT_EQ(program.find("M2", subStart), std::string::npos);
      }
    }
  }
}

TEST(NestedPlacement, TranslatedNestingKeepsItsSubPrograms) {
  // Nothing turned: the sub-program of the inner placement serves every call
  // of it, called without turn words; it goes back to its origin at its end,
  // where its caller goes on from.
  const std::vector<Prog> progs = {
      {"MAIN", {}, {{"A", 100, 100, 0, false, false}, {"A", 200, 100, 0, false, false}}},
      {"A", Shape(0), {{"B", 50, 0, 0, false, false}}},
      {"B", Shape(1), {}},
  };
  const std::string program = Post(progs, kModes[2]);
  const inctest::ReadResult r = inctest::ReadProgram(program);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(inctest::CompareCuts(r.cuts, Expected(progs), 0.002), "");
  EXPECT_EQ(r.programs, 3);
  const std::string lf = gentest::ToLf(program);
  EXPECT_NE(lf.find("M5\nG00 X41. Y-3. \nM98 P1002\nG91 \nM5\nM99\nO1002\n"), std::string::npos) << lf;
  EXPECT_NE(lf.find("M5\nG00 X-10. Y-3. \nM99\n%\n"), std::string::npos) << lf;
}

// ---- refused

struct Refusal : ::testing::Test {
  CTavrinMgr mgr;
  void SetUp() override { ASSERT_TRUE(gentest::LoadTuningFile(mgr, kTuning)); }
  void Sub(const char* name, std::vector<Place> places) {
    mgr.m_geom.StartSub(name, 0, 0, 0, 0);
    mgr.m_geom.AddLine(1, 0, 0, 0, 0, 10, 0, 0, 0);
    for (const Place& p : places) mgr.m_geom.AddInclude(p.sub, p.x, p.y, 0, 0, p.deg, p.mx, p.my);
  }
  // The output is the message alone, in both ways of writing placements.
  void ExpectRefused(const std::string& message) {
    for (const Mode& m : {kModes[0], kModes[1], kModes[2], kModes[3]}) {
      SCOPED_TRACE(m.name);
      mgr.m_opts.SetBool("bUseSubs", m.subs);
      mgr.m_ctl.m_nTile = m.tile ? 1 : 0;
      mgr.GenerateOutput();
      const std::vector<std::vector<std::string>> buffers = gentest::TakeBuffers(mgr);
      EXPECT_EQ(buffers, (std::vector<std::vector<std::string>>{{message + "\r\n"}}));
      EXPECT_EQ(gentest::DebugTexts(mgr, DEBUG_MESSAGE), std::vector<std::string>{message});
      EXPECT_EQ(gentest::DebugTexts(mgr, DEBUG_TEMPLATE), std::vector<std::string>{});
    }
  }
};

TEST_F(Refusal, ASubProgramThatPlacesItself) {
  mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  mgr.m_geom.AddInclude("A", 100, 0, 0, 0, 0, 0, 0);
  Sub("A", {{"A", 50, 0, 0.5, false, false}});
  ExpectRefused("ERROR: Sub-programs place each other in a loop (A > A).  Job refused, nothing written.");
}

TEST_F(Refusal, TwoSubProgramsThatPlaceEachOther) {
  mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 0, 0, 1, 0, 0, 0);
  mgr.m_geom.AddInclude("A", 100, 0, 0, 0, 0, 0, 0);
  Sub("A", {{"B", 5, 0, 0, false, false}});
  Sub("B", {{"C", 5, 0, 0, false, false}, {"A", 7, 0, 0, true, false}});
  Sub("C", {});
  ExpectRefused("ERROR: Sub-programs place each other in a loop (A > B > A).  Job refused, nothing written.");
}

TEST_F(Refusal, ALoopThroughTheMainProgram) {
  mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  mgr.m_geom.AddInclude("A", 100, 0, 0, 0, 0, 0, 0);
  Sub("A", {{"MAIN", 5, 0, 0, false, false}});
  ExpectRefused("ERROR: Sub-programs place each other in a loop (MAIN > A > MAIN).  Job refused, nothing written.");
}

TEST_F(Refusal, InTheTuningsCommentBrackets) {
  mgr.m_opts.SetBool("bErrorsAsComments", TRUE);
  mgr.m_opts.SetText("sOpenComment", "(", TEXTKIND_PLAIN);
  mgr.m_opts.SetText("sCloseComment", ")", TEXTKIND_PLAIN);
  mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  mgr.m_geom.AddInclude("A", 100, 0, 0, 0, 0, 0, 0);
  Sub("A", {{"A", 50, 0, 0, false, false}});
  EXPECT_EQ(gentest::Generate(mgr),
            "(ERROR: Sub-programs place each other in a loop (A > A).  Job refused, nothing written.)\r\n");
}

TEST_F(Refusal, ALoopTheMainProgramDoesNotReach) {
  // Written in place, only what the main program reaches is written: the
  // job goes on. Called, every sub-program is written: refused.
  mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 0, 0, 1, 0, 0, 0);
  Sub("A", {{"A", 5, 0, 0, false, false}});
  mgr.m_opts.SetBool("bUseSubs", FALSE);
  EXPECT_EQ(gentest::ToLf(gentest::Generate(mgr)), "%\nO1000\nG90 \nT1\nG00 X0. Y0. \nM3\nG01 X1. Y0. \nM5\nM30\n%\n");
  mgr.m_opts.SetBool("bUseSubs", TRUE);
  EXPECT_EQ(gentest::Generate(mgr),
            "ERROR: Sub-programs place each other in a loop (A > A).  Job refused, nothing written.\r\n");
}

TEST_F(Refusal, SubProgramsThatWriteNothingCloseNoLoop) {
  // A placement of a single point writes nothing, also when it places itself.
  mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  mgr.m_geom.AddInclude("P", 100, 0, 0, 0, 0, 0, 0);
  mgr.m_geom.AddInclude("E", 100, 0, 0, 0, 0, 0, 0);
  mgr.m_geom.StartSub("P", 0, 0, 0, 0);
  mgr.m_geom.AddInclude("P", 0, 0, 0, 0, 0, 0, 0);
  mgr.m_geom.StartSub("E", 0, 0, 0, 0);
  for (const Mode& m : {kModes[0], kModes[2]}) {
    mgr.m_opts.SetBool("bUseSubs", m.subs);
    EXPECT_EQ(gentest::Generate(mgr).find("ERROR"), std::string::npos) << m.name;
  }
}

TEST_F(Refusal, DoublingPlacementsFortyDeepInPlace) {
  // Each sub-program places the next twice: 2^40 elements in place. Refused
  // at once; called, each is one sub-program.
  gentest::AddDoublingChain(mgr, 40, [](int, int which) { return which * 0.5; });
  mgr.m_opts.SetBool("bUseSubs", FALSE);
  const auto start = std::chrono::steady_clock::now();
  const std::string out = gentest::Generate(mgr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 0.5);
  // Three elements a level, the placements doubling, the last level's line
  // and the main program's placement: 2^41 - 2.
  EXPECT_EQ(out,
            "ERROR: Written in place, the placements ask for 2,199,023,255,550 elements, above the limit of "
            "20,000,000.  Job refused, nothing written.\r\n");
}

TEST_F(Refusal, NestedTurnsThatCallForEverMoreSubProgramsAreBounded) {
  // Called with turns built in, every distinct turn is a sub-program of its
  // own: 2^k of them at the k-th level. Beyond the bound the job is refused.
  mgr.m_opts.SetBool("bUseRotations", FALSE);
  gentest::AddDoublingChain(mgr, 20, [](int level, int which) { return (which ? -0.003 : 0.001) * (1 << level); });
  EXPECT_EQ(gentest::Generate(mgr),
            "ERROR: Placements nested in turned or mirrored sub-programs ask for more than 100000 "
            "sub-programs.  Job refused, nothing written.\r\n");
}

// ---- deep

struct Deep : ::testing::Test {
  static constexpr int kLevels = 20000;
  CTavrinMgr mgr;
  void SetUp() override {
    ASSERT_TRUE(gentest::LoadTuningFile(mgr, kTuning));
    // Each level cuts 1 mm and places the next 1 mm further on, turned a
    // little: its cuts run round in a spiral of steps.
    mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
    mgr.m_geom.AddInclude("S0", 10, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < kLevels; ++i) {
      mgr.m_geom.StartSub(("S" + std::to_string(i)).c_str(), 0, 0, 0, 0);
      mgr.m_geom.AddLine(1, 0, 0, 0, 0, 1, 0, 0, 0);
      if (i + 1 < kLevels) mgr.m_geom.AddInclude(("S" + std::to_string(i + 1)).c_str(), 1, 0, 0, 0, 0, 0, 0);
    }
  }
};

TEST_F(Deep, TwentyThousandLevelsInPlace) {
  mgr.m_opts.SetBool("bUseSubs", FALSE);
  const inctest::ReadResult r = inctest::ReadProgram(gentest::Generate(mgr));
  EXPECT_TRUE(r.errors.empty());
  ASSERT_EQ(r.cuts.size(), static_cast<size_t>(kLevels));
  EXPECT_NEAR(r.cuts.back().x2, 10.0 + kLevels, 1e-9);
}

TEST_F(Deep, TwentyThousandLevelsCalled) {
  const std::string out = gentest::Generate(mgr);
  EXPECT_EQ(out.find("ERROR"), std::string::npos);
  EXPECT_NE(out.find("O" + std::to_string(1000 + kLevels) + "\r\n"), std::string::npos);
}

}  // namespace
