// Code, text and job words.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "tuning/KVItemContainer.h"

namespace {

// Each test gets a manager of its own, puts codes into its options and state into m_ctl, and then
// calls one word builder directly, with no template and no whole program in between. The memories
// of modal words live in m_out and last from call to call, so inside a test the order of the
// expectations is part of what is tested.
struct CodeWords : ::testing::Test {
  CTavrinMgr mgr;

  // Millimetres and absolute mode are set here so that no expected text rests on the manager's own
  // defaults. Tests that need inches or incremental output switch over themselves.
  void SetUp() override {
    mgr.m_ctl.m_bInches = FALSE;
    mgr.m_ctl.m_bAbsMode = TRUE;
  }
  void Text(const char* key, const char* value) { mgr.m_opts.SetText(key, value, TEXTKIND_PLAIN); }
  void Current(const CNCData& elem) { mgr.m_ctl.SetCurItems(&mgr.m_opts, &elem, nullptr, CTrans()); }
  // The angle is in radians; the name and the other numbers stay the same, so tests vary only the
  // rotation and the two mirror flags.
  void CurrentInclude(double angle, BOOL mx, BOOL my) {
    CNCIncludeData inc("SUB", 10, 20, 0, 0, angle, mx, my);
    Current(inc);
  }
};

// A keyword object for a directive word such as "@X[MODAL]".
std::unique_ptr<CAtDirKeywords> Kw(const char* word) {
  CString w(word);
  // In a call such as mgr.BuildBlankX(*Kw("@BlankX")) the temporary pointer lives to the end of
  // the full expression, so the keyword object outlasts the builder's use of it.
  return std::make_unique<CAtDirKeywords>(w);
}

// The argument is the modal flag: TRUE holds back a code equal to the one remembered in
// m_strLastAbsInc, FALSE writes it whatever was written before.
TEST_F(CodeWords, AbsIncCodeIsModalUntilForgotten) {
  Text("sAbsCode", "G90");
  Text("sIncCode", "G91");
  EXPECT_EQ(mgr.BuildAbsIncCode(TRUE), "G90");
  EXPECT_EQ(mgr.BuildAbsIncCode(TRUE), "");
  mgr.m_out.m_strLastAbsInc.Empty();  // what a template's bClearAbsInc does
  EXPECT_EQ(mgr.BuildAbsIncCode(TRUE), "G90");
  EXPECT_EQ(mgr.BuildAbsIncCode(FALSE), "G90");
  EXPECT_EQ(mgr.BuildAbsIncCode(FALSE), "G90");
  // The memory holds G90 here. The mode change makes the code G91, which differs, so even a modal
  // call writes it.
  mgr.m_ctl.m_bAbsMode = FALSE;
  EXPECT_EQ(mgr.BuildAbsIncCode(TRUE), "G91");
}

// With no code set the builder still returns the blank that bUseSpace appends. The modal check
// does not treat an empty code as a repetition, so three modal calls in a row give the same blank.
TEST_F(CodeWords, AnEmptyCodeIsNeverSuppressed) {
  mgr.m_opts.SetBool("bUseSpace", TRUE);
  Text("sAbsCode", "");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mgr.BuildAbsIncCode(TRUE), " ");
}

TEST_F(CodeWords, UnitsCodeFollowsTheOutputUnits) {
  Text("sInchCode", "G20");
  Text("sMetricCode", "G21");
  mgr.m_opts.SetBool("bUseSpace", TRUE);
  EXPECT_EQ(mgr.BuildUnitsCode(TRUE), "G21 ");
  EXPECT_EQ(mgr.BuildUnitsCode(TRUE), "");
  // The units are read at each call. G20 differs from the remembered G21, so the modal call writes
  // again without any reset.
  mgr.m_ctl.m_bInches = TRUE;
  EXPECT_EQ(mgr.BuildUnitsCode(TRUE), "G20 ");
}

