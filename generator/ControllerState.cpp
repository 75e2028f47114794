#include "generator/ControllerState.h"

#include <memory>

#include "platform/Numbers.h"
#include "tuning/Helpers.h"
#include "tuning/TavrinOpts.h"

namespace {

// Transforms elem with t, shifted by the software offset of the element's
// tool when it is a line or an arc. Returns the transform used.
CTrans TransformWithToolOffset(CTavrinOpts* opts, CNCData& elem, const CTrans& t) {
  CTrans used;
  used.CopyFrom(t);
  if (opts != nullptr && (elem.IsLine() || elem.IsArc())) {
    CString prefix;
    opts->GetToolPrefix(prefix, elem.GetType(), TRUE);
    double ax1 = 0.0, ax2 = 0.0;
    opts->GetToolOffset(prefix, ax1, ax2);
    used.m_dOffX -= ax1;
    used.m_dOffY -= ax2;
  }
  elem.Transform(used);
  return used;
}

}  // namespace

CNCControllerState::CNCControllerState() = default;

void CNCControllerState::SetCurItems(CTavrinOpts* opts, const CNCData* cur, const CNCData* next, const CTrans& t) {
  // Clone both first: either argument may be one of the held copies.
  std::unique_ptr<CNCData> curCopy = cur ? cur->Clone() : nullptr;
  std::unique_ptr<CNCData> nextCopy = next ? next->Clone() : nullptr;
  m_curItem.SetOwned(std::move(curCopy));
  m_nextItem.SetOwned(std::move(nextCopy));
  m_trans.CopyFrom(t);
  if (!m_nextItem.IsEmpty()) TransformWithToolOffset(opts, m_nextItem.Get(), t);
  if (!m_curItem.IsEmpty()) m_trans = TransformWithToolOffset(opts, m_curItem.Get(), t);
}

void CNCControllerState::AdvanceBlockNum(UINT inc) {
  // The increment is taken as unsigned; the sum is formed without wrapping and
  // every conversion back to int saturates.
  const double step = static_cast<double>(inc);
  int r = qmr::SaturateToInt(RoundToMultiple(static_cast<double>(m_nBlockNum), step));
  if (r > m_nBlockNum) {
    m_nBlockNum = r;
    return;
  }
  double sum = static_cast<double>(static_cast<long long>(m_nBlockNum) + static_cast<long long>(inc));
  m_nBlockNum = qmr::SaturateToInt(RoundToMultiple(sum, step));
}

void CNCControllerState::SetFinalPosition(double x, double y) {
  m_bFinalPos = TRUE;
  m_dFinalX = x;
  m_dFinalY = y;
}

double CNCControllerState::GetToolDir(BOOL bDegrees) const {
  if (!m_bToolDirSet) return 0.0;
  return bDegrees ? m_dToolDir / 0.017453292519943295 : m_dToolDir;
}

void CNCOutputState::Reset() {
  ResetLastToolAngle();
  m_nToolOn = -1;
  m_nCurTool = -1;
  ClearModalWords();
}

void CNCOutputState::ClearModalWords() {
  m_strLastAx1.Empty();
  m_strLastAx2.Empty();
  m_strLastCenAx1.Empty();
  m_strLastCenAx2.Empty();
  m_strLastRadius.Empty();
  m_strLastAbsInc.Empty();
  m_strLastUnits.Empty();
  m_strLastInterp.Empty();
  m_strLastToolRot.Empty();
  m_strLastSpeed1.Empty();
  m_strLastSpeed2.Empty();
  m_strLastTextRot.Empty();
  m_strLastTextHgt.Empty();
  m_strLastSubtended.Empty();
}

void CNCOutputState::SetLastToolAngle(double rad) { m_dLastToolAngle = NormalizeAngle0ToPeriod(rad, FALSE); }

BOOL CNCOutputState::IsNewToolRot(CString w, BOOL bIgnoreSign) const {
  if (!m_strLastToolRot.IsEmpty() && m_strLastToolRot == w) return FALSE;
  if (bIgnoreSign) {
    CString last = m_strLastToolRot;
    last.TrimLeft('-');
    w.TrimLeft('-');
    if (last == w) return FALSE;
  }
  return TRUE;
}
