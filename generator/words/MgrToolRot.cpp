// Tool rotation: the lift decision before a cut, the knife angle words
// "@AtAngle" / "@FinAngle" and "@SetToolDir".
#include <cmath>

#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "platform/Numbers.h"
#include "tuning/Helpers.h"
#include "tuning/Vocabulary.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Radians in one degree: dividing by it turns radians into degrees, multiplying does the reverse.
// Directions are held in radians here, while limits, offsets and output values are in degrees.
constexpr double kDegree = kPi / 180.0;

CString PhysicalPrefix(const CTavrinOpts& opts, int tool) {
  CString prefix;
  opts.GetToolPrefix(prefix, tool, TRUE);
  return prefix;
}

}  // namespace

// Signed turn in radians from b to a, taken the short way round. With b180Sym a turn beyond a
// quarter is replaced by the one to the opposite direction: from 0 to 170 degrees gives -10, not
// 170.
double AngleDiff(double a, double b, BOOL b180Sym) {
  const double d = a - b;
  const double r = NormalizeAngleHalfPeriod(d, FALSE);
  if (std::fabs(r) <= kPi / 2.0 || !b180Sym) return r;
  // A knife that cuts both ways turns to the nearer of its two directions.
  return NormalizeAngleHalfPeriod(d - kPi, FALSE);
}

// The tests run in order: a forced lift wins over everything, a tool that is not tangential needs
// none, and an unknown knife direction lifts to be on the safe side.
BOOL CTavrinMgr::IsLiftNeeded(BOOL bForce) {
  if (bForce) return TRUE;
  CToolMemo& tool = ToolMemo(m_out.m_nCurTool, TRUE);
  const CString& prefix = tool.prefix;
  if (prefix.IsEmpty() || !IsTangentialTool(tool)) return FALSE;
  if (!m_ctl.m_bToolDirSet) return TRUE;
  const double turn =
      std::fabs(AngleDiff(m_ctl.m_curItem->GetStartAngle(FALSE), m_ctl.m_dToolDir, m_opts.IsTangential180Sym(prefix))) /
      kDegree;
  // The limit itself does not lift, only a larger turn. Without a setting the limit is 0, so the
  // smallest turn lifts.
  return turn > GetReal(prefix + KEY_rLiftAngDEG, 0.0) ? TRUE : FALSE;
}

void CTavrinMgr::FormatToolRotValue(CString& out, double newRad, double oldRad, CString toolPrefix, BOOL bAbs) {
  out.Empty();
  // An empty result means "no angle for this tool"; BuildToolRotWord then writes no word.
  if (!m_opts.IsTangential(toolPrefix)) return;
  const double diff = AngleDiff(newRad, oldRad, m_opts.IsTangential180Sym(toolPrefix)) / kDegree;
  const double factor = GetReal(KEY_ToolRot_rFactor, 1.0);
  const int nDec = GetInt(KEY_ToolRot_nNDec, 3);
  const BOOL bPosIsCW = GetBool(KEY_ToolRot_bPosIsCW, FALSE);

  if (!bAbs && !GetBool(KEY_ToolRot_bAlwaysAbs, FALSE)) {
    double v = ScaleAndRound(diff, factor, nDec);
    if (bPosIsCW) v = -v;
    out = FormatNumberEx(v, nDec, m_bTrimZeros, m_bTrimDPoint);
    return;
  }

  // Absolute: where the knife ends up, measured from the machine's zero.
  double a = oldRad / kDegree + diff - GetReal(KEY_ToolRot_rDEG_Offset, 0.0);
  if (bPosIsCW) a = -a;
  a = NormalizeAngle0ToPeriod(a, TRUE);
  const double v = ScaleAndRound(a, factor, nDec);
  if (GetBool(KEY_ToolRot_bUseSign, TRUE)) {
    // The sign tells the direction of the turn.
    const double rd = RoundToDecimals(diff, nDec);
    if ((!bPosIsCW && rd < 0.0) || (bPosIsCW && rd > 0.0)) out += '-';
  }
  out += FormatNumberEx(v, nDec, m_bTrimZeros, m_bTrimDPoint);
}