// Move kind 0 forces the rapid code and 1 the line code, whatever the tool state. With -1 the
// choice falls to the tool and then the element: tool up gives G00 even for an arc, tool down
// gives G01, G02 or G03.
TEST_F(CodeWords, InterpCodeByMoveKindToolAndElement) {
  Text("sRTCode", "G00");
  Text("sLTCode", "G01");
  Text("sCWCode", "G02");
  Text("sCCWCode", "G03");
  CNCLineData line(1, 0, 0, 0, 0, 10, 0, 0, 0);
  // The two arcs differ only in the sign of the tenth argument: +5 selects sCWCode and -5 selects
  // sCCWCode.
  CNCArcData cw(1, 0, 0, 0, 0, 10, 0, 5, 0, 5, 0, 0);
  CNCArcData ccw(1, 0, 0, 0, 0, 10, 0, 5, 0, -5, 0, 0);
  struct Case {
    const CNCData* elem;
    int moveKind;
    BOOL toolDown;
    const char* code;
  } cases[] = {
      {&line, 0, TRUE, "G00"},  {&line, 1, FALSE, "G01"}, {&line, -1, FALSE, "G00"}, {&cw, -1, FALSE, "G00"},
      {&line, -1, TRUE, "G01"}, {&cw, -1, TRUE, "G02"},   {&ccw, -1, TRUE, "G03"},   {&ccw, 0, TRUE, "G00"},
  };
  for (const Case& c : cases) {
    Current(*c.elem);
    mgr.m_ctl.m_nMoveKind = c.moveKind;
    mgr.m_ctl.m_bToolDown = c.toolDown;
    // GetInterpCodeText does no modal suppression: rows three and four both expect G00 in direct
    // succession. That is why the memory is tested apart, with BuildInterpCode.
    EXPECT_EQ(mgr.GetInterpCodeText(), c.code) << c.moveKind << " " << c.toolDown;
  }
  // Modal memory of the whole code.
  Current(line);
  mgr.m_ctl.m_nMoveKind = -1;
  mgr.m_ctl.m_bToolDown = TRUE;
  EXPECT_EQ(mgr.BuildInterpCode(TRUE), "G01");
  EXPECT_EQ(mgr.BuildInterpCode(TRUE), "");
  Current(cw);
  EXPECT_EQ(mgr.BuildInterpCode(TRUE), "G02");
}

// Type 3 reads T3_sLTCode. Type 2 is subordinate to physical tool 4, so it reads T4_sLTCode. Type
// 7 lies above nNumOfTools and falls back to the plain sLTCode. Type 1 is a defined tool without a
// key of its own and gets an empty code, not the plain one.
TEST_F(CodeWords, ToolDependentInterpCodeReadsThePhysicalToolsKey) {
  mgr.m_opts.SetBool("bToolDependInterp", TRUE);
  mgr.m_opts.SetInt("nNumOfTools", 4);
  mgr.m_opts.SetBool("T2_bToolSubordinate", TRUE);
  mgr.m_opts.SetInt("T2_nPhysicalTool", 4);
  Text("sLTCode", "G01");
  Text("T3_sLTCode", "G01 M3");
  Text("T4_sLTCode", "G01 M4");
  mgr.m_ctl.m_nMoveKind = -1;
  mgr.m_ctl.m_bToolDown = TRUE;
  struct Case {
    int type;
    const char* code;
  } cases[] = {{3, "G01 M3"}, {2, "G01 M4"}, {7, "G01"}, {1, ""}};
  for (const Case& c : cases) {
    CNCLineData line(c.type, 0, 0, 0, 0, 10, 0, 0, 0);
    Current(line);
    EXPECT_EQ(mgr.GetInterpCodeText(), c.code) << c.type;
  }
  // With a default tool the undefined type reads the default tool's key.
  mgr.m_opts.SetBool("bDefaultTool", TRUE);
  // The default tool's keys carry the prefix T_ with no number. Once bDefaultTool is on, type 7
  // takes this text in place of the plain G01 it had above.
  Text("T_sLTCode", "G01 M0");
  CNCLineData other(7, 0, 0, 0, 0, 10, 0, 0, 0);
  Current(other);
  EXPECT_EQ(mgr.GetInterpCodeText(), "G01 M0");
}

