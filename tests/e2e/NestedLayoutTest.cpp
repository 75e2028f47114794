// Layouts that nest, loop, overflow or end too soon, posted through the
// sample host with the example tunings: nested placements cut where the
// layout puts them, called and in place alike; loops and programs too large
// to hold are refused with a message and a status of their own; numbers that
// are not finite are reported and never written; a layout cut short is
// written with a warning and its own status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Cf2Layout.h"
#include "CutMatch.h"
#include "HostJob.h"
#include "HostOptions.h"
#include "HostRun.h"
#include "NcReader.h"
#include "TestUtil.h"

namespace {

using namespace nctest;

const std::string kHeader = "$BOF\nV2\nORDER\nEND\n";

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& t : v) s += "\n  " + t;
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string WriteLayout(const std::string& text) {
  const std::string path = qmrtest::MakeTempDir() + "/layout.cf2";
  qmrtest::WriteFile(path, text);
  return path;
}

// The example tuning with lines added at its end (later lines win).
std::string TuningWith(const std::string& name, const std::string& lines) {
  const std::string path = qmrtest::MakeTempDir() + "/" + name;
  qmrtest::WriteFile(path, qmrtest::ReadFile(ExamplePath(name)) + "\n" + lines);
  return path;
}

// Three levels: the main program places a block four times (turned, and
// mirrored at a half turn, where the layout's two readings of a mirror
// agree); the block places a blank turned and mirrored; the blank places a
// notch turned. Each program cuts lines and arcs of its own.
const std::string kNested = kHeader +
                            "MAIN,SHEET\nUM\nUR,600,600\n"
                            "L,2,1,0,0,0,20,0,0,0\n"
                            "C,BLOCK,100,100,0,1,1\nC,BLOCK,400,100,90,1,1\n"
                            "C,BLOCK,150,450,180,-1,1\nC,BLOCK,400,400,33,1,1\n"
                            "END\n"
                            "SUB,BLOCK\n"
                            "L,2,1,0,0,0,80,0,0,0\nA,2,1,0,80,0,90,10,80,10,1,0,0\n"
                            "C,BLANK,10,20,30,1,1\nC,BLANK,60,30,0,1,-1\nC,BLANK,20,70,180,-1,1\n"
                            "END\n"
                            "SUB,BLANK\n"
                            "L,2,1,0,2,2,22,2,0,0\nA,2,1,0,22,2,22,12,22,7,-1,0,0\nL,2,1,0,22,12,2,12,0,0\n"
                            "C,NOTCH,5,7,45,1,1\n"
                            "END\n"
                            "SUB,NOTCH\n"
                            "L,1,1,0,1,0,4,0,0,0\nA,1,1,0,4,0,4,2,4,1,1,0,0\n"
                            "END\n$EOF\n";

MatchOptions Tolerant() {
  MatchOptions o;
  o.tolPoint = 0.004;  // increments rounded at every level of calls
  o.tolMid = 0.01;
  o.checkTools = false;
  return o;
}

std::vector<Cut> PostAndRun(const std::vector<std::string>& args, const ReadOptions& codes) {
  const Posted p = PostThroughHost(args);
  EXPECT_EQ(p.status, 0) << Join(p.errors);
  EXPECT_TRUE(p.warnings.empty()) << Join(p.warnings);
  const NcRun run = RunPrograms(p.texts, codes);
  EXPECT_TRUE(run.problems.empty()) << Join(run.problems);
  return run.cuts;
}

void ExpectCuts(const std::vector<LayoutCut>& want, const std::vector<Cut>& got, bool radiusWords = false) {
  MatchOptions o = Tolerant();
  if (radiusWords) {
    o.tolMid = -1.0;  // a radius word fixes the centre only roughly near half a turn
    o.tolRadius = 0.004;
  }
  const MatchReport r = MatchCuts(want, radiusWords ? JoinSplitCircles(got, o.tolPoint) : got, o);
  EXPECT_GT(r.expected, 30);
  EXPECT_EQ(r.missingCount, 0) << Join(r.missing);
  EXPECT_EQ(r.extraCount, 0) << Join(r.extra);
}

