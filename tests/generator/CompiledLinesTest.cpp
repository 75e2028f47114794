// Template lines written from their compiled steps and lines written by the
// general path of the template engine give the same program, block for block,
// and the same debug list, record for record, whatever the tuning asks of the
// steps: keywords, modal flags, addresses that hold words, the bounds of an
// expansion, unterminated lines, numbering inside a line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"
#include "tuning/KVItemContainer.h"

namespace {

using JobSetup = std::function<void(CTavrinMgr&)>;

// What one generation leaves behind, in plain standard types so that it outlives its manager: the
// entries of each output buffer and the debug records as code and text, both in the order written.
// The tests produce it twice from one setup, with and without compiled lines, and compare the two
// piece by piece.
struct Posted {
  std::vector<std::vector<std::string>> buffers;
  std::vector<std::pair<WORD, std::string>> debug;
};

// Each call uses a new manager, so no modal memory or compiled line can pass from one path to the
// other. The switch is set before the setup runs, so that loading the tuning and the job already
// happens under the chosen path.
Posted Post(const JobSetup& setup, bool compiled) {
  CTavrinMgr mgr;
  mgr.m_bCompileLines = compiled;
  setup(mgr);
  mgr.GenerateOutput();
  Posted p;
  for (int i = 0; i < mgr.m_debug.GetCount(); ++i) {
    WORD code = 0;
    CString text;
    mgr.m_debug.GetAt(i, &code, &text);
    p.debug.emplace_back(code, text.str());
  }
  p.buffers = gentest::TakeBuffers(mgr);
  return p;
}

// Both paths, compared; the number of blocks written, so that a case that
// writes nothing is seen.
size_t ExpectSame(const JobSetup& setup, const std::string& what) {
  // The general path is the reference. No expected text is stored anywhere, so a case shows that
  // the two paths agree, not that the output itself is right.
  const Posted general = Post(setup, false);
  const Posted compiled = Post(setup, true);
  EXPECT_EQ(compiled.buffers.size(), general.buffers.size()) << what;
  // The size checks do not end the function, so the loops run only over what both sides have. A
  // missing segment is reported, and the common ones are still compared.
  for (size_t b = 0; b < general.buffers.size() && b < compiled.buffers.size(); ++b) {
    const auto& g = general.buffers[b];
    const auto& c = compiled.buffers[b];
    EXPECT_EQ(c.size(), g.size()) << what << ", segment " << b + 1;
    for (size_t i = 0; i < g.size() && i < c.size(); ++i)
      if (c[i] != g[i]) {
        ADD_FAILURE() << what << ", segment " << b + 1 << ", entry " << i << ": compiled \"" << c[i] << "\", general \""
                      << g[i] << "\"";
        // Only the first difference of a segment is reported, since one entry too many or too few
        // would shift all that follow.
        break;
      }
  }
  EXPECT_EQ(compiled.debug.size(), general.debug.size()) << what;
  for (size_t i = 0; i < general.debug.size() && i < compiled.debug.size(); ++i)
    if (compiled.debug[i] != general.debug[i]) {
      ADD_FAILURE() << what << ", debug record " << i << ": compiled " << compiled.debug[i].first << " \""
                    << compiled.debug[i].second << "\", general " << general.debug[i].first << " \""
                    << general.debug[i].second << "\"";
      break;
    }
  // Counted on the general path alone. Callers demand a minimum, because two empty programs would
  // also be equal.
  size_t blocks = 0;
  for (const auto& b : general.buffers) blocks += b.size();
  return blocks;
}

// Paths are taken from the source directory fixed at build time, so the tests do not depend on the
// directory they are started in.
std::string Source(const std::string& path) { return std::string(QMR_SOURCE_DIR) + "/" + path; }

// Lines, arcs both ways (one a full circle), a short arc, placements turned,
// mirrored, neither and both (twice at one point), a text, two tools and a
// tool without settings.
const char* const kJob = R"(MAIN Job 0 0 0 0
LINE 1 0 0 10 10 50 10 0 0
LINE 1 0 0 50 10 50.0004 40 0 0
ARC 1 0 0 50.0004 40 30 60 30 40 -20 0 0
ARC 1 0 0 30 60 30 60 30 50 10 0 0
ARC 1 0 0 30 60 30.0002 60.0001 30 59 1 0 0
LINE 2 0 0 30 60 -12.5 -7.25 0 0
LINE 2 0 0 -12.5 -7.25 -12.5 -7.25 0 0
INCLUDE Notch 100 100 0 0 1.5707963267948966 0 0
INCLUDE Notch 200 100 0 0 0 1 0
INCLUDE Notch 300 100 0 0 0 0 0
INCLUDE Notch 400 100 0 0 -0.5 1 1
INCLUDE Notch 400 100 0 0 -0.5 1 1
LINE 7 0 0 0 0 5 5 0 0
TEXT 1 0 10 10 20 10 10 0 0 10 5 HELLO
ARC 2 0 0 5 5 15 5 10 5 -5 0 0
SUB Notch 0 0 0 0
LINE 1 0 0 0 0 20 0 0 0
ARC 1 0 0 20 0 25 5 20 5 -5 0 0
LINE 1 0 0 25 5 0 0 0 0
)";

