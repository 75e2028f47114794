// Include placement as whole programs: one sub-program placed at four
// rotations and both mirrors, written as calls with rotation and mirror words,
// as baked variants and inline; an independent reader recovers what each
// program cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "IncludeNcReader.h"
#include "TestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"

namespace {

const std::string kDir = std::string(QMR_TEST_DATA_DIR) + "/golden/include-placement/";

struct Placement {
  double x, y, deg;
  bool mx, my;
};

// Four rotations, each mirror alone, and a rotation with a mirror.
const Placement kPlacements[] = {
    {100, 100, 0, false, false},   {200, 100, 90, false, false}, {300, 100, 180, false, false},
    {400, 100, 270, false, false}, {100, 300, 0, true, false},   {200, 300, 0, false, true},
    {300, 300, 90, true, false},
};

// The sub-program: a line, a counter-clockwise quarter arc and a line, not
// starting at its origin.
const inctest::Cut kSub[] = {
    {false, false, 10, 5, 40, 5, 0, 0},
    {true, false, 40, 5, 50, 15, 40, 15},
    {false, false, 50, 15, 50, 25, 0, 0},
};

void BuildLayout(CTavrinMgr& mgr) {
  mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  for (const Placement& p : kPlacements) mgr.m_geom.AddInclude("P", p.x, p.y, 0, 0, p.deg * M_PI / 180.0, p.mx, p.my);
  mgr.m_geom.StartSub("P", 0, 0, 0, 0);
  for (const inctest::Cut& c : kSub) {
    if (c.arc) {
      double r = std::hypot(c.x1 - c.cx, c.y1 - c.cy);
      mgr.m_geom.AddArc(1, 0, 0, c.x1, c.y1, c.x2, c.y2, c.cx, c.cy, c.cw ? r : -r, 0, 0);
    } else {
      mgr.m_geom.AddLine(1, 0, 0, c.x1, c.y1, c.x2, c.y2, 0, 0);
    }
  }
}

// The cuts the layout asks for: every element of the sub-program rotated,
// then mirrored, then moved to the insertion point; a single mirror reverses
// an arc.
std::vector<inctest::Cut> ExpectedCuts() {
  std::vector<inctest::Cut> out;
  for (const Placement& p : kPlacements) {
    double a = p.deg * M_PI / 180.0;
    auto place = [&](double& x, double& y) {
      double rx = x * std::cos(a) - y * std::sin(a);
      double ry = x * std::sin(a) + y * std::cos(a);
      x = p.x + (p.mx ? -rx : rx);
      y = p.y + (p.my ? -ry : ry);
    };
    for (inctest::Cut c : kSub) {
      place(c.x1, c.y1);
      place(c.x2, c.y2);
      if (c.arc) {
        place(c.cx, c.cy);
        c.cw = c.cw != (p.mx != p.my);
      }
      out.push_back(c);
    }
  }
  return out;
}

struct IncludeProgram : ::testing::Test {
  CTavrinMgr mgr;
  void SetUp() override {
    ASSERT_TRUE(gentest::LoadTuningFile(mgr, kDir + "tuning.tun"));
    BuildLayout(mgr);
  }
  void Allow(bool rotations, bool mirrors) {
    mgr.m_opts.SetBool("bUseRotations", rotations);
    mgr.m_opts.SetBool("bUseMirror", mirrors);
  }
  inctest::ReadResult Read(const std::string& program) {
    inctest::ReadResult r = inctest::ReadProgram(program);
    for (const std::string& e : r.errors) ADD_FAILURE() << e;
    EXPECT_EQ(inctest::CompareCuts(r.cuts, ExpectedCuts(), 0.0006), "");
    return r;
  }
};

TEST_F(IncludeProgram, OneSubProgramCalledWithRotationAndMirrorWords) {
  Allow(true, true);
  std::string program = gentest::Generate(mgr);
  EXPECT_EQ(gentest::ToLf(program), qmrtest::ReadFile(kDir + "expected-calls.nc"));
  inctest::ReadResult r = Read(program);
  EXPECT_EQ(r.programs, 2);
  ASSERT_EQ(r.calls.size(), std::size(kPlacements));
  for (size_t i = 0; i < r.calls.size(); ++i) {
    EXPECT_EQ(r.calls[i].program, 1001);
    EXPECT_NEAR(r.calls[i].rotDeg, kPlacements[i].deg, 1e-9);
    EXPECT_EQ(r.calls[i].mirrorX, kPlacements[i].mx);
    EXPECT_EQ(r.calls[i].mirrorY, kPlacements[i].my);
  }
}

TEST_F(IncludeProgram, EachPlacementBakedIntoASubProgramOfItsOwn) {
  Allow(false, false);
  std::string program = gentest::Generate(mgr);
  inctest::ReadResult r = Read(program);
  EXPECT_EQ(r.programs, 1 + static_cast<int>(std::size(kPlacements)));
  ASSERT_EQ(r.calls.size(), std::size(kPlacements));
  for (size_t i = 0; i < r.calls.size(); ++i) {
    EXPECT_EQ(r.calls[i].program, 1001 + static_cast<int>(i));
    EXPECT_EQ(r.calls[i].rotDeg, 0.0);
    EXPECT_FALSE(r.calls[i].mirrorX || r.calls[i].mirrorY);
  }
  EXPECT_EQ(program.find("G68"), std::string::npos);
  EXPECT_EQ(program.find("M2"), std::string::npos);
}

TEST_F(IncludeProgram, RotationsCalledMirrorsBaked) {
  Allow(true, false);
  std::string program = gentest::Generate(mgr);
  inctest::ReadResult r = Read(program);
  // Unmirrored and mirrored: mirrored in Y is mirrored in X turned half
  // round, so two sub-programs.
  EXPECT_EQ(r.programs, 3);
  EXPECT_NE(program.find("G68 R270."), std::string::npos);
  EXPECT_EQ(program.find("M21"), std::string::npos);
  // The rotated placement mirrored in X calls the mirrored sub-program turned
  // the other way.
  EXPECT_NE(program.find("G68 R-90. M98 P1002"), std::string::npos);
}

TEST_F(IncludeProgram, EverythingInlineWithATile) {
  Allow(true, true);
  mgr.m_ctl.m_nTile = 1;
  inctest::ReadResult r = Read(gentest::Generate(mgr));
  EXPECT_EQ(r.programs, 1);
  EXPECT_TRUE(r.calls.empty());
}

TEST_F(IncludeProgram, EverythingInlineWithoutSubPrograms) {
  Allow(true, true);
  mgr.m_opts.SetBool("bUseSubs", FALSE);
  inctest::ReadResult r = Read(gentest::Generate(mgr));
  EXPECT_EQ(r.programs, 1);
  EXPECT_TRUE(r.calls.empty());
}

TEST_F(IncludeProgram, ASecondGenerationWritesTheSameProgram) {
  Allow(true, true);
  std::string first = gentest::Generate(mgr);
  EXPECT_EQ(gentest::Generate(mgr), first);
}

TEST(IncludeCallMemory, CarriesOverIntoTheNextGeneration) {
  CTavrinMgr mgr;
  ASSERT_TRUE(gentest::LoadTuningFile(mgr, kDir + "tuning.tun"));
  mgr.m_opts.SetBool("bUseRotations", TRUE);
  gentest::SetTemplate(mgr, "SubReset_", {"<@AbsIncCode>"});  // no reset after a rotated call
  mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  mgr.m_geom.AddInclude("P", 0, 0, 0, 0, 0, 0, 0);
  mgr.m_geom.AddInclude("P", 100, 0, 0, 0, M_PI / 2, 0, 0);
  mgr.m_geom.StartSub("P", 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 0, 0, 10, 0, 0, 0);
  auto calls = [&] {
    std::vector<std::string> out;
    for (const std::string& b : gentest::DebugTexts(mgr, DEBUG_BLOCK))
      if (b.find("M98") != std::string::npos) out.push_back(b);
    return out;
  };
  gentest::Generate(mgr);
  EXPECT_EQ(calls(), (std::vector<std::string>{"M98 P1001", "G68 R90. M98 P1001"}));
  // The first generation ended with the rotation word remembered: the second
  // resets it before its first, unrotated call.
  gentest::Generate(mgr);
  EXPECT_EQ(calls(), (std::vector<std::string>{"G69 M98 P1001", "G68 R90. M98 P1001"}));
}

// The reader itself, on a program written by hand.
TEST(IncludeNcReader, ExpandsCallsUnderRotationAndMirror) {
  const std::string program =
      "%\r\nO1\r\nG90\r\nG00 X10. Y0.\r\nM3\r\nG01 X20. Y0.\r\nM5\r\nG68 R90. M21 M98 P2\r\nG69 M20 G90\r\nM30\r\n"
      "O2\r\nG91\r\nM3\r\nG01 X10. Y0.\r\nG02 X5. Y5. I0. J5.\r\nM5\r\nM99\r\n";
  inctest::ReadResult r = inctest::ReadProgram(program);
  EXPECT_TRUE(r.errors.empty()) << r.errors.front();
  ASSERT_EQ(r.cuts.size(), 3u);
  EXPECT_EQ(inctest::ToString(r.cuts[0]), "line (10.0000,0.0000)->(20.0000,0.0000)");
  // (10, 0) rotated a quarter turn is (0, 10), mirrored in X still (0, 10).
  EXPECT_EQ(inctest::ToString(r.cuts[1]), "line (20.0000,0.0000)->(20.0000,10.0000)");
  // (5, 5) becomes (-5, 5) then (5, 5); the centre offset (0, 5) becomes (5, 0);
  // one mirror reverses the arc.
  EXPECT_EQ(inctest::ToString(r.cuts[2]), "arc ccw (20.0000,10.0000)->(25.0000,15.0000) c(25.0000,10.0000)");
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(r.calls[0].program, 2);

  EXPECT_FALSE(inctest::ReadProgram("O1\r\nG01 X1.\r\nM30\r\n").errors.empty());  // cut with the tool off
  EXPECT_FALSE(inctest::ReadProgram("O1\r\nM98 P7\r\nM30\r\n").errors.empty());   // no such program
  EXPECT_FALSE(inctest::ReadProgram("O1\r\nG68 R90.\r\nG00 X1.\r\nM30\r\n").errors.empty());
}

// ---- single steps of a call

struct IncludeSteps : ::testing::Test {
  CTavrinMgr mgr;
  void SetUp() override {
    mgr.m_opts.SetBool("bUseSpace", TRUE);
    mgr.m_opts.SetBool("bTrimZeros", TRUE);
    mgr.m_opts.SetInt("MM_AX1_nNDec", 3);
    mgr.m_opts.SetInt("MM_AX2_nNDec", 3);
    mgr.m_opts.SetInt("nNumOfTools", 1);
    Text("sAx1Addr", "X");
    Text("sAx2Addr", "Y");
    Tmpl("MoveToIncludePt_", "MOVE <@IncludePtWords[NONMODAL]>");
    Tmpl("OriTransSet_", "SET <@IncludePtWords[NONMODAL]>");
    Tmpl("OriTransReset_", "RESET <@IncludePtWords[NONMODAL]>");
    Tmpl("SubCall_", "CALL <@IncludeName>");
    Tmpl("SubReset_", "BACK");
    Tmpl("Move_", "G00 <@StartPtWords[NONMODAL]>");
    Tmpl("Line_", "G01 <@EndPtWords[NONMODAL]>");
    Tmpl("T1_ToolOn_", "M3");
    Tmpl("T1_ToolOff_", "M5");
    mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  }
  void Text(const char* key, const char* value) { mgr.m_opts.SetText(key, value, TEXTKIND_PLAIN); }
  void Tmpl(const char* name, const char* line) { gentest::SetTemplate(mgr, name, {line}); }
  // The main program's blocks alone, without the sub-programs after it.
  std::string MainProgram() {
    std::string out = gentest::ToLf(gentest::Generate(mgr));
    size_t sub = out.find("(SUB");
    return sub == std::string::npos ? out : out.substr(0, sub);
  }
};

TEST_F(IncludeSteps, CallPointIsTheInsertionPointPlusThePlacedOrigin) {
  mgr.m_geom.AddInclude("A", 100, 50, 0, 0, 0, 0, 0);
  mgr.m_geom.AddInclude("B", 100, 50, 0, 0, M_PI / 2, 0, 0);
  mgr.m_geom.StartSub("A", 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 0, 0, 10, 0, 0, 0);
  mgr.m_geom.StartSub("B", 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 10, 0, 20, 0, 0, 0);
  Tmpl("SubInit_", "(SUB)");
  EXPECT_EQ(MainProgram(),
            "MOVE X100. Y50. \nCALL A\nBACK\n"
            "MOVE X100. Y60. \nCALL B\nBACK\n");
}

TEST_F(IncludeSteps, SubProgramsThatAreNotPlaced) {
  mgr.m_geom.AddInclude("NONE", 10, 10, 0, 0, 0, 0, 0);    // no such program
  mgr.m_geom.AddInclude("EMPTY", 10, 10, 0, 0, 0, 0, 0);   // no elements
  mgr.m_geom.AddInclude("CIRCLE", 10, 10, 0, 0, 0, 0, 0);  // a single full circle
  mgr.m_geom.AddInclude("POINT", 10, 10, 0, 0, 0, 0, 0);   // a single line of length 0
  mgr.m_geom.AddInclude("TWO", 10, 10, 0, 0, 0, 0, 0);     // two points are placed
  mgr.m_geom.StartSub("EMPTY", 0, 0, 0, 0);
  mgr.m_geom.StartSub("CIRCLE", 0, 0, 0, 0);
  mgr.m_geom.AddArc(1, 0, 0, 5, 0, 5, 0, 0, 0, 5, 0, 0);
  mgr.m_geom.StartSub("POINT", 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 3, 3, 3, 3.0004, 0, 0);
  mgr.m_geom.StartSub("TWO", 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 3, 3, 3, 3, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 3, 3, 3, 3, 0, 0);
  Tmpl("SubInit_", "(SUB)");
  EXPECT_EQ(MainProgram(), "MOVE X13. Y13. \nCALL TWO\nBACK\n");
}

TEST_F(IncludeSteps, AfterACallTheNextCutMovesAsIfForTheFirstTime) {
  // The sub-program ends at (20, 0); the main program's second line starts
  // exactly there, yet the tool goes off again and a rapid move follows.
  mgr.m_geom.AddLine(1, 0, 0, -10, 0, 0, 0, 0, 0);
  mgr.m_geom.AddInclude("A", 0, 0, 0, 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 20, 0, 30, 0, 0, 0);
  mgr.m_geom.StartSub("A", 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 0, 0, 20, 0, 0, 0);
  Tmpl("SubInit_", "(SUB)");
  // Already at the call point: no move to it.
  EXPECT_EQ(MainProgram(),
            "G00 X-10. Y0. \nM3\nG01 X0. Y0. \nM5\nCALL A\nBACK\n"
            "M5\nG00 X20. Y0. \nM3\nG01 X30. Y0. \nM5\n");
}

TEST_F(IncludeSteps, AbsoluteSubProgramsSetAndResetTheOrigin) {
  mgr.m_opts.SetBool("bSubsInAbs", TRUE);
  // The tool is on before the call, and the move to the call point is short
  // enough to keep it down.
  mgr.m_opts.SetReal("T1_rMinMoveMM", 1000.0);
  mgr.m_geom.AddLine(1, 0, 0, 0, 0, 1, 0, 0, 0);
  mgr.m_geom.AddInclude("A", 100, 50, 0, 0, M_PI / 2, 0, 0);
  mgr.m_geom.StartSub("A", 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 10, 0, 20, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 20, 0, 20, 5, 0, 0);
  Tmpl("SubInit_", "(SUB)");
  // origin (10, 0) placed: (0, 10); last end (20, 5) placed: (-5, 20).
  EXPECT_EQ(MainProgram(),
            "G00 X0. Y0. \nM3\nG01 X1. Y0. \n"
            "MOVE X100. Y60. \nSET X0. Y10. \nM5\nCALL A\nRESET X95. Y70. \nBACK\nM5\n");
  std::vector<std::string> order;
  for (const std::string& t : gentest::DebugTexts(mgr, DEBUG_TEMPLATE))
    if (t.find("Include") != std::string::npos || t.find("OriTrans") != std::string::npos ||
        t.find("Sub") != std::string::npos || t.find("ToolOff") != std::string::npos)
      order.push_back(t);
  std::vector<std::string> want = {"<MoveToIncludePt_tTmpl>", "<OriTransSet_tTmpl>",   "<T1_ToolOff_tTmpl>",
                                   "<SubCall_tTmpl>",         "<OriTransReset_tTmpl>", "<SubReset_tTmpl>"};
  ASSERT_GE(order.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + want.size()), want);
}

