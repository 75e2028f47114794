// Element output: tool selection, positioning, lift and tool on/off around
// the cut template of each line, arc and text.
#include <cmath>
#include <memory>

#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "platform/StringTable.h"
#include "tuning/Helpers.h"
#include "tuning/Vocabulary.h"

namespace {

constexpr UINT IDS_SHORT_ARC_AS_LINE = 21262;
constexpr UINT IDS_ZERO_RADIUS_ARC = 21263;
constexpr UINT IDS_TEXT_NOT_SUPPORTED = 21278;
constexpr UINT IDS_LINE_TYPE_NO_TOOL = 21279;
constexpr UINT IDS_ARC_TYPE_NO_TOOL = 21280;
constexpr UINT IDS_TEXT_INCREMENTAL = 21288;
constexpr UINT IDS_TOOL_OFFSET_IN_SUB = 21294;

constexpr double kDegree = 3.14159265358979323846 / 180.0;

CString ToolPrefix(const CTavrinOpts& opts, int tool, BOOL bPhysical) {
  CString prefix;
  opts.GetToolPrefix(prefix, tool, bPhysical);
  return prefix;
}

// Gives a tool two neighbouring keys in m_otherToolMemos: tool 70 has 141 as physical and 140 as
// own tool. Widening before the doubling keeps large tool numbers from overflowing.
long long ToolKey(int tool, BOOL bPhysical) { return static_cast<long long>(tool) * 2 + (bPhysical ? 1 : 0); }

// The string behind id must hold one integer placeholder, as type is the single argument Format
// gets.
CString TypeMessage(UINT id, int type) {
  CString msg;
  msg.Format(LoadResString(id).c_str(), type);
  return msg;
}

// The arc as a straight line between its own end points.
CNCLineData LineFromArc(const CNCData& arc) {
  return CNCLineData(arc.GetType(), arc.GetLineType(), arc.GetCutWidth(), arc.GetStartX(), arc.GetStartY(),
                     arc.GetEndX(), arc.GetEndY(), arc.GetBridgeWidth(), arc.GetBridgeNum());
}

// Decimals counted as an unsigned number: "no rounding" (negative) reads as
// a whole-number axis.
double CoincidenceResolution(int nDec) { return ResolutionFromNDec(static_cast<double>(static_cast<unsigned>(nDec))); }

// An empty holder has a null pointer, so without the first test a null p would match it.
bool IsHeldCopy(const CNCControllerState& ctl, const CNCData* p) {
  return p != nullptr && (p == ctl.m_curItem.m_pData.get() || p == ctl.m_nextItem.m_pData.get());
}

// Divides by four towards minus infinity: 7 gives 1, -1 gives -1, -5 gives -2. Negating n + 1
// instead of n keeps the smallest int from overflowing.
int QuarterRoundedDown(int n) { return n >= 0 ? n / 4 : -((-(n + 1)) / 4) - 1; }

}  // namespace

// The tool is checked before SetCurItems, so a refused line leaves the current items as they were.
void CTavrinMgr::OutputLine(CNCData* line, CNCData* next, const CTrans& trans, BOOL bFacet) {
  if (line == nullptr || !LineHasTool(*line)) return;
  m_ctl.SetCurItems(&m_opts, line, next, trans);
  OutputCurLine(bFacet);
}

BOOL CTavrinMgr::LineHasTool(const CNCData& line) {
  if (!ToolPrefixOf(line.GetType(), TRUE).IsEmpty()) return TRUE;
  ReportError(TypeMessage(IDS_LINE_TYPE_NO_TOOL, line.GetType()));
  return FALSE;
}

// Works on the items SetCurItems has loaded. ChangeTool must run before the move, because it
// compares the line's start with the last position, which OutputMove overwrites.
void CTavrinMgr::OutputCurLine(BOOL bFacet) {
  ChangeTool();
  if (!m_opts.IsStartEndOnBlock()) OutputMove(TMPL_Move_, &m_moveSlot);
  // The lift comes before ToolOn, which then puts the tool back on. If the tool stayed on, ToolOn
  // returns without output.
  if (IsLiftNeeded(bFacet)) ToolOff(FALSE, FALSE);
  ToolOn(FALSE);
  FlyPreCheck();
  OutputTemplate(TMPL_Line_, m_lineSlot);
  m_ctl.m_dLastX = m_ctl.m_curItem->GetEndX();
  m_ctl.m_dLastY = m_ctl.m_curItem->GetEndY();
  FlyPostCheck();
}

