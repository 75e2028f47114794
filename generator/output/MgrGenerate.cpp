// The generation run: what is cleared, loaded, cached and reset at its start,
// the frames of the file, the main program and the sub-programs, the walk
// over the elements with a one-element look-ahead, and the cutting of the
// file into segments of limited size.
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "tuning/Helpers.h"
#include "tuning/Vocabulary.h"

namespace {

constexpr UINT IDS_TOO_MANY_NESTED = 21402;
constexpr UINT IDS_NOT_FINITE = 21403;
constexpr UINT IDS_GENERATION_FAILED = 21404;
constexpr UINT IDS_COORD_NOT_FINITE = 21407;

constexpr double kRadPerDeg = 0.017453292519943295;
constexpr double kInchPerMm = 0.03937007874015748;
// The host counts and selects segments in 16 bits: once there are this many,
// the last segment takes the rest of the program, whatever its size.
constexpr int kMaxSegments = 32767;

CString ToolPrefix(const CTavrinOpts& opts, int tool, BOOL bPhysical) {
  CString prefix;
  opts.GetToolPrefix(prefix, tool, bPhysical);
  return prefix;
}

// The value a word text stands for, as the machine reads it back.
double WordValue(const CString& text) { return qmr::Atof(text.c_str()); }

CString FailureMessage(const char* why) {
  CString msg;
  msg.Format(LoadResString(IDS_GENERATION_FAILED).c_str(), why);
  return msg;
}

}  // namespace

void CTavrinMgr::GenerateOutput() {
  const unsigned long long nonFinite = NonFiniteNumbersFormatted();
  try {
    if (!GenerateProgram()) return;
    // Every number the program holds went through the number writer, which
    // writes none that is not finite and counts them instead.
    if (NonFiniteNumbersFormatted() != nonFinite) {
      ReportJobFailure(LoadResString(IDS_NOT_FINITE));
    } else if (m_buffers.LostAPart()) {
      // A segment that could not be made took its blocks with it.
      m_buffers.RemoveAll();
      m_debug.RemoveAll();
      ReportJobFailure(FailureMessage("out of memory"));
    }
    return;
  } catch (const std::bad_alloc&) {
    // What the failed run made is freed first, so that the message fits.
    m_buffers.RemoveAll();
    m_debug.RemoveAll();
    ReportJobFailure(FailureMessage("out of memory"));
  } catch (const std::exception& e) {
    ReportJobFailure(FailureMessage(e.what()));
  } catch (...) {
    ReportJobFailure(FailureMessage("unknown failure"));
  }
}

