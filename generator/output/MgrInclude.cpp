// Include placement: a placed sub-program is written as a call of the
// sub-program, or, without sub-programs or while a tile is written, as a copy
// of its elements under the placement, composed with the placement of the
// program it is in.
#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "tuning/Helpers.h"
#include "tuning/Vocabulary.h"

namespace {

// The turn and mirrors of a placement.
struct CTurn {
  double angle;
  BOOL mirrorX, mirrorY;
};

// Maps a point of the sub-program's own frame to its placed position relative
// to the insertion point: the include's rotation, then its mirrors.
void PlacePoint(const CNCData& include, double& x, double& y) {
  CTrans t;
  t.m_dAngle = include.GetAngle();
  t.m_bMirrorX = include.GetMirrorX();
  t.m_bMirrorY = include.GetMirrorY();
  t.Transform(x, y, FALSE);
}

// A stand-in for the include at another insertion point, so that the words of
// a call template see the include's name and the placement it is called with.
CNCIncludeData IncludeAt(const CNCData& include, double x, double y, const CTurn& turn, BOOL bNested) {
  CNCIncludeData at(include.GetName(), x, y, 0.0, 0.0, turn.angle, turn.mirrorX, turn.mirrorY);
  at.m_bNested = bNested;
  return at;
}

}  // namespace

void CTavrinMgr::OutputInclude(CNCData* include, CNCData* next, const CTrans& trans) {
  if (!include) return;
  m_ctl.SetCurItems(&m_opts, include, next, trans);

  int prog = m_geom.FindGeomData(include->GetName());
  if (!m_geom.IsPlaceable(prog)) return;

  BOOL bUseSubs = GetBool(KEY_bUseSubs, TRUE);
  double ox = 0.0, oy = 0.0;
  BOOL bFound = (bUseSubs && GetBool(KEY_bStartSubsAtCen, FALSE)) ? m_geom.GetGeomDataCen(prog, &ox, &oy)
                                                                  : m_geom.GetFirstStartPt(prog, &ox, &oy);
  if (!bFound) ox = oy = 0.0;
  PlacePoint(*include, ox, oy);

  CTurn turn{include->GetAngle(), include->GetMirrorX(), include->GetMirrorY()};
  if (!bUseSubs || m_ctl.m_nTile != 0) {
    // In place: the sub-program's elements under the placement, which lies
    // in the frame of the program it is in, itself perhaps placed in place.
    if (prog < 0) return;
    double x = include->GetStartX(), y = include->GetStartY();
    if (!IsUnplaced(trans)) {
      if (trans.m_bRotateFirst) {
        trans.Rotate(x, y);
        trans.Mirror(x, y);
      } else {
        trans.Mirror(x, y);
        trans.Rotate(x, y);
      }
      trans.Translate(x, y);
      ComposeTurnAndMirrors(trans.m_dAngle, trans.m_bMirrorX, trans.m_bMirrorY, turn.angle, turn.mirrorX, turn.mirrorY);
    }
    CTrans& t = m_inlineRequest.trans;
    t.Reset();
    InitOutputTransform(&t);
    t.m_dOffX = x;
    t.m_dOffY = y;
    t.m_dAngle = turn.angle;
    t.m_bMirrorX = turn.mirrorX;
    t.m_bMirrorY = turn.mirrorY;
    // Written next by OutputGeomData, which keeps the programs being written.
    m_inlineRequest.prog = prog;
    return;
  }

  // Called from inside a called sub-program: the controller still applies
  // the outer call's turn and mirrors, so the sub-program called from here
  // has the rest of the placement built in.
  const BOOL bNested = m_ctl.m_nCurProg >= 0 ? TRUE : FALSE;
  if (bNested)
    ComposeTurnAndMirrors(trans.m_dAngle, trans.m_bMirrorX, trans.m_bMirrorY, turn.angle, turn.mirrorX, turn.mirrorY);

  const double insX = include->GetStartX();
  const double insY = include->GetStartY();
  CNCIncludeData callPt = IncludeAt(*include, insX + ox, insY + oy, turn, bNested);
  m_ctl.SetCurItems(&m_opts, &callPt, nullptr, trans);

  const BOOL bOnBlock = m_opts.IsStartEndOnBlock();
  const BOOL bAbsSubs = m_opts.IsSubsInAbs();
  if (!bOnBlock) {
    if (!IsAtLastOutputPos(m_ctl.m_curItem->GetStartX(), m_ctl.m_curItem->GetStartY())) {
      OutputMove(TMPL_MoveToIncludePt_, &m_moveToIncludeSlot);
    }
    if (bAbsSubs) {
      CNCIncludeData origin = IncludeAt(*include, ox, oy, turn, bNested);
      CTrans cur = m_ctl.m_trans;
      m_ctl.SetCurItems(&m_opts, &origin, nullptr, cur);
      OutputTemplate(TMPL_OriTransSet_);
      m_out.ClearModalWords();
    }
  }

  ToolOff(0, 0);
  OutputTemplate(TMPL_SubCall_, m_subCallSlot);

  // Nothing is known of what the sub-program did: modal words, the tool state
  // and the position are undetermined.
  m_out.ClearModalWords();
  m_out.m_nToolOn = -1;
  m_out.ClearLastAxisWords();

  if (bAbsSubs && !bOnBlock) {
    double ex = 0.0, ey = 0.0;
    BOOL bEnd =
        GetBool(KEY_bEndSubsAtCen, FALSE) ? m_geom.GetGeomDataCen(prog, &ex, &ey) : m_geom.GetLastEndPt(prog, &ex, &ey);
    if (!bEnd) ex = ey = 0.0;
    PlacePoint(*include, ex, ey);
    CNCIncludeData endRef = IncludeAt(*include, insX + ex, insY + ey, turn, bNested);
    CTrans cur = m_ctl.m_trans;
    m_ctl.SetCurItems(&m_opts, &endRef, nullptr, cur);
    OutputTemplate(TMPL_OriTransReset_);
    m_out.ClearModalWords();
  }

  OutputTemplate(TMPL_SubReset_, m_subResetSlot);
}
