/*
 * Checks how a tangential tool is turned: the difference of two directions, whether a lift is
 * needed, and the text of the rotation words. The fixture holds a manager with one line as its
 * current element; tests set options and the knife's direction, run directives and read both the
 * text and the state left behind. Incremental words start from the last written angle, or from the
 * tool direction while that angle is negative, so the order of the directives matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"

namespace {

// Multiply by it to get the radians the manager keeps, divide by it to get back to degrees.
constexpr double kDeg = M_PI / 180.0;

// A manager with tangential tool 1 selected and one line as the current
// element, starting in direction dirDeg.
struct KnifeFixture {
  CTavrinMgr mgr;
  explicit KnifeFixture(double dirDeg, BOOL bSym = FALSE) {
    mgr.m_opts.SetInt("nNumOfTools", 3);
    mgr.m_opts.SetBool("T1_bTangential", TRUE);
    if (bSym) mgr.m_opts.SetBool("T1_b180Symmetry", TRUE);
    mgr.m_out.m_nCurTool = 1;
    SetLine(dirDeg);
  }
  void SetLine(double dirDeg) {
    CNCLineData line(1, 0, 0.0, 0.0, 0.0, 10.0 * std::cos(dirDeg * kDeg), 10.0 * std::sin(dirDeg * kDeg), 0.0, 0);
    mgr.m_ctl.SetCurItems(&mgr.m_opts, &line, nullptr, CTrans());
  }
  // Both members are needed: without the flag the direction counts as unknown, and a tangential
  // tool then asks for a lift.
  void PointKnife(double deg) {
    mgr.m_ctl.m_dToolDir = deg * kDeg;
    mgr.m_ctl.m_bToolDirSet = TRUE;
  }
  CString Directive(const char* text) {
    CString word(text);
    // Has to come before the comparisons: building the keywords takes the bracket part off word,
    // so "@AtAngle[INC,DATA]" compares as "@AtAngle".
    CAtDirKeywords kw(word);
    if (word == "@SetToolDir") return mgr.HandleSetToolDir(kw);
    return mgr.BuildAtFinAngle(kw, word == "@AtAngle" ? TRUE : FALSE);
  }
};

}  // namespace

// The result is the signed turn from b to a by the shorter way, above -180 and up to 180 degrees:
// 170 - (-170) = 340 becomes -20. A symmetric knife looks the same after a half turn, so its range
// is above -90 and up to 90: 100 becomes -80, while 90 stays.
TEST(ToolRot, AngleDiffWithAndWithoutSymmetry) {
  struct Case {
    double a, b;
    BOOL sym;
    double want;
  } cases[] = {
      {170, -170, FALSE, -20}, {100, 0, TRUE, -80}, {100, 0, FALSE, 100}, {-100, 0, TRUE, 80},
      {90, 0, TRUE, 90},       {180, 0, TRUE, 0},   {179, 0, TRUE, -1},   {-180, 0, FALSE, 180},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(AngleDiff(c.a * kDeg, c.b * kDeg, c.sym) / kDeg, c.want, 1e-9)
        << c.a << " - " << c.b << " sym " << c.sym;
}

TEST(ToolRot, LiftOnlyForATangentialToolThatMustTurn) {
  KnifeFixture f(90.0);
  EXPECT_TRUE(f.mgr.IsLiftNeeded(FALSE));  // direction unknown
  f.PointKnife(90.0);
  EXPECT_FALSE(f.mgr.IsLiftNeeded(FALSE));  // no turn: 0 is not above the default 0
  EXPECT_TRUE(f.mgr.IsLiftNeeded(TRUE));
  f.PointKnife(85.0);
  EXPECT_TRUE(f.mgr.IsLiftNeeded(FALSE));
  // The limit is in degrees and the turn must exceed it: 90 - 85 = 5 needs no lift, 90 - 75 = 15
  // does.
  f.mgr.m_opts.SetReal("T1_rLiftAngDEG", 10.0);
  EXPECT_FALSE(f.mgr.IsLiftNeeded(FALSE));
  f.PointKnife(75.0);
  EXPECT_TRUE(f.mgr.IsLiftNeeded(FALSE));

  f.mgr.m_opts.SetBool("T1_bTangential", FALSE);
  EXPECT_FALSE(f.mgr.IsLiftNeeded(FALSE));
  f.mgr.m_out.m_nCurTool = 7;  // beyond the tools, no default tool: no prefix
  f.mgr.m_opts.SetBool("T7_bTangential", TRUE);
  EXPECT_FALSE(f.mgr.IsLiftNeeded(FALSE));
}

TEST(ToolRot, SymmetricKnifeTurnsToTheNearerDirection) {
  KnifeFixture f(179.0, TRUE);
  f.PointKnife(0.0);
  // With symmetry the turn from 0 to 179 is only -1 degree, under this limit; without it the full
  // 179 counts.
  f.mgr.m_opts.SetReal("T1_rLiftAngDEG", 5.0);
  EXPECT_FALSE(f.mgr.IsLiftNeeded(FALSE));
  f.mgr.m_opts.SetBool("T1_b180Symmetry", FALSE);
  EXPECT_TRUE(f.mgr.IsLiftNeeded(FALSE));
}

TEST(ToolRot, SetToolDirFeedsTheLiftDecision) {
  KnifeFixture f(45.0);
  f.mgr.m_opts.SetReal("T1_rLiftAngDEG", 1.0);
  EXPECT_EQ(f.Directive("@SetToolDir[SETTO(45)]"), "");
  EXPECT_TRUE(f.mgr.m_ctl.m_bToolDirSet);
  EXPECT_NEAR(f.mgr.m_ctl.GetToolDir(TRUE), 45.0, 1e-9);
  EXPECT_FALSE(f.mgr.IsLiftNeeded(FALSE));
  f.SetLine(0.0);
  EXPECT_TRUE(f.mgr.IsLiftNeeded(FALSE));

  // Offset added, then the sense flipped.
  f.mgr.m_opts.SetReal("ToolRot_rDEG_Offset", 10.0);
  f.mgr.m_opts.SetBool("ToolRot_bPosIsCW", TRUE);
  // Stores -(20 + 10) = -30. The call without SETTO starts from 0 here and stores -(0 + 10) = -10.
  f.Directive("@SetToolDir[SETTO(20)]");
  EXPECT_NEAR(f.mgr.m_ctl.m_dToolDir / kDeg, -30.0, 1e-9);
  f.Directive("@SetToolDir");
  EXPECT_NEAR(f.mgr.m_ctl.m_dToolDir / kDeg, -10.0, 1e-9);
}

TEST(ToolRot, FormatValueIncrementalAndAbsolute) {
  // An absolute value is the new angle less the offset, negated if clockwise is positive, then
  // brought into 0 to 360: 0 - 90 gives 270, or 90 when negated. Its sign shows only the sense of
  // the turn, so 90 from 0 with clockwise positive is 270 written as -270. A symmetric knife takes
  // the short way first: 179 from 0 ends at -1, which is 359 with a minus for the backward turn.
  struct Case {
    double newDeg, oldDeg;
    BOOL sym, abs, posIsCW, useSign;
    double offset;
    const char* want;
  } cases[] = {
      {90, 0, FALSE, FALSE, FALSE, TRUE, 0, "90.000"},
      {90, 0, FALSE, FALSE, TRUE, TRUE, 0, "-90.000"},
      {-30, 0, FALSE, FALSE, FALSE, TRUE, 0, "-30.000"},
      {0, 0, FALSE, TRUE, FALSE, TRUE, 90, "270.000"},
      {0, 0, FALSE, TRUE, TRUE, TRUE, 90, "90.000"},
      {0, 90, FALSE, TRUE, FALSE, TRUE, 0, "-0.000"},  // the sign tells the sense of the turn
      {0, 90, FALSE, TRUE, FALSE, FALSE, 0, "0.000"},
      {90, 0, FALSE, TRUE, TRUE, TRUE, 0, "-270.000"},
      {179, 0, TRUE, FALSE, FALSE, TRUE, 0, "-1.000"},
      {179, 0, TRUE, TRUE, FALSE, TRUE, 0, "-359.000"},
  };
  for (const auto& c : cases) {
    KnifeFixture f(0.0, c.sym);
    f.mgr.m_opts.SetBool("ToolRot_bPosIsCW", c.posIsCW);
    f.mgr.m_opts.SetBool("ToolRot_bUseSign", c.useSign);
    f.mgr.m_opts.SetReal("ToolRot_rDEG_Offset", c.offset);
    CString out;
    f.mgr.FormatToolRotValue(out, c.newDeg * kDeg, c.oldDeg * kDeg, "T1_", c.abs);
    EXPECT_EQ(out, c.want) << c.newDeg << " from " << c.oldDeg << " abs " << c.abs;
  }
}

TEST(ToolRot, FormatValueHonoursFactorDecimalsAndTrims) {
  KnifeFixture f(0.0);
  CString out;
  f.mgr.m_opts.SetReal("ToolRot_rFactor", 1000.0);
  // With 4545 the value is written whole, without a decimal point: 12.5 * 1000 gives "12500".
  f.mgr.m_opts.SetInt("ToolRot_nNDec", 4545);
  f.mgr.FormatToolRotValue(out, 12.5 * kDeg, 0.0, "T1_", FALSE);
  EXPECT_EQ(out, "12500");
  f.mgr.m_opts.SetReal("ToolRot_rFactor", 1.0);
  f.mgr.m_opts.SetInt("ToolRot_nNDec", 2);
  f.mgr.m_bTrimZeros = TRUE;
  f.mgr.m_bTrimDPoint = TRUE;
  f.mgr.FormatToolRotValue(out, 12.5 * kDeg, 0.0, "T1_", FALSE);
  EXPECT_EQ(out, "12.5");
  f.mgr.m_opts.SetBool("ToolRot_bAlwaysAbs", TRUE);
  f.mgr.FormatToolRotValue(out, 90 * kDeg, 0.0, "T1_", FALSE);
  EXPECT_EQ(out, "90");
  f.mgr.FormatToolRotValue(out, 90 * kDeg, 0.0, "T2_", FALSE);  // not a knife
  EXPECT_EQ(out, "");
}

TEST(ToolRot, IncrementalAtAngleIsModalOnTheTurn) {
  KnifeFixture f(0.0);
  f.PointKnife(0.0);
  EXPECT_EQ(f.Directive("@AtAngle[INC,DATA]"), "");
  EXPECT_EQ(f.Directive("@AtAngle[INC,DATA,NONMODAL]"), "0.000");

  f.SetLine(90.0);
  EXPECT_EQ(f.Directive("@AtAngle[INC,DATA]"), "90.000");
  EXPECT_NEAR(f.mgr.m_out.m_dLastToolAngle, M_PI / 2, 1e-12);
  EXPECT_EQ(f.mgr.m_out.m_strLastToolRot, "90.000");
  // The next turn starts from the angle just written, not from the tool
  // direction.
  EXPECT_EQ(f.Directive("@AtAngle[INC,DATA]"), "");
  // Counted from the remembered 90 degrees, 60 is a turn of -30, although the tool direction is
  // still 0.
  f.SetLine(60.0);
  EXPECT_EQ(f.Directive("@AtAngle[INC,DATA]"), "-30.000");
  // Along a line nothing turns.
  EXPECT_EQ(f.Directive("@FinAngle[INC,DATA]"), "");
}

TEST(ToolRot, AbsoluteWordsFollowTheModeAndAreWrittenOnce) {
  KnifeFixture f(90.0);
  f.PointKnife(0.0);
  f.mgr.m_ctl.m_bAbsMode = TRUE;
  EXPECT_EQ(f.Directive("@AtAngle[DATA]"), "90.000");
  // An absolute word does not move the last angle.
  EXPECT_LT(f.mgr.m_out.m_dLastToolAngle, 0.0);
  EXPECT_EQ(f.Directive("@AtAngle[DATA]"), "");
  EXPECT_EQ(f.Directive("@AtAngle[DATA,NONMODAL]"), "90.000");

  // Now the word is written although its text equals the last one, because an incremental word is
  // dropped for a zero turn, not for a repeated text. The turn is still 90 - 0, as the absolute
  // words left the last angle unset.
  f.mgr.m_ctl.m_bAbsMode = FALSE;
  EXPECT_EQ(f.Directive("@AtAngle[DATA]"), "90.000");
  EXPECT_NEAR(f.mgr.m_out.m_dLastToolAngle, M_PI / 2, 1e-12);
}

TEST(ToolRot, AlwaysAbsoluteIgnoresTheSignInItsModalTest) {
  KnifeFixture f(0.0);
  f.mgr.m_opts.SetBool("ToolRot_bAlwaysAbs", TRUE);
  f.PointKnife(90.0);
  EXPECT_EQ(f.Directive("@AtAngle[INC,DATA]"), "-0.000");
  // Forgets the angle just written, so the turn starts from the knife's 90 degrees again and
  // "-0.000" would be due once more.
  f.mgr.m_out.ResetLastToolAngle();
  f.mgr.m_out.m_strLastToolRot = "0.000";
  EXPECT_EQ(f.Directive("@AtAngle[INC,DATA]"), "");
  // With signs off, a remembered "-0.000" does not count as the same word as "0.000".
  f.mgr.m_opts.SetBool("ToolRot_bUseSign", FALSE);
  f.mgr.m_out.m_strLastToolRot = "-0.000";
  EXPECT_EQ(f.Directive("@AtAngle[INC,DATA]"), "0.000");
}

TEST(ToolRot, SymmetricKnifeDropsAnAbsoluteWordWithoutTurn) {
  KnifeFixture f(180.0, TRUE);
  f.PointKnife(0.0);
  EXPECT_EQ(f.Directive("@AtAngle[ABS,DATA]"), "");
  f.mgr.m_opts.SetBool("T1_b180Symmetry", FALSE);
  EXPECT_EQ(f.Directive("@AtAngle[ABS,DATA]"), "180.000");
}

// The remembered angle has to move along, or the next incremental word would count the same 90
// degrees again.
TEST(ToolRot, SilentChangesStateButWritesNothing) {
  KnifeFixture f(90.0);
  f.PointKnife(0.0);
  EXPECT_EQ(f.Directive("@AtAngle[INC,DATA,SILENT]"), "");
  EXPECT_NEAR(f.mgr.m_out.m_dLastToolAngle, M_PI / 2, 1e-12);
  EXPECT_EQ(f.mgr.m_out.m_strLastToolRot, "90.000");
}

TEST(ToolRot, NoWordForAToolThatIsNoKnife) {
  KnifeFixture f(90.0);
  f.mgr.m_opts.SetBool("T1_bTangential", FALSE);
  EXPECT_EQ(f.Directive("@AtAngle[INC,DATA,NONMODAL]"), "");
  EXPECT_LT(f.mgr.m_out.m_dLastToolAngle, 0.0);
}

TEST(ToolRot, FinAngleFollowsAnArc) {
  KnifeFixture f(0.0);
  // Clockwise quarter from (-10, 0) over the top to (0, 10): travel turns
  // from +90 to 0 degrees.
  CNCArcData arc(1, 0, 0.0, -10.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0, 0.0, 0);
  f.mgr.m_ctl.SetCurItems(&f.mgr.m_opts, &arc, nullptr, CTrans());
  f.PointKnife(90.0);
  EXPECT_EQ(f.Directive("@AtAngle[INC,DATA]"), "");
  EXPECT_EQ(f.Directive("@FinAngle[INC,DATA]"), "-90.000");
  // The remainder accepts 0 and whole turns alike, since both are the same direction.
  EXPECT_NEAR(std::remainder(f.mgr.m_out.m_dLastToolAngle, 2 * M_PI), 0.0, 1e-9);
}

TEST(ToolRot, RadialAngleOfArcs) {
  CNCArcData cw(1, 0, 0.0, -10.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0, 0.0, 0);
  CNCArcData ccw(1, 0, 0.0, 10.0, 0.0, 0.0, 10.0, 0.0, 0.0, -10.0, 0.0, 0);
  CNCLineData line(1, 0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0);
  // The angle points from the arc's centre to the chosen end: (0, 10) gives 90, (-10, 0) gives
  // 180. With clockwise positive 90 becomes 270, and an offset of 90 is taken off.
  struct Case {
    CNCData* item;
    BOOL atStart;
    BOOL posIsCW;
    double offset;
    const char* want;
  } cases[] = {
      {&cw, FALSE, FALSE, 0, "90.000"}, {&cw, TRUE, FALSE, 0, "180.000"}, {&ccw, FALSE, FALSE, 0, "90.000"},
      {&ccw, TRUE, FALSE, 0, "0.000"},  {&cw, TRUE, TRUE, 0, "180.000"},  {&cw, FALSE, TRUE, 0, "270.000"},
      {&cw, FALSE, FALSE, 90, "0.000"}, {&line, TRUE, FALSE, 0, ""},      {nullptr, TRUE, FALSE, 0, ""},
  };
  for (const auto& c : cases) {
    // The text put in beforehand shows that a line or a null item clears the output.
    CString out("x");
    FormatRadialToolAngle(out, c.item, c.atStart, 3, 1.0, c.posIsCW, c.offset, FALSE, FALSE);
    EXPECT_EQ(out, c.want);
  }
}

TEST(ToolRot, RadialDirectiveLeavesStateAlone) {
  KnifeFixture f(0.0);
  CNCArcData cw(1, 0, 0.0, -10.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0, 0.0, 0);
  f.mgr.m_ctl.SetCurItems(&f.mgr.m_opts, &cw, nullptr, CTrans());
  // A radial word depends on the arc alone: SILENT does not hold it back, a repeat is not dropped,
  // and the last angle and text stay untouched.
  EXPECT_EQ(f.Directive("@FinAngle[RADIAL,DATA]"), "90.000");
  EXPECT_EQ(f.Directive("@FinAngle[RADIAL,DATA,SILENT]"), "90.000");
  EXPECT_EQ(f.Directive("@AtAngle[RADIAL,DATA]"), "180.000");
  EXPECT_LT(f.mgr.m_out.m_dLastToolAngle, 0.0);
  EXPECT_EQ(f.mgr.m_out.m_strLastToolRot, "");
  f.SetLine(0.0);
  EXPECT_EQ(f.Directive("@FinAngle[RADIAL]"), "");
}