bool CTavrinMgr::GenerateProgram() {
  const CTavrinOpts::CMemoScope memo(m_opts);  // the tuning stays as it is until the end
  m_buffers.RemoveAll();
  m_debug.RemoveAll();
  // Left over only when an earlier generation was cut short by an exception.
  m_inlineRequest.prog = -1;
  m_nRoundingsSeen = NonFiniteRoundings();
  m_bLookAtNext = false;
  PrepareRunTimeData();
  const BOOL bInPlace = !GetBool(KEY_bUseSubs, TRUE) || m_ctl.m_nTile != 0;
  CString refusal = CheckPlacements(bInPlace);
  if (refusal.IsEmpty()) {
    m_geom.BuildIncludeList(m_opts.UseSubRotations(), m_opts.UseSubMirrors());
    if (!bInPlace && !m_geom.AddNestedIncludes(m_opts.UseSubRotations(), m_opts.UseSubMirrors()))
      refusal.Format(LoadResString(IDS_TOO_MANY_NESTED).c_str(), CNCGeomMgr::kMaxNestedVariants);
  }
  m_ctl.m_strProgName = m_geom.GetGeomDataName(0);
  m_ctl.m_nCurProg = -1;

  // The comment texts are expanded before errors go into the output, so that
  // a report raised by the expansion itself is not written half-framed.
  const BOOL bComments = GetBool(KEY_bErrorsAsComments, FALSE);
  m_bErrorsAsComments = FALSE;
  if (bComments) {
    m_strOpenComment = GetExpandedText(KEY_sOpenComment);
    m_strCloseComment = GetExpandedText(KEY_sCloseComment);
    m_bErrorsAsComments = m_strOpenComment.IsEmpty() ? FALSE : TRUE;
  }
  if (!refusal.IsEmpty()) {
    ReportJobFailure(refusal);
    return false;
  }

  m_bTrimZeros = GetBool(KEY_bTrimZeros, FALSE);
  m_bTrimDPoint = GetBool(KEY_bTrimDPoint, FALSE);
  m_bDefaultTool = GetBool(KEY_bDefaultTool, FALSE);
  m_nNumOfTools = GetInt(KEY_nNumOfTools, 0);
  m_nMaxBytes = GetBool(KEY_bUseFileSeg, FALSE) ? GetInt(KEY_nMaxBytes, -1) : -1;

  m_ctl.m_bInches = GetBool(KEY_bOutUnitsAuto, FALSE) ? m_ctl.m_bAutoInches : GetBool(KEY_bOutUnitsInches, FALSE);
  m_ctl.m_bAbsMode = GetBool(KEY_bOutModeAbs, TRUE) ? TRUE : FALSE;

  m_nTrailerReserve = MeasureSegmentTrailer();

  m_ctl.m_bFlyMode = FALSE;
  m_out.m_nFlyCode = -1;
  m_ctl.m_bToolDown = FALSE;
  m_out.m_nToolOn = 0;
  m_ctl.m_dToolDir = 0.0;
  m_ctl.m_bToolDirSet = FALSE;
  m_out.ResetLastToolAngle();

  m_ctl.m_bBlockNumOn = FALSE;
  m_ctl.m_nBlockNum = GetInt(KEY_nNWordInitVal, 0);
  m_ctl.m_nBlockInc = GetInt(KEY_nNWordBigInc, 10);

  CTrans t;
  InitOutputTransform(&t);
  m_ctl.SetTrans(t);

  // What the reader found wrong with the layout, first in the program.
  const CLayoutNotes& notes = m_geom.GetLayoutNotes();
  for (const CString& w : notes.warnings) ReportError(w);
  if (!notes.cutShort.IsEmpty()) ReportJobMessage(notes.cutShort);

  OutputTemplate(TMPL_FileStart_);
  if (GetBool(KEY_bUseSubs, TRUE) && m_ctl.m_nTile == 0) {
    if (GetBool(KEY_bOutputSubsFirst, FALSE) || GetBool(KEY_SubNum_bUseBlockNum, FALSE)) {
      OutputSubs();
      OutputMain();
    } else {
      OutputMain();
      OutputSubs();
    }
  } else {
    // Includes are written in place.
    OutputMain();
  }
  OutputTemplate(TMPL_FileEnd_);
  return true;
}

BOOL CTavrinMgr::PrepareRunTimeData() {
  const CRunTimeDataDef* def = m_opts.GetRunTimeDataDef();
  if (m_ctl.m_strDataSetName.IsEmpty() || !def->m_dataSets.HasDataSet(m_ctl.m_strDataSetName))
    m_ctl.m_strDataSetName = def->GetFirstDataSetName();
  return def->LoadDataSetValues(&m_rtdValues, m_ctl.m_strDataSetName, m_ctl.m_strTuneMenuPick, CString());
}

