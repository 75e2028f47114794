#include "generator/state/ControllerState.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <iterator>
#include <memory>

#include "generator/geometry/ArcTransform.h"
#include "platform/Numbers.h"
#include "tuning/Helpers.h"
#include "tuning/TavrinOpts.h"

namespace {

bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

bool SameTrans(const CTrans& a, const CTrans& b) {
  return Same(a.m_dOffX, b.m_dOffX) && Same(a.m_dOffY, b.m_dOffY) && Same(a.m_dScale, b.m_dScale) &&
         Same(a.m_dScaleX, b.m_dScaleX) && Same(a.m_dScaleY, b.m_dScaleY) && Same(a.m_dAngle, b.m_dAngle) &&
         a.m_bMirrorX == b.m_bMirrorX && a.m_bMirrorY == b.m_bMirrorY && a.m_nDecX == b.m_nDecX &&
         a.m_nDecY == b.m_nDecY && a.m_bRotateFirst == b.m_bRotateFirst && a.m_bLengthUsesX == b.m_bLengthUsesX;
}

// Where a spare copy of e's class is kept; -1 for the classes not kept.
int SpareKind(const CNCData& e) {
  switch (e.GetKind()) {
    case CNCData::Kind::Line:
      return 0;
    case CNCData::Kind::Arc:
      return 1;
    case CNCData::Kind::Include:
      return 2;
    default:
      return -1;
  }
}

// Both null, or both elements that transform alike.
bool SameSource(const CNCData* asked, const CNCData* made) {
  if (asked == nullptr || made == nullptr) return asked == made;
  return asked->IsSameElement(*made) != FALSE;
}

}  // namespace

void CToolDirection::SetTo(const CNCData& e, bool atStart) {
  switch (e.GetKind()) {
    case CNCData::Kind::Line: {
      const auto& l = static_cast<const CNCLineData&>(e);
      m_at[0] = l.m_dStartX;
      m_at[1] = l.m_dStartY;
      m_at[2] = l.m_dEndX;
      m_at[3] = l.m_dEndY;
      m_pending = Pending::Line;
      return;
    }
    case CNCData::Kind::Arc: {
      const auto& a = static_cast<const CNCArcData&>(e);
      m_at[0] = atStart ? a.m_dStartX : a.m_dEndX;
      m_at[1] = atStart ? a.m_dStartY : a.m_dEndY;
      m_at[2] = a.m_dCenX;
      m_at[3] = a.m_dCenY;
      m_pending = a.IsClockwise() ? Pending::ArcClockwise : Pending::ArcCounterClockwise;
      return;
    }
    default:
      *this = atStart ? e.GetStartAngle(FALSE) : e.GetEndAngle(FALSE);
      return;
  }
}

double CToolDirection::Resolve() const {
  if (m_pending == Pending::Line)
    m_rad = CNCLineData::Direction(m_at[0], m_at[1], m_at[2], m_at[3]);
  else
    m_rad = ArcTravelAngle({m_at[0], m_at[1]}, {m_at[2], m_at[3]}, m_pending == Pending::ArcClockwise);
  m_pending = Pending::None;
  return m_rad;
}

CNCControllerState::CNCControllerState() = default;

CNCControllerState::COffsets CNCControllerState::TransformWithToolOffset(CTavrinOpts* opts, CNCData& elem,
                                                                         const CTrans& t) {
  CTrans used(t);
  const CNCData::Kind kind = elem.GetKind();
  if (opts != nullptr && (kind == CNCData::Kind::Line || kind == CNCData::Kind::Arc)) {
    const int tool = elem.GetType();
    CToolOffset& memo = m_toolOffset;
    if (!memo.known || memo.opts != opts || memo.version != opts->GetVersion() || memo.tool != tool) {
      CString scratch;
      const CString& prefix = opts->ToolPrefixRef(tool, TRUE, scratch);
      memo.ax1 = 0.0;
      memo.ax2 = 0.0;
      opts->GetToolOffset(prefix, memo.ax1, memo.ax2);
      memo.opts = opts;
      memo.version = opts->GetVersion();
      memo.tool = tool;
      memo.known = true;
    }
    used.m_dOffX -= memo.ax1;
    used.m_dOffY -= memo.ax2;
  }
  elem.Transform(used);
  return {used.m_dOffX, used.m_dOffY};
}

void CNCControllerState::SetTransUsed(const CTrans& t, const COffsets* used) {
  m_trans.CopyFrom(t);
  if (used != nullptr) {
    m_trans.m_dOffX = used->x;
    m_trans.m_dOffY = used->y;
  }
}

// Inline: called for every element, twice.
[[gnu::always_inline]] inline std::unique_ptr<CNCData> CNCControllerState::CloneOf(const CNCData& from) {
  const int kind = SpareKind(from);
  if (kind >= 0) {
    CSpares& spares = m_spares[kind];
    if (spares.count > 0 && from.CloneInto(*spares.items[spares.count - 1]))
      return std::move(spares.items[--spares.count]);
  }
  return from.Clone();
}

[[gnu::always_inline]] inline std::unique_ptr<CNCData> CNCControllerState::CopyOf(const CNCData& from,
                                                                                  std::unique_ptr<CNCData>& into) {
  if (into && into->GetKind() == from.GetKind() && from.CloneInto(*into)) return std::move(into);
  return CloneOf(from);
}