// The line type is the second constructor argument and the bridge number the last one, hence 12
// and 4. A line has no arc sign.
TEST_F(CodeWords, ElementValues) {
  CNCLineData line(3, 12, 0, 0, 0, 10, 0, 0.5, 4);
  Current(line);
  EXPECT_EQ(mgr.BuildLineType(), "12");
  EXPECT_EQ(mgr.BuildBridgeNum(), "4");
  EXPECT_EQ(mgr.BuildArcSign(), "");
  // With no element data both numeric words give "0" and not an empty text, so an address in front
  // of them still gets a number.
  mgr.m_ctl.m_curItem.SetData(nullptr);
  EXPECT_EQ(mgr.BuildLineType(), "0");
  EXPECT_EQ(mgr.BuildBridgeNum(), "0");
}

// Both -1 and 0 count as no tool, and the word is then empty instead of showing the number.
TEST_F(CodeWords, ToolIdIsEmptyWithoutATool) {
  mgr.m_out.m_nCurTool = -1;
  EXPECT_EQ(mgr.BuildToolId(), "");
  mgr.m_out.m_nCurTool = 0;
  EXPECT_EQ(mgr.BuildToolId(), "");
  mgr.m_out.m_nCurTool = 7;
  EXPECT_EQ(mgr.BuildToolId(), "7");
}

// Clockwise is the positive direction as long as bSubArcPosCW is not set to FALSE, so only the
// counterclockwise arc gets a minus. Setting it to FALSE swaps the two results for the same arcs.
TEST_F(CodeWords, ArcSignFollowsThePositiveDirection) {
  CNCArcData cw(1, 0, 0, 0, 0, 10, 0, 5, 0, 5, 0, 0);
  CNCArcData ccw(1, 0, 0, 0, 0, 10, 0, 5, 0, -5, 0, 0);
  Current(cw);
  EXPECT_EQ(mgr.BuildArcSign(), "");
  Current(ccw);
  EXPECT_EQ(mgr.BuildArcSign(), "-");
  mgr.m_opts.SetBool("bSubArcPosCW", FALSE);
  EXPECT_EQ(mgr.BuildArcSign(), "");
  Current(cw);
  EXPECT_EQ(mgr.BuildArcSign(), "-");
}

TEST_F(CodeWords, SideAndGrainOfTheProgramBeingWritten) {
  Text("sInsideCode", "IN");
  Text("sOutsideCode", "OUT");
  Text("sHorizCode", "H");
  Text("sVertCode", "V");
  // No program: inside and horizontal.
  EXPECT_EQ(mgr.BuildSideCode(), "IN");
  EXPECT_EQ(mgr.BuildGrainCode(), "H");

  mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  mgr.m_geom.AddInclude("SUB", 0, 0, 0, 0, 0, 0, 0);
  mgr.m_geom.StartSub("SUB", 0, 0, 1, 0);
  mgr.m_geom.AddLine(1, 0, 0, 0, 0, 1, 0, 0, 0);
  // The include and the sub-program have to be in the geometry before the list is built, since
  // m_nCurProg then picks from it: -1 means the main program and 0 the first entry.
  mgr.m_geom.BuildIncludeList(FALSE, FALSE);
  mgr.m_ctl.m_nCurProg = -1;
  EXPECT_EQ(mgr.BuildSideCode(), "OUT");
  EXPECT_EQ(mgr.BuildGrainCode(), "V");
  mgr.m_ctl.m_nCurProg = 0;  // the sub-program of variant 0
  EXPECT_EQ(mgr.BuildSideCode(), "IN");
  EXPECT_EQ(mgr.BuildGrainCode(), "V");
}