void CTavrinMgr::InitOutputTransform(CTrans* t) {
  if (t == nullptr) return;
  const BOOL bInches = m_ctl.m_bInches;
  double radius = m_ctl.m_dRotaryRadius;
  if (radius < 1.0) radius = GetReal(KEY_rDefRotRadiusMM, 0.0);
  // Degrees turned per millimetre along the circumference of a rotary axis.
  double f = 1.0;
  if (radius >= 1.0) f = 1.0 / (radius * kRadPerDeg);
  if (bInches) f *= 25.4;
  const BOOL bDegrees = GetBool(KEY_bRotAxisInDegrees, TRUE);
  const double m1 = (GetBool(KEY_bAx1IsRot, FALSE) && bDegrees) ? f : 1.0;
  const double m2 = (GetBool(KEY_bAx2IsRot, FALSE) && bDegrees) ? f : 1.0;

  t->MultiplyScale(bInches ? kInchPerMm : 1.0, m_opts.IsAx1NotRotary());
  t->m_nDecX = m_opts.GetAx1NDec(bInches);
  t->m_nDecY = m_opts.GetAx2NDec(bInches);
  t->m_dScaleX *= m_opts.GetAx1Factor(bInches) * m1;
  t->m_dScaleY *= m_opts.GetAx2Factor(bInches) * m2;
}

void CTavrinMgr::OutputMain() {
  CTrans t;
  InitOutputTransform(&t);
  m_ctl.SetTrans(t);
  m_ctl.m_strProgName = m_geom.GetGeomDataName(0);
  m_ctl.m_nCurProg = -1;
  m_ctl.m_bAbsMode = GetBool(KEY_bOutModeAbs, TRUE) ? TRUE : FALSE;

  m_out.Reset();
  OutputTemplate(TMPL_MainInit_);
  OutputGeomData(0, &t);
  ToolOff(FALSE, FALSE);

  // Final move: a short line from the end position in the direction the tool
  // rests in, as the element the closing templates see.
  const BOOL bPrimary = GetBool(KEY_bUsePrimaryTool, FALSE);
  int tool = m_ctl.m_curItem->GetType();
  if (bPrimary) tool = GetInt(KEY_nPrimaryTool, 0);
  const double a = GetReal(KEY_ToolRot_rDEG_Offset, 0.0) * kRadPerDeg;
  if (m_ctl.m_bFinalPos) {
    const double sx = m_ctl.m_dFinalX, sy = m_ctl.m_dFinalY;
    CNCLineData line(tool, 0, 0.0, sx, sy, sx + std::cos(a), sy + std::sin(a), 0.0, 0);
    m_ctl.SetCurItems(&m_opts, &line, nullptr, t);
  } else {
    // The last position is in machine coordinates already: the element is
    // held as it is, not transformed a second time.
    const double sx = m_ctl.m_dLastX, sy = m_ctl.m_dLastY;
    CNCLineData line(tool, 0, 0.0, sx, sy, sx + std::cos(a), sy + std::sin(a), 0.0, 0);
    m_ctl.SetCurItems(&m_opts, &line, nullptr, t);
    m_ctl.m_curItem.SetData(&line);
  }
  if (tool != 0 && bPrimary) {
    ChangeTool();
    if (GetBool(KEY_bPrimaryToolUseToolOn, FALSE)) ToolOn(FALSE);
  }
  if (m_ctl.m_bFinalPos) OutputMove(TMPL_Move_);
  ToolOff(FALSE, FALSE);

  if (m_out.m_nCurTool > 0) {
    const CString own = ToolPrefix(m_opts, m_out.m_nCurTool, FALSE);
    const CString phys = ToolPrefix(m_opts, m_out.m_nCurTool, TRUE);
    OutputTemplate(own + TMPL_ToolDesel_);
    if (phys != own) OutputTemplate(phys + TMPL_ToolDesel_);
  }
  m_out.m_nCurTool = -1;

  OutputTemplate(TMPL_MainTerm_);
  m_out.Reset();
}

