// Real die layouts posted through the sample host with the example tunings,
// read back with the tests' own G-code reader and compared cut by cut with
// the layout, read with the tests' own CFF2 reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Cf2Layout.h"
#include "CutMatch.h"
#include "HostRun.h"
#include "NcReader.h"
#include "TestUtil.h"

namespace {

using namespace nctest;

const char* const kLayouts[] = {"mm-bottle-layout.cf2", "inch-sample-layout.cf2", "inch-small-layout.cf2",
                                "inch-arcs.cf2", "mm-tray-layout.cf2"};

// The public layouts of the test data, then the examples' own.
std::string LayoutPath(const std::string& name) {
  const std::string data = TestDataPath("data/cff2/" + name);
  return qmrtest::ReadFile(data).empty() ? ExamplePath(name) : data;
}

std::string Join(const std::vector<std::string>& v, size_t max = 10) {
  std::string s;
  for (size_t i = 0; i < v.size() && i < max; ++i) s += "\n  " + v[i];
  if (v.size() > max) s += "\n  ... " + std::to_string(v.size() - max) + " more";
  return s;
}

void ExpectAllCutsInPlace(const Layout& layout, const std::vector<Cut>& cuts, const MatchOptions& opts) {
  const MatchReport r = MatchCuts(AllCuts(layout), cuts, opts);
  EXPECT_GT(r.expected, 0);
  EXPECT_EQ(r.missingCount, 0) << r.missingCount << " of " << r.expected
                               << " cuts of the layout are missing:" << Join(r.missing);
  EXPECT_EQ(r.extraCount, 0) << r.extraCount << " cuts of the program are not in the layout:" << Join(r.extra);
  EXPECT_EQ(r.matched, r.expected);
}

// The generator's own complaints, written as comments.
void ExpectNoGeneratorErrors(const NcRun& run) {
  for (const std::string& c : run.comments) {
    EXPECT_EQ(c.find("Could not evaluate"), std::string::npos) << c;
    EXPECT_EQ(c.find("ERROR"), std::string::npos) << c;
  }
}

class IsoLayout : public ::testing::TestWithParam<const char*> {};

TEST_P(IsoLayout, EveryCutInPlaceWithItsDirectionAndTool) {
  const std::string cf2 = LayoutPath(GetParam());
  const Layout layout = ReadCf2(qmrtest::ReadFile(cf2));
  const Posted p = PostThroughHost({"--tuning", ExamplePath("iso-gcode.tun"), "--cff2", cf2});
  ASSERT_EQ(p.status, 0) << Join(p.errors);
  ASSERT_EQ(p.texts.size(), 1u) << "the ISO tuning writes one file";
  EXPECT_EQ(p.warnings.size(), 0u) << Join(p.warnings);

  const NcRun run = RunPrograms(p.texts, IsoCodes());
  EXPECT_EQ(run.problems.size(), 0u) << Join(run.problems);
  EXPECT_EQ(run.programsEnded, 1);
  ExpectNoGeneratorErrors(run);
  ExpectAllCutsInPlace(layout, run.cuts, MatchOptions());

  // The frame of the program: "%" around it, the main program first.
  const std::string& text = p.texts[0];
  EXPECT_EQ(text.rfind("%\r\nO1000 (" + layout.mainName + ")\r\n", 0), 0u) << text.substr(0, 200);
  EXPECT_GE(text.size(), 3u);
  EXPECT_EQ(text.substr(text.size() - 3), "%\r\n");
}

INSTANTIATE_TEST_SUITE_P(RealLayouts, IsoLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string n = info.param;
                           std::string out;
                           for (char c : n.substr(0, n.find('.')))
                             if (std::isalnum(static_cast<unsigned char>(c))) out += c;
                           return out;
                         });