TEST_F(CodeWords, BlankSizeTakesOnlyTheOverallScaleAndIsAlwaysTrimmed) {
  mgr.m_ctl.m_dBlankX = 1000.0;
  mgr.m_ctl.m_dBlankY = 500.25;
  mgr.m_ctl.m_trans.m_dScaleX = 3.0;  // axis factors take no part
  mgr.m_ctl.m_trans.m_dAngle = 1.0;
  // Both trim switches are off, yet 1000 comes out without decimals or point: the blank words trim
  // on their own account.
  mgr.m_bTrimZeros = FALSE;
  mgr.m_bTrimDPoint = FALSE;
  EXPECT_EQ(mgr.BuildBlankX(*Kw("@BlankX")), "1000");
  EXPECT_EQ(mgr.BuildBlankY(*Kw("@BlankY")), "500.25");
  // One decimal turns 500.25 into 500.3, so the half is rounded up. In the next line the factor
  // gives 1000 * 0.5 = 500, and the huge decimals count leaves no trace after trimming.
  EXPECT_EQ(mgr.BuildBlankY(*Kw("@BlankY[NDEC(1)]")), "500.3");
  EXPECT_EQ(mgr.BuildBlankX(*Kw("@BlankX[FACTOR(0.5),NDEC(4545)]")), "500");

  mgr.m_ctl.m_bInches = TRUE;
  mgr.m_ctl.m_trans.m_dScale = 1.0 / 25.4;
  // 1000 / 25.4 is 39.37007..., so 39.37 shows a rounding to at most three decimals before the
  // zeros go; a fourth would give 39.3701.
  EXPECT_EQ(mgr.BuildBlankX(*Kw("@BlankX")), "39.37");
}

// A radius of 0.5 is replaced by rDefRotRadiusMM, while exactly 1.0 is kept, so the limit itself
// is still a valid radius. The two decimals come from m_nDecX.
TEST_F(CodeWords, RotaryRadiusFallsBackBelowOneMillimetre) {
  mgr.m_opts.SetReal("rDefRotRadiusMM", 50.0);
  mgr.m_ctl.m_trans.m_nDecX = 2;
  mgr.m_ctl.m_dRotaryRadius = 0.5;
  EXPECT_EQ(mgr.BuildRotaryRadius(*Kw("@RotaryRadius")), "50.00");
  mgr.m_ctl.m_dRotaryRadius = 1.0;
  EXPECT_EQ(mgr.BuildRotaryRadius(*Kw("@RotaryRadius")), "1.00");
  mgr.m_ctl.m_dRotaryRadius = 12.5;
  EXPECT_EQ(mgr.BuildRotaryRadius(*Kw("@RotaryRadius[FACTOR(2)]")), "25.00");
  // Inch output: the overall scale and the length axis' decimals.
  mgr.m_ctl.m_bInches = TRUE;
  mgr.m_ctl.m_trans.m_dScale = 1.0 / 25.4;
  mgr.m_ctl.m_trans.m_nDecX = 3;
  mgr.m_bTrimZeros = TRUE;
  mgr.m_ctl.m_dRotaryRadius = 25.4;
  // 25.4 * (1 / 25.4) is 1, formatted as 1.000. Trimming the zeros leaves the point standing, as
  // that has a switch of its own.
  EXPECT_EQ(mgr.BuildRotaryRadius(*Kw("@RotaryRadius")), "1.");
}

TEST_F(CodeWords, TextDataWord) {
  CNCTextData text(1, 0, 0, 0, 10, 0, 0, 0, 0, 0, 5, "A-B-A");
  Current(text);
  Text("TextData_sAddr", "T=");
  EXPECT_EQ(mgr.BuildTextDataWord(*Kw("@TextDataWord")), "");  // texts not in use
  mgr.m_opts.SetBool("bUseText", TRUE);
  EXPECT_EQ(mgr.BuildTextDataWord(*Kw("@TextDataWord")), "T=A-B-A");
  EXPECT_EQ(mgr.BuildTextDataWord(*Kw("@TextDataWord[DATA]")), "A-B-A");
  // A replacement pair with an empty FROM text is skipped; the data stays as it is although a TO
  // text is given.
  Text("TextData_sFROM_1", "");
  Text("TextData_sTO_1", "x");
  EXPECT_EQ(mgr.BuildTextDataWord(*Kw("@TextDataWord[DATA]")), "A-B-A");
  // A becomes AA at both places, and the inserted text is not searched again. Otherwise a TO text
  // that contains its FROM text would never come to an end.
  Text("TextData_sFROM_1", "A");
  Text("TextData_sTO_1", "AA");
  EXPECT_EQ(mgr.BuildTextDataWord(*Kw("@TextDataWord[DATA]")), "AA-B-AA");
  // An empty TO text is allowed and deletes: A-B-A becomes ABA.
  Text("TextData_sFROM_1", "-");
  Text("TextData_sTO_1", "");
  EXPECT_EQ(mgr.BuildTextDataWord(*Kw("@TextDataWord[DATA]")), "ABA");
  CNCLineData line(1, 0, 0, 0, 0, 10, 0, 0, 0);
  Current(line);
  EXPECT_EQ(mgr.BuildTextDataWord(*Kw("@TextDataWord")), "");
}