void CTavrinMgr::BuildToolRotWord(CString& out, BOOL bStart, BOOL bAbs, BOOL bWord, BOOL bModal) {
  out.Empty();
  const CNCData& cur = m_ctl.m_curItem.Get();
  // A negative last angle means none has been recorded; the control's tool direction then stands
  // in for it.
  const double prev = m_out.m_dLastToolAngle >= 0.0 ? m_out.m_dLastToolAngle : m_ctl.GetToolDir(FALSE);
  double from = 0.0, to = 0.0;
  // At the start the knife turns from where it was to the direction of the element; otherwise the
  // turn is the one made along the element, from its start to its end direction.
  if (bStart) {
    from = prev;
    to = cur.GetStartAngle(FALSE);
  } else {
    from = cur.GetStartAngle(FALSE);
    to = cur.GetEndAngle(FALSE);
  }
  const CString prefix = PhysicalPrefix(m_opts, cur.GetType());
  CString value;
  FormatToolRotValue(value, to, from, prefix, bAbs);
  if (value.IsEmpty()) return;

  // Modal output drops a word that would change nothing. Each return in this block leaves out
  // empty.
  if (bModal) {
    const BOOL bAlwaysAbs = GetBool(KEY_ToolRot_bAlwaysAbs, FALSE);
    const BOOL bSym = m_opts.IsTangential180Sym(prefix);
    const double r = ScaleAndRound(AngleDiff(to, from, bSym) / kDegree, GetReal(KEY_ToolRot_rFactor, 1.0),
                                   GetInt(KEY_ToolRot_nNDec, 3));
    if (r > 0.0 && m_out.m_dLastToolAngle >= 0.0 && !bAbs) {
      // kept: a turn from a known angle
    } else if (bAbs || bAlwaysAbs) {
      // For a symmetric knife a half turn is no turn: from 0 to 180 degrees AngleDiff gives 0.
      if (bSym && r == 0.0) return;
      // The sign tells only the direction of the turn, so it is left out of the comparison where
      // it is written: "-90" and "90" are the same position.
      const BOOL bIgnoreSign = (bAlwaysAbs && GetBool(KEY_ToolRot_bUseSign, TRUE)) ? TRUE : FALSE;
      if (!m_out.IsNewToolRot(value, bIgnoreSign)) return;
    } else if (qmr::Atof(value) == 0.0) {
      return;
    }
  }

  if (bWord) out = GetExpandedText(KEY_ToolRot_sAddr);
  out += value;
  out += GetWordSeparator();
  // Kept without address and separator, the same bare form that IsNewToolRot is given.
  m_out.m_strLastToolRot = value;
}

CString CTavrinMgr::BuildAtFinAngle(const CAtDirKeywords& kw, BOOL bStart) {
  const BOOL bWord = kw.UseWord(TRUE);
  // The radial angle depends on the arc alone: this branch neither compares with earlier output
  // nor records anything, and gives no text for a line.
  if (kw.HasKeyword(IDS_KW_RADIAL)) {
    CString value;
    FormatRadialToolAngle(value, &m_ctl.m_curItem.Get(), bStart, GetInt(KEY_ToolRot_nNDec, 3),
                          GetReal(KEY_ToolRot_rFactor, 1.0), GetBool(KEY_ToolRot_bPosIsCW, FALSE),
                          GetReal(KEY_ToolRot_rDEG_Offset, 0.0), m_bTrimZeros, m_bTrimDPoint);
    if (value.IsEmpty()) return CString();
    CString out;
    if (bWord) out = GetExpandedText(KEY_ToolRot_sAddr);
    out += value;
    out += GetWordSeparator();
    return out;
  }

  const BOOL bAbs = kw.IsAbs(m_ctl.m_bAbsMode);
  const BOOL bModal = kw.IsModal(GetBool(KEY_ToolRot_bModal, TRUE));
  CString word;
  BuildToolRotWord(word, bStart, bAbs, bWord, bModal);
  // Only a relative word that was really built records the angle reached. A turn dropped as zero
  // is not recorded, so small turns add up until they are large enough to write.
  if (!bAbs && !word.IsEmpty()) {
    const CNCData& cur = m_ctl.m_curItem.Get();
    m_out.SetLastToolAngle(bStart ? cur.GetStartAngle(FALSE) : cur.GetEndAngle(FALSE));
  }
  // Tested last, so a silent keyword still updates the remembered values and only the text is
  // withheld.
  if (kw.HasKeyword(IDS_KW_SILENT)) return CString();
  return word;
}

CString CTavrinMgr::HandleSetToolDir(const CAtDirKeywords& kw) {
  double v = kw.GetSetTo(0.0) + GetReal(KEY_ToolRot_rDEG_Offset, 0.0);
  if (GetBool(KEY_ToolRot_bPosIsCW, FALSE)) v = -v;
  m_ctl.m_dToolDir = v * kDegree;
  // From now on IsLiftNeeded compares turns with this direction instead of lifting each time.
  m_ctl.m_bToolDirSet = TRUE;
  return CString();
}

void FormatRadialToolAngle(CString& out, CNCData* item, BOOL bAtStart, int nNDec, double rFactor, BOOL bPosIsCW,
                           double rDEG_Offset, BOOL bTrimZeros, BOOL bTrimDPoint) {
  out.Empty();
  if (item == nullptr || !item->IsArc()) return;
  // Direction of travel turned a quarter toward the outside: the radial
  // direction from the centre to the point.
  double a = bAtStart ? item->GetStartAngle(TRUE) : item->GetEndAngle(TRUE);
  // At the rightmost point of a circle a clockwise arc travels at -90 degrees and a
  // counterclockwise one at 90; both give 0, the direction away from the centre.
  a += item->IsClockwise() ? 90.0 : -90.0;
  a -= rDEG_Offset;
  if (bPosIsCW) a = -a;
  a = NormalizeAngle0ToPeriod(a, TRUE);
  out = FormatNumberEx(ScaleAndRound(a, rFactor, nNDec), nNDec, bTrimZeros, bTrimDPoint);
}