TEST_F(IncludeSteps, EndReferenceAtTheCentre) {
  mgr.m_opts.SetBool("bSubsInAbs", TRUE);
  mgr.m_opts.SetBool("bEndSubsAtCen", TRUE);
  mgr.m_opts.SetBool("bStartSubsAtCen", TRUE);
  mgr.m_geom.AddInclude("A", 100, 50, 0, 0, 0, 1, 0);
  mgr.m_geom.StartSub("A", 7, 3, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 10, 0, 20, 0, 0, 0);
  Tmpl("SubInit_", "(SUB)");
  // The centre (7, 3) mirrored in X: (-7, 3), both for the origin and the end.
  EXPECT_EQ(MainProgram(), "MOVE X93. Y53. \nSET X-7. Y3. \nCALL A\nRESET X93. Y53. \nBACK\n");
}

TEST_F(IncludeSteps, StartPointOnTheCutBlock) {
  mgr.m_opts.SetBool("bStartEndOnBlock", TRUE);
  mgr.m_opts.SetBool("bSubsInAbs", TRUE);
  mgr.m_geom.AddInclude("A", 100, 50, 0, 0, 0, 0, 0);
  mgr.m_geom.StartSub("A", 0, 0, 0, 0);
  mgr.m_geom.AddLine(1, 0, 0, 10, 0, 20, 0, 0, 0);
  Tmpl("SubInit_", "(SUB)");
  EXPECT_EQ(MainProgram(), "CALL A\nBACK\n");
}

