// Fly mode: the machine runs from one cut into the next without stopping
// where the junction is smooth enough for the tool.
#include <cmath>
#include <string>

#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "tuning/Vocabulary.h"

namespace {

constexpr UINT IDS_FLY_RATIO = 21293;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

bool IsCut(const CNCData& e) { return e.IsLine() || e.IsArc(); }

}  // namespace

BOOL CTavrinMgr::CheckArcRatio(double maxDevDeg, double threshold, double sweepDeg, double radius) {
  const double maxratio = maxDevDeg / threshold;
  const double ratio = sweepDeg / radius;
  // A zero threshold or radius gives a ratio that is no number to write.
  auto number = [](double v) { return std::isfinite(v) ? qmr::FormatC("%f", v) : std::string("not finite"); };
  CString text = LoadResString(IDS_FLY_RATIO);
  text.Replace("%f", "%s");
  CString msg;
  msg.Format(text.c_str(), number(maxratio).c_str(), number(ratio).c_str());
  ReportError(msg);
  // Written so that a ratio that is not a number passes.
  return (std::fabs(maxratio) < std::fabs(ratio)) ? FALSE : TRUE;
}

BOOL CTavrinMgr::CanFlyBetween(CNCData* cur, CNCData* next, double maxDevDeg) {
  if (cur == nullptr || next == nullptr) return FALSE;
  if (!IsCut(*cur) || !IsCut(*next) || cur->GetType() != next->GetType()) return FALSE;
  if (!IsBelowMinMove(cur->GetEndX(), cur->GetEndY(), cur->GetEndAngle(TRUE), next->GetStartX(), next->GetStartY(),
                      next->GetStartAngle(TRUE)))
    return FALSE;

  double threshold = GetReal(KEY_Fly_rMM_Threshold, 1.0);
  // FlyPreCheck passes items already transformed for output, so the threshold has to be on their
  // scale before it is set against their radii.
  m_ctl.m_trans.ScaleLength(threshold, FALSE);
  if (next->IsArc() &&
      !CheckArcRatio(maxDevDeg, threshold, next->GetSubtendedAngle(TRUE), std::fabs(next->GetRadius())))
    return FALSE;
  if (cur->IsArc() && !CheckArcRatio(maxDevDeg, threshold, cur->GetSubtendedAngle(TRUE), std::fabs(cur->GetRadius())))
    return FALSE;

  CString prefix;
  m_opts.GetToolPrefix(prefix, cur->GetType(), TRUE);
  const double d =
      std::fabs(AngleDiff(next->GetStartAngle(FALSE), cur->GetEndAngle(FALSE), m_opts.IsTangential180Sym(prefix))) /
      kDegree;
  // Strictly below: a maximum of 0 refuses even a perfectly straight junction.
  return d < maxDevDeg ? TRUE : FALSE;
}

void CTavrinMgr::FlyPreCheck() {
  if (!MemoBool(m_blockMemos.bFlySupport, KEY_Fly_bSupport, FALSE)) return;
  CNCData* cur = &m_ctl.m_curItem.Get();
  CNCData* next = &m_ctl.m_nextItem.Get();
  const CString& prefix = ToolPrefixOf(cur->GetType(), TRUE);
  if (prefix.IsEmpty()) return;

  // The junction ahead decides: mode off can only turn on here, mode on can only turn off.
  if (!m_ctl.m_bFlyMode) {
    if (m_opts.IsFlyUsed(prefix) && CanFlyBetween(cur, next, m_opts.GetFlyMaxAngDeviation(prefix))) {
      m_ctl.m_bFlyMode = TRUE;
      OutputTemplate(TMPL_Fly_PreCheck_);
      m_out.m_nFlyCode = 1;
    }
    return;
  }
  // The decision is made for the junction after this cut.
  if (!CanFlyBetween(cur, next, m_opts.GetFlyMaxAngDeviation(prefix))) {
    m_ctl.m_bFlyMode = FALSE;
    // Clearing the code here leaves FlyPostCheck nothing to write. Without this branch the code
    // stays 1 and FlyPostCheck writes the ending instead.
    if (GetBool(KEY_Fly_bForFollowing, TRUE)) {
      OutputTemplate(TMPL_Fly_PreCheck_);
      m_out.m_nFlyCode = 0;
    }
  }
}

void CTavrinMgr::FlyPostCheck() {
  // A code of -1, set when generation starts, or 0 means no fly mode is left to end. BreakSegment
  // clears the mode first so that a pending 1 is written out before the segment closes.
  if (!m_ctl.m_bFlyMode && m_out.m_nFlyCode > 0) {
    OutputTemplate(TMPL_Fly_PostCheck_);
    m_out.m_nFlyCode = 0;
  }
}