void CTavrinMgr::OutputArc(CNCData* arc, CNCData* next, const CTrans& trans) {
  OutputArcOfItems(arc, next, trans, FALSE);
}

// bItemsSet tells that the caller has already loaded arc and next as the current items under
// trans. The arc ends up as one arc, as two when a full circle is written by radius, or as a line
// when nothing is left to sweep.
void CTavrinMgr::OutputArcOfItems(CNCData* arc, CNCData* next, const CTrans& trans, BOOL bItemsSet) {
  if (arc == nullptr) return;
  if (ToolPrefixOf(arc->GetType(), TRUE).IsEmpty()) {
    ReportError(TypeMessage(IDS_ARC_TYPE_NO_TOOL, arc->GetType()));
    return;
  }
  // The arc and its successor are read again after the held copies are
  // replaced: keep own copies when they are those copies.
  std::unique_ptr<CNCData> arcKeep, nextKeep;
  if (IsHeldCopy(m_ctl, arc)) {
    arcKeep = arc->Clone();
    arc = arcKeep.get();
    bItemsSet = FALSE;
  }
  if (IsHeldCopy(m_ctl, next)) {
    nextKeep = next->Clone();
    next = nextKeep.get();
    bItemsSet = FALSE;
  }
  if (!bItemsSet) m_ctl.SetCurItems(&m_opts, arc, next, trans);
  const CNCData& c = m_ctl.m_curItem.Get();
  const double resX = CoincidenceResolution(m_ctl.m_trans.m_nDecX);
  const double resY = CoincidenceResolution(m_ctl.m_trans.m_nDecY);
  // Measured on the transformed copy, with two resolution steps allowed in each axis. Closed ends
  // alone don't tell a full circle from a tiny arc; the sweep decides that below.
  const bool closed =
      std::fabs(c.GetStartX() - c.GetEndX()) <= 2.0 * resX && std::fabs(c.GetStartY() - c.GetEndY()) <= 2.0 * resY;
  if (!closed) {
    OutputSingleArc();
    return;
  }

  const auto* ca = dynamic_cast<const CNCArcData*>(&c);
  if (ca == nullptr || !ca->IsLargeArc()) {
    // Start and end meet at the output resolution: nothing to sweep.
    ReportError(LoadResString(IDS_SHORT_ARC_AS_LINE));
    // Built from arc, still in drawing coordinates, because OutputLine applies trans itself; the
    // values in c would be transformed twice. OutputLine also replaces the held copy, so c must
    // not be read afterwards.
    CNCLineData l = LineFromArc(*arc);
    OutputLine(&l, next, trans, FALSE);
    return;
  }
  const BOOL bInches = m_ctl.m_bInches;
  // The radius is signed, hence the magnitude. A circle whose rounded radius is no more than one
  // resolution step is written as a line.
  if (std::fabs(RoundToDecimals(c.GetRadius(), m_opts.GetLinearNDec(bInches))) <= m_opts.GetLinearResolution(bInches)) {
    ReportError(LoadResString(IDS_ZERO_RADIUS_ARC));
    CNCLineData l = LineFromArc(*arc);
    OutputLine(&l, next, trans, FALSE);
    return;
  }
  if (!m_opts.IsArcByRad()) {
    OutputSingleArc();
    return;
  }

  // A radius cannot describe a whole circle: split it a quarter turn
  // clockwise from its start.
  const double t = arc->GetStartAngle(FALSE);
  // The signed radius lets one formula serve both directions. With centre (0,0) and start (10,0),
  // a clockwise circle has r = 10 and sets off at -90 degrees; a counter-clockwise one has r = -10
  // and sets off at +90. Both split at (0,-10), so the first piece sweeps 90 degrees in one case
  // and 270 in the other.
  const double r = arc->GetRadius();
  const double mx = arc->GetCenX() + r * std::cos(t);
  const double my = arc->GetCenY() + r * std::sin(t);
  const int bridges = QuarterRoundedDown(arc->GetBridgeNum());
  CNCArcData piece1(arc->GetType(), arc->GetLineType(), arc->GetCutWidth(), arc->GetStartX(), arc->GetStartY(), mx, my,
                    arc->GetCenX(), arc->GetCenY(), r, arc->GetBridgeWidth(), bridges);
  CNCArcData piece2(arc->GetType(), arc->GetLineType(), arc->GetCutWidth(), mx, my, arc->GetEndX(), arc->GetEndY(),
                    arc->GetCenX(), arc->GetCenY(), r, arc->GetBridgeWidth(), bridges);
  // Each piece is loaded with its true successor: the first is followed by the second, the second
  // by the caller's next.
  m_ctl.SetCurItems(&m_opts, &piece1, &piece2, trans);
  OutputSingleArc();
  m_ctl.SetCurItems(&m_opts, &piece2, next, trans);
  OutputSingleArc();
}

