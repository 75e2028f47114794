// Coordinate and arc words, through the directive words of a template line
// and through the builders themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "generator/TavrinMgr.h"
#include "generator/geometry/NCData.h"
#include "generator/templates/AtDirKeywords.h"

namespace {

// A manager writing millimetres, absolute, with the usual addresses.
struct WordsFixture : ::testing::Test {
  CTavrinMgr m;
  // The controller starts in inches, so the unit has to be switched for the MM_ keys to be the
  // ones read. Every test gets a new fixture, hence fresh options and an empty word memory.
  void SetUp() override {
    m.m_ctl.m_bInches = FALSE;
    m.m_ctl.m_bAbsMode = TRUE;
    m.m_opts.SetText("sAx1Addr", "X", 0);
    m.m_opts.SetText("sAx2Addr", "Y", 0);
    m.m_opts.SetText("sCenAx1Addr", "I", 0);
    m.m_opts.SetText("sCenAx2Addr", "J", 0);
    m.m_opts.SetText("sRadArcAddr", "R", 0);
    m.m_opts.SetText("sSubArcAddr", "A", 0);
    m.m_opts.SetBool("bUseSpace", TRUE);
  }
  // Callers may pass a temporary: the controller keeps its own copy, which the later Expand calls
  // read. With no tool offset set, the coordinates stay as given.
  void Current(const CNCData& e) {
    CTrans t;
    m.m_ctl.SetCurItems(&m.m_opts, &e, nullptr, t);
  }
  // Expanding is not free of side effects: words written are remembered in m_out, and MOVETO moves
  // the last position. The order of the Expand calls within a test therefore matters.
  std::string Expand(const char* text) { return m.ExpandTemplateText(text).str(); }
};

CNCLineData Line(double xs, double ys, double xe, double ye) { return CNCLineData(1, 0, 0.0, xs, ys, xe, ye, 0.0, 0); }
// The sign of r gives the direction, positive for clockwise and negative for counter-clockwise. It
// does not say whether the arc is short or long.
CNCArcData Arc(double xs, double ys, double xe, double ye, double xc, double yc, double r) {
  return CNCArcData(1, 0, 0.0, xs, ys, xe, ye, xc, yc, r, 0.0, 0);
}

using CoordWords = WordsFixture;

TEST_F(CoordWords, AxisValuesUseTheDecimalsOfTheOutputUnit) {
  m.m_opts.SetInt("MM_AX1_nNDec", 2);
  m.m_opts.SetInt("IN_AX1_nNDec", 4);
  m.m_opts.SetInt("MM_AX2_nNDec", 4545);
  EXPECT_EQ(m.FormatAx1Value(1.5), "1.50");
  // With 4545 as the decimals the value is written whole and cut toward zero: -2.9 gives -2, not
  // -3.
  EXPECT_EQ(m.FormatAx2Value(-2.9), "-2");
  m.m_ctl.m_bInches = TRUE;
  EXPECT_EQ(m.FormatAx1Value(1.5), "1.5000");
  EXPECT_EQ(m.FormatAx2Value(1.5), "1.500");  // IN_AX2_nNDec missing: 3
  m.m_bTrimZeros = TRUE;
  m.m_bTrimDPoint = TRUE;
  EXPECT_EQ(m.FormatAx1Value(2.0), "2");
  EXPECT_EQ(m.FormatWithNDecKey(0.25, "Speed_"), "0.25");
}

TEST_F(CoordWords, ModalAbsoluteLeavesOutARepeatedAxisWord) {
  Current(Line(10, 0, 10, 20));
  EXPECT_EQ(Expand("<@StartPtWords>"), "X10.000 Y0.000 ");
  // X10.000 is already the last X text, so moving from (10, 0) to (10, 20) needs only Y. Writing
  // that Y makes the next call empty.
  EXPECT_EQ(Expand("<@EndPtWords>"), "Y20.000 ");
  EXPECT_EQ(Expand("<@EndPtWords>"), "");
  EXPECT_EQ(Expand("<@EndPtWords[NONMODAL]>"), "X10.000 Y20.000 ");
  EXPECT_EQ(Expand("<@EndPtWords[NONMODAL,DATA]>"), "10.000 20.000 ");
  // Clearing the memory writes both again.
  m.m_out.ClearLastAxisWords();
  EXPECT_EQ(Expand("<@EndPtWords>"), "X10.000 Y20.000 ");
  // Both texts were written just before, so seeing them again shows that this option switches the
  // comparison off.
  m.m_opts.SetBool("bAxisDataModal", FALSE);
  EXPECT_EQ(Expand("<@EndPtWords>"), "X10.000 Y20.000 ");
}

TEST_F(CoordWords, ModalIncrementalLeavesOutAZeroIncrement) {
  m.m_ctl.m_bAbsMode = FALSE;
  m.m_ctl.m_dLastX = 4.0;
  m.m_ctl.m_dLastY = 2.0;
  Current(Line(10, 2.0004, 10, 5));
  // From (4, 2) the increments are 6 and 0.0004. At three decimals the second comes to 0.000 and
  // is left out. Without MOVETO the last position stays put, so the calls below start from the
  // same increments.
  EXPECT_EQ(Expand("<@StartPtWords>"), "X6.000 ");
  EXPECT_EQ(m.m_out.m_strLastAx1, "6.000");
  EXPECT_EQ(m.m_out.m_strLastAx2, "");  // the word left out is not remembered
  EXPECT_EQ(Expand("<@StartPtWords[NONMODAL]>"), "X6.000 Y0.000 ");
  EXPECT_EQ(m.m_out.m_strLastAx2, "0.000");
  // An increment repeated in incremental output is written again.
  EXPECT_EQ(Expand("<@StartPtWords>"), "X6.000 ");
  // Absolute words compare texts: both differ from the increments.
  EXPECT_EQ(Expand("<@StartPtWords[ABS]>"), "X10.000 Y2.000 ");
  EXPECT_EQ(Expand("<@StartPtWords[ABS]>"), "");
}

TEST_F(CoordWords, FineIncrementsAreNotDropped) {
  // With four decimals an increment of 0.0002 is a real move.
  m.m_ctl.m_bAbsMode = FALSE;
  m.m_opts.SetInt("MM_AX1_nNDec", 4);
  m.m_opts.SetInt("MM_AX2_nNDec", 4);
  m.m_ctl.m_dLastX = 1.0;
  m.m_ctl.m_dLastY = 1.0;
  Current(Line(1.0002, 1.00004, 3, 3));
  // At four decimals 0.0002 still shows and is written, while the Y increment of 0.00004 comes to
  // 0.0000 and is left out.
  EXPECT_EQ(Expand("<@StartPtWords>"), "X0.0002 ");
}

TEST_F(CoordWords, StartWordsUseTheStartAddressesOnTheCutBlock) {
  m.m_opts.SetBool("bStartEndOnBlock", TRUE);
  m.m_opts.SetText("sAx1AddrStart", "XS", 0);
  m.m_opts.SetText("sAx2AddrStart", "YS", 0);
  Current(Line(1, 2, 3, 4));
  EXPECT_EQ(Expand("<@StartPtWords>|<@EndPtWords>"), "XS1.000 YS2.000 |X3.000 Y4.000 ");
  // An address may itself hold words.
  m.m_ctl.m_strDataSetName = "D";
  m.m_opts.SetText("sAx1Addr", "<@DataSetName>X", 0);
  // NONMODAL is needed here because X3.000 was written just above and would otherwise be left out
  // as a repeat.
  EXPECT_EQ(Expand("<@EndPtWords[NONMODAL,A1]>"), "DX3.000 ");
}

TEST_F(CoordWords, MoveToSetsBothCoordinatesWhateverIsWritten) {
  Current(Line(7, 8, 3, 4));
  // A1 limits the output to X, yet the position below takes Y = 8 as well. Otherwise later
  // increments would be measured from a point the element does not have.
  EXPECT_EQ(Expand("<@StartPtWords[A1,MOVETO]>"), "X7.000 ");
  EXPECT_EQ(m.m_ctl.m_dLastX, 7.0);
  EXPECT_EQ(m.m_ctl.m_dLastY, 8.0);
  // Each of A1 and A2 restricts the output to its own axis, so together they leave nothing to
  // write, but the position still moves.
  EXPECT_EQ(Expand("<@EndPtWords[A1,A2,MOVETO]>"), "");
  EXPECT_EQ(m.m_ctl.m_dLastX, 3.0);
  EXPECT_EQ(m.m_ctl.m_dLastY, 4.0);
}

TEST_F(CoordWords, CentreWordsByMode) {
  // Centre straight above the start: the I offset is 0.
  const CNCArcData a = Arc(0, 0, 10, 10, 0, 10, -10);
  struct Case {
    // Unused places are null, which is why the loop below tests each key before setting it.
    const char* keys[3];  // flags set to true, the others false
    bool abs;
    const char* expect;
  } cases[] = {
      {{"bInAbsCenFromStart"}, true, "J10.000 "},    {{"bInAbsCenFromEnd"}, true, "I-10.000 "},
      {{"bInAbsCenIsAbs"}, true, "I0.000 J10.000 "}, {{"bInIncCenFromStart"}, false, "J10.000 "},
      {{"bInIncCenFromEnd"}, false, "I-10.000 "},    {{}, true, "J10.000 "},  // no flag: from the start
  };
  // The centre (0, 10) lies (0, 10) from the start (0, 0) and (-10, 0) from the end (10, 10). As
  // an offset the zero part is dropped, leaving J10.000 or I-10.000. As an absolute position 0 is
  // a real coordinate, so I0.000 is written.
  for (const Case& c : cases) {
    CTavrinMgr& mm = m;
    for (const char* k :
         {"bInAbsCenFromStart", "bInAbsCenFromEnd", "bInAbsCenIsAbs", "bInIncCenFromStart", "bInIncCenFromEnd"})
      mm.m_opts.SetBool(k, FALSE);
    for (const char* k : c.keys)
      if (k) mm.m_opts.SetBool(k, TRUE);
    mm.m_ctl.m_bAbsMode = c.abs ? TRUE : FALSE;
    // Without this, a J10.000 written by one case could cause the same text to be left out in a
    // later one.
    mm.m_out.ClearModalWords();
    Current(a);
    EXPECT_EQ(Expand("<@CenPtWords>"), c.expect) << c.expect;
  }
  // The absolute centre repeats: left out; an offset of 0 is written
  // without MODAL.
  EXPECT_EQ(Expand("<@CenPtWords[ABS]>"), "J10.000 ");
  m.m_opts.SetBool("bInAbsCenIsAbs", TRUE);
  m.m_opts.SetBool("bInAbsCenFromStart", FALSE);
  m.m_out.ClearModalWords();
  EXPECT_EQ(Expand("<@CenPtWords[ABS]>"), "I0.000 J10.000 ");
  EXPECT_EQ(Expand("<@CenPtWords[ABS]>"), "");
  EXPECT_EQ(Expand("<@CenPtWords[ABS,NONMODAL]>"), "I0.000 J10.000 ");
  // Not an arc: nothing.
  Current(Line(0, 0, 1, 1));
  EXPECT_EQ(Expand("<@CenPtWords[NONMODAL]><@Radius><@Subtended>"), "");
}

TEST_F(CoordWords, RadiusSignOfShortAndLongArcs) {
  const CNCArcData cw90 = Arc(0, 10, 10, 0, 0, 0, 10);
  const CNCArcData cw270 = Arc(10, 0, 0, 10, 0, 0, 10);
  const CNCArcData ccw90 = Arc(10, 0, 0, 10, 0, 0, -10);
  const CNCArcData ccw270 = Arc(0, 10, 10, 0, 0, 0, -10);
  m.m_opts.SetInt("MM_AX1_nNDec", 2);  // the radius uses the length axis
  struct Case {
    const CNCArcData* arc;
    bool cwShort, ccwShort;
    const char* plain;
  } cases[] = {
      {&cw90, true, true, "R10.00 "},    {&cw270, true, true, "R-10.00 "},  {&ccw90, true, true, "R10.00 "},
      {&ccw270, true, true, "R-10.00 "}, {&cw90, false, true, "R-10.00 "},  {&cw270, false, true, "R10.00 "},
      {&ccw90, true, false, "R-10.00 "}, {&ccw270, true, false, "R10.00 "},
  };
  // The first four cases give short arcs a positive radius and long ones a negative radius. In the
  // last four the flag of the arc's own direction is false, which reverses this: the 90 degree
  // clockwise arc gives R-10.00 and the 270 degree one R10.00. ABS drops the sign in either case.
  for (const Case& c : cases) {
    m.m_opts.SetBool("bRadCWArcPosIsShort", c.cwShort);
    m.m_opts.SetBool("bRadCCWArcPosIsShort", c.ccwShort);
    Current(*c.arc);
    EXPECT_EQ(Expand("<@Radius>"), c.plain);
    EXPECT_EQ(Expand("<@Radius[ABS,DATA]>"), "10.00 ");
  }
  // MODAL leaves out a repeated radius.
  m.m_out.ClearModalWords();
  EXPECT_EQ(Expand("<@Radius[MODAL]>"), "R10.00 ");
  EXPECT_EQ(Expand("<@Radius[MODAL]>"), "");
  // Unlike the axis words, the radius is repeated unless MODAL asks for the comparison.
  EXPECT_EQ(Expand("<@Radius>"), "R10.00 ");
  // The arc data word follows the tuning's choice.
  m.m_opts.SetBool("bArcByRad", TRUE);
  EXPECT_EQ(Expand("<@ArcDataWords>"), "R10.00 ");
}

TEST_F(CoordWords, SubtendedAngleSign) {
  const CNCArcData ccw90 = Arc(10, 0, 0, 10, 0, 0, -10);
  const CNCArcData cw90 = Arc(0, 10, 10, 0, 0, 0, 10);
  Current(ccw90);
  EXPECT_EQ(Expand("<@Subtended>"), "A-90.00 ");
  Current(cw90);
  EXPECT_EQ(Expand("<@Subtended>"), "A90.00 ");
  // Turning the flag off swaps the signs: clockwise 90 becomes negative and counter-clockwise 90
  // positive.
  m.m_opts.SetBool("bSubArcPosCW", FALSE);
  EXPECT_EQ(Expand("<@Subtended>"), "A-90.00 ");
  Current(ccw90);
  EXPECT_EQ(Expand("<@Subtended[DATA]>"), "90.00 ");
  m.m_opts.SetInt("nSubArcNDec", 4545);
  m.m_opts.SetReal("rSubArcFactor", 1000.0);
  // The angle is multiplied by the factor before it is written: 90 * 1000 = 90000, here without
  // decimals.
  EXPECT_EQ(Expand("<@Subtended>"), "A90000 ");
  m.m_out.ClearModalWords();
  EXPECT_EQ(Expand("<@Subtended[MODAL]>"), "A90000 ");
  EXPECT_EQ(Expand("<@Subtended[MODAL]>"), "");
  m.m_opts.SetBool("bArcBySub", TRUE);
  EXPECT_EQ(Expand("<@ArcDataWords>"), "A90000 ");
}

TEST_F(CoordWords, MidPoints) {
  struct Case {
    CNCArcData arc;
    double x, y;
  } cases[] = {
      {Arc(10, 0, -10, 0, 0, 0, 10), 0, -10},  // clockwise half circle
      {Arc(10, 0, -10, 0, 0, 0, -10), 0, 10},  // counter-clockwise
      {Arc(0, 10, 10, 0, 0, 0, 10), 7.071068, 7.071068},
      {Arc(10, 0, 0, 10, 0, 0, 10), -7.071068, -7.071068},  // 270 degrees
      {Arc(10, 0, 10, 0, 0, 0, 10), -10, 0},                // full circle: opposite the start
  };
  // The middle lies half the sweep from the start, in the arc's direction. Clockwise from (10, 0)
  // through 270 degrees, it is at -135 degrees, or (-7.07, -7.07). Equal end points mean a full
  // turn, not an empty arc, so the middle is half a turn away.
  for (Case& c : cases) {
    // 99 is not an expected result, so an output left unset fails the check.
    double x = 99, y = 99;
    CalcArcMidPoint(&c.arc, &x, &y);
    EXPECT_NEAR(x, c.x, 1e-6);
    EXPECT_NEAR(y, c.y, 1e-6);
  }
  Current(cases[0].arc);
  EXPECT_EQ(Expand("<@MidPtWords>"), "X0.000 Y-10.000 ");
  m.m_ctl.m_dLastX = 1;
  m.m_ctl.m_dLastY = 1;
  EXPECT_EQ(Expand("<@MidPtWords[INC,A2]>"), "Y-11.000 ");
  // X0.000 was already written above and appears again, so a repeated mid-point value is not left
  // out here.
  EXPECT_EQ(Expand("<@MidPtWords[DATA,A1]>"), "0.000 ");
  // Whole-number words are rounded, not truncated.
  m.m_opts.SetInt("MM_AX1_nNDec", 4545);
  m.m_opts.SetInt("MM_AX2_nNDec", 4545);
  Current(cases[2].arc);
  EXPECT_EQ(Expand("<@MidPtWords[ABS]>"), "X7 Y7 ");
  Current(Line(0, 0, 3, -5));
  // The middle is (1.5, -2.5), and halves go away from zero: 2 and -3. FormatAx2Value with the
  // same decimals would cut them to 1 and -2.
  EXPECT_EQ(Expand("<@MidPtWords[ABS]>"), "X2 Y-3 ");
  CNCTextData text(1, 0, 1, 1, 2, 2, 0, 0, 0, 0, 1, "A");
  Current(text);
  EXPECT_EQ(Expand("<@MidPtWords>"), "");
}

TEST_F(CoordWords, CutAndBridgeWidthDecimals) {
  // Making axis 1 the rotary one leaves axis 2 as the length axis, whose four decimals the cut
  // width then takes.
  m.m_opts.SetBool("bAx1IsRot", TRUE);
  m.m_opts.SetInt("MM_AX1_nNDec", 1);
  m.m_opts.SetInt("MM_AX2_nNDec", 4);
  CNCLineData l(1, 0, 0.71, 0, 0, 1, 0, 2.5, 3);
  Current(l);
  // The bridge width keeps axis 1, the cut width the length axis (2 here).
  EXPECT_EQ(Expand("<@BridgeWidth>|<@CutWidth>"), "2.5|0.7100");
  // NDEC replaces the decimals from the options and FACTOR scales the value first: 0.71 * 100 =
  // 71.00. These words give a bare number, with no address or trailing space.
  EXPECT_EQ(Expand("<@CutWidth[NDEC(2),FACTOR(100)]>"), "71.00");
  EXPECT_EQ(Expand("<@CutWidth[NDEC(4545),FACTOR(10)]>"), "7");
}

TEST_F(CoordWords, BlankWords) {
  m.m_ctl.m_dBlankX = 200;
  m.m_ctl.m_dBlankY = 100;
  m.m_geom.StartMain("M", 50, 20, 0, 0);
  CTrans t;
  t.m_dScale = 0.5;
  t.m_nDecX = 1;
  t.m_nDecY = 1;
  t.m_dOffX = 1000;  // a translation is not applied to the blank
  m.m_ctl.SetTrans(t);
  m.m_opts.SetInt("MM_AX1_nNDec", 1);
  m.m_opts.SetInt("MM_AX2_nNDec", 1);
  EXPECT_EQ(Expand("<@OverallSize>"), "X100.0 Y50.0 ");
  // The main program's (50, 20) is the middle of the 200 by 100 blank, and the scale applies to
  // both: (50 - 100) * 0.5 = -25 and (20 - 50) * 0.5 = -15, with the opposite corner at (75, 35).
  // The offset of 1000 has no part in it.
  EXPECT_EQ(Expand("<@LowerLeft>|<@UpperRight[DATA]>"), "X-25.0 Y-15.0 |75.0 35.0 ");
  m.m_ctl.m_dLastX = 10;
  m.m_ctl.m_dLastY = 5;
  // INC subtracts the last position from the size: 100 - 10 = 90 and 50 - 5 = 45.
  EXPECT_EQ(Expand("<@OverallSize[INC]>"), "X90.0 Y45.0 ");
  m.m_ctl.m_bAbsMode = FALSE;
  EXPECT_EQ(Expand("<@OverallSize[A2]>|<@OverallSize[ABS,A1]>"), "Y45.0 |X100.0 ");
  // MOVETO: the axes written, or both when none is.
  EXPECT_EQ(Expand("<@UpperRight[ABS,A1,MOVETO]>"), "X75.0 ");
  EXPECT_EQ(m.m_ctl.m_dLastX, 75.0);
  // Y keeps its 5 because only X was written. The start and end point words differ here: their
  // MOVETO sets both coordinates even when A1 limits the output.
  EXPECT_EQ(m.m_ctl.m_dLastY, 5.0);
  EXPECT_EQ(Expand("<@LowerLeft[A1,A2,MOVETO]>"), "");
  EXPECT_EQ(m.m_ctl.m_dLastX, -25.0);
  EXPECT_EQ(m.m_ctl.m_dLastY, -15.0);
}

TEST_F(CoordWords, BlankCornersWithoutAMainProgramAreAroundTheOrigin) {
  m.m_ctl.m_dBlankX = 20;
  m.m_ctl.m_dBlankY = 10;
  m.m_opts.SetInt("MM_AX1_nNDec", 1);
  m.m_opts.SetInt("MM_AX2_nNDec", 1);
  // The middle is then (0, 0), so the corner is minus half the size: -20 / 2 and -10 / 2.
  EXPECT_EQ(Expand("<@LowerLeft>"), "X-10.0 Y-5.0 ");
}

}  // namespace