TEST(NestedLayout, CalledAndInPlaceCutWhereTheLayoutPutsThem) {
  const std::string cf2 = WriteLayout(kNested);
  const std::vector<LayoutCut> want = AllCuts(ReadCf2(kNested));

  // Called, the turns by the controller, the mirrors built in.
  const std::vector<Cut> called = PostAndRun({"--tuning", ExamplePath("iso-gcode.tun"), "--cff2", cf2}, IsoCodes());
  ExpectCuts(want, called);
  // Called with the turns built in too.
  ExpectCuts(want, PostAndRun({"--tuning", TuningWith("iso-gcode.tun", "BOOL bUseRotations false"), "--cff2", cf2},
                              IsoCodes()));
  // In place: the same tuning without sub-programs, and the radius tuning.
  ExpectCuts(want,
             PostAndRun({"--tuning", TuningWith("iso-gcode.tun", "BOOL bUseSubs false"), "--cff2", cf2}, IsoCodes()));
  ExpectCuts(
      want,
      PostAndRun({"--tuning", TuningWith("radius-inch.tun", "BOOL bUseFileSeg false"), "--cff2", cf2}, RadiusCodes()),
      true);
}

TEST(NestedLayout, PlacementsInALoopAreRefused) {
  const std::string self = kHeader +
                           "MAIN,M\nUM\nUR,400,400\nC,A,100,100,0,1,1\nEND\n"
                           "SUB,A\nL,2,1,0,0,0,0,1,0,0\nC,A,50,0,0,1,1\nEND\n$EOF\n";
  const std::string pair = kHeader +
                           "MAIN,M\nUM\nUR,400,400\nL,2,1,0,0,0,1,0,0,0\nC,A,100,100,0,1,1\nEND\n"
                           "SUB,A\nC,B,50,0,0,1,1\nL,2,1,0,0,0,0,1,0,0\nEND\n"
                           "SUB,B\nL,2,1,0,0,0,5,0,0,0\nC,A,5,0,90,1,1\nEND\n$EOF\n";
  for (const char* tuning : {"iso-gcode.tun", "radius-inch.tun"})
    for (const auto& [layout, names] : {std::pair{self, "A > A"}, std::pair{pair, "A > B > A"}}) {
      SCOPED_TRACE(std::string(tuning) + " " + names);
      const Posted p = PostThroughHost({"--tuning", ExamplePath(tuning), "--cff2", WriteLayout(layout)});
      EXPECT_EQ(p.status, qmrhost::kExitRefused);
      EXPECT_TRUE(p.paths.empty());
      ASSERT_EQ(p.errors.size(), 1u) << Join(p.errors);
      EXPECT_NE(p.errors[0].find(std::string("ERROR: Sub-programs place each other in a loop (") + names +
                                 ").  Job refused, nothing written."),
                std::string::npos)
          << p.errors[0];
    }
}

TEST(NestedLayout, ARefusedJobLeavesTheEarlierProgram) {
  const std::string dir = qmrtest::MakeTempDir();
  const std::string out = dir + "/out.nc";
  qmrtest::WriteFile(out, "the earlier program");
  std::vector<std::string> errors;
  qmrhost::Reporter rep{[&](const std::string& m) { errors.push_back(m); }, [](const std::string&) {},
                        [](const std::string&) {}};
  const std::string layout = kHeader +
                             "MAIN,M\nUM\nUR,4,4\nC,A,1,1,0,1,1\nEND\nSUB,A\nL,2,1,0,0,0,0,1,0,0\n"
                             "C,A,5,0,0,1,1\nEND\n$EOF\n";
  const int status = qmrhost::RunHost({"--library", QMR_LIBRARY_PATH, "--tuning", ExamplePath("iso-gcode.tun"),
                                       "--cff2", WriteLayout(layout), "--output", out},
                                      "quillmar-host", rep);
  EXPECT_EQ(status, qmrhost::kExitRefused);
  EXPECT_EQ(qmrtest::ReadFile(out), "the earlier program");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "(ERROR: Sub-programs place each other in a loop (A > A).  Job refused, nothing written.) ('" +
                           out + "' is unchanged)");
}