[[gnu::always_inline]] inline void CNCControllerState::Keep(std::unique_ptr<CNCData>& p) {
  const int kind = SpareKind(*p);
  if (kind >= 0) {
    CSpares& spares = m_spares[kind];
    if (spares.count < static_cast<int>(std::size(spares.items))) {
      spares.items[spares.count++] = std::move(p);
      return;
    }
  }
  p.reset();
}

bool CNCControllerState::AsideFits(const CTavrinOpts* opts, const CTrans& t) const {
  return m_aside.copy && m_aside.opts == opts && (opts == nullptr || opts->GetVersion() == m_aside.optsVersion) &&
         SameTrans(t, m_aside.trans);
}

bool CNCControllerState::MadeStillHeld(const CTavrinOpts* opts, const CTrans& t) const {
  return m_made.valid && m_made.opts == opts && (opts == nullptr || opts->GetVersion() == m_made.optsVersion) &&
         m_curItem.m_pData.get() == m_made.heldCur && m_nextItem.m_pData.get() == m_made.heldNext &&
         m_curItem.GetChanges() == m_made.curChanges && m_nextItem.GetChanges() == m_made.nextChanges &&
         SameTrans(t, m_made.trans);
}

void CNCControllerState::SetCurItems(CTavrinOpts* opts, const CNCData* cur, const CNCData* next, const CTrans& t) {
  const bool held = MadeStillHeld(opts, t);
  if (held && SameSource(cur, m_made.cur.get()) && SameSource(next, m_made.next.get())) {
    SetTransUsed(t, cur ? &m_made.curUsed : nullptr);
    return;
  }

  // The element that was next is the current one now: its copy is made, and
  // what it was made from is known.
  const bool nextIsCur = held && cur != nullptr && SameSource(cur, m_made.next.get());
  // Or it is the element whose copy was set aside when others came in between.
  const bool asideIsCur = !nextIsCur && cur != nullptr && AsideFits(opts, t) && SameSource(cur, m_aside.source.get());
  // Until the new copies are in place nothing made before is taken again.
  m_made.valid = false;

  // The sources first. The arguments never point into the source clones, so
  // the old ones make the new; they may be the held copies or the copy set
  // aside, which are retired only once both sources are made.
  std::unique_ptr<CNCData> oldCur = std::move(m_made.cur);
  std::unique_ptr<CNCData> oldNext = std::move(m_made.next);
  std::unique_ptr<CNCData> curCopy;
  if (nextIsCur) {
    m_made.cur = std::move(oldNext);
    curCopy = std::move(m_nextItem.m_pData);
    m_made.curUsed = m_made.nextUsed;
  } else if (asideIsCur) {
    m_made.cur = std::move(m_aside.source);
    curCopy = std::move(m_aside.copy);
    m_made.curUsed = m_aside.used;
  } else {
    m_made.cur = cur ? CloneOf(*cur) : nullptr;
  }
  // The old current source becomes the new next one when of its class: the
  // usual case, without a round through the spares.
  m_made.next = next ? CopyOf(*next, oldCur) : nullptr;
  Retire(oldCur);

  // The copy of the element that was next and is not taken now is set aside:
  // a placement writes its call points in between, after which that element
  // comes as the current one.
  if (held && oldNext && m_nextItem.m_pData) {
    Retire(m_aside.source);
    Retire(m_aside.copy);
    m_aside.source = std::move(oldNext);
    m_aside.copy = std::move(m_nextItem.m_pData);
    m_aside.trans.CopyFrom(t);  // held: t is the transform the copy was made with
    m_aside.used = m_made.nextUsed;
    m_aside.opts = opts;
    m_aside.optsVersion = m_made.optsVersion;
  }
  Retire(oldNext);
  // And the old current copy the new next copy.
  std::unique_ptr<CNCData> oldCurCopy = std::move(m_curItem.m_pData);
  Retire(m_nextItem.m_pData);
  if (!curCopy && m_made.cur) {
    curCopy = CloneOf(*m_made.cur);
    m_made.curUsed = TransformWithToolOffset(opts, *curCopy, t);
  }
  std::unique_ptr<CNCData> nextCopy;
  if (m_made.next) {
    nextCopy = CopyOf(*m_made.next, oldCurCopy);
    m_made.nextUsed = TransformWithToolOffset(opts, *nextCopy, t);
  }
  Retire(oldCurCopy);

  m_curItem.SetOwned(std::move(curCopy));
  m_nextItem.SetOwned(std::move(nextCopy));
  SetTransUsed(t, cur ? &m_made.curUsed : nullptr);

  if (!held) m_made.trans.CopyFrom(t);  // held: the same already
  m_made.opts = opts;
  m_made.optsVersion = opts ? opts->GetVersion() : 0;
  m_made.heldCur = m_curItem.m_pData.get();
  m_made.heldNext = m_nextItem.m_pData.get();
  m_made.curChanges = m_curItem.GetChanges();
  m_made.nextChanges = m_nextItem.GetChanges();
  m_made.valid = true;
}

void CNCControllerState::AdvanceBlockNum(UINT inc) {
  // A number on its increment's grid goes up by the increment: what the
  // rounding below gives, without it.
  if (inc > 0 && inc <= static_cast<UINT>(INT_MAX)) {
    const int step = static_cast<int>(inc);
    if (m_nBlockNum % step == 0 && m_nBlockNum <= INT_MAX - step) {
      m_nBlockNum += step;
      return;
    }
  }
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