void CTavrinMgr::OutputSubs() {
  const int count = m_geom.GetIncludeCount();
  if (count <= 0) return;

  m_ctl.m_bAbsMode = m_opts.IsSubsInAbs();
  CTrans base;
  InitOutputTransform(&base);
  const BOOL bStartAtCen = GetBool(KEY_bStartSubsAtCen, FALSE);
  const BOOL bEndAtCen = GetBool(KEY_bEndSubsAtCen, FALSE);
  const BOOL bUseSubs = GetBool(KEY_bUseSubs, TRUE);
  // A placement the controller cannot apply at the call is built into the
  // sub-program itself, which is then written once per such variant.
  const BOOL bBakeMirrors = bUseSubs && !m_opts.UseSubMirrors();
  const BOOL bBakeRot = bUseSubs && !m_opts.UseSubRotations();
  const BOOL bStartEndOnBlock = GetBool(KEY_bStartEndOnBlock, FALSE);
  const BOOL bOutAbs = GetBool(KEY_bOutModeAbs, TRUE);

  for (int v = 0; v < count; ++v) {
    int prog = -1, seq = 0;
    CString name;
    // Each variant's own: a nested one builds in what others do not.
    CTrans t(base);
    if (!m_geom.GetIncludeInfo(v, &prog, &seq, &name, bBakeMirrors, bBakeRot, &t)) continue;
    m_ctl.m_nCurProg = v;
    m_ctl.m_strProgName = name;
    m_out.Reset();

    double ox = 0.0, oy = 0.0;
    const BOOL bOrigin = bStartAtCen ? m_geom.GetGeomDataCen(prog, &ox, &oy) : m_geom.GetFirstStartPt(prog, &ox, &oy);
    if (!bOrigin) ox = oy = 0.0;

    CTrans progTrans(t);
    if (bStartEndOnBlock) {
      // The origin goes to 0, 0 of the sub-program; a rotation or mirror built
      // into the variant applies to it first.
      double px = ox, py = oy;
      CTrans place;
      place.m_dAngle = t.m_dAngle;
      place.m_bMirrorX = t.m_bMirrorX;
      place.m_bMirrorY = t.m_bMirrorY;
      place.m_bRotateFirst = t.m_bRotateFirst;
      place.Transform(px, py, TRUE);
      progTrans.m_dOffX -= px;
      progTrans.m_dOffY -= py;
    } else {
      double lx = ox, ly = oy;
      t.Transform(lx, ly);
      m_ctl.m_dLastX = lx;
      m_ctl.m_dLastY = ly;
    }

    OutputTemplate(TMPL_SubInit_);
    OutputGeomData(prog, &progTrans);
    ToolOff(FALSE, FALSE);

    if (m_ctl.m_nTile == 0 && !bStartEndOnBlock) {
      double tx = 0.0, ty = 0.0;
      bool move = false;
      // Called from inside an incremental sub-program, which goes on from
      // the call point: back to the origin, as in incremental output.
      const CIncludeInfo* info = m_geom.GetInclude(v);
      const bool bBackForCaller = info && info->m_bCalledInside && !m_ctl.m_bAbsMode;
      if (!bOutAbs || bBackForCaller) {
        tx = ox;
        ty = oy;
        move = true;
      } else if (bEndAtCen && m_geom.GetGeomDataCen(prog, &tx, &ty)) {
        move = true;
      }
      if (move) {
        CNCLineData line(0, 0, 0.0, tx, ty, tx, ty, 0.0, 0);
        m_ctl.SetCurItems(&m_opts, &line, nullptr, progTrans);
        OutputMove(TMPL_Move_);
      }
    }

    OutputTemplate(TMPL_SubTerm_);
    m_out.Reset();
  }
  m_ctl.m_dLastX = 0.0;
  m_ctl.m_dLastY = 0.0;
}