// Makes a setup for kJob from a tuning file and changes to it. The changes are applied after the
// file is loaded, so they replace its values, and the job is loaded last.
JobSetup WithTuning(const std::string& tuning, std::vector<std::pair<std::string, std::string>> texts,
                    std::vector<std::pair<std::string, BOOL>> bools,
                    std::vector<std::pair<std::string, std::vector<std::string>>> templates) {
  // Captured by copy, because the setup is stored in a table of cases and called later, once for
  // each path, when the arguments of this call are long gone. An ASSERT that fails in here returns
  // from the lambda only; Post goes on, and the test is marked as failed.
  return [=](CTavrinMgr& mgr) {
    ASSERT_TRUE(gentest::LoadTuningFile(mgr, Source(tuning)));
    for (const auto& [key, value] : texts) mgr.m_opts.SetText(key.c_str(), value.c_str(), 0);
    for (const auto& [key, value] : bools) mgr.m_opts.SetBool(key.c_str(), value);
    for (const auto& [name, lines] : templates) gentest::SetTemplate(mgr, name.c_str(), lines);
    std::string error;
    ASSERT_TRUE(gentest::LoadJobText(mgr, kJob, &error)) << error;
  };
}

}  // namespace

// Runs each directory under golden that has both a job and a tuning; others are passed over
// without a message. A new golden job is thus covered here without being listed.
TEST(CompiledLines, EveryGoldenJobIsWrittenAlike) {
  int jobs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QMR_TEST_DATA_DIR) + "/golden")) {
    const std::string dir = entry.path().string() + "/";
    if (!std::filesystem::exists(dir + "job.txt") || !std::filesystem::exists(dir + "tuning.tun")) continue;
    ExpectSame(
        [&dir](CTavrinMgr& mgr) {
          ASSERT_TRUE(gentest::LoadTuningFile(mgr, dir + "tuning.tun"));
          std::string error;
          ASSERT_TRUE(gentest::LoadJobFile(mgr, dir + "job.txt", &error)) << error;
        },
        entry.path().filename().string());
    ++jobs;
  }
  // Guards the loop itself: with a wrong or nearly empty data directory nothing would be compared
  // and the test would pass.
  EXPECT_GE(jobs, 15);
}

// Both tunings are crossed with four layouts, eight pairs in all. The geometry comes through
// ReadCF2File here, not from the job text, so the paths also meet elements that kJob does not
// have.
TEST(CompiledLines, TheExampleTuningsWriteEveryLayoutAlike) {
  for (const char* tuning : {"examples/iso-gcode.tun", "examples/radius-inch.tun"})
    for (const char* layout : {"examples/mm-tray-layout.cf2", "examples/mm-bottle-layout.cf2",
                               "tests/data/cff2/inch-arcs.cf2", "tests/data/cff2/inch-small-layout.cf2"}) {
      const size_t blocks = ExpectSame(
          [&](CTavrinMgr& mgr) {
            ASSERT_TRUE(gentest::LoadTuningFile(mgr, Source(tuning)));
            ASSERT_TRUE(mgr.ReadCF2File(Source(layout).c_str()));
          },
          std::string(tuning) + " with " + layout);
      EXPECT_GT(blocks, 20u) << tuning << " with " << layout;
    }
}