TEST_F(CodeWords, TextRotationWord) {
  mgr.m_opts.SetBool("bUseText", TRUE);
  mgr.m_opts.SetBool("bUseSpace", TRUE);
  Text("TextRot_sAddr", "R");
  CNCTextData text(1, 0, 0, 0, 10, 0, 0, M_PI / 3, 0, 0, 5, "A");
  Current(text);
  EXPECT_EQ(mgr.BuildTextRotWord(*Kw("@TextRotWord")), "R60.00 ");
  EXPECT_EQ(mgr.BuildTextRotWord(*Kw("@TextRotWord")), "");  // modal
  // Only the formatted number is remembered, without the address and the blank, so the modal
  // comparison is made on the value.
  EXPECT_EQ(mgr.m_out.m_strLastTextRot, "60.00");
  EXPECT_EQ(mgr.BuildTextRotWord(*Kw("@TextRotWord[NONMODAL,DATA]")), "60.00 ");
  // When both are given COS wins over SIN: cos 60 degrees is 0.500. The next word, with SIN alone,
  // gives 0.8660. Both differ from the remembered number and are written.
  EXPECT_EQ(mgr.BuildTextRotWord(*Kw("@TextRotWord[COS,SIN,NDEC(3)]")), "R0.500 ");
  EXPECT_EQ(mgr.BuildTextRotWord(*Kw("@TextRotWord[SIN,NDEC(4)]")), "R0.8660 ");
  mgr.m_opts.SetReal("TextRot_rFactor", 2.0);
  mgr.m_opts.SetInt("TextRot_nNDec", 1);
  // The option's factor and the keyword's are multiplied: 60 * 2.0 * 0.5 = 60.0, with one decimal
  // from TextRot_nNDec.
  EXPECT_EQ(mgr.BuildTextRotWord(*Kw("@TextRotWord[FACTOR(0.5)]")), "R60.0 ");
  mgr.m_opts.SetBool("TextRot_bModal", FALSE);
  EXPECT_EQ(mgr.BuildTextRotWord(*Kw("@TextRotWord[FACTOR(0.5)]")), "R60.0 ");
  // MODAL in the keyword outranks TextRot_bModal, which is FALSE by now, so the repeated 60.0 is
  // held back.
  EXPECT_EQ(mgr.BuildTextRotWord(*Kw("@TextRotWord[MODAL,FACTOR(0.5)]")), "");
}

TEST_F(CodeWords, TextHeightWord) {
  mgr.m_opts.SetBool("bUseText", TRUE);
  Text("TextHgt_sAddr", "H");
  CNCTextData text(1, 0, 0, 0, 10, 0, 0, 0, 0, 0, 2.54, "A");
  Current(text);
  EXPECT_EQ(mgr.BuildTextHgtWord(*Kw("@TextHgtWord")), "H2.540");
  EXPECT_EQ(mgr.BuildTextHgtWord(*Kw("@TextHgtWord")), "");
  mgr.m_opts.SetBool("TextHgt_bOutInPts", TRUE);
  // The result fits 100 units to the inch: 2.54 / 25.4 * 100 = 10. NONMODAL keeps the memory out
  // of the check.
  EXPECT_EQ(mgr.BuildTextHgtWord(*Kw("@TextHgtWord[NONMODAL]")), "H10.000");
  mgr.m_opts.SetInt("TextHgt_nNDec_mm", 1);
  mgr.m_opts.SetReal("TextHgt_rFactor_mm", 2.0);
  EXPECT_EQ(mgr.BuildTextHgtWord(*Kw("@TextHgtWord[DATA]")), "20.0");
  // Inch output reads the inch keys; the height is in inches already.
  mgr.m_ctl.m_bInches = TRUE;
  mgr.m_opts.SetInt("TextHgt_nNDec_in", 2);
  // 2.54 * 100 = 254.00 with the two decimals of the inch key. The factor 2.0 set for millimetres
  // takes no part, or the word would read 508.00.
  EXPECT_EQ(mgr.BuildTextHgtWord(*Kw("@TextHgtWord")), "H254.00");
}