void CTavrinMgr::OutputGeomData(int prog, CTrans* t) {
  if (t == nullptr) return;
  // The programs written in place inside this one, innermost last: a
  // placement written in place adds its sub-program here rather than in a
  // nested call, so that no depth of nesting can exhaust the stack.
  struct Frame {
    int prog;
    int next;
    CTrans trans;
  };
  std::vector<Frame> inner;
  // Deeper than there are programs only round a loop, which the placements'
  // check refuses before; no generation relies on this bound.
  const size_t maxDepth = static_cast<size_t>(m_geom.GetGeomDataCount());
  int next = 0;  // of prog
  for (;;) {
    // The elements of the innermost program up to one written in place; the
    // count is read again after each element.
    const int p = inner.empty() ? prog : inner.back().prog;
    CTrans* const pt = inner.empty() ? t : &inner.back().trans;
    int& j = inner.empty() ? next : inner.back().next;
    while (j < m_geom.GetDataCount(p) && m_inlineRequest.prog < 0) {
      OutputItem(m_geom.GetData(p, j), m_geom.GetData(p, j + 1), pt);
      ++j;
    }
    if (m_inlineRequest.prog >= 0) {
      // j and pt are not used again before the next round: the list may move.
      const int sub = m_inlineRequest.prog;
      m_inlineRequest.prog = -1;
      if (inner.size() < maxDepth) {
        inner.push_back({sub, 0, m_inlineRequest.trans});
        continue;
      }
      FinishItem(false);
      continue;
    }
    if (inner.empty()) return;
    inner.pop_back();
    // The include that asked for it ends as every element that is no cut.
    FinishItem(false);
  }
}

void CTavrinMgr::OutputItem(CNCData* cur, CNCData* next, CTrans* t) {
  if (cur == nullptr || t == nullptr) return;
  CToolMemo& tool = ToolMemo(cur->GetType(), TRUE);
  const CString& prefix = tool.prefix;
  m_ctl.SetCurItems(&m_opts, cur, next, *t);

  const bool bCut = cur->IsLine() || cur->IsArc();
  if (bCut && static_cast<unsigned>(cur->GetType()) > static_cast<unsigned>(m_nNumOfTools) && !m_bDefaultTool) return;
  // A number that overflowed when scaled (or was never finite) cannot be
  // written: the element is left out, as one that is not cut. Looked for
  // when a rounding gave one since the last element (this element's copy,
  // or the next one's, made with it: that is looked at next).
  const unsigned long long roundings = NonFiniteRoundings();
  if (roundings != m_nRoundingsSeen || m_bLookAtNext) [[unlikely]] {
    m_bLookAtNext = roundings != m_nRoundingsSeen;
    m_nRoundingsSeen = roundings;
    if (!IsFiniteElement(m_ctl.m_curItem.Get())) {
      ReportNotFinite();
      return;
    }
  }

  COwnedArray<CNCData> facets;
  BOOL bSmallArc = FALSE;
  if (cur->IsArc()) {
    const BOOL bInches = m_ctl.m_bInches;
    // The key names are crossed over; stored tunings rely on it.
    const double maxOrd = bInches ? MemoReal(m_blockMemos.rMaxOrd[1], KEY_rMaxOrdMM, 1e8)
                                  : MemoReal(m_blockMemos.rMaxOrd[0], KEY_rMaxOrdIN, 1e8);
    // A word is too large for the machine whatever its sign. Its value lies
    // within a unit of its last place of the number it is written from
    // (whole-number words truncate): a number clearly below the limit makes
    // a word below it, without the word being written and read back.
    auto clearlyBelow = [](double v, double limit) { return std::fabs(v) + 1.0 < limit; };
    bool bTooLarge;
    if (m_opts.IsArcByRad()) {
      const double limit = m_opts.GetLinearFactor(bInches) * maxOrd;
      bTooLarge =
          !clearlyBelow(m_ctl.m_curItem->GetRadius(), limit) && std::fabs(WordValue(FormatRadiusValue(TRUE))) >= limit;
    } else {
      double i = 0.0, j = 0.0;
      CalcArcCenOffsets(m_ctl.m_bAbsMode, &i, &j);
      const double limit1 = m_opts.GetAx1Factor(bInches) * maxOrd;
      const double limit2 = m_opts.GetAx2Factor(bInches) * maxOrd;
      bTooLarge =
          !(clearlyBelow(i, limit1) && clearlyBelow(j, limit2)) &&
          (std::fabs(WordValue(FormatAx1Value(i))) >= limit1 || std::fabs(WordValue(FormatAx2Value(j))) >= limit2);
    }
    if (bTooLarge) {
      FacetArcByTol(cur, GetReal(KEY_rFacetTolMM, 0.01), &facets);
    } else if ((tool.smFacetUse < 0 ? (tool.smFacetUse = GetBool(prefix + KEY_SmFacet_bUse, FALSE) ? 1 : 0)
                                    : tool.smFacetUse) != 0 &&
               std::fabs(cur->GetRadius()) <= GetReal(prefix + KEY_SmFacet_rMaxRadiusMM, 0.0)) {
      double liftDeg = 0.0;
      if (m_opts.GetReal(prefix + KEY_SmFacet_rLiftAngleDEG, liftDeg)) {
        FacetSmallArc(cur, liftDeg, &facets);
        bSmallArc = TRUE;
      }
    }
  }

  if (!facets.empty()) {
    for (size_t i = 0; i < facets.size(); ++i) {
      CNCData* following = i + 1 < facets.size() ? facets[i + 1].get() : next;
      OutputLine(facets[i].get(), following, *t, bSmallArc);
      m_ctl.m_dToolDir.SetToEndOf(m_ctl.m_curItem.Get());
      m_ctl.m_bToolDirSet = TRUE;
    }
    facets.clear();
  } else {
    if (cur->IsLine()) {
      // OutputLine(cur, next, *t, FALSE), but the items are set from these
      // very arguments above: setting them again would only compare them.
      if (LineHasTool(*cur)) OutputCurLine(FALSE);
    } else if (cur->IsArc()) {
      OutputArcOfItems(cur, next, *t, TRUE);  // likewise
    } else if (cur->IsText()) {
      OutputText(cur, next, *t);
    } else if (cur->IsInclude()) {
      OutputInclude(cur, next, *t);
      // Written in place: its end comes after its sub-program.
      if (m_inlineRequest.prog >= 0) return;
    }
  }
  FinishItem(bCut);
}