// Each case takes the same job and changes a few options or templates, so a failure points by its
// name at the option a compiled step has read differently.
TEST(CompiledLines, OptionsTheStepsReadOnceAreReadAsTheGeneralPathReadsThem) {
  const std::string iso = "examples/iso-gcode.tun";
  const std::string radius = "examples/radius-inch.tun";
  // Alternatives are separate switches in the tuning, so a case turns one off and its partner on,
  // as with bOutModeAbs and bOutModeInc. Cases with unknown words or missing codes are wanted too:
  // what they write is not laid down here, only that both paths write it alike, debug records
  // included.
  const std::vector<std::pair<std::string, JobSetup>> cases = {
      {"as it is", WithTuning(iso, {}, {}, {})},
      {"radius words in inches", WithTuning(radius, {}, {}, {})},
      {"no blanks", WithTuning(iso, {}, {{"bUseSpace", FALSE}}, {})},
      {"incremental", WithTuning(iso, {}, {{"bOutModeAbs", FALSE}, {"bOutModeInc", TRUE}}, {})},
      {"inches", WithTuning(iso, {}, {{"bOutUnitsMetric", FALSE}, {"bOutUnitsInches", TRUE}}, {})},
      {"nothing modal",
       WithTuning(iso, {},
                  {{"bICodesModal", FALSE}, {"bMCodeModal", FALSE}, {"bAxisDataModal", FALSE}, {"Speed_bModal", FALSE}},
                  {})},
      {"modal centre words", WithTuning(iso, {}, {{"bArcDataModal", TRUE}}, {})},
      {"absolute centres",
       WithTuning(iso, {}, {{"bArcDataModal", TRUE}, {"bInAbsCenFromStart", FALSE}, {"bInAbsCenIsAbs", TRUE}}, {})},
      {"centres from the end", WithTuning(iso, {}, {{"bInAbsCenFromStart", FALSE}, {"bInAbsCenFromEnd", TRUE}}, {})},
      {"incremental centres from the end",
       WithTuning(iso, {}, {{"bOutModeAbs", FALSE}, {"bInIncCenFromStart", FALSE}, {"bInIncCenFromEnd", TRUE}}, {})},
      {"start and end on the block",
       WithTuning(iso, {{"sAx1AddrStart", "XS"}, {"sAx2AddrStart", "YS"}}, {{"bStartEndOnBlock", TRUE}}, {})},
      {"codes by tool",
       WithTuning(iso, {{"T1_sLTCode", "G1"}, {"T1_sCWCode", "G2"}}, {{"bToolDependInterp", TRUE}}, {})},
      {"codes missing", WithTuning(iso, {{"sCWCode", ""}, {"sAbsCode", ""}, {"Speed_sParam1Addr", ""}}, {}, {})},
      {"two speeds", WithTuning(iso, {{"Speed_sParam2Addr", "S"}, {"T1_Speed_P2_sV1", "12"}, {"T2_Speed_P2_sV1", "7"}},
                                {{"Speed_b2Params", TRUE}}, {})},
      {"speeds of their own for arcs",
       WithTuning(iso, {{"T1_Speed_sForArcs_P1", "900"}}, {{"T1_Speed_bSepForArcs", TRUE}}, {})},
      {"speeds by direction",
       WithTuning(iso, {{"T1_Speed_P1_sV2", "1200"}}, {{"Speed_b1", FALSE}, {"Speed_b2", TRUE}}, {})},
      {"speeds as expressions",
       WithTuning(iso, {{"Speed_sFactor", "#5"}}, {{"Speed_bAsValue", FALSE}, {"Speed_bFactor", TRUE}}, {})},
      {"addresses that hold words",
       WithTuning(iso, {{"sAx1Addr", "<@ToolId>X"}, {"sCenAx2Addr", "J<@LineType>="}, {"sLTCode", "G<@ToolId>"}}, {},
                  {})},
      {"an N word that holds a word", WithTuning(iso, {{"sNWordAddr", "N<@ToolId>:"}}, {}, {})},
      {"no N address", WithTuning(iso, {{"sNWordAddr", ""}}, {}, {})},
      {"a speed address that holds a word", WithTuning(iso, {{"Speed_sParam1Addr", "<@ToolId>F"}}, {}, {})},
      {"arcs by radius", WithTuning(iso, {{"sRadArcAddr", "R"}}, {{"bArcByCen", FALSE}, {"bArcByRad", TRUE}}, {})},
      {"keywords",
       WithTuning(iso, {}, {},
                  {{"Line_",
                    {"<@InterpCode[NONMODAL]><@EndPtWords[INC,DATA]><@SpeedWords[A2,MODAL]>",
                     "<@EndPtWords[A2,ABS,MOVETO]>!a comment", "!only a comment", "", " ",
                     "<@StartPtWords[A1,NONMODAL,WORD]>T<@ToolId>"}},
                   {"Arc_",
                    {"<@InterpCode><@ArcData[INC]><@EndPtWords[A1]>", "<@CenPtWords[ABS,NONMODAL]>",
                     "<@CenPtWords[INC,A2,MODAL]><@SpeedWords[NONMODAL]>"}},
                   {"Move_", {"<@AbsIncCode[NONMODAL]><@InterpCode><@StartPtWords[MOVETO]>", "<@IncludePtWords>"}}})},
      {"mode codes with the tool up", WithTuning(iso, {}, {},
                                                 {{"T1_ToolOff_", {"<@InterpCode[NONMODAL]>M05"}},
                                                  {"T2_ToolOff_", {"<@InterpCode>M09<@AbsIncCode>"}},
                                                  {"MainTerm_", {"<@InterpCode[NONMODAL]><@EndPtWords>M30"}}})},
      {"unterminated lines", WithTuning(iso, {}, {{"Line_bTerminiate", FALSE}, {"T1_ToolOn_bTerminiate", FALSE}}, {})},
      {"numbering inside lines",
       WithTuning(iso, {}, {},
                  {{"T1_ToolOn_", {"<@NBlockOn[SETTO(7),INCBY(3)]>M03<@NBlockOff>", "<@NBlockOn[INCBY(5)]>(ON)"}},
                   {"T2_ToolOn_", {"<@NBlockOff>M07", "<@NBlockOn>M07"}}})},
      {"a block delimiter of the tuning", WithTuning(iso, {{"sBlockDelim", ";chr(13)chr(10)"}},
                                                     {{"bBlockDelimStd", FALSE}, {"bBlockDelimCus", TRUE}}, {})},
      {"run-time data and unknown words",
       WithTuning(iso, {}, {}, {{"Line_", {"<@InterpCode><@EndPtWords>(<RTD(1)>)<@NoSuchWord><RTD(9)>"}}})},
      {"errors not written", WithTuning(iso, {}, {{"bErrorsAsComments", FALSE}}, {})},
  };
  // More than ten blocks are required of each case, so a change that stops the output altogether
  // does not pass as agreement.
  for (const auto& [what, setup] : cases) EXPECT_GT(ExpectSame(setup, what), 10u) << what;
}