// The bottle layout places one sub-program eight times, four of them turned
// by 180 degrees: each placement is a call of one sub-program, rotated about
// the call point where the layout turns it, and its cuts land where the
// layout puts them.
TEST(IsoLayoutCalls, PlacedSubProgramsLandRotatedWhereTheLayoutSays) {
  const std::string cf2 = LayoutPath("mm-bottle-layout.cf2");
  const Layout layout = ReadCf2(qmrtest::ReadFile(cf2));
  const Posted p = PostThroughHost({"--tuning", ExamplePath("iso-gcode.tun"), "--cff2", cf2});
  ASSERT_EQ(p.status, 0) << Join(p.errors);
  const NcRun run = RunPrograms(p.texts, IsoCodes());
  ASSERT_EQ(run.problems.size(), 0u) << Join(run.problems);

  // Placements of sub-programs that have cuts are called; empty ones are not.
  std::vector<Placement> placed;
  for (const Placement& pl : layout.placements)
    if (!PlacedCuts(layout, pl).empty()) placed.push_back(pl);
  ASSERT_EQ(placed.size(), 9u);
  ASSERT_EQ(run.calls.size(), placed.size());
  EXPECT_TRUE(run.cuts.size() > 0 &&
              std::all_of(run.cuts.begin(), run.cuts.end(), [](const Cut& c) { return c.call >= 0; }))
      << "the main program places sub-programs only";

  std::map<std::string, int> numberOf;
  int turned = 0;
  for (size_t k = 0; k < placed.size(); ++k) {
    SCOPED_TRACE("placement " + std::to_string(k + 1) + " of " + placed[k].sub);
    const Call& call = run.calls[k];
    EXPECT_EQ(call.depth, 1);
    // One sub-program per name, whatever the rotation.
    auto [it, fresh] = numberOf.emplace(placed[k].sub, call.program);
    EXPECT_EQ(it->second, call.program);
    if (fresh) {
      for (const auto& [name, number] : numberOf) {
        if (name != placed[k].sub) {
          EXPECT_NE(number, call.program);
        }
      }
    }

    const double want = std::fmod(placed[k].angleDeg + 360.0, 360.0);
    const double got = std::fmod(call.rotationDeg + 360.0, 360.0);
    EXPECT_NEAR(got, want, 1e-6);
    if (std::fabs(want - 180.0) < 1e-6) {
      ++turned;
      EXPECT_NEAR(call.rotationCentre.x, call.at.x, 1e-9);
      EXPECT_NEAR(call.rotationCentre.y, call.at.y, 1e-9);
    }

    std::vector<Cut> mine;
    for (const Cut& c : run.cuts)
      if (c.call == static_cast<int>(k)) mine.push_back(c);
    const MatchReport r = MatchCuts(PlacedCuts(layout, placed[k]), mine);
    EXPECT_EQ(r.missingCount, 0) << Join(r.missing);
    EXPECT_EQ(r.extraCount, 0) << Join(r.extra);

    // Not the same cuts unturned: the rotation is not a no-op for this shape.
    if (std::fabs(want - 180.0) < 1e-6) {
      Placement unturned = placed[k];
      unturned.angleDeg = 0.0;
      EXPECT_GT(MatchCuts(PlacedCuts(layout, unturned), mine).missingCount, 0);
    }
  }
  EXPECT_EQ(turned, 4);
  EXPECT_EQ(numberOf.size(), 2u);
}

// What the generator cannot cut it reports in the program, as comments in
// parentheses, and the program stays one a control accepts.
TEST(IsoLayoutWarnings, TextsAndShortArcsBecomeComments) {
  const std::string dir = qmrtest::MakeTempDir();
  const std::string cf2 = dir + "/warn.cf2";
  ASSERT_TRUE(qmrtest::WriteFile(cf2,
                                 "MAIN,W\nUM\nUR,100,100\nL,2,1,0,0,0,10,0,0,0\nT,0,0,0,50,50,0,5,0\nHELLO\n"
                                 "A,2,1,0,10,0,10.0012,0,10.0006,5,1,0,0\nL,2,2,0,10.0012,0,10,10,0,0\nEND\n"));
  const Posted p = PostThroughHost({"--tuning", ExamplePath("iso-gcode.tun"), "--cff2", cf2});
  ASSERT_EQ(p.status, 0) << Join(p.errors);
  ASSERT_EQ(p.texts.size(), 1u);
  const NcRun run = RunPrograms(p.texts, IsoCodes());
  EXPECT_TRUE(run.problems.empty()) << Join(run.problems);
  const std::vector<std::string> want{"WARNING: Text is not supported.",
                                      "WARNING: Short arc being treated as short line"};
  for (const std::string& w : want)
    EXPECT_NE(std::find(run.comments.begin(), run.comments.end(), w), run.comments.end()) << w << "\n" << p.texts[0];
  // The host says so too.
  ASSERT_EQ(p.warnings.size(), 3u) << Join(p.warnings);
  EXPECT_EQ(p.warnings[0], "the generation reported 2 messages, written into the program as comments:");
  EXPECT_EQ(p.warnings[1], "  " + p.paths[0] + ": (" + want[0] + ")");
  EXPECT_EQ(p.warnings[2], "  " + p.paths[0] + ": (" + want[1] + ")");
  // The two lines are cut with their own tools, the arc only as a dot; the
  // text is not cut.
  std::vector<Cut> cuts;
  for (const Cut& c : run.cuts)
    if (c.arc || std::hypot(c.end.x - c.start.x, c.end.y - c.start.y) > 0.01) cuts.push_back(c);
  ASSERT_EQ(cuts.size(), 2u) << p.texts[0];
  EXPECT_FALSE(cuts[0].arc);
  EXPECT_EQ(cuts[0].tool, 1);
  EXPECT_FALSE(cuts[1].arc);
  EXPECT_EQ(cuts[1].tool, 2);
}