// Follows the same order as OutputCurLine and likewise needs the items loaded beforehand.
void CTavrinMgr::OutputSingleArc() {
  ChangeTool();
  if (!m_opts.IsStartEndOnBlock()) OutputMove(TMPL_Move_, &m_moveSlot);
  if (IsLiftNeeded(FALSE)) ToolOff(FALSE, FALSE);
  ToolOn(FALSE);
  FlyPreCheck();
  OutputTemplate(TMPL_Arc_, m_arcSlot);
  // Incremental words count from the last position, so after an arc it must be
  // the end the arc's words wrote; in absolute output the plainly rounded end
  // of a large arc is kept, as the next element starts from it.
  // Only the (final) arc class answers IsArc.
  const CNCData& cur = m_ctl.m_curItem.Get();
  const auto* a = cur.IsArc() ? static_cast<const CNCArcData*>(&cur) : nullptr;
  if (a != nullptr && m_ctl.m_bAbsMode) {
    m_ctl.m_dLastX = a->m_dOutEndX;
    m_ctl.m_dLastY = a->m_dOutEndY;
  } else {
    m_ctl.m_dLastX = m_ctl.m_curItem->GetEndX();
    m_ctl.m_dLastY = m_ctl.m_curItem->GetEndY();
  }
  FlyPostCheck();
}

// The refusals come before SetCurItems, so a text that can't be written changes no output state.
// Unlike lines and arcs, a text gets its move even when start and end go on the block.
void CTavrinMgr::OutputText(CNCData* text, CNCData* next, const CTrans& trans) {
  if (text == nullptr) return;
  if (!m_ctl.m_bAbsMode) {
    ReportError(LoadResString(IDS_TEXT_INCREMENTAL));
    return;
  }
  if (!GetBool(KEY_bUseText, FALSE)) {
    ReportError(LoadResString(IDS_TEXT_NOT_SUPPORTED));
    return;
  }
  if (ToolPrefixOf(text->GetType(), TRUE).IsEmpty()) {
    ReportError(TypeMessage(IDS_LINE_TYPE_NO_TOOL, text->GetType()));
    return;
  }
  m_ctl.SetCurItems(&m_opts, text, next, trans);
  ChangeTool();
  OutputMove(TMPL_Move_);
  ToolOn(FALSE);
  OutputTemplate(TMPL_Text_);
}

// Deselects own tool before physical tool and selects in the reverse order. When both tools share
// a physical tool, just the own templates are written.
void CTavrinMgr::ChangeTool() {
  const int t = m_ctl.m_curItem->GetType();
  if (t == m_out.m_nCurTool) return;

  const CString newPhys = ToolPrefix(m_opts, t, TRUE);
  const CString newOwn = ToolPrefix(m_opts, t, FALSE);
  // These stay empty when no tool is selected, which skips the whole deselection below.
  CString oldPhys, oldOwn;
  if (m_out.m_nCurTool > 0) {
    oldPhys = ToolPrefix(m_opts, m_out.m_nCurTool, TRUE);
    oldOwn = ToolPrefix(m_opts, m_out.m_nCurTool, FALSE);
  }

  m_bKeepTool = FALSE;
  if (!oldPhys.IsEmpty()) {
    if (IsAtLastOutputPos(m_ctl.m_curItem->GetStartX(), m_ctl.m_curItem->GetStartY())) {
      // The physical tool stays in place when the new own tool shares it.
      m_bKeepTool = (newPhys == oldPhys) ? TRUE : FALSE;
      if (GetBool(oldPhys + KEY_bOffReqBeforeDesel, FALSE)) ToolOff(FALSE, m_bKeepTool);
    } else {
      // The tool has to travel to the new start, so it goes off completely, even if the physical
      // tool is shared.
      ToolOff(FALSE, FALSE);
    }
    OutputTemplate(oldOwn + TMPL_ToolDesel_);
    if (newPhys != oldPhys && oldOwn != oldPhys) OutputTemplate(oldPhys + TMPL_ToolDesel_);
    // If the new tool has no prefix, this leaves no tool selected.
    m_out.m_nCurTool = -1;
  }

  if (!newPhys.IsEmpty()) {
    m_out.m_nCurTool = t;
    if (newPhys != oldPhys && newOwn != newPhys) OutputTemplate(newPhys + TMPL_ToolSel_);
    OutputTemplate(newOwn + TMPL_ToolSel_);
    // A tool that is on once selected is recorded as on, so the following ToolOn writes nothing.
    m_out.m_nToolOn = GetBool(newPhys + KEY_bOnAfterSelect, FALSE) ? 1 : 0;
  }

  double ox = 0.0, oy = 0.0;
  m_opts.GetToolOffset(newPhys, ox, oy);
  if ((std::fabs(ox) >= 0.0005 || std::fabs(oy) >= 0.0005) && m_ctl.m_nCurProg >= 0)
    ReportError(LoadResString(IDS_TOOL_OFFSET_IN_SUB));
}