TEST(CompiledLines, TheWordsOfPlacementsAreWrittenAsTheGeneralPathWritesThem) {
  const std::string iso = "examples/iso-gcode.tun";
  // With the address's word, the bound of the words is reached, and passed.
  std::string words;
  // The first SubCall_ line below holds these 4094 words, the rotation word and the one in its
  // address, 4096 in all. The second line has one more <@ToolId> in front and comes to 4097.
  for (int i = 0; i < 4094; ++i) words += "<@ToolId>";
  // Most cases work on the texts the rotation word is put together from. An address may itself
  // hold modal words, and expanding those changes what later words write, so both paths must
  // expand them equally often and in the same order. Other cases give main program numbers that
  // are empty, hold a word or are not numeric.
  const std::vector<std::pair<std::string, JobSetup>> cases = {
      {"as it is", WithTuning(iso, {}, {}, {})},
      {"mirrors called",
       WithTuning(iso, {{"sMirrorX", "M21"}, {"sMirrorY", "M22"}, {"sMirrorXY", "M23"}}, {{"bUseMirror", TRUE}}, {})},
      {"no rotations", WithTuning(iso, {}, {{"bUseRotations", FALSE}}, {})},
      {"a plain address", WithTuning(iso, {{"SubRot_sAddr", "R"}}, {}, {})},
      {"no address", WithTuning(iso, {{"SubRot_sAddr", ""}}, {}, {})},
      {"an address that writes nothing", WithTuning(iso, {{"SubRot_sAddr", "<@IncludePtWords[A1,MODAL]>"}}, {}, {})},
      {"an address of modal and incremental words",
       WithTuning(iso, {{"SubRot_sAddr", "<@IncludePtWords[INC]><@ToolId>:<@InterpCode><@AbsIncCode[NONMODAL]>R"}}, {},
                  {})},
      {"an address of other words", WithTuning(iso, {{"SubRot_sAddr", "<@LineType><@IncludePtWords>R"}}, {}, {})},
      {"an address that moves", WithTuning(iso, {{"SubRot_sAddr", "<@IncludePtWords[MOVETO]>R"}}, {}, {})},
      {"no codes", WithTuning(iso, {{"SubRot_sCode", ""}, {"SubRot_sResetCode", ""}}, {}, {})},
      {"codes that hold words",
       WithTuning(iso, {{"SubRot_sCode", "G<@ToolId>"}, {"SubRot_sResetCode", "G6<@ToolId>"}}, {}, {})},
      {"no blanks", WithTuning(iso, {}, {{"bUseSpace", FALSE}}, {})},
      {"words not modal", WithTuning(iso, {}, {},
                                     {{"SubCall_", {"<@IncludeRotWord[NONMODAL]>", "M98 P<@IncludeNum>"}},
                                      {"SubReset_", {"<@IncludeRotResetWord[NONMODAL]>", "<@IncludeRotResetWord>"}}})},
      {"numbers in sequence", WithTuning(iso, {}, {{"SubNum_bUseSequence", TRUE}}, {})},
      {"numbers by block number", WithTuning(iso, {}, {{"SubNum_bUseBlockNum", TRUE}, {"SubNum_bUseFormula", FALSE}},
                                             {{"SubInit_", {"<@MarkAsSub>O<@CurProgNum>"}}})},
      {"a main number that holds a word", WithTuning(iso, {{"sMainProgNum", "<@ToolId>0"}}, {}, {})},
      {"no main number", WithTuning(iso, {{"sMainProgNum", ""}}, {}, {})},
      {"a main number of text", WithTuning(iso, {{"sMainProgNum", "12AB"}}, {}, {})},
      {"words up to the bound",
       WithTuning(iso, {}, {},
                  {{"SubCall_", {words + "<@IncludeRotWord>", "<@ToolId>" + words + "<@IncludeRotWord>"}}})},
      {"nested too deep", WithTuning(iso, {{"sMetricCode", "<@UnitsCode[NONMODAL]>"}}, {},
                                     {{"SubCall_", {"<@UnitsCode[NONMODAL]><@IncludeRotWord>M98 P<@IncludeNum>"}}})},
  };
  for (const auto& [what, setup] : cases) EXPECT_GT(ExpectSame(setup, what), 10u) << what;
}