TEST(NestedLayout, TheHostKnowsTheMessagesOfRefusedAndCutShortJobs) {
  using qmrhost::GenerationMessageKind;
  using qmrhost::MessageKind;
  const std::vector<std::pair<std::wstring, MessageKind>> cases = {
      {L"ERROR: Sub-programs place each other in a loop (A > B > A).  Job refused, nothing written.",
       MessageKind::Refused},
      {L"ERROR: Written in place, the placements ask for 5 elements, above the limit of 4.  Job refused, nothing "
       L"written.",
       MessageKind::Refused},
      {L"ERROR: Placements nested in turned or mirrored sub-programs ask for more than 100000 sub-programs.  Job "
       L"refused, nothing written.",
       MessageKind::Refused},
      {L"ERROR: A number of the program is not finite (a value overflows).  Job refused, nothing written.",
       MessageKind::Refused},
      {L"ERROR: The generation could not finish (out of memory).  Nothing written.", MessageKind::Refused},
      {L"WARNING: The layout is cut short: it ends before $EOF.  The program lacks what followed.",
       MessageKind::CutShort},
      {L"WARNING: CFF2 line 12: a number is not finite.  Record ignored.", MessageKind::Message},
      {L"WARNING: A coordinate is not finite or overflows when scaled.  Element ignored.", MessageKind::Message},
      {L"ERROR: BLOCK NUM NOT SET", MessageKind::Message},
      {L"N10 G01 X1. (Job refused, nothing written)", MessageKind::None},
  };
  for (const auto& [text, kind] : cases) {
    EXPECT_EQ(GenerationMessageKind(text), kind) << qmrhost::Show(text);
    EXPECT_EQ(GenerationMessageKind(L"(" + text + L")\r\n"), kind) << qmrhost::Show(text);
  }
}

struct Usage {
  int status = -1;
  double seconds = 0;
  long maxRssKb = 0;
};