// A mistyped directive is found at the desk: the host prints what the
// program says where the word was, with the count.
TEST(IsoLayoutWarnings, AMistypedDirectiveIsReportedOnStandardError) {
  const std::string dir = qmrtest::MakeTempDir();
  const std::string tun = dir + "/typo.tun";
  ASSERT_TRUE(qmrtest::WriteFile(tun, qmrtest::ReadFile(ExamplePath("iso-gcode.tun")) +
                                          "MULTI Line_tTmpl NNUL <@InterpCode><@EndPtWordz><@SpeedWords>\n"));
  const std::string cf2 = LayoutPath("mm-bottle-layout.cf2");
  const Posted p = PostThroughHost({"--tuning", tun, "--cff2", cf2});
  ASSERT_EQ(p.status, 0) << Join(p.errors);
  const size_t lines = static_cast<size_t>(std::count(p.texts[0].begin(), p.texts[0].end(), '\n'));
  ASSERT_GT(lines, 600u);
  const NcRun run = RunPrograms(p.texts, IsoCodes());
  const size_t written = static_cast<size_t>(
      std::count(run.comments.begin(), run.comments.end(), std::string("Could not evaluate: @EndPtWordz")));
  EXPECT_EQ(written, 648u);  // one for every line of the layout
  ASSERT_EQ(p.warnings.size(), 2u) << Join(p.warnings);
  EXPECT_EQ(p.warnings[0], "the generation reported 648 messages, written into the program as comments:");
  EXPECT_EQ(p.warnings[1], "  " + p.paths[0] + ": (Could not evaluate: @EndPtWordz) (648 times)");
}

// Mirrored and turned placements: the ISO dialect calls a sub-program with
// the mirror built in and turns the call, the radius dialect writes the
// placement in place. Both must cut the same.
TEST(PlacementForms, CalledAndWrittenInPlaceCutTheSame) {
  const std::string dir = qmrtest::MakeTempDir();
  const std::string cf2 = dir + "/mirrored.cf2";
  ASSERT_TRUE(qmrtest::WriteFile(cf2,
                                 "MAIN,M\nUM\nUR,200,200\nC,S,100,100,90,-1,1\nC,S,50,50,0,1,1\n"
                                 "C,S,150,50,30,1,-1\nC,S,50,150,200,-1,-1\nEND\nSUB,S\nL,2,1,0,0,0,20,0,0,0\n"
                                 "L,2,2,0,20,0,20,10,0,0\nA,2,1,0,20,10,30,20,30,10,1,0,0\nEND\n"));
  const Posted iso = PostThroughHost({"--tuning", ExamplePath("iso-gcode.tun"), "--cff2", cf2});
  const Posted inl = PostThroughHost({"--tuning", ExamplePath("radius-inch.tun"), "--cff2", cf2});
  ASSERT_EQ(iso.status, 0) << Join(iso.errors);
  ASSERT_EQ(inl.status, 0) << Join(inl.errors);
  const NcRun a = RunPrograms(iso.texts, IsoCodes());
  const NcRun b = RunPrograms(inl.texts, RadiusCodes());
  EXPECT_TRUE(a.problems.empty()) << Join(a.problems);
  EXPECT_TRUE(b.problems.empty()) << Join(b.problems);
  EXPECT_EQ(a.calls.size(), 4u);
  EXPECT_TRUE(b.calls.empty());
  ASSERT_EQ(a.cuts.size(), 12u);

  std::vector<LayoutCut> called;
  for (const Cut& c : a.cuts) {
    LayoutCut l;
    l.arc = c.arc;
    l.start = c.start;
    l.end = c.end;
    l.centre = c.centre;
    l.cw = c.cw;
    l.type = c.tool;
    called.push_back(l);
  }
  MatchOptions o;
  o.tolPoint = 0.004;
  o.tolMid = -1.0;
  o.tolRadius = 0.004;
  o.checkLongShort = true;
  const MatchReport r = MatchCuts(called, b.cuts, o);
  EXPECT_EQ(r.missingCount, 0) << Join(r.missing);
  EXPECT_EQ(r.extraCount, 0) << Join(r.extra);
}