// The other tests use a new manager for each run and cannot see a value kept too long. Here one
// manager generates four times, and its options change in between without the tuning being loaded
// again.
TEST(CompiledLines, SpeedsRememberedFromOneGenerationToTheNextFollowTheTuning) {
  // One manager writes the job again and again while the trims and a speed
  // change: the compiled lines take the speeds they remember only while
  // they still hold.
  auto run = [](bool compiled) {
    CTavrinMgr mgr;
    mgr.m_bCompileLines = compiled;
    WithTuning("examples/iso-gcode.tun",
               {{"T1_Speed_P1_sV1", "3000.5"},
                {"Speed_sParam2Addr", "S"},
                {"T1_Speed_P2_sV1", "12"},
                {"T2_Speed_P2_sV1", "7"}},
               {{"Speed_b2Params", TRUE}}, {})(mgr);
    std::vector<std::vector<std::vector<std::string>>> runs;
    mgr.GenerateOutput();
    // The buffers are taken after each generation, so each element of runs holds the output of one
    // state of the options.
    runs.push_back(gentest::TakeBuffers(mgr));
    // The speed text stays the same and only its form changes. A compiled line that checked just
    // the text would go on writing the trimmed number.
    mgr.m_opts.SetBool("bTrimZeros", FALSE);
    mgr.GenerateOutput();
    runs.push_back(gentest::TakeBuffers(mgr));
    // Now the text changes while the trims stay, the opposite case to the step before.
    mgr.m_opts.SetText("T1_Speed_P1_sV1", "2500.25", 0);
    mgr.GenerateOutput();
    runs.push_back(gentest::TakeBuffers(mgr));
    mgr.m_opts.SetBool("bTrimZeros", TRUE);
    // The speed turns from a plain number into a text with a word. For tool 2 it expands to 200,
    // so it has to go through the expansion and cannot be remembered as a fixed number.
    mgr.m_opts.SetText("T2_Speed_P1_sV1", "<@ToolId>00", 0);
    mgr.GenerateOutput();
    runs.push_back(gentest::TakeBuffers(mgr));
    return runs;
  };
  const auto general = run(false);
  const auto compiled = run(true);
  ASSERT_EQ(compiled.size(), general.size());
  for (size_t i = 0; i < general.size(); ++i) {
    EXPECT_EQ(compiled[i], general[i]) << "generation " << i + 1;
    EXPECT_FALSE(general[i].empty()) << "generation " << i + 1;
  }
  // Shows that the first two changes do reach the output. If they did not, a remembered speed that
  // is out of date would look the same as a fresh one.
  EXPECT_NE(general[0], general[1]);
  EXPECT_NE(general[1], general[2]);
}