TEST_F(CodeWords, MirrorCodesOfSubProgramCalls) {
  Text("sMirrorX", "MX");
  Text("sMirrorY", "MY");
  Text("sMirrorXY", "MXY");
  Text("sMirrorReset", "M0");
  mgr.m_opts.SetBool("bUseSpace", TRUE);
  CurrentInclude(0, TRUE, FALSE);
  EXPECT_EQ(mgr.BuildIncludeMirCode(*Kw("@IncludeMirCode")), "");  // mirrors not allowed
  mgr.m_opts.SetBool("bUseMirror", TRUE);

  // No mirror code was written yet: a modal reset writes nothing.
  CurrentInclude(0, FALSE, FALSE);
  EXPECT_EQ(mgr.BuildIncludeMirCode(*Kw("@IncludeMirCode")), "");
  EXPECT_EQ(mgr.BuildIncludeMirResetCode(*Kw("@IncludeMirResetCode")), "");

  // The mirror code is written every time, the reset once after it.
  CurrentInclude(0, TRUE, FALSE);
  EXPECT_EQ(mgr.BuildIncludeMirCode(*Kw("@IncludeMirCode")), "MX ");
  EXPECT_EQ(mgr.BuildIncludeMirCode(*Kw("@IncludeMirCode")), "MX ");
  // The reset compares its code with m_strLastMirCode. That holds MX here, so M0 is written and
  // remembered, and the unmirrored calls in the loop below stay silent.
  EXPECT_EQ(mgr.BuildIncludeMirResetCode(*Kw("@IncludeMirResetCode")), "M0 ");
  for (int i = 0; i < 2; ++i) {
    CurrentInclude(0, FALSE, FALSE);
    EXPECT_EQ(mgr.BuildIncludeMirCode(*Kw("@IncludeMirCode")), "");
    EXPECT_EQ(mgr.BuildIncludeMirResetCode(*Kw("@IncludeMirResetCode")), "");
  }
  CurrentInclude(0, FALSE, TRUE);
  EXPECT_EQ(mgr.BuildIncludeMirCode(*Kw("@IncludeMirCode")), "MY ");
  CurrentInclude(0, TRUE, TRUE);
  EXPECT_EQ(mgr.BuildIncludeMirCode(*Kw("@IncludeMirCode")), "MXY ");
  // An unmirrored call after a mirrored one resets at once.
  CurrentInclude(0, FALSE, FALSE);
  EXPECT_EQ(mgr.BuildIncludeMirCode(*Kw("@IncludeMirCode")), "M0 ");
  // Without MODAL both words write the reset every time.
  EXPECT_EQ(mgr.BuildIncludeMirCode(*Kw("@IncludeMirCode[NONMODAL]")), "M0 ");
  EXPECT_EQ(mgr.BuildIncludeMirResetCode(*Kw("@IncludeMirResetCode[NONMODAL]")), "M0 ");

  // Not an include: no mirror code; the reset does not look at the element.
  CNCLineData line(1, 0, 0, 0, 0, 10, 0, 0, 0);
  Current(line);
  EXPECT_EQ(mgr.BuildIncludeMirCode(*Kw("@IncludeMirCode[NONMODAL]")), "");
  // The memory holds M0 from the reset before, which would silence a modal reset. A mirror code is
  // put in by hand so that there is something to reset.
  mgr.m_out.m_strLastMirCode = "MX";
  EXPECT_EQ(mgr.BuildIncludeMirResetCode(*Kw("@IncludeMirResetCode")), "M0 ");

  // Mirrors need sub-programs.
  mgr.m_opts.SetBool("bUseSubs", FALSE);
  // MX is set again so that the empty result can come only from bUseSubs and not from the modal
  // check.
  mgr.m_out.m_strLastMirCode = "MX";
  EXPECT_EQ(mgr.BuildIncludeMirResetCode(*Kw("@IncludeMirResetCode")), "");
}

