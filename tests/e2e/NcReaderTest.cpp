// The tests' own G-code and CFF2 readers on small hand-made programs, so that
// a failure of the layout tests points at the library, not at the readers.
#include <gtest/gtest.h>

#include <cmath>

#include "Cf2Layout.h"
#include "CutMatch.h"
#include "NcReader.h"

namespace {

using namespace nctest;

// The 1e-9 mm tolerance absorbs only the rounding of the inch conversion and the rotation, so a
// wrong centre or end still fails.
void ExpectPoint(Point p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(NcReader, LinesArcsAndToolState) {
  // N30 moves with the tool off and leaves no cut, so the first cut starts at (10, 0). N60 starts
  // at (20, 0), and J10 puts its centre at (20, 10). N70 ends where it starts, which makes it a
  // whole circle about (35, 10). F100 stays in force for the later blocks.
  const NcRun run =
      RunPrograms({"%\r\nO1 (X)\r\nN10 G90 G21\r\nN20 T7 M06\r\nN30 G00 X10. Y0.\r\n"
                   "N40 M03\r\nN50 G01 X20. F100\r\nN60 G03 X30. Y10. I0. J10.\r\n"
                   "N70 G02 X30. Y10. I5. J0.\r\nN80 M05\r\nN90 G01 X0 Y0\r\nN100 M30\r\n%\r\n"});
  // The message is built only when the check fails, so problems[0] is not touched on an empty
  // list.
  EXPECT_TRUE(run.problems.empty()) << run.problems[0];
  // ASSERT ends the test here, because the lines below index into cuts.
  ASSERT_EQ(run.cuts.size(), 3u);
  EXPECT_FALSE(run.cuts[0].arc);
  ExpectPoint(run.cuts[0].start, 10, 0);
  ExpectPoint(run.cuts[0].end, 20, 0);
  EXPECT_EQ(run.cuts[0].tool, 7);
  EXPECT_TRUE(run.cuts[1].arc);
  EXPECT_FALSE(run.cuts[1].cw);
  ExpectPoint(run.cuts[1].centre, 20, 10);
  EXPECT_NEAR(SweepDeg(run.cuts[1]), 90.0, 1e-9);
  // The arc runs from -90 to 0 degrees about (20, 10), so its middle is at -45 degrees, about
  // (27.07, 2.93).
  ExpectPoint(MidPoint(run.cuts[1]), 20 + 10 * std::sqrt(0.5), 10 - 10 * std::sqrt(0.5));
  EXPECT_TRUE(run.cuts[2].full);
  EXPECT_TRUE(run.cuts[2].cw);
  // Halfway round a whole circle is the point opposite the start: from (30, 10) across the centre
  // (35, 10) to (40, 10).
  ExpectPoint(MidPoint(run.cuts[2]), 40, 10);
  // N90 is a G01 after M05, so it counts as a dry move and is missing from the three cuts.
  EXPECT_EQ(run.dryMoves, 1);
  EXPECT_EQ(run.programsEnded, 1);
  EXPECT_EQ(run.comments, std::vector<std::string>{"X"});
}

TEST(NcReader, RadiusWordsShortAndLong) {
  // Quarter circles from (0,10) to (10,0) around (0,0) and around (10,10).
  const NcRun run =
      RunPrograms({"O1\nG90G20\nT1M06\nG00X0.Y10.\nM03\nG02X10.Y0.R10.F5\n"
                   "M05\nG00X0Y10.\nM03\nG03X10.Y0.R10.\nM05\nG00X0Y10.\nM03\nG02X10.Y0.R-10.\nM05\nM30\n"});
  EXPECT_TRUE(run.problems.empty()) << run.problems[0];
  ASSERT_EQ(run.cuts.size(), 3u);
  // Two circles of radius 254 mm pass through (0, 254) and (254, 0). A positive R takes the centre
  // that gives the short way round, which here depends on the direction; the negative R takes the
  // other centre for the same clockwise direction.
  ExpectPoint(run.cuts[0].centre, 0, 0);      // short clockwise
  ExpectPoint(run.cuts[1].centre, 254, 254);  // short counter-clockwise (inches)
  ExpectPoint(run.cuts[2].centre, 254, 254);  // long clockwise
  // About (254, 254) the start lies at 180 degrees and the end at 270, so going clockwise covers
  // 270 degrees.
  EXPECT_NEAR(SweepDeg(run.cuts[2]), 270.0, 1e-9);
  ExpectPoint(run.cuts[0].end, 254, 0);
}

TEST(NcReader, CallsRunIncrementallyUnderTheRotation) {
  // O11 leaves G91 in force, so N6 needs G90; without it N7 would be a move by zero and the second
  // call would not start at (0, 0).
  const NcRun run =
      RunPrograms({"O10\nN1 G90 G21\nN2 G00 X100. Y50.\nN3 G68 X100. Y50. R90.\nN4 M98 P11\nN5 G69\n"
                   "N6 G90\nN7 G00 X0 Y0\nN8 M98 P11\nN9 G90 M30\n"
                   "O11\nN10 G91\nN20 T1 M06\nN30 M03\nN40 G01 X10. F1\nN50 G02 X10. Y-10. I0. J-10.\n"
                   "N60 M05\nN70 M99\n"});
  EXPECT_TRUE(run.problems.empty()) << run.problems[0];
  ASSERT_EQ(run.calls.size(), 2u);
  // The call keeps the rotation in force when it was made: 90 degrees for the first, 0 for the
  // second, after G69.
  EXPECT_NEAR(run.calls[0].rotationDeg, 90.0, 1e-9);
  ExpectPoint(run.calls[0].rotationCentre, 100, 50);
  EXPECT_NEAR(run.calls[1].rotationDeg, 0.0, 1e-9);
  ASSERT_EQ(run.cuts.size(), 4u);
  // Turned a quarter counter-clockwise about (100, 50).
  ExpectPoint(run.cuts[0].end, 100, 60);
  // A quarter turn maps an offset (x, y) to (-y, x). The line's (10, 0) becomes (0, 10), the
  // centre offset (0, -10) becomes (10, 0), and the arc's end offset (10, -10) becomes (10, 10).
  ExpectPoint(run.cuts[1].centre, 110, 60);
  ExpectPoint(run.cuts[1].end, 110, 70);
  EXPECT_TRUE(run.cuts[1].cw);
  EXPECT_EQ(run.cuts[0].call, 0);
  // Unturned from (0, 0), the line ends at (10, 0) and the arc at (20, -10).
  ExpectPoint(run.cuts[3].end, 20, -10);
  EXPECT_EQ(run.cuts[3].call, 1);
}

TEST(NcReader, ReportsWhatAControlWouldRefuse) {
  const NcRun run =
      RunPrograms({"O1\nN20 G90 G21\nN10 T1 M06\nG00 X1 M03\nG00 X2\nG01 X3\nT2 M06\nM03\nG02 X9 I1 Q2\n"
                   "M98 P5\nM99\n"});
  // One run has to report all eight problems, so the reader must carry on after each. They are
  // joined into one text to search, which also serves as the failure message; further problems
  // would not fail the test.
  const std::string all = [&] {
    std::string s;
    for (const auto& p : run.problems) s += p + "\n";
    return s;
  }();
  EXPECT_NE(all.find("does not rise"), std::string::npos) << all;
  EXPECT_NE(all.find("rapid move with the tool on"), std::string::npos) << all;
  EXPECT_NE(all.find("cut without a feed"), std::string::npos) << all;
  EXPECT_NE(all.find("tool change with the tool on"), std::string::npos) << all;
  EXPECT_NE(all.find("unknown word Q"), std::string::npos) << all;
  // The arc starts at (3, 0) about (4, 0), radius 1, but its end (9, 0) is 5 away from that
  // centre.
  EXPECT_NE(all.find("arc end not on the arc's circle"), std::string::npos) << all;
  EXPECT_NE(all.find("no such program"), std::string::npos) << all;
  EXPECT_NE(all.find("M99 in the main program"), std::string::npos) << all;
}

TEST(Cf2Layout, RealFileReadings) {
  const Layout l = ReadCf2(
      "MAIN,M\r\nUI\r\nUR,10,10\r\nL,2,1,0,0,0,1,0,0,0\r\nA,2,43,0,1,0,0,1,0,0,1,0,0\r\n"
      "A,2,43,0,1,0,0,1,0,0,-1,0,0\r\nC,S,1,2,180,1,-1\r\nEND\r\nSUB,S\r\nL,2,2,0,0,0,1,0.5,0,0\r\nEND\r\n");
  EXPECT_TRUE(l.inches);
  EXPECT_EQ(l.mainName, "M");
  ASSERT_EQ(l.mainCuts.size(), 3u);
  ExpectPoint(l.mainCuts[0].end, 25.4, 0);
  // The two arc records differ only in the sign after the centre: 1 is counter-clockwise, -1
  // clockwise.
  EXPECT_FALSE(l.mainCuts[1].cw);
  EXPECT_TRUE(l.mainCuts[2].cw);
  EXPECT_EQ(l.mainCuts[1].type, 43);
  ASSERT_EQ(l.placements.size(), 1u);
  const std::vector<LayoutCut> placed = PlacedCuts(l, l.placements[0]);
  ASSERT_EQ(placed.size(), 1u);
  // Mirrored in Y, then turned by 180 degrees, at (1, 2) inches.
  ExpectPoint(placed[0].start, 25.4, 50.8);
  // In inches the end (1, 0.5) is mirrored to (1, -0.5), turned to (-1, 0.5) and moved to (0,
  // 2.5), which is 63.5 mm.
  ExpectPoint(placed[0].end, 0, 50.8 + 12.7);
  // Three cuts of the main design and one from the placed sub-design.
  EXPECT_EQ(AllCuts(l).size(), 4u);
}

TEST(CutMatch, MatchesEachCutOnceAndJoinsSplitCircles) {
  // Two identical wanted lines and one produced line: the single cut may satisfy only one of them,
  // although it fits both within 0.001.
  std::vector<LayoutCut> want(2);
  want[0].end = {10, 0};
  want[1] = want[0];
  std::vector<Cut> got(1);
  got[0].end = {10.001, 0};
  got[0].tool = 0;
  MatchReport r = MatchCuts(want, got);
  EXPECT_EQ(r.matched, 1);
  EXPECT_EQ(r.missingCount, 1);
  got.push_back(got[0]);
  // This start is 0.003 off, too far to match, so the second wanted line stays missing and the new
  // cut is extra.
  got.back().start = {0, 0.003};
  r = MatchCuts(want, got);
  EXPECT_EQ(r.missingCount, 1);
  EXPECT_EQ(r.extraCount, 1);

  // Both arcs keep the default centre (0, 0). The first runs clockwise over 90 degrees, the second
  // over the remaining 270, so together they close the circle.
  Cut a;
  a.arc = true;
  a.cw = true;
  a.start = {10, 0};
  a.end = {0, -10};
  a.radius = 10;
  Cut b = a;
  b.start = a.end;
  b.end = a.start;
  const std::vector<Cut> joined = JoinSplitCircles({a, b}, 0.001);
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_TRUE(joined[0].full);
}

}  // namespace