// Where an expansion is cut, the text before the cut is as important as what is dropped. The cases
// put ordinary words before and after the place, so that a path which stops a step earlier or
// later gives a different line.
TEST(CompiledLines, TheBoundsOfAnExpansionCutTheLineAsTheyCutItInTheGeneralPath) {
  const std::string iso = "examples/iso-gcode.tun";
  // Long enough for the case of too many bytes. One line has it between two words, the other has
  // it as plain text with no word at all.
  const std::string many(70000, 'A');
  std::string words;
  // 4100 words in one line, with <@InterpCode> in front of them. The short second line shows
  // whether the next line starts again with a full allowance.
  for (int i = 0; i < 4100; ++i) words += "<@ToolId>";
  const std::vector<std::pair<std::string, JobSetup>> cases = {
      // An option text that names itself runs to the depth bound in the
      // middle of a line: the plain texts after it expand to nothing.
      {"nested too deep",
       WithTuning(iso, {{"sMetricCode", "<@UnitsCode[NONMODAL]>"}}, {},
                  {{"Line_",
                    {"<@InterpCode><@UnitsCode[NONMODAL]><@EndPtWords>X<@SpeedWords><@AbsIncCode[NONMODAL]>",
                     "<@EndPtWords><@InterpCode[NONMODAL]>"}}})},
      {"too many bytes", WithTuning(iso, {}, {}, {{"Line_", {"<@EndPtWords>" + many + "<@SpeedWords>", "M" + many}}})},
      {"too many words", WithTuning(iso, {}, {}, {{"Line_", {"<@InterpCode>" + words, "<@EndPtWords>"}}})},
  };
  // The block count is not checked here, unlike in the tests above; with lines cut at a bound only
  // the agreement of both paths matters.
  for (const auto& [what, setup] : cases) ExpectSame(setup, what);
}