// With sMirrorReset unset the reset writes nothing and leaves MX in the memory. The mirror still
// counts as active, because no code has ended it.
TEST_F(CodeWords, AnEmptyResetCodeIsNotRemembered) {
  mgr.m_opts.SetBool("bUseMirror", TRUE);
  Text("sMirrorX", "MX");
  CurrentInclude(0, TRUE, FALSE);
  EXPECT_EQ(mgr.BuildIncludeMirCode(*Kw("@IncludeMirCode")), "MX");
  EXPECT_EQ(mgr.BuildIncludeMirResetCode(*Kw("@IncludeMirResetCode")), "");
  EXPECT_EQ(mgr.m_out.m_strLastMirCode, "MX");
}

TEST_F(CodeWords, RotationWordsOfSubProgramCalls) {
  Text("SubRot_sAddr", "R");
  Text("SubRot_sCode", "G68");
  Text("SubRot_sResetCode", "G69");
  mgr.m_opts.SetBool("bUseSpace", TRUE);
  CurrentInclude(M_PI / 2, FALSE, FALSE);
  EXPECT_EQ(mgr.BuildIncludeRotWord(*Kw("@IncludeRotWord")), "");  // rotations not allowed
  mgr.m_opts.SetBool("bUseRotations", TRUE);

  CurrentInclude(0, FALSE, FALSE);
  EXPECT_EQ(mgr.BuildIncludeRotWord(*Kw("@IncludeRotWord")), "");
  EXPECT_EQ(mgr.BuildIncludeRotResetWord(*Kw("@IncludeRotResetWord")), "");
  // An angle of zero is left out by the modal word, but NONMODAL writes it in full, code and
  // address included.
  EXPECT_EQ(mgr.BuildIncludeRotWord(*Kw("@IncludeRotWord[NONMODAL]")), "G68 R0.00 ");

  mgr.m_out.m_strLastIncludeRot.Empty();
  CurrentInclude(-M_PI / 2, FALSE, FALSE);
  // A real rotation is written at each call, even when equal to the last one. The memory holds the
  // complete word with its blank, and the reset word uses it to write G69 only once.
  EXPECT_EQ(mgr.BuildIncludeRotWord(*Kw("@IncludeRotWord")), "G68 R-90.00 ");
  EXPECT_EQ(mgr.BuildIncludeRotWord(*Kw("@IncludeRotWord")), "G68 R-90.00 ");
  EXPECT_EQ(mgr.m_out.m_strLastIncludeRot, "G68 R-90.00 ");
  EXPECT_EQ(mgr.BuildIncludeRotResetWord(*Kw("@IncludeRotResetWord")), "G69 ");
  EXPECT_EQ(mgr.BuildIncludeRotResetWord(*Kw("@IncludeRotResetWord")), "");
  // 0.00005 radians is about 0.003 degrees and counts as no rotation. Taken as an angle it would
  // give G68 R0.00.
  CurrentInclude(0.00005, FALSE, FALSE);
  EXPECT_EQ(mgr.BuildIncludeRotWord(*Kw("@IncludeRotWord")), "");

  // The angle as stored, formatted with the tool rotation's keys.
  mgr.m_opts.SetInt("ToolRot_nNDec", 1);
  mgr.m_opts.SetReal("ToolRot_rFactor", 10.0);
  mgr.m_opts.SetInt("SubRot_nNDec", 4);  // read by no word
  // 3 pi is 540 degrees, and times the factor 10 gives 5400.0. The angle is not brought back into
  // one turn, and the single decimal comes from ToolRot_nNDec.
  CurrentInclude(3 * M_PI, FALSE, FALSE);
  EXPECT_EQ(mgr.BuildIncludeRotWord(*Kw("@IncludeRotWord")), "G68 R5400.0 ");

  Text("SubRot_sCode", "");
  EXPECT_EQ(mgr.BuildIncludeRotWord(*Kw("@IncludeRotWord")), "R5400.0 ");
  // Without code and address the whole word vanishes; the bare number is not written.
  Text("SubRot_sAddr", "");
  EXPECT_EQ(mgr.BuildIncludeRotWord(*Kw("@IncludeRotWord")), "");
}