// Switches the physical tool on before the own tool, and skips it when a tool change kept it on or
// both share one prefix.
void CTavrinMgr::ToolOn(BOOL bForce) {
  if (m_out.m_nToolOn > 0 && !bForce) return;
  if (m_out.m_nCurTool <= 0) return;
  m_ctl.m_bToolDown = TRUE;
  CToolMemo& phys = ToolMemo(m_out.m_nCurTool, TRUE);
  CToolMemo& own = ToolMemo(m_out.m_nCurTool, FALSE);
  if (!m_bKeepTool && !phys.prefix.IsEmpty() && !SameBytes(phys.prefix.view(), own.prefix.view()))
    OutputTemplate(phys.onName, phys.onSlot);
  if (!own.prefix.IsEmpty()) OutputTemplate(own.onName, own.onSlot);
  m_out.m_nToolOn = 1;
}

// The force flag is worked out before m_bKeepTool is overwritten. After a kept change m_nToolOn
// may be 0 although the physical tool is still on; without the force its off template would be
// lost.
void CTavrinMgr::ToolOff(BOOL bForce, BOOL bKeep) {
  // A physical tool kept on across a change must go off now, whatever the
  // remembered state says.
  const BOOL bEffForce = (m_bKeepTool && !bKeep) ? TRUE : bForce;
  m_bKeepTool = bKeep;
  if (m_out.m_nToolOn == 0 && !bEffForce) return;
  m_ctl.m_bToolDown = FALSE;
  if (m_out.m_nCurTool > 0) {
    CToolMemo& phys = ToolMemo(m_out.m_nCurTool, TRUE);
    CToolMemo& own = ToolMemo(m_out.m_nCurTool, FALSE);
    if (!own.prefix.IsEmpty()) OutputTemplate(own.offName, own.offSlot);
    if (!bKeep && !phys.prefix.IsEmpty() && !SameBytes(phys.prefix.view(), own.prefix.view()))
      OutputTemplate(phys.offName, phys.offSlot);
  }
  m_out.m_nToolOn = 0;
}

// Does nothing when the start is already reached. m_nMoveKind is 1 for a short move and 0
// otherwise while the template is written, then returns to -1.
void CTavrinMgr::OutputMove(const CString& tmplName, CTemplateSlot* slot) {
  const CNCData& cur = m_ctl.m_curItem.Get();
  const double sx = cur.GetStartX();
  const double sy = cur.GetStartY();
  if (IsAtLastOutputPos(sx, sy)) return;

  m_ctl.m_nMoveKind = 0;
  // No axis word has been written yet, so there is no position to measure a distance from.
  if (m_out.m_strLastAx1.IsEmpty() && m_out.m_strLastAx2.IsEmpty()) {
    ToolOff(FALSE, FALSE);
  } else {
    double minRapid = MemoReal(m_blockMemos.rMinRapidMove, KEY_rMinRapidMoveMM, 0.0005);
    m_ctl.m_trans.ScaleLength(minRapid, FALSE);
    if (Distance(m_ctl.m_dLastX, m_ctl.m_dLastY, sx, sy) <= minRapid) m_ctl.m_nMoveKind = 1;
    // This limit belongs to the tool, the one above to all moves, so a move can be short and still
    // lift the tool.
    if (IsBelowMinMove(m_ctl.m_dLastX, m_ctl.m_dLastY, m_ctl.GetToolDir(TRUE), sx, sy, cur.GetStartAngle(TRUE))) {
      m_ctl.m_nMoveKind = 1;  // the tool stays down
    } else {
      ToolOff(FALSE, FALSE);
    }
  }
  if (slot != nullptr)
    OutputTemplate(tmplName, *slot);
  else
    OutputTemplate(tmplName);
  // Updated after the template, since incremental words count from the previous position.
  m_ctl.m_dLastX = sx;
  m_ctl.m_dLastY = sy;
  m_ctl.m_dToolDir.SetToStartOf(cur);
  m_ctl.m_bToolDirSet = TRUE;
  m_ctl.m_nMoveKind = -1;
}