TEST(CompiledLines, SmallCopiesAndComparisonsAreTheLibrarys) {
  // Every length up to 40 at every alignment, against memcpy and ==.
  char src[64], dst[80], ref[80];
  // 37 and 61 have no common factor, so the first 61 bytes all differ and a byte copied from the
  // wrong place is noticed. The values run from 'A' to '}' and never equal the '.' used as filler
  // below.
  for (int i = 0; i < 64; ++i) src[i] = static_cast<char>('A' + (i * 37) % 61);
  for (size_t n = 0; n <= 40; ++n)
    for (size_t at = 0; at + n <= 64 && at < 8; ++at) {
      // Both buffers are filled and later compared over their full 80 bytes, so a write before or
      // behind the n bytes shows as well. The offset of 3 keeps the destination off an even
      // boundary.
      std::memset(dst, '.', sizeof dst);
      std::memset(ref, '.', sizeof ref);
      CopyBytes(dst + 3, src + at, n);
      std::memcpy(ref + 3, src + at, n);
      ASSERT_EQ(std::string(dst, sizeof dst), std::string(ref, sizeof ref)) << n << " " << at;
      const std::string_view a(src + at, n);
      std::string b(a);
      ASSERT_TRUE(SameBytes(a, b));
      // The string to be overwritten starts empty, shorter, equally long or longer. 15 and 16 lie
      // on both sides of the size up to which common libraries keep the text inside the string
      // object.
      for (size_t had : {size_t{0}, size_t{1}, n, n + 1, size_t{15}, size_t{16}, size_t{40}}) {
        std::string s(had, 'x');
        AssignBytes(s, a);
        ASSERT_EQ(s, b) << n << " " << had;
      }
      if (n > 0) {
        // A difference in each byte is seen.
        for (size_t k = 0; k < n; ++k) {
          // Flips one bit of one byte. The second flip restores it, so that at the next k exactly
          // one byte differs again.
          b[k] ^= 1;
          ASSERT_FALSE(SameBytes(a, b)) << n << " " << k;
          b[k] ^= 1;
        }
        b[n / 2] ^= 1;
        ASSERT_FALSE(SameBytes(a, b)) << n;
        b[n / 2] ^= 1;
        // The shorter string agrees in all the bytes it has, so only its length can tell the two
        // apart. For n = 1 it is empty.
        ASSERT_FALSE(SameBytes(a, b.substr(0, n - 1))) << n;
      }
    }
}

// Compiled lines belong to the templates they were made from, and this test changes those under a
// manager that has already generated. Line_ and T1_ToolOn_ are changed twice, so a second
// replacement is covered as well as the first.
TEST(CompiledLines, TemplatesChangedBetweenGenerationsAreWrittenAsChanged) {
  // One manager writes the job again after its templates changed: each
  // generation writes what a new manager writes for the tuning of that time.
  const std::vector<std::vector<std::pair<std::string, std::vector<std::string>>>> steps = {
      {},
      {{"Line_", {"<@InterpCode><@EndPtWords>(L)"}}},
      {{"T1_ToolOn_", {"M13"}}, {"T2_ToolOff_", {"M15", "M16"}}},
      {{"Arc_", {"<@InterpCode><@EndPtWords><@CenPtWords>(A)"}}, {"Move_", {"G0<@StartPtWords>(M)"}}},
      {{"Line_", {"<@InterpCode><@EndPtWords>"}}, {"T1_ToolOn_", {"M03"}}},
  };
  // The general path goes through the same steps, so a failure in both runs points to the
  // templates or the generation and not to the compiled lines.
  for (bool compiled : {false, true}) {
    CTavrinMgr mgr;
    mgr.m_bCompileLines = compiled;
    WithTuning("examples/iso-gcode.tun", {}, {}, {})(mgr);
    // Collects the changes of all steps so far, in order. The new manager applies them one after
    // the other, so the last entry for a name wins, just as in the manager that is used again.
    std::vector<std::pair<std::string, std::vector<std::string>>> all;
    std::vector<std::vector<std::string>> before;
    for (size_t i = 0; i < steps.size(); ++i) {
      for (const auto& [name, lines] : steps[i]) {
        gentest::SetTemplate(mgr, name.c_str(), lines);
        all.emplace_back(name, lines);
      }
      // The manager has its memories and compiled lines from the generations before, and is not
      // reset by the test. The new manager beside it takes the same path but has no past, so a
      // difference can come only from what was kept.
      mgr.GenerateOutput();
      const auto again = gentest::TakeBuffers(mgr);
      CTavrinMgr fresh;
      fresh.m_bCompileLines = compiled;
      WithTuning("examples/iso-gcode.tun", {}, {}, all)(fresh);
      fresh.GenerateOutput();
      EXPECT_EQ(again, gentest::TakeBuffers(fresh)) << "generation " << i + 1 << (compiled ? ", compiled" : "");
      if (i > 0) {
        // Each step must change the program. A template that the job never uses would otherwise
        // pass without testing anything.
        EXPECT_NE(again, before) << "generation " << i + 1;
      }
      before = again;
    }
  }
}
