// The generation run: its order, the frames of the programs, the tool gate,
// the faceting decision, sub-program origins, segments and the measured
// trailer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"
#include "tuning/RunTimeDataDef.h"

using gentest::DebugTexts;
using gentest::FormatBuffers;
using gentest::LoadJobText;
using gentest::LoadTuningLines;
using gentest::TakeBuffers;

namespace {

// A tuning that names every frame template and writes every element with
// its points.
const std::vector<std::string> kFrames = {
    "INT nNumOfTools 2",
    "TEXT sAx1Addr !#SP#!X",
    "TEXT sAx2Addr !#SP#!Y",
    "MULTI FileStart_tTmpl NNUL FS",
    "MULTI MainInit_tTmpl NNUL MI",
    "MULTI MainTerm_tTmpl NNUL MT",
    "MULTI FileEnd_tTmpl NNUL FE",
    "MULTI SubInit_tTmpl NNUL SI!#SP#!<@CurProgName>",
    "MULTI SubTerm_tTmpl NNUL ST",
    "MULTI SubCall_tTmpl NNUL CALL!#SP#!<@IncludeName>",
    "MULTI Move_tTmpl NNUL MOVE<@StartPtWords[NONMODAL]>",
    "MULTI Line_tTmpl NNUL LINE<@EndPtWords[NONMODAL]>",
    "MULTI Arc_tTmpl NNUL ARC<@EndPtWords[NONMODAL]>",
};

// Loads the frames first and the test's own tuning after them, so a test can replace a frame
// template by naming it again. The manager belongs to the caller, who can inspect its state and
// debug list after the run; the buffers are already drained by then. EXPECT is used because ASSERT
// can't return from a function with a result.
std::string GenerateJob(CTavrinMgr& m, const std::vector<std::string>& tuning, const std::string& job) {
  EXPECT_EQ(LoadTuningLines(m, kFrames), 0);
  EXPECT_EQ(LoadTuningLines(m, tuning), 0);
  std::string error;
  EXPECT_TRUE(LoadJobText(m, job, &error)) << error;
  m.GenerateOutput();
  return FormatBuffers(TakeBuffers(m));
}

TEST(Generate, NothingAtAllLeavesNoSegment) {
  CTavrinMgr m;
  m.GenerateOutput();
  // With no template text at all nothing is written, and a segment comes into being only with
  // output.
  EXPECT_EQ(m.m_buffers.GetNumOfBuffers(), 0);
  // The frames are still started, in their order.
  EXPECT_EQ(DebugTexts(m, DEBUG_TEMPLATE),
            (std::vector<std::string>{"<FileStart_tTmpl>", "<MainInit_tTmpl>", "<MainTerm_tTmpl>", "<FileEnd_tTmpl>"}));
}

TEST(Generate, ToolGate) {
  // The frames set two tools, so type 3 has none and its line is left out. The three lines touch
  // end to end; dropping the middle one opens a gap from X1 to X2.
  const std::string job = "MAIN M 0 0 1 1\nLINE 1 0 0 0 0 1 0 0 0\nLINE 3 0 0 1 0 2 0 0 0\nLINE 2 0 0 2 0 3 0 0 0\n";
  {
    CTavrinMgr m;
    // The second MOVE bridges the gap that the skipped line left.
    EXPECT_EQ(GenerateJob(m, {}, job),
              "FS\nMI\nMOVE X0.000 Y0.000\nLINE X1.000 Y0.000\nMOVE X2.000 Y0.000\nLINE X3.000 Y0.000\nMT\nFE\n");
  }
  {
    // With the default tool every type is written.
    CTavrinMgr m;
    // Nothing is dropped here, so the chain stays connected and a single MOVE is enough.
    EXPECT_EQ(GenerateJob(m, {"BOOL bDefaultTool true"}, job),
              "FS\nMI\nMOVE X0.000 Y0.000\nLINE X1.000 Y0.000\nLINE X2.000 Y0.000\nLINE X3.000 Y0.000\nMT\nFE\n");
  }
}

TEST(Generate, LargeCentreOffsetsAreFacetedWhateverTheirSign) {
  // Centre offsets of +60 and -60 in X: both reach rMaxOrdIN.
  const std::string job =
      "MAIN M 0 0 1 1\nARC 1 0 0 -60 0 60 0 0 0 -60 0 0\nARC 1 0 0 60 0 -60 0 0 0 -60 0 0\n"
      "ARC 1 0 0 -60 0 -50 10 -60 10 -10 0 0\n";
  // The first two arcs are half circles of radius 60 that start 60 to the left and 60 to the right
  // of their centre. The third has offsets of 0 and 10, below the limit of 50, and must remain an
  // arc.
  CTavrinMgr m;
  const std::string out = GenerateJob(m, {"REAL rMaxOrdIN 50", "REAL rFacetTolMM 0.5"}, job);
  // The first match has to sit right before the closing frames, which shows that the third arc is
  // written once, as an arc, and last.
  EXPECT_EQ(out.find("ARC X-50.000 Y10.000"), out.size() - std::string("ARC X-50.000 Y10.000\nMT\nFE\n").size()) << out;
  size_t lines = 0;
  for (size_t p = out.find("LINE"); p != std::string::npos; p = out.find("LINE", p + 1)) ++lines;
  // Both half circles together give 24 lines at a tolerance of 0.5.
  EXPECT_EQ(lines, 24u) << out;
  // Millimetre output reads rMaxOrdIN; inch output reads rMaxOrdMM.
  CTavrinMgr inch;
  // An offset of 60 mm is about 2.36 inches, above the 1 set here, yet no line appears: this
  // option isn't the one consulted in inch output.
  const std::string inchOut = GenerateJob(inch, {"REAL rMaxOrdIN 1", "BOOL bOutUnitsInches true"}, job);
  EXPECT_EQ(inchOut.find("LINE"), std::string::npos) << inchOut;
  CTavrinMgr inch2;
  EXPECT_NE(GenerateJob(inch2, {"REAL rMaxOrdMM 1", "BOOL bOutUnitsInches true"}, job).find("LINE"), std::string::npos);
}

TEST(Generate, TheLimitOfAnArcIsTheWordAsItIsWritten) {
  // A centre offset just below the limit that rounds up to it on the output
  // grid is faceted; one that stays below is written as an arc.
  struct Case {
    // cx is the centre's X offset from a start at the origin, and ndec the decimals setting of the
    // first axis. With "3", 49.9996 is written as 50.000 and reaches the limit of 50, while
    // 49.9994 becomes 49.999 and stays an arc. With "1" the same border lies between 49.94,
    // written 49.9, and 49.96, written 50.0.
    double cx;
    const char* ndec;
    bool faceted;
  } cases[] = {{49.9996, "3", true},  {49.9994, "3", false}, {49.96, "1", true},    {49.94, "1", false},
               {49.9, "4545", true},  {49.4, "4545", false}, {-49.9996, "3", true}, {-49.9994, "3", false},
               {49.99999, "0", true}, {49.4, "0", false},    {48.9999, "3", false}, {49.0001, "3", false}};
  for (const Case& c : cases) {
    const std::string cx = std::to_string(c.cx);
    // Each job is a full circle from the origin back to it, with the radius equal to the size of
    // the offset. Six decimals from to_string are enough to carry all these values exactly.
    const std::string job =
        "MAIN M 0 0 1 1\nARC 1 0 0 0 0 0 0 " + cx + " 0 " + std::to_string(std::fabs(c.cx)) + " 0 0\n";
    CTavrinMgr m;
    const std::string out =
        GenerateJob(m, {"REAL rMaxOrdIN 50", "REAL rFacetTolMM 5", std::string("INT MM_AX1_nNDec ") + c.ndec}, job);
    EXPECT_EQ(out.find("LINE") != std::string::npos, c.faceted) << c.cx << " nDec " << c.ndec << "\n" << out;
  }
}

TEST(Generate, LargeRadiusIsFacetedWithArcsByRadius) {
  CTavrinMgr m;
  // With arcs written by radius, the radius is held against the limit: 60 exceeds 59.9 and is
  // faceted, 10 is not.
  const std::string out =
      GenerateJob(m, {"REAL rMaxOrdIN 59.9", "BOOL bArcByRad true"},
                  "MAIN M 0 0 1 1\nARC 1 0 0 -60 0 60 0 0 0 -60 0 0\nARC 1 0 0 60 0 70 10 60 10 -10 0 0\n");
  // The first ARC in the output must be the small one, so none was written for the half circle
  // before it.
  EXPECT_EQ(out.find("ARC"), out.find("ARC X70.000 Y10.000")) << out;
  EXPECT_NE(out.find("LINE"), std::string::npos);
}

TEST(Generate, SubProgramsFirstWithBlockNumberedCalls) {
  const std::string job = "MAIN M 0 0 1 1\nINCLUDE S 10 10 0 0 0 0 0\nSUB S 0 0 1 1\nLINE 1 0 0 0 0 5 0 0 0\n";
  CTavrinMgr after;
  const std::string a = GenerateJob(after, {}, job);
  CTavrinMgr first;
  // Subs-first is switched off explicitly, and the sub-program still precedes the main program:
  // calls by block number turn the order round by themselves. FS stays in front either way.
  const std::string f = GenerateJob(first, {"BOOL bOutputSubsFirst false", "BOOL SubNum_bUseBlockNum true"}, job);
  EXPECT_LT(a.find("MI"), a.find("SI S"));
  EXPECT_LT(f.find("SI S"), f.find("MI"));
  EXPECT_EQ(f.find("FS"), 0u);
  // A tile writes the sub-program in place.
  CTavrinMgr tile;
  const std::string t = GenerateJob(tile, {}, "TILE 2\n" + job);
  EXPECT_EQ(t.find("SI"), std::string::npos);
  EXPECT_EQ(t.find("CALL"), std::string::npos);
  // The line ends at (5, 0) in the sub-program, and the include at (10, 10) shifts that to (15,
  // 10).
  EXPECT_NE(t.find("LINE X15.000 Y10.000"), std::string::npos) << t;
}

TEST(Generate, SubProgramsOnTheCutBlockStartAtTheirOwnOrigin) {
  // Start and end share one cut block here, so no MOVE comes before it to establish the start. The
  // Line_ template replaces the one from the frames.
  const std::string tuning[] = {"BOOL bStartEndOnBlock true", "BOOL bSubsInAbs true", "TEXT sAx1AddrStart !#SP#!X",
                                "TEXT sAx2AddrStart !#SP#!Y",
                                "MULTI Line_tTmpl NNUL L<@StartPtWords[NONMODAL]>!#SP#!-<@EndPtWords[NONMODAL]>"};
  // A is included twice without and with a quarter turn, and B once. Both drawings begin away from
  // their zero point, A at X10 and B at X20, so an origin that isn't moved would show up in the
  // first words.
  const std::string job =
      "MAIN M 0 0 1 1\nINCLUDE A 100 0 0 0 0 0 0\nINCLUDE B 200 0 0 0 0 0 0\n"
      "INCLUDE A 300 0 0 0 1.5707963267948966 0 0\n"
      "SUB A 0 0 1 1\nLINE 1 0 0 10 0 20 0 0 0\nSUB B 0 0 1 1\nLINE 1 0 0 20 0 25 5 0 0\n";
  CTavrinMgr m;
  const std::string out = GenerateJob(m, std::vector<std::string>(std::begin(tuning), std::end(tuning)), job);
  // The first start point is subtracted from both ends: A runs from 10 to 20 and is written 0 to
  // 10, B runs from (20, 0) to (25, 5) and is written (0, 0) to (5, 5). Turned by 90 degrees, A
  // runs from (0, 10) to (0, 20), which becomes (0, 0) to (0, 10).
  EXPECT_NE(out.find("SI A\nL X0.000 Y0.000 - X10.000 Y0.000\nST\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SI B\nL X0.000 Y0.000 - X5.000 Y5.000\nST\n"), std::string::npos) << out;
  // The quarter turn built into the third variant moves its origin too.
  EXPECT_NE(out.find("SI A\nL X0.000 Y0.000 - X0.000 Y10.000\nST\n"), std::string::npos) << out;
}

TEST(Generate, IncrementalSubProgramsReturnToTheirOrigin) {
  CTavrinMgr m;
  // The cut advances X by 10 and the closing move takes the same 10 back, so the steps in the
  // sub-program add up to zero and the caller's position isn't shifted.
  const std::string out =
      GenerateJob(m, {"BOOL bOutModeAbs false"},
                  "MAIN M 0 0 1 1\nINCLUDE A 100 0 0 0 0 0 0\nSUB A 0 0 1 1\nLINE 1 0 0 10 0 20 0 0 0\n");
  // The origin is the first start point, where the sub-program starts from;
  // the return move goes back to it.
  EXPECT_NE(out.find("SI A\nMOVE X0.000 Y0.000\nLINE X10.000 Y0.000\nMOVE X-10.000 Y0.000\nST\n"), std::string::npos)
      << out;
  EXPECT_EQ(m.m_ctl.m_dLastX, 0.0);
}

TEST(Generate, RunTimeDataOfTheFirstDatasetWithoutAName) {
  // The cell in row 1, column 1 holds 12.5 in First and 7 in Second, so the number in the MI block
  // tells which dataset was used, and the word after it which name was reported.
  const std::vector<std::string> def = {
      "UPD 2015_06_01_08_30_00",
      "ROW TEXT Width",
      "COL TEXT Value",
      "DATASETDEF First",
      "DATASETDEF Second",
      "DSD First TEXT RTD(1,1) 12.5",
      "DSD Second TEXT RTD(1,1) 7",
      "MULTI MainInit_tTmpl NNUL MI<RTD(1,1)>!#SP#!<@DataSetName>",
  };
  // An empty name and an unknown one both fall back to the first dataset; only a name that is
  // defined selects its own.
  for (const char* name : {"", "Nonexistent", "Second"}) {
    CTavrinMgr m;
    m.m_ctl.m_strDataSetName = name;
    m.m_ctl.m_strTuneMenuPick = "Never saved";
    // The job is empty, so the output consists of the frames alone.
    const std::string out = GenerateJob(m, def, "");
    const std::string want = std::string(name) == "Second" ? "MI7 Second" : "MI12.5 First";
    EXPECT_EQ(out, "FS\n" + want + "\nMT\nFE\n") << name;
  }
}

TEST(Generate, SegmentBreakInsideASubProgramFramesWithTheMainTemplates) {
  CTavrinMgr m;
  // A limit of 20 bytes forces a break after the first cut, while the sub-program is still open.
  const std::string out = GenerateJob(
      m, {"BOOL bUseFileSeg true", "INT nMaxBytes 20", "BOOL bOutputSubsFirst true", "BOOL bSubsInAbs true"},
      "MAIN M 0 0 1 1\nINCLUDE A 100 0 0 0 0 0 0\nSUB A 0 0 1 1\nLINE 1 0 0 0 0 1 0 0 0\nLINE 1 0 0 1 0 2 0 0 0\n");
  // Segment 1 closes with MT instead of ST, and segment 2 opens with MI instead of SI. The MOVE to
  // X1 in segment 2 restores the position the break interrupted. Later segments aren't compared.
  EXPECT_EQ(out.substr(0, out.find("@@ segment 3")),
            "@@ segment 1\nFS\nSI A\nMOVE X0.000 Y0.000\nLINE X1.000 Y0.000\nMT\nFE\n"
            "@@ segment 2\nFS\nMI\nMOVE X1.000 Y0.000\nLINE X2.000 Y0.000\nMT\nFE\n");
  // Without bUseFileSeg the size is not limited.
  CTavrinMgr one;
  GenerateJob(one, {"INT nMaxBytes 20"}, "MAIN M 0 0 1 1\nLINE 1 0 0 0 0 1 0 0 0\nLINE 1 0 0 1 0 2 0 0 0\n");
  // -1 stands for no limit; the 20 from the tuning isn't taken over.
  EXPECT_EQ(one.m_nMaxBytes, -1);
}

TEST(Generate, TrailerMeasuredWithATileComesFirstInTheDebugList) {
  CTavrinMgr m;
  // TILE makes the run write the closing templates once in advance to learn their size. The
  // ToolOff text is defined too, but it isn't part of that measurement or of the reserve.
  GenerateJob(m,
              {"MULTI Fly_PostCheck_tTmpl NNUL FLY!#SP#!OFF", "BOOL bUseFileSeg true", "INT nMaxBytes 1000",
               "MULTI T1_ToolOff_tTmpl NNUL OFF"},
              "TILE 1\nMAIN M 0 0 1 1\nLINE 1 0 0 0 0 1 0 0 0\n");
  std::vector<std::string> head;
  // Seven records cover the measurement and the first one of the real run, FileStart. The count is
  // checked too, so a short list fails the comparison instead of being read past its end.
  for (int i = 0; i < 7 && i < m.m_debug.GetCount(); ++i) head.push_back(m.m_debug.GetRecord(i).m_strText.str());
  EXPECT_EQ(head, (std::vector<std::string>{"<Fly_PostCheck_tTmpl>", "FLY OFF", "<MainTerm_tTmpl>", "MT",
                                            "<FileEnd_tTmpl>", "FE", "<FileStart_tTmpl>"}));
  // "FLY OFF", "MT", "FE" with their delimiters, and 200 more.
  EXPECT_EQ(m.m_nTrailerReserve, 9 + 4 + 4 + 200);
  // The measurement left no state behind: a single segment, no fly code owed.
  EXPECT_EQ(m.m_buffers.GetNumOfBuffers(), 1);
  CTavrinMgr noTile;
  GenerateJob(noTile, {}, "MAIN M 0 0 1 1\n");
  // With neither a tile nor file segments, nothing is reserved.
  EXPECT_EQ(noTile.m_nTrailerReserve, 0);
}

TEST(Generate, TextLeftPendingSurvivesTheTrailerMeasurement) {
  // Without its terminator the FileEnd text isn't closed into a block; it waits in
  // m_strPendingBlock for more text.
  const std::vector<std::string> tuning = {"MULTI FileEnd_tTmpl NNUL FE", "BOOL FileEnd_bTerminiate false"};
  CTavrinMgr m;
  // The measured FileEnd_ leaves its text pending; the real output does not
  // start with it.
  EXPECT_EQ(GenerateJob(m, tuning, "TILE 1\n"), "FS\nMI\nMT\n");
  // FE is missing from the output above because it is still held here, left by the real closing
  // frame. Had the measured text leaked, that output would have begun with FEFS.
  EXPECT_EQ(m.m_strPendingBlock, "FE");
  // The next generation starts with the text the last one left.
  m.GenerateOutput();
  EXPECT_EQ(FormatBuffers(TakeBuffers(m)), "FEFS\nMI\nMT\n");
}

TEST(Generate, ClosingTemplatesSeeTheLastPositionInOutputUnits) {
  const std::vector<std::string> tuning = {"BOOL bOutUnitsInches true", "INT IN_AX1_nNDec 4", "INT IN_AX2_nNDec 4",
                                           "MULTI MainTerm_tTmpl NNUL MT<@StartPtWords[NONMODAL]>"};
  const std::string job = "MAIN M 0 0 1 1\nLINE 1 0 0 0 0 25.4 50.8 0 0\n";
  CTavrinMgr m;
  // The line ends at 25.4 and 50.8 mm, which is 1 and 2 inches, and MainTerm repeats that point as
  // its start words.
  EXPECT_EQ(GenerateJob(m, tuning, job),
            "FS\nMI\nMOVE X0.0000 Y0.0000\nLINE X1.0000 Y2.0000\nMT X1.0000 Y2.0000\nFE\n");
  // A final position is a drawing position: converted once.
  CTavrinMgr f;
  // 254 and 127 mm give 10 and 5 inches. Converting twice would give 0.3937 and 0.1969.
  EXPECT_EQ(GenerateJob(f, tuning, "FINAL 254 127\n" + job),
            "FS\nMI\nMOVE X0.0000 Y0.0000\nLINE X1.0000 Y2.0000\nMOVE X10.0000 Y5.0000\nMT X10.0000 Y5.0000\nFE\n");
}

TEST(Generate, FinalMoveWithThePrimaryTool) {
  CTavrinMgr m;
  // The final move belongs to the primary tool, so tool 1 is deselected and tool 2 selected first.
  // The ToolOn option adds an on and off pair that is finished before the move, and tool 2 is
  // deselected only once the final position is reached.
  const std::string out = GenerateJob(
      m,
      {"BOOL bUsePrimaryTool true", "INT nPrimaryTool 2", "BOOL bPrimaryToolUseToolOn true",
       "MULTI T1_ToolSel_tTmpl NNUL SEL1", "MULTI T1_ToolDesel_tTmpl NNUL DESEL1", "MULTI T2_ToolSel_tTmpl NNUL SEL2",
       "MULTI T2_ToolDesel_tTmpl NNUL DESEL2", "MULTI T2_ToolOn_tTmpl NNUL ON2", "MULTI T2_ToolOff_tTmpl NNUL OFF2"},
      "FINAL 50 60\nMAIN M 0 0 1 1\nLINE 1 0 0 0 0 1 0 0 0\n");
  EXPECT_EQ(out,
            "FS\nMI\nSEL1\nMOVE X0.000 Y0.000\nLINE X1.000 Y0.000\nDESEL1\nSEL2\nON2\nOFF2\nMOVE X50.000 "
            "Y60.000\nDESEL2\nMT\nFE\n");
}

TEST(Generate, OutputTransformForUnitsAndRotaryAxes) {
  constexpr double kDeg = 0.017453292519943295;
  // One setup with the transform expected from it: common scale, a factor and decimals for each
  // axis, and whether lengths follow X, which stops once the first axis is rotary. A radius of 100
  // makes one degree 100 * kDeg = 1.745 mm long, so the factor is about 0.573 degrees per mm. In
  // inches the 25.4 in the factor cancels the common scale. The radius of 0.5 isn't used; the
  // default of 50 takes its place.
  struct Case {
    std::vector<std::string> tuning;
    double rotary;
    BOOL inches;
    double scale, sx, sy;
    int decX, decY;
    BOOL lengthX;
  } cases[] = {
      {{}, 0, FALSE, 1.0, 1.0, 1.0, 2, 2, TRUE},
      {{}, 0, TRUE, 1 / 25.4, 1.0, 1.0, 3, 3, TRUE},
      {{"INT MM_AX1_nNDec 1", "REAL MM_AX2_rFactor -2"}, 0, FALSE, 1.0, 1.0, -2.0, 1, 2, TRUE},
      {{"BOOL bAx1IsRot true"}, 100, FALSE, 1.0, 1 / (100 * kDeg), 1.0, 2, 2, FALSE},
      {{"BOOL bAx1IsRot true"}, 100, TRUE, 1 / 25.4, 25.4 / (100 * kDeg), 1.0, 3, 3, FALSE},
      {{"BOOL bAx2IsRot true", "REAL rDefRotRadiusMM 50"}, 0.5, FALSE, 1.0, 1.0, 1 / (50 * kDeg), 2, 2, TRUE},
      {{"BOOL bAx2IsRot true", "BOOL bRotAxisInDegrees false"}, 100, FALSE, 1.0, 1.0, 1.0, 2, 2, TRUE},
      // Without a usable radius the factor is 1, times 25.4 in inches.
      {{"BOOL bAx1IsRot true"}, 0, TRUE, 1 / 25.4, 25.4, 1.0, 3, 3, FALSE},
  };
  for (const Case& c : cases) {
    CTavrinMgr m;
    LoadTuningLines(m, c.tuning);
    m.m_ctl.m_dRotaryRadius = c.rotary;
    // Set directly, since InitOutputTransform is called without a generation run that would settle
    // the units.
    m.m_ctl.m_bInches = c.inches;
    CTrans t;
    m.InitOutputTransform(&t);
    EXPECT_NEAR(t.m_dScale, c.scale, 1e-15);
    EXPECT_NEAR(t.m_dScaleX, c.sx, 1e-12);
    EXPECT_NEAR(t.m_dScaleY, c.sy, 1e-12);
    EXPECT_EQ(t.m_nDecX, c.decX);
    EXPECT_EQ(t.m_nDecY, c.decY);
    EXPECT_EQ(t.m_bLengthUsesX, c.lengthX);
  }
}

TEST(Generate, CachedOptionsAndUnits) {
  CTavrinMgr m;
  // The host's wish for inches takes effect through bOutUnitsAuto below.
  m.m_ctl.m_bAutoInches = TRUE;
  GenerateJob(m,
              {"BOOL bOutUnitsAuto true", "BOOL bTrimZeros true", "BOOL bOutModeAbs false", "BOOL bUseFileSeg true",
               "INT nMaxBytes 77", "BOOL bErrorsAsComments true", "TEXT sOpenComment (", "TEXT sCloseComment )"},
              "");
  EXPECT_TRUE(m.m_ctl.m_bInches);
  EXPECT_TRUE(m.m_bTrimZeros);
  EXPECT_FALSE(m.m_ctl.m_bAbsMode);
  // With file segments on, the configured size is taken over instead of -1.
  EXPECT_EQ(m.m_nMaxBytes, 77);
  EXPECT_TRUE(m.m_bErrorsAsComments);
  EXPECT_EQ(m.m_strOpenComment, "(");
  // An empty opening text turns the comments off.
  CTavrinMgr e;
  GenerateJob(e, {"BOOL bErrorsAsComments true", "TEXT sOpenComment !#EMPTY#!"}, "");
  EXPECT_FALSE(e.m_bErrorsAsComments);
}

TEST(Generate, ACommentTextThatCannotBeExpandedIsNotWrittenHalfFramed) {
  CTavrinMgr m;
  // The opening text contains a word that can't be expanded. A comment written piece by piece
  // would already have put its bracket into the program when that fails, so the output must hold
  // nothing but the frames.
  const std::string out = GenerateJob(m, {"BOOL bErrorsAsComments true", "TEXT sOpenComment (<@NoSuchWord>"}, "");
  EXPECT_EQ(out, "FS\nMI\nMT\nFE\n");
  // The failure is recorded once, so reporting it doesn't set off another attempt to write a
  // comment. The option itself stays on.
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE), std::vector<std::string>{"Could not evaluate: @NoSuchWord"});
  EXPECT_TRUE(m.m_bErrorsAsComments);
}

}  // namespace