// Before the first axis word the stored position means nothing; answering FALSE makes an element
// that starts there still get its move.
BOOL CTavrinMgr::IsAtLastOutputPos(double x, double y) {
  if (m_out.m_strLastAx1.IsEmpty() && m_out.m_strLastAx2.IsEmpty()) return FALSE;
  const BOOL bInches = m_ctl.m_bInches;
  // Asked for every element: the resolutions are read through memos.
  CTuningMemo<double>* res = m_blockMemos.rAxResolution[bInches ? 1 : 0];
  const double res1 = res[0].Get(m_opts, [&] { return m_opts.GetAx1Resolution(bInches); });
  const double res2 = res[1].Get(m_opts, [&] { return m_opts.GetAx2Resolution(bInches); });
  return PointsCoincide(m_ctl.m_dLastX, m_ctl.m_dLastY, x, y, res1, res2);
}

BOOL CTavrinMgr::IsBelowMinMove(double x1, double y1, double toolDirDeg, double x2, double y2, double /*angleDeg*/) {
  const double d = Distance(x1, y1, x2, y2);
  CToolMemo& tool = ToolMemo(m_out.m_nCurTool, TRUE);
  if (!tool.minMoveKnown) {
    tool.minMove = GetReal(tool.prefix + KEY_rMinMoveMM, 0.0005);
    tool.minMoveKnown = true;
  }
  double m = tool.minMove;
  m_ctl.m_trans.ScaleLength(m, FALSE);
  if (d > m) return FALSE;
  if (!IsTangentialTool(tool)) return TRUE;
  // A knife may only travel down along its own line.
  const double a = toolDirDeg * kDegree;
  // The offset of the target sideways from the knife's line, in output units. At 0 degrees a step
  // of (0.01, 0.0002) passes and (0.01, 0.001) does not; moving backwards along the line passes
  // too.
  return std::fabs(std::cos(a) * (y2 - y1) - std::sin(a) * (x2 - x1)) < 0.0005 ? TRUE : FALSE;
}

// Tools -1 to 62 use array slots 0 to 63, others the keyed store. A changed options version drops
// the whole memo, so prefix, names and minimum move can't come from different settings.
CTavrinMgr::CToolMemo& CTavrinMgr::ToolMemoOf(int tool, BOOL bPhysical) {
  CToolMemo& memo = (tool >= -1 && tool <= 62) ? m_toolMemos[bPhysical ? 1 : 0][tool + 1]
                                               : m_otherToolMemos[ToolKey(tool, bPhysical)];
  const unsigned long long version = m_opts.GetVersion();
  if (memo.version != version) {
    memo = CToolMemo();
    m_opts.GetToolPrefix(memo.prefix, tool, bPhysical);
    // The names are kept with the prefix: the templates are written for
    // nearly every element.
    if (!memo.prefix.IsEmpty()) {
      memo.onName = memo.prefix + TMPL_ToolOn_;
      memo.offName = memo.prefix + TMPL_ToolOff_;
    }
    memo.version = version;
  }
  return memo;
}

// A negative value means not asked yet; the answer is then kept until ToolMemoOf resets the memo.
BOOL CTavrinMgr::IsTangentialTool(CToolMemo& memo) {
  if (memo.tangential < 0) memo.tangential = m_opts.IsTangential(memo.prefix) ? 1 : 0;
  return memo.tangential ? TRUE : FALSE;
}
