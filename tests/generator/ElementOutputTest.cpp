/*
 * Drives single lines, arcs and texts through the manager and checks which templates start, in
 * which order, and what state is left behind. Job sets up the manager, its element methods build
 * an item and output it, and Take returns the trace gathered since the previous Take. State
 * carries over from one element to the next, so a typical test outputs a first line, calls
 * PositionWritten, empties the trace and then looks at the second element alone. Without
 * PositionWritten no last position counts, and the next element cannot join the one before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ElementOutputTrace.h"
#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"

using elemtest::TakeTrace;
using elemtest::Trace;

namespace {

// Millimetre output with two decimals, five tools, nothing selected yet.
struct Job {
  CTavrinMgr mgr;
  CTrans t;
  Job() {
    // With five tools, types 0, 7 and 9 have no tool of their own; the tests for dropped elements
    // depend on this.
    mgr.m_opts.SetInt("nNumOfTools", 5);
    mgr.m_ctl.m_bInches = FALSE;
    t.m_nDecX = 2;
    t.m_nDecY = 2;
    // The decimals are set first, so the manager receives the finished transformation; the same t
    // goes along with each element below.
    mgr.m_ctl.SetTrans(t);
    mgr.m_out.Reset();
  }
  void Line(int type, double x1, double y1, double x2, double y2, BOOL bFacet = FALSE) {
    CNCLineData l(type, 0, 0.0, x1, y1, x2, y2, 0.0, 0);
    mgr.OutputLine(&l, nullptr, t, bFacet);
  }
  // The sign of r carries the direction: positive is clockwise, negative counter-clockwise. The
  // item is local and gone on return, so tests that read m_curItem afterwards rely on the manager
  // holding an item of its own.
  void Arc(int type, double xs, double ys, double xe, double ye, double xc, double yc, double r, int bridges = 0) {
    CNCArcData a(type, 0, 0.0, xs, ys, xe, ye, xc, yc, r, 0.0, bridges);
    mgr.OutputArc(&a, nullptr, t);
  }
  void Text(int type, double x, double y) {
    CNCTextData text(type, 0, x, y, x + 10.0, y, 10.0, 0.0, 0.0, 0.0, 5.0, "AB");
    mgr.OutputText(&text, nullptr, t);
  }
  // Stands in for the axis words of a positioning move: from now on the
  // last position counts.
  void PositionWritten() {
    mgr.m_out.m_strLastAx1 = "X";
    mgr.m_out.m_strLastAx2 = "Y";
  }
  // Tools a and b are own tools of physical tool phys.
  void Subordinate(int tool, int phys) {
    // Options of one tool share the prefix "T<number>_", so tool 1 gives "T1_bToolSubordinate".
    CString p;
    p.Format("T%d_", tool);
    mgr.m_opts.SetBool(p + "bToolSubordinate", TRUE);
    mgr.m_opts.SetInt(p + "nPhysicalTool", phys);
  }
  // Reading also empties the list. Call it before the step under test to drop the records of the
  // preparation.
  Trace Take() { return TakeTrace(mgr); }
};

}  // namespace

TEST(ElementOutput, FirstLineSelectsMovesAndSwitchesOn) {
  Job j;
  j.Line(1, 0, 0, 10, 0);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolSel_", "Move_", "T1_ToolOn_", "Line_"}));
  EXPECT_EQ(j.mgr.m_out.m_nCurTool, 1);
  EXPECT_EQ(j.mgr.m_out.m_nToolOn, 1);
  EXPECT_TRUE(j.mgr.m_ctl.m_bToolDown);
  EXPECT_DOUBLE_EQ(j.mgr.m_ctl.m_dLastX, 10.0);
  EXPECT_EQ(j.mgr.m_ctl.m_nMoveKind, -1);
}

TEST(ElementOutput, OnAfterSelectPutsToolOffBeforeTheRapidMove) {
  Job j;
  j.mgr.m_opts.SetBool("T1_bOnAfterSelect", TRUE);
  j.Line(1, 0, 0, 10, 0);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolSel_", "T1_ToolOff_", "Move_", "T1_ToolOn_", "Line_"}));
}

TEST(ElementOutput, JoinedLinesOfOneToolWriteOnlyTheirCuts) {
  Job j;
  j.Line(1, 0, 0, 10, 0);
  j.PositionWritten();
  j.Take();
  j.Line(1, 10, 0, 10, 10);
  // The second line starts at (10, 0), where the first ended, with the same tool: neither a move
  // nor a tool change is due.
  EXPECT_EQ(j.Take(), (Trace{"Line_"}));
  // Not joined: the tool goes off for a rapid move.
  j.Line(1, 20, 10, 30, 10);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolOff_", "Move_", "T1_ToolOn_", "Line_"}));
  EXPECT_FALSE(j.mgr.m_bKeepTool);
}

TEST(ElementOutput, StartEndOnBlockLeavesOutTheMove) {
  Job j;
  j.mgr.m_opts.SetBool("bStartEndOnBlock", TRUE);
  j.Line(1, 0, 0, 10, 0);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolSel_", "T1_ToolOn_", "Line_"}));
}

TEST(ElementOutput, MoveKindsFollowTheMinimumMoves) {
  // The move template shows the kind through the interpolation code.
  struct Case {
    BOOL tangential;
    double x2, y2;  // start of the second line; the first ends at (10, 0)
    const char* output;
    Trace trace;
  } cases[] = {
      {FALSE, 10.3, 0.0, "G01\r\n", {"Move_", "Line_"}},
      {FALSE, 10.0, 0.3, "G01\r\n", {"Move_", "Line_"}},
      {FALSE, 10.6, 0.0, "G00\r\n", {"T1_ToolOff_", "Move_", "T1_ToolOn_", "Line_"}},
      {TRUE, 10.3, 0.0, "G01\r\n", {"Move_", "Line_"}},
      {TRUE, 10.0, 0.3, "G00\r\n", {"T1_ToolOff_", "Move_", "T1_ToolOn_", "Line_"}},
  };
  for (const auto& c : cases) {
    Job j;
    j.mgr.m_opts.SetReal("T1_rMinMoveMM", 0.5);
    j.mgr.m_opts.SetReal("rMinRapidMoveMM", 0.0);
    j.mgr.m_opts.SetBool("T1_bTangential", c.tangential);
    // With a limit of 360 degrees a change of direction does not lift the knife, so a tool-off in
    // the trace comes from the move alone.
    j.mgr.m_opts.SetReal("T1_rLiftAngDEG", 360.0);
    j.mgr.m_opts.SetText("sRTCode", "G00", 0);
    j.mgr.m_opts.SetText("sLTCode", "G01", 0);
    gentest::SetTemplate(j.mgr, "Move_", {"<@InterpCode[NONMODAL]>"});
    j.Line(1, 0, 0, 10, 0);
    j.PositionWritten();
    j.Take();
    // The trace and the written text are collected separately, so both have to be emptied before
    // the second line.
    gentest::TakeOutput(j.mgr);
    j.Line(1, c.x2, c.y2, c.x2 + 10, c.y2);
    EXPECT_EQ(gentest::TakeOutput(j.mgr), c.output) << c.tangential << " to " << c.x2 << "," << c.y2;
    EXPECT_EQ(j.Take(), c.trace) << c.tangential << " to " << c.x2 << "," << c.y2;
  }
}

// Two limits act independently. The gap of 0.8 is over the tool's minimum move, so the tool goes
// off, but it is under the minimum rapid move of 1.0, so the move itself is written with G01.
TEST(ElementOutput, ShortRapidMoveIsWrittenAsAShortMoveWithToolOff) {
  Job j;
  j.mgr.m_opts.SetReal("rMinRapidMoveMM", 1.0);
  j.mgr.m_opts.SetText("sRTCode", "G00", 0);
  j.mgr.m_opts.SetText("sLTCode", "G01", 0);
  gentest::SetTemplate(j.mgr, "Move_", {"<@InterpCode[NONMODAL]>"});
  j.Line(1, 0, 0, 10, 0);
  j.PositionWritten();
  gentest::TakeOutput(j.mgr);
  j.Take();
  j.Line(1, 10.8, 0, 20, 0);
  EXPECT_EQ(gentest::TakeOutput(j.mgr), "G01\r\n");
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolOff_", "Move_", "T1_ToolOn_", "Line_"}));
}

// A move exactly as long as the minimum rapid move is still a short move; a
// hundredth longer is a rapid one.
TEST(ElementOutput, MoveAsLongAsTheMinimumRapidMoveIsAShortMove) {
  // The first row is a 3-4-5 triangle: from (10, 0) to (13, 4) is exactly 5. With 13.01 the
  // distance is about 5.006 and the move becomes rapid. The trace is the same for each row, as the
  // tool goes off either way; only the code differs.
  struct Case {
    double x2, y2;  // start of the second line; the first ends at (10, 0)
    const char* output;
  } cases[] = {
      {13.0, 4.0, "G01\r\n"},   // 5 exactly
      {12.99, 4.0, "G01\r\n"},  // shorter
      {13.01, 4.0, "G00\r\n"},  // longer
      {10.0, -5.0, "G01\r\n"},  // 5 exactly along an axis
      {10.0, -5.01, "G00\r\n"},
  };
  for (const auto& c : cases) {
    Job j;
    j.mgr.m_opts.SetReal("rMinRapidMoveMM", 5.0);
    j.mgr.m_opts.SetText("sRTCode", "G00", 0);
    j.mgr.m_opts.SetText("sLTCode", "G01", 0);
    gentest::SetTemplate(j.mgr, "Move_", {"<@InterpCode[NONMODAL]>"});
    j.Line(1, 0, 0, 10, 0);
    j.PositionWritten();
    gentest::TakeOutput(j.mgr);
    j.Take();
    j.Line(1, c.x2, c.y2, c.x2 + 10, c.y2);
    EXPECT_EQ(gentest::TakeOutput(j.mgr), c.output) << c.x2 << "," << c.y2;
    EXPECT_EQ(j.Take(), (Trace{"T1_ToolOff_", "Move_", "T1_ToolOn_", "Line_"})) << c.x2 << "," << c.y2;
  }
}

TEST(ElementOutput, DefaultThresholdsRoundToZeroWithTwoDecimals) {
  Job j;
  j.Line(1, 0, 0, 10, 0);
  j.PositionWritten();
  j.Take();
  // 0.01 away: beyond the output resolution, so a move; the default minimum
  // moves of 0.0005 mm round to 0.
  j.Line(1, 10.01, 0, 20, 0);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolOff_", "Move_", "T1_ToolOn_", "Line_"}));
  // Within the resolution: the same position, no move.
  j.Line(1, 20.004, 0, 30, 0);
  EXPECT_EQ(j.Take(), (Trace{"Line_"}));
}

TEST(ElementOutput, ToolChangeOrderBetweenPhysicalTools) {
  Job j;
  // Tool 1 sits on physical tool 3, so each step starts a template for both. Selecting and
  // switching on go from the physical tool to its own tool, switching off and deselecting the
  // other way round. Tool 4 has no physical tool set and starts one template per step.
  j.Subordinate(1, 3);
  j.Line(1, 0, 0, 10, 0);
  EXPECT_EQ(j.Take(), (Trace{"T3_ToolSel_", "T1_ToolSel_", "Move_", "T3_ToolOn_", "T1_ToolOn_", "Line_"}));
  j.PositionWritten();
  j.Line(4, 20, 0, 30, 0);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolOff_", "T3_ToolOff_", "T1_ToolDesel_", "T3_ToolDesel_", "T4_ToolSel_", "Move_",
                             "T4_ToolOn_", "Line_"}));
}

TEST(ElementOutput, SharedPhysicalToolStaysWithOffBeforeDeselect) {
  Job j;
  j.Subordinate(1, 3);
  j.Subordinate(2, 3);
  // The request makes tool 1 go off before it is deselected. Physical tool 3 carries tool 2 as
  // well, so it is neither switched off nor deselected, and m_bKeepTool records that it was kept.
  j.mgr.m_opts.SetBool("T3_bOffReqBeforeDesel", TRUE);
  j.Line(1, 0, 0, 10, 0);
  j.PositionWritten();
  j.Take();
  j.Line(2, 10, 0, 20, 0);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolOff_", "T1_ToolDesel_", "T2_ToolSel_", "T2_ToolOn_", "Line_"}));
  EXPECT_TRUE(j.mgr.m_bKeepTool);
  // The kept physical tool goes off with the next real tool-off.
  j.Line(2, 30, 0, 40, 0);
  EXPECT_EQ(j.Take(), (Trace{"T2_ToolOff_", "T3_ToolOff_", "Move_", "T3_ToolOn_", "T2_ToolOn_", "Line_"}));
  EXPECT_FALSE(j.mgr.m_bKeepTool);
}

// Both changes happen at (10, 0), where the first line ended, so no move forces a tool-off, and
// without bOffReqBeforeDesel the old tool is deselected while still on.
TEST(ElementOutput, ToolChangeInPlaceWithoutOffRequest) {
  Job j;
  j.Subordinate(1, 3);
  j.Subordinate(2, 3);
  j.Line(1, 0, 0, 10, 0);
  j.PositionWritten();
  j.Take();
  j.Line(2, 10, 0, 20, 0);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolDesel_", "T2_ToolSel_", "T2_ToolOn_", "Line_"}));

  // Two tools of their own, in place: deselect without tool off first.
  Job k;
  k.Line(1, 0, 0, 10, 0);
  k.PositionWritten();
  k.Take();
  k.Line(2, 10, 0, 20, 0);
  EXPECT_EQ(k.Take(), (Trace{"T1_ToolDesel_", "T2_ToolSel_", "T2_ToolOn_", "Line_"}));
}

// ToolOn and ToolOff write only when the state changes, unless their first argument is TRUE, which
// writes the template again. An m_nToolOn of -1 means undetermined and differs from both on and
// off, so the next call acts.
TEST(ElementOutput, ToolOnAndOffStates) {
  Job j;
  // Undetermined after a reset: both act, without a tool only on the state.
  j.mgr.ToolOff(FALSE, FALSE);
  EXPECT_EQ(j.Take(), Trace{});
  EXPECT_EQ(j.mgr.m_out.m_nToolOn, 0);
  j.mgr.m_out.m_nToolOn = -1;
  j.mgr.ToolOn(FALSE);
  EXPECT_EQ(j.mgr.m_out.m_nToolOn, -1);  // no tool selected: nothing changes
  // Setting the tool directly leaves the undetermined state in place, so the first ToolOff below
  // writes its template and the second, finding the tool off, writes nothing.
  j.mgr.m_out.m_nCurTool = 2;
  j.mgr.ToolOff(FALSE, FALSE);
  EXPECT_EQ(j.Take(), (Trace{"T2_ToolOff_"}));
  j.mgr.ToolOff(FALSE, FALSE);
  EXPECT_EQ(j.Take(), Trace{});
  j.mgr.ToolOff(TRUE, FALSE);
  EXPECT_EQ(j.Take(), (Trace{"T2_ToolOff_"}));
  j.mgr.ToolOn(FALSE);
  j.mgr.ToolOn(FALSE);
  EXPECT_EQ(j.Take(), (Trace{"T2_ToolOn_"}));
  EXPECT_TRUE(j.mgr.m_ctl.m_bToolDown);
  j.mgr.ToolOn(TRUE);
  EXPECT_EQ(j.Take(), (Trace{"T2_ToolOn_"}));
  j.mgr.ToolOff(FALSE, FALSE);
  EXPECT_FALSE(j.mgr.m_ctl.m_bToolDown);
}

TEST(ElementOutput, TypesWithoutToolAreDropped) {
  Job j;
  j.Line(9, 0, 0, 10, 0);
  j.Arc(0, 0, 0, 10, 0, 5, 0, 5);
  EXPECT_EQ(j.Take(), (Trace{"!WARNING: type 9 maps to tool 0.  Line ignored.",
                             "!WARNING: type 0 maps to tool 0.  Arc ignored."}));
  // The elements are dropped before any tool is selected, so the state after the reset is
  // unchanged.
  EXPECT_EQ(j.mgr.m_out.m_nCurTool, -1);
  // A default tool takes them.
  j.mgr.m_opts.SetBool("bDefaultTool", TRUE);
  j.Line(9, 0, 0, 10, 0);
  // The default tool has no number, and its templates start with a plain "T_".
  EXPECT_EQ(j.Take(), (Trace{"T_ToolSel_", "Move_", "T_ToolOn_", "Line_"}));
}

// An arc given by its radius cannot describe a full circle, because start and end coincide and
// leave the centre open. The circle is therefore written as two arcs, and m_curItem holds the
// second one afterwards.
TEST(ElementOutput, FullCircleSplitsByRadius) {
  Job j;
  j.mgr.m_opts.SetBool("bArcByRad", TRUE);
  j.PositionWritten();
  // Clockwise circle from the top of the circle; the split is a quarter
  // turn clockwise, at (10, 0).
  j.Arc(1, 0, 10, 0, 10, 0, 0, 10, 9);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolSel_", "Move_", "T1_ToolOn_", "Arc_", "Arc_"}));
  const CNCData& second = j.mgr.m_ctl.m_curItem.Get();
  EXPECT_NEAR(second.GetStartX(), 10.0, 1e-9);
  EXPECT_NEAR(second.GetStartY(), 0.0, 1e-9);
  EXPECT_NEAR(second.GetEndX(), 0.0, 1e-9);
  EXPECT_NEAR(second.GetEndY(), 10.0, 1e-9);
  // The second arc's count agrees with a quarter of the total rounded down: 9 bridges give 2, and
  // the 3 of the counter-clockwise circle below give 0.
  EXPECT_EQ(second.GetBridgeNum(), 2);
  EXPECT_NEAR(j.mgr.m_ctl.m_dLastY, 10.0, 1e-9);

  // Counter-clockwise from the same point: the split is still a quarter
  // turn clockwise from the start.
  Job k;
  k.mgr.m_opts.SetBool("bArcByRad", TRUE);
  k.PositionWritten();
  k.Arc(1, 0, 10, 0, 10, 0, 0, -10, 3);
  EXPECT_EQ(k.Take(), (Trace{"T1_ToolSel_", "Move_", "T1_ToolOn_", "Arc_", "Arc_"}));
  EXPECT_NEAR(k.mgr.m_ctl.m_curItem->GetStartX(), 10.0, 1e-9);
  EXPECT_EQ(k.mgr.m_ctl.m_curItem->GetBridgeNum(), 0);
  EXPECT_FALSE(k.mgr.m_ctl.m_curItem->IsClockwise());
}

TEST(ElementOutput, FullCircleWithoutRadiusFormIsOneArc) {
  Job j;
  j.Arc(1, 0, 10, 0, 10, 0, 0, 10);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolSel_", "Move_", "T1_ToolOn_", "Arc_"}));
  EXPECT_NEAR(j.mgr.m_ctl.m_dLastX, 0.0, 1e-9);
  EXPECT_NEAR(j.mgr.m_ctl.m_dLastY, 10.0, 1e-9);
}

// With two decimals both ends are written as 0.00, and an arc with equal ends could be taken for a
// full circle. A line avoids that, and the bridge count is carried over to it.
TEST(ElementOutput, ShortArcIsWrittenAsALine) {
  Job j;
  // Sweeps a few thousandths of a degree; start and end meet at 0.01 mm.
  j.Arc(1, 0, 0, 0.004, 0, 0.002, -50, 50, 2);
  EXPECT_EQ(j.Take(),
            (Trace{"!WARNING: Short arc being treated as short line", "T1_ToolSel_", "Move_", "T1_ToolOn_", "Line_"}));
  const CNCData& cur = j.mgr.m_ctl.m_curItem.Get();
  EXPECT_TRUE(cur.IsLine());
  EXPECT_EQ(cur.GetBridgeNum(), 2);
}

TEST(ElementOutput, ZeroRadiusCircleIsWrittenAsALine) {
  Job j;
  // Start and end are equal as in a full circle, but the radius of 0.008 is smaller than one
  // output step of 0.01. This case has its own warning, apart from the one for short arcs.
  j.Arc(1, 5, 5, 5, 5, 5, 5.008, 0.008);
  EXPECT_EQ(j.Take(), (Trace{"!WARNING: zero radius arc being treated as zero length line", "T1_ToolSel_", "Move_",
                             "T1_ToolOn_", "Line_"}));
}

TEST(ElementOutput, ArcLeavesTheLastPositionAtItsOutputEnd) {
  Job j;
  j.Arc(1, 0, 10, 10, 0, 0, 0, 10);
  // The pointer form of the cast gives null for another item type, so the assertion below can stop
  // the test before a is used.
  const auto* a = dynamic_cast<const CNCArcData*>(&j.mgr.m_ctl.m_curItem.Get());
  ASSERT_NE(a, nullptr);
  // The next element is compared with this position to decide whether it joins, so it has to be
  // the end as output, not the end as given.
  EXPECT_DOUBLE_EQ(j.mgr.m_ctl.m_dLastX, a->m_dOutEndX);
  EXPECT_DOUBLE_EQ(j.mgr.m_ctl.m_dLastY, a->m_dOutEndY);
}

TEST(ElementOutput, TextsNeedAbsoluteOutputAndTextSupport) {
  Job j;
  j.Text(2, 0, 0);
  j.mgr.m_ctl.m_bAbsMode = FALSE;
  j.mgr.m_opts.SetBool("bUseText", TRUE);
  j.Text(2, 0, 0);
  EXPECT_EQ(j.Take(), (Trace{"!WARNING: Text is not supported.", "!Text ignored in incremental mode"}));
  // Both refusals leave the tool alone, so a text that is not written costs no tool change.
  EXPECT_EQ(j.mgr.m_out.m_nCurTool, -1);
  j.mgr.m_ctl.m_bAbsMode = TRUE;
  j.Text(7, 0, 0);
  EXPECT_EQ(j.Take(), (Trace{"!WARNING: type 7 maps to tool 0.  Line ignored."}));
}

TEST(ElementOutput, TextChangesToItsOwnToolAndAlwaysMoves) {
  Job j;
  j.mgr.m_opts.SetBool("bUseText", TRUE);
  // This option leaves out the move before a line; set here, it shows that a text gets its move
  // all the same.
  j.mgr.m_opts.SetBool("bStartEndOnBlock", TRUE);
  j.Line(1, 0, 0, 10, 0);
  j.PositionWritten();
  j.Take();
  j.Text(2, 50, 50);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolOff_", "T1_ToolDesel_", "T2_ToolSel_", "Move_", "T2_ToolOn_", "Text_"}));
  // The last position stays at the text's start.
  EXPECT_DOUBLE_EQ(j.mgr.m_ctl.m_dLastX, 50.0);
}

TEST(ElementOutput, ToolOffsetInASubProgramIsReported) {
  Job j;
  j.mgr.m_opts.SetBool("T1_ToolOff_bUse", TRUE);
  j.mgr.m_opts.SetReal("T1_ToolOff_rAxis1MM", 1.0);
  j.Line(1, 0, 0, 10, 0);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolSel_", "Move_", "T1_ToolOn_", "Line_"}));
  // With m_nCurProg at its initial value the same offset brought no report; at 0 it does. The
  // reset forgets the selected tool, so T1 is selected again and the report can follow that
  // selection.
  j.mgr.m_ctl.m_nCurProg = 0;
  j.mgr.m_out.Reset();
  j.Line(1, 0, 0, 10, 0);
  const Trace trace = j.Take();
  // Stops the test before the two entries are indexed if the trace is too short.
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[0], "T1_ToolSel_");
  EXPECT_EQ(trace[1],
            "!Warning: Applying tool offsets. This will not be correct if this subprogram is called with a mirror or a "
            "rotation.");
}

TEST(ElementOutput, FacetSegmentsAlwaysLift) {
  Job j;
  j.Line(1, 0, 0, 10, 0);
  j.PositionWritten();
  j.Take();
  // The segment starts where the last line ended, so there is no move; the tool goes off and on
  // again only because the facet flag is TRUE.
  j.Line(1, 10, 0, 20, 0, TRUE);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolOff_", "T1_ToolOn_", "Line_"}));
}

TEST(ElementOutput, TangentialKnifeLiftsAtACorner) {
  Job j;
  j.mgr.m_opts.SetBool("T1_bTangential", TRUE);
  // The first line runs at 0 degrees and the next at about 5.7, a turn below the limit of 10. The
  // last runs at 90, a turn of about 84, so the knife is lifted and set down in place.
  j.mgr.m_opts.SetReal("T1_rLiftAngDEG", 10.0);
  j.Line(1, 0, 0, 10, 0);
  j.PositionWritten();
  j.Take();
  j.Line(1, 10, 0, 20, 1);  // about 5.7 degrees
  EXPECT_EQ(j.Take(), (Trace{"Line_"}));
  j.Line(1, 20, 1, 20, 10);
  EXPECT_EQ(j.Take(), (Trace{"T1_ToolOff_", "T1_ToolOn_", "Line_"}));
}

TEST(ElementOutput, LastOutputPositionAtOutputResolution) {
  Job j;
  j.mgr.m_ctl.m_dLastX = 1.0;
  j.mgr.m_ctl.m_dLastY = 2.0;
  EXPECT_FALSE(j.mgr.IsAtLastOutputPos(1.0, 2.0));  // nothing written yet
  // One axis word is enough for the last position to count; with both empty no position matches,
  // not even the same coordinates.
  j.mgr.m_out.m_strLastAx2 = "Y2.";
  EXPECT_TRUE(j.mgr.IsAtLastOutputPos(1.0, 2.0));
  EXPECT_TRUE(j.mgr.IsAtLastOutputPos(1.004, 1.996));
  // Both sides are compared as rounded for output: 1.004 becomes 1.00 and matches, 1.006 becomes
  // 1.01 and does not.
  EXPECT_FALSE(j.mgr.IsAtLastOutputPos(1.006, 2.0));
  // The decimals can be set for one axis alone. With a single decimal on the second axis 2.04
  // rounds to 2.0 and matches.
  j.mgr.m_opts.SetInt("MM_AX2_nNDec", 1);
  EXPECT_TRUE(j.mgr.IsAtLastOutputPos(1.0, 2.04));
  j.mgr.m_ctl.m_bInches = TRUE;  // three decimals by default
  EXPECT_FALSE(j.mgr.IsAtLastOutputPos(1.004, 2.0));
}

TEST(ElementOutput, BelowMinMoveByDistanceAndKnifeLine) {
  Job j;
  // The limit is an option of the current tool, so a tool has to be set before T1_rMinMoveMM
  // applies.
  j.mgr.m_out.m_nCurTool = 1;
  j.mgr.m_opts.SetReal("T1_rMinMoveMM", 0.5);
  EXPECT_TRUE(j.mgr.IsBelowMinMove(0, 0, 0, 0.3, 0, 0));
  // The limit itself still counts as below: 0.5 passes, while 0.4 in both axes is about 0.57 and
  // fails.
  EXPECT_TRUE(j.mgr.IsBelowMinMove(0, 0, 0, 0, 0.5, 0));
  EXPECT_FALSE(j.mgr.IsBelowMinMove(0, 0, 0, 0.4, 0.4, 0));
  j.mgr.m_opts.SetBool("T1_bTangential", TRUE);
  // For a knife the third argument is its direction in degrees, and the move must also stay on
  // that line, forwards or backwards. At 180 degrees a sideways error of 0.0004 is accepted, but
  // 0.001 at 0 degrees is not. The direction given last does not change the result here.
  EXPECT_TRUE(j.mgr.IsBelowMinMove(0, 0, 0, 0.3, 0, 90));
  EXPECT_TRUE(j.mgr.IsBelowMinMove(0, 0, 180, -0.3, 0.0004, 0));
  EXPECT_FALSE(j.mgr.IsBelowMinMove(0, 0, 0, 0.3, 0.001, 0));
  EXPECT_TRUE(j.mgr.IsBelowMinMove(0, 0, 90, 0, 0.3, 0));
  EXPECT_FALSE(j.mgr.IsBelowMinMove(0, 0, 90, 0.3, 0, 0));
  // The limit is a length of the output: in inches it shrinks.
  CTrans inch;
  inch.m_dScale = 1.0 / 25.4;
  j.mgr.m_ctl.SetTrans(inch);
  // The limit of 0.5 mm becomes 0.5 / 25.4, about 0.0197 in, so 0.3 is now too far and 0.019 is
  // still within it.
  EXPECT_FALSE(j.mgr.IsBelowMinMove(0, 0, 0, 0.3, 0, 0));
  EXPECT_TRUE(j.mgr.IsBelowMinMove(0, 0, 0, 0.019, 0, 0));
}