// The host program in a process of its own, with its time and the most
// memory it held.
Usage RunHostProgram(const std::vector<std::string>& args) {
  std::vector<std::string> all = {QMR_HOST_PATH, "--quiet", "--date", "2024-05-02", "--time", "09:30:00"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Usage u;
  int status = 0;
  rusage ru{};
  if (pid < 0 || ::wait4(pid, &status, 0, &ru) != pid) return u;
  u.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  u.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  u.maxRssKb = ru.ru_maxrss;
  return u;
}

TEST(NestedLayout, DoublingPlacementsFortyDeepAreRefusedAtOnce) {
  // 2.6 KB: each sub-program places the next one twice, 2^40 elements in
  // place. Refused before anything is written, in about the time and memory
  // of a job of a single line.
  std::string layout = kHeader + "MAIN,M\nUM\nUR,400,400\nC,D0,0,0,0,1,1\nEND\n";
  for (int i = 0; i < 40; ++i) {
    layout += "SUB,D" + std::to_string(i) + "\nL,2,1,0,0,0,1,0,0,0\n";
    if (i + 1 < 40)
      layout += "C,D" + std::to_string(i + 1) + ",0,0,0,1,1\nC,D" + std::to_string(i + 1) + ",2,0,0,1,1\n";
    layout += "END\n";
  }
  layout += "$EOF\n";
  ASSERT_LT(layout.size(), 3000u);
  const std::string dir = qmrtest::MakeTempDir();
  const std::string tuning = ExamplePath("radius-inch.tun");
  const Usage small = RunHostProgram({"--tuning", tuning, "--cff2",
                                      WriteLayout(kHeader + "MAIN,M\nUM\nUR,4,4\nL,2,1,0,0,0,1,0,0,0\nEND\n$EOF\n"),
                                      "--output", dir + "/small.nc"});
  ASSERT_EQ(small.status, 0);
  const Usage big = RunHostProgram({"--tuning", tuning, "--cff2", WriteLayout(layout), "--output", dir + "/big.nc"});
  EXPECT_EQ(big.status, qmrhost::kExitRefused);
  EXPECT_FALSE(std::filesystem::exists(dir + "/big.nc"));
  EXPECT_LT(big.seconds, 1.0);
  EXPECT_LT(big.maxRssKb - small.maxRssKb, 4096) << big.maxRssKb << " KB against " << small.maxRssKb << " KB";
}

TEST(NestedLayout, TwentyThousandLevelsInPlace) {
  // Each level cuts 1 mm and places the next 1 mm further on.
  constexpr int kLevels = 20000;
  std::string layout = kHeader + "MAIN,M\nUM\nUR,400,400\nC,S0,10,0,0,1,1\nEND\n";
  for (int i = 0; i < kLevels; ++i) {
    layout += "SUB,S" + std::to_string(i) + "\nL,2,1,0,0,0,1,0,0,0\n";
    if (i + 1 < kLevels) layout += "C,S" + std::to_string(i + 1) + ",1,0,0,1,1\n";
    layout += "END\n";
  }
  layout += "$EOF\n";
  const Posted p =
      PostThroughHost({"--tuning", TuningWith("iso-gcode.tun", "BOOL bUseSubs false"), "--cff2", WriteLayout(layout)});
  ASSERT_EQ(p.status, 0) << Join(p.errors);
  const NcRun run = RunPrograms(p.texts, IsoCodes());
  EXPECT_TRUE(run.problems.empty()) << Join(run.problems);
  ASSERT_EQ(run.cuts.size(), static_cast<size_t>(kLevels));
  EXPECT_NEAR(run.cuts.back().end.x, 10.0 + kLevels, 1e-9);
}

TEST(NestedLayout, NumbersThatAreNotFiniteAreReportedAndNeverWritten) {
  struct Case {
    const char* units;
    const char* number;
    const char* message;
  };
  const char* const kRecord = "WARNING: CFF2 line 9: a number is not finite.  Record ignored.";
  const char* const kScaled = "WARNING: A coordinate is not finite or overflows when scaled.  Element ignored.";
  const Case cases[] = {
      {"UM", "nan", kRecord},   {"UM", "-nan", kRecord},   {"UM", "inf", kRecord},   {"UM", "-INF", kRecord},
      {"UM", "1e309", kRecord}, {"UM", "-1e309", kRecord}, {"UI", "1e308", kRecord},  // times 25.4
      {"UM", "1e308", kScaled}, {"UM", "-1e308", kScaled},                            // times 100 to two decimals
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.units) + " " + c.number);
    const std::string layout = kHeader + "MAIN,M\n" + c.units + "\nUR,40,40\nL,2,1,0,0,0,1,0,0,0\nL,2,1,0,1,0," +
                               c.number + ",0,0,0\nL,2,1,0,1,0,1,1,0,0\nEND\n$EOF\n";
    const Posted p = PostThroughHost({"--tuning", ExamplePath("iso-gcode.tun"), "--cff2", WriteLayout(layout)});
    ASSERT_EQ(p.status, 0) << Join(p.errors);
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(Lower(p.texts[0]).find("nan"), std::string::npos) << p.texts[0];
    EXPECT_EQ(Lower(p.texts[0]).find("inf"), std::string::npos) << p.texts[0];
    ASSERT_EQ(p.warnings.size(), 2u) << Join(p.warnings);
    EXPECT_NE(p.warnings[1].find(c.message), std::string::npos) << p.warnings[1];
    // The other two cuts are made.
    const NcRun run = RunPrograms(p.texts, IsoCodes());
    EXPECT_TRUE(run.problems.empty()) << Join(run.problems);
    EXPECT_EQ(run.cuts.size(), 2u);
  }
}