// The README's job: the host program itself, on the example layout, whose
// program has lines, arcs both ways and placed sub-programs, some turned.
TEST(ExampleJob, TheHostProgramPostsTheExampleLayout) {
  EXPECT_EQ(qmrtest::ReadFile(ExamplePath("mm-bottle-layout.cf2")),
            qmrtest::ReadFile(TestDataPath("data/cff2/mm-bottle-layout.cf2")));
  const std::string dir = qmrtest::MakeTempDir();
  const std::string cmd = std::string("'") + QMR_HOST_PATH + "' --tuning '" + ExamplePath("iso-gcode.tun") +
                          "' --cff2 '" + ExamplePath("mm-tray-layout.cf2") + "' --output '" + dir +
                          "/tray.nc' --date 2024-05-02 --time 09:30:00 >'" + dir + "/stdout.txt' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << qmrtest::ReadFile(dir + "/stdout.txt");
  EXPECT_EQ(qmrtest::ReadFile(dir + "/stdout.txt"), "wrote " + dir + "/tray.nc\n");
  const Posted p =
      PostThroughHost({"--tuning", ExamplePath("iso-gcode.tun"), "--cff2", ExamplePath("mm-tray-layout.cf2")});
  ASSERT_EQ(p.texts.size(), 1u);
  EXPECT_EQ(qmrtest::ReadFile(dir + "/tray.nc"), p.texts[0]);

  const NcRun run = RunPrograms(p.texts, IsoCodes());
  EXPECT_TRUE(run.problems.empty()) << Join(run.problems);
  int lines = 0, cw = 0, ccw = 0;
  for (const Cut& c : run.cuts) {
    if (!c.arc)
      ++lines;
    else if (c.cw)
      ++cw;
    else
      ++ccw;
  }
  EXPECT_GT(lines, 20);
  EXPECT_GE(cw, 4);    // the notch of every placement
  EXPECT_GE(ccw, 20);  // the corners, the holes, the slot's ends
  ASSERT_EQ(run.calls.size(), 4u);
  int turned = 0;
  for (const char* block : {"G68 X220. Y30. R90.", "G68 X350. Y280. R180.", "G68 X20. Y270. R270."})
    turned += p.texts[0].find(block) != std::string::npos;
  EXPECT_EQ(turned, 3);
}

// The radius dialect: radius words, inch output and file segments. Every
// segment is a program of its own; together they make every cut.
class RadiusLayout : public ::testing::TestWithParam<const char*> {};

TEST_P(RadiusLayout, SegmentsTogetherMakeEveryCut) {
  const std::string cf2 = LayoutPath(GetParam());
  const Layout layout = ReadCf2(qmrtest::ReadFile(cf2));
  const Posted p = PostThroughHost({"--tuning", ExamplePath("radius-inch.tun"), "--cff2", cf2});
  ASSERT_EQ(p.status, 0) << Join(p.errors);
  ASSERT_GE(p.texts.size(), 1u);

  const NcRun run = RunPrograms(p.texts, RadiusCodes());
  EXPECT_EQ(run.problems.size(), 0u) << Join(run.problems);
  EXPECT_EQ(run.programsEnded, static_cast<int>(p.texts.size()));
  ExpectNoGeneratorErrors(run);

  MatchOptions o;
  o.tolPoint = 0.004;  // four inch decimals
  o.tolMid = -1.0;     // a radius word fixes the centre only roughly near half a turn
  o.tolRadius = 0.004;
  o.checkLongShort = true;
  ExpectAllCutsInPlace(layout, JoinSplitCircles(run.cuts, o.tolPoint), o);

  for (size_t i = 0; i < p.texts.size(); ++i) {
    SCOPED_TRACE(p.paths[i]);
    const std::string& t = p.texts[i];
    EXPECT_EQ(t.rfind("%\nO2000(" + layout.mainName + ")\nN1G90G20G17\n", 0), 0u) << t.substr(0, 80);
    EXPECT_EQ(t.find('\r'), std::string::npos) << "blocks end in LF only";
    EXPECT_EQ(t.find(' '), std::string::npos) << "words are not separated";
    // Closed after the element that crossed the limit: well below twice it.
    if (i + 1 < p.texts.size()) {
      EXPECT_GT(t.size(), 30000u);
    }
    EXPECT_LT(t.size(), 31000u);
  }
}

INSTANTIATE_TEST_SUITE_P(RealLayouts, RadiusLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string n = info.param;
                           std::string out;
                           for (char c : n.substr(0, n.find('.')))
                             if (std::isalnum(static_cast<unsigned char>(c))) out += c;
                           return out;
                         });

TEST(RadiusLayoutSegments, LargeLayoutsAreSplit) {
  const std::string cf2 = LayoutPath("inch-sample-layout.cf2");
  const Posted p = PostThroughHost({"--tuning", ExamplePath("radius-inch.tun"), "--cff2", cf2});
  ASSERT_EQ(p.status, 0) << Join(p.errors);
  EXPECT_GE(p.texts.size(), 2u);
}

}  // namespace