// With bUseMirror off the call writes no mirror code, and one mirror reverses the sense of
// rotation, so 90 becomes -90. Two mirrors together equal a half turn and keep the sense. With
// bUseMirror on the angle stays as stored, as the last row shows.
TEST_F(CodeWords, ABuiltInSingleMirrorTurnsTheRotationWordRound) {
  Text("SubRot_sAddr", "R");
  mgr.m_opts.SetBool("bUseRotations", TRUE);
  struct Case {
    BOOL callMirrors, mx, my;
    const char* word;
  } cases[] = {
      {FALSE, FALSE, FALSE, "R90.00"}, {FALSE, TRUE, FALSE, "R-90.00"}, {FALSE, FALSE, TRUE, "R-90.00"},
      {FALSE, TRUE, TRUE, "R90.00"},   {TRUE, TRUE, FALSE, "R90.00"},
  };
  for (const Case& c : cases) {
    mgr.m_opts.SetBool("bUseMirror", c.callMirrors);
    CurrentInclude(M_PI / 2, c.mx, c.my);
    EXPECT_EQ(mgr.BuildIncludeRotWord(*Kw("@IncludeRotWord")), c.word) << c.callMirrors << c.mx << c.my;
  }
}

// Reset and ClearModalWords leave m_strLastMirCode alone. M0 is therefore still known as the last
// code afterwards, and a second reset writes nothing.
TEST_F(CodeWords, CallMemoriesSurviveTheResetsOfTheModalWords) {
  mgr.m_opts.SetBool("bUseMirror", TRUE);
  Text("sMirrorX", "MX");
  Text("sMirrorReset", "M0");
  CurrentInclude(0, TRUE, FALSE);
  EXPECT_EQ(mgr.BuildIncludeMirCode(*Kw("@IncludeMirCode")), "MX");
  EXPECT_EQ(mgr.BuildIncludeMirResetCode(*Kw("@IncludeMirResetCode")), "M0");
  mgr.m_out.Reset();
  mgr.m_out.ClearModalWords();
  EXPECT_EQ(mgr.m_out.m_strLastMirCode, "M0");
  EXPECT_EQ(mgr.BuildIncludeMirResetCode(*Kw("@IncludeMirResetCode")), "");
}

// The code follows m_bFlyMode at each call and has no modal memory: the same M60 comes twice.
TEST_F(CodeWords, FlyModeCode) {
  Text("Fly_sOnCode", "M60");
  Text("Fly_sOffCode", "M61");
  mgr.m_opts.SetBool("bUseSpace", TRUE);
  mgr.m_ctl.m_bFlyMode = TRUE;
  EXPECT_EQ(mgr.BuildFlyModeCode(), "M60 ");
  EXPECT_EQ(mgr.BuildFlyModeCode(), "M60 ");
  mgr.m_ctl.m_bFlyMode = FALSE;
  EXPECT_EQ(mgr.BuildFlyModeCode(), "M61 ");
}

// Needs no manager, so it stands outside the fixture. The expected text is built from the version
// macros and needs no change when the version does.
TEST(LibraryVersion, MajorDotMinorOfTheProjectVersion) {
  CString expected;
  expected.Format("%d.%d", QMR_VERSION_MAJOR, QMR_VERSION_MINOR);
  EXPECT_EQ(GetLibraryVersion(), expected);
}

}  // namespace