TEST(NestedLayout, RealTuningValuesThatAreNotFiniteAreRefusedWhenRead) {
  // The factor of an axis nan, inf or beyond what a double holds: the line
  // is not taken and the program is the one of the example tuning.
  const std::string cf2 = ExamplePath("mm-tray-layout.cf2");
  const Posted plain = PostThroughHost({"--tuning", ExamplePath("iso-gcode.tun"), "--cff2", cf2});
  ASSERT_EQ(plain.status, 0);
  for (const char* value : {"nan", "inf", "-inf", "1e309"}) {
    SCOPED_TRACE(value);
    const Posted p = PostThroughHost(
        {"--tuning", TuningWith("iso-gcode.tun", std::string("REAL MM_AX1_rFactor ") + value), "--cff2", cf2});
    ASSERT_EQ(p.status, 0) << Join(p.errors);
    EXPECT_EQ(p.texts, plain.texts);
  }
  // A finite factor so large that the coordinates overflow: every cut is
  // left out with its message, and no number of the program is infinite.
  const Posted p =
      PostThroughHost({"--tuning", TuningWith("iso-gcode.tun", "REAL MM_AX1_rFactor 1e307"), "--cff2", cf2});
  ASSERT_EQ(p.status, 0) << Join(p.errors);
  ASSERT_EQ(p.texts.size(), 1u);
  EXPECT_EQ(Lower(p.texts[0]).find("inf"), std::string::npos);
  EXPECT_EQ(Lower(p.texts[0]).find("nan"), std::string::npos);
  ASSERT_GE(p.warnings.size(), 2u);
  EXPECT_NE(p.warnings[1].find("A coordinate is not finite or overflows when scaled"), std::string::npos)
      << p.warnings[1];
}

TEST(NestedLayout, APublicLayoutCutShortIsWrittenWithAWarning) {
  const std::string whole = qmrtest::ReadFile(TestDataPath("data/cff2/mm-bottle-layout.cf2"));
  ASSERT_FALSE(whole.empty());
  // Cut in the middle of its sub-program, and after the END of its last one.
  const size_t eof = whole.rfind("$EOF");
  ASSERT_NE(eof, std::string::npos);
  const std::vector<std::pair<std::string, std::string>> cuts = {
      {whole.substr(0, whole.size() / 2), "it ends before the END of SUB WineBottle_0."},
      {whole.substr(0, eof), "it ends before $EOF."}};
  for (const auto& [layout, where] : cuts) {
    SCOPED_TRACE(where);
    const Posted p = PostThroughHost({"--tuning", ExamplePath("iso-gcode.tun"), "--cff2", WriteLayout(layout)});
    EXPECT_EQ(p.status, qmrhost::kExitCutShort) << Join(p.errors);
    ASSERT_EQ(p.texts.size(), 1u);
    // The warning first in the program, then the program, as far as it goes.
    const std::string warning = "WARNING: The layout is cut short: " + where + "  The program lacks what followed.";
    EXPECT_EQ(p.texts[0].rfind("(" + warning + ")\r\n%\r\nO1000 (Layout)\r\n", 0), 0u) << p.texts[0].substr(0, 300);
    ASSERT_EQ(p.warnings.size(), 3u) << Join(p.warnings);
    EXPECT_NE(p.warnings[1].find(warning), std::string::npos) << p.warnings[1];
    EXPECT_EQ(p.warnings[2], "the layout is cut short: the program written lacks its end");
    const NcRun run = RunPrograms(p.texts, IsoCodes());
    EXPECT_TRUE(run.problems.empty()) << Join(run.problems);
  }
  // Whole, it is no warning.
  const Posted p = PostThroughHost({"--tuning", ExamplePath("iso-gcode.tun"), "--cff2", WriteLayout(whole)});
  EXPECT_EQ(p.status, 0);
  EXPECT_TRUE(p.warnings.empty()) << Join(p.warnings);
}

}  // namespace