void CTavrinMgr::ReportNotFinite() { ReportError(LoadResString(IDS_COORD_NOT_FINITE)); }

void CTavrinMgr::FinishItem(bool bCut) {
  if (bCut) {
    m_ctl.m_dToolDir.SetToEndOf(m_ctl.m_curItem.Get());
    m_ctl.m_bToolDirSet = TRUE;
  } else {
    m_ctl.m_dToolDir = 0.0;
    m_ctl.m_bToolDirSet = FALSE;
    m_out.ResetLastToolAngle();
  }

  if (m_nMaxBytes >= 0 && m_buffers.GetNumOfBuffers() < kMaxSegments &&
      static_cast<long long>(m_buffers.GetCurBytes()) + m_nTrailerReserve > static_cast<long long>(m_nMaxBytes))
    BreakSegment(FALSE);
}

void CTavrinMgr::BreakSegment(BOOL bFinalOnly) {
  m_ctl.m_bFlyMode = FALSE;
  FlyPostCheck();
  ToolOff(FALSE, FALSE);
  OutputTemplate(TMPL_MainTerm_);
  OutputTemplate(TMPL_FileEnd_);
  if (bFinalOnly) return;
  m_out.Reset();
  m_buffers.AddNewBuffer();
  m_ctl.m_bBlockNumOn = FALSE;
  m_ctl.m_nBlockNum = GetInt(KEY_nNWordInitVal, 0);
  m_ctl.m_nBlockInc = GetInt(KEY_nNWordBigInc, 10);
  OutputTemplate(TMPL_FileStart_);
  OutputTemplate(TMPL_MainInit_);
}

int CTavrinMgr::MeasureSegmentTrailer() {
  if (m_ctl.m_nTile == 0) return 0;
  // The measurement writes templates; a text left pending by the previous
  // generation belongs to the real output and is kept for it.
  const CString pending = m_strPendingBlock;
  m_out.m_nFlyCode = 1;
  m_out.m_nToolOn = 1;
  m_buffers.AddNewBuffer();
  BreakSegment(TRUE);
  const int bytes = m_buffers.GetCurBytes();
  m_buffers.RemoveAll();
  m_strPendingBlock = pending;
  constexpr int kMax = std::numeric_limits<int>::max();
  return bytes > kMax - 200 ? kMax : bytes + 200;
}