TEST_F(IncludeSteps, ASubProgramThatIncludesItselfIsRefused) {
  // Expanded without end once written in place, an endless loop of calls on
  // the controller once called: the job is refused, its output the message.
  for (BOOL bUseSubs : {FALSE, TRUE}) {
    SCOPED_TRACE(bUseSubs);
    mgr.m_opts.SetBool("bUseSubs", bUseSubs);
    mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
    mgr.m_geom.AddInclude("A", 100, 0, 0, 0, 0, 0, 0);
    mgr.m_geom.StartSub("A", 0, 0, 0, 0);
    mgr.m_geom.AddLine(1, 0, 0, 0, 0, 10, 0, 0, 0);
    mgr.m_geom.AddInclude("B", 0, 0, 0, 0, 0, 0, 0);
    mgr.m_geom.AddInclude("A", 50, 0, 0, 0, 0, 0, 0);
    mgr.m_geom.StartSub("B", 0, 0, 0, 0);
    mgr.m_geom.AddLine(1, 0, 0, 0, 5, 10, 5, 0, 0);
    EXPECT_EQ(gentest::ToLf(gentest::Generate(mgr)),
              "ERROR: Sub-programs place each other in a loop (A > A).  Job refused, nothing written.\n");
  }
}

}  // namespace
