// Coordinate and arc words: axis words of points, centre, radius and
// subtended-angle words, mid points, cut and bridge widths and the blank
// corners. Every builder reads the transformed copy of the current element,
// so its coordinates are machine coordinates, already rounded.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "tuning/Helpers.h"
#include "tuning/Vocabulary.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;

const CString kNDec{"nNDec"};

// A modal word is left out when it repeats the last one written; an empty
// memory never suppresses.
bool Repeats(const CString& last, const CString& word) { return !last.IsEmpty() && last == word; }

// The smallest value that a word of nDec decimals still writes as a step:
// below it an increment or an offset counts as zero. 0.0005 serves up to three
// decimals; finer words keep half their own step, so that increments the
// output can show are never dropped.
double ZeroLimit(int nDec) {
  double step;
  if (nDec == NDEC_INTEGER || nDec == 0)
    step = 1.0;
  else if (nDec >= 1 && nDec <= 5)
    step = ResolutionForNDec(nDec);
  else
    step = 1e-6;  // printed with six decimals
  return std::fmin(0.0005, 0.5 * step);
}

}  // namespace

// ---- number formatting

CString CTavrinMgr::FormatWithNDecKey(double v, CString prefix) {
  const int n = GetInt(prefix + kNDec, 3);
  return FormatNumberEx(v, n, m_bTrimZeros, m_bTrimDPoint);
}

namespace {

// The decimals the axis words of axis 1 or 2 are written with; they are read
// for every word, so they are kept while the tuning is unchanged.
int AxisWordNDecOf(CTavrinMgr& m, BOOL in, int axis) {
  const CString& key =
      axis == 1 ? (in ? KEY_IN_AX1_nNDec : KEY_MM_AX1_nNDec) : (in ? KEY_IN_AX2_nNDec : KEY_MM_AX2_nNDec);
  return m.m_memoAxisNDec[in][axis == 1 ? 0 : 1].Get(m.m_opts, [&m, &key] { return m.GetInt(key, 3); });
}

int AxisWordNDec(CTavrinMgr& m, int axis) { return AxisWordNDecOf(m, m.m_ctl.m_bInches ? TRUE : FALSE, axis); }

}  // namespace

CString CTavrinMgr::FormatAx1Value(double v) {
  return FormatNumberEx(v, AxisWordNDec(*this, 1), m_bTrimZeros, m_bTrimDPoint);
}

CString CTavrinMgr::FormatAx2Value(double v) {
  return FormatNumberEx(v, AxisWordNDec(*this, 2), m_bTrimZeros, m_bTrimDPoint);
}

namespace {

struct AxisWordSpec {
  int axis;                // 1 or 2
  double value;            // absolute coordinate of the point
  double last;             // last position on this axis
  CString* lastWord;       // modal memory of the axis
  const CString* address;  // key of the address
  CTextMemo* addressMemo;  // its text
};

// The number text of an axis word, without a string of its own.
struct NumText {
  char buf[400];
  int len = 0;
  std::string_view view() const { return std::string_view(buf, static_cast<size_t>(len)); }
};

// The modal memory of a word takes its new number. Most numbers of an axis
// have as many characters as the last one: those are written over it.
void Remember(CString& last, const NumText& text) {
  std::string& s = last.str();
  const size_t n = static_cast<size_t>(text.len);
  if (s.size() == n)
    std::memcpy(s.data(), text.buf, n);
  else
    s.assign(text.buf, n);
}

void FormatAxisValue(CTavrinMgr& m, int axis, double v, NumText& t) {
  t.len = FormatNumberText(t.buf, v, AxisWordNDec(m, axis), m.m_bTrimZeros, m.m_bTrimDPoint);
}

void AppendAxisWord(CTavrinMgr& m, const AxisWordSpec& s, BOOL bAbs, BOOL bWord, BOOL bModal, CString& out) {
  const double v = bAbs ? s.value : s.value - s.last;
  NumText text;
  FormatAxisValue(m, s.axis, v, text);
  if (bModal) {
    if (bAbs) {
      if (!s.lastWord->IsEmpty() && s.lastWord->view() == text.view()) return;
    } else if (std::fabs(v) < ZeroLimit(AxisWordNDec(m, s.axis))) {
      return;
    }
  }
  Remember(*s.lastWord, text);
  if (bWord) m.AppendExpandedText(*s.addressMemo, *s.address, out);
  out += text.view();
  m.AppendWordSeparator(out);
}

}  // namespace

// ---- point words

CString CTavrinMgr::BuildStartAx1Word(BOOL bAbs, BOOL bWord, BOOL bModal) {
  CString out;
  AppendStartAx1Word(bAbs, bWord, bModal, out);
  return out;
}

CString CTavrinMgr::BuildStartAx2Word(BOOL bAbs, BOOL bWord, BOOL bModal) {
  CString out;
  AppendStartAx2Word(bAbs, bWord, bModal, out);
  return out;
}

CString CTavrinMgr::BuildEndAx1Word(BOOL bAbs, BOOL bWord, BOOL bModal) {
  CString out;
  AppendEndAx1Word(bAbs, bWord, bModal, out);
  return out;
}

CString CTavrinMgr::BuildEndAx2Word(BOOL bAbs, BOOL bWord, BOOL bModal) {
  CString out;
  AppendEndAx2Word(bAbs, bWord, bModal, out);
  return out;
}

void CTavrinMgr::AppendStartAx1Word(BOOL bAbs, BOOL bWord, BOOL bModal, CString& out) {
  const bool onBlock = MemoBool(m_blockMemos.bStartEndOnBlock, KEY_bStartEndOnBlock, FALSE);
  AppendAxisWord(
      *this,
      {1, m_ctl.m_curItem->GetStartX(), m_ctl.m_dLastX, &m_out.m_strLastAx1,
       onBlock ? &KEY_sAx1AddrStart : &KEY_sAx1Addr, onBlock ? &m_blockMemos.sAx1AddrStart : &m_blockMemos.sAx1Addr},
      bAbs, bWord, bModal, out);
}

void CTavrinMgr::AppendStartAx2Word(BOOL bAbs, BOOL bWord, BOOL bModal, CString& out) {
  const bool onBlock = MemoBool(m_blockMemos.bStartEndOnBlock, KEY_bStartEndOnBlock, FALSE);
  AppendAxisWord(
      *this,
      {2, m_ctl.m_curItem->GetStartY(), m_ctl.m_dLastY, &m_out.m_strLastAx2,
       onBlock ? &KEY_sAx2AddrStart : &KEY_sAx2Addr, onBlock ? &m_blockMemos.sAx2AddrStart : &m_blockMemos.sAx2Addr},
      bAbs, bWord, bModal, out);
}

void CTavrinMgr::AppendEndAx1Word(BOOL bAbs, BOOL bWord, BOOL bModal, CString& out) {
  AppendAxisWord(
      *this,
      {1, m_ctl.m_curItem->GetEndX(), m_ctl.m_dLastX, &m_out.m_strLastAx1, &KEY_sAx1Addr, &m_blockMemos.sAx1Addr}, bAbs,
      bWord, bModal, out);
}

void CTavrinMgr::AppendEndAx2Word(BOOL bAbs, BOOL bWord, BOOL bModal, CString& out) {
  AppendAxisWord(
      *this,
      {2, m_ctl.m_curItem->GetEndY(), m_ctl.m_dLastY, &m_out.m_strLastAx2, &KEY_sAx2Addr, &m_blockMemos.sAx2Addr}, bAbs,
      bWord, bModal, out);
}

// ---- point words of a compiled line

void CTavrinMgr::ResolveAxisFormats(CLineProgram& prog) {
  for (int in = 0; in < 2; ++in)
    for (int axis = 0; axis < 2; ++axis) {
      prog.nDec[in][axis] = AxisWordNDecOf(*this, in, axis + 1);
      prog.zero[in][axis] = ZeroLimit(prog.nDec[in][axis]);
    }
}

bool CTavrinMgr::ResolvePointStep(const CAtDirKeywords& kw, CLineStep& step) {
  CBlockMemos& memo = m_blockMemos;
  const bool centre = step.point == CLineStep::kCentre;
  step.abs = kw.HasKeyword(IDS_KW_INC) ? 0 : kw.HasKeyword(IDS_KW_ABS) ? 1 : -1;
  step.word = kw.UseWord(TRUE) != FALSE;
  step.modal = kw.IsModal(centre ? MemoBool(memo.bArcDataModal, KEY_bArcDataModal, TRUE)
                                 : MemoBool(memo.bAxisDataModal, KEY_bAxisDataModal, TRUE)) != FALSE;
  step.axis1 = kw.UseAxis1(TRUE) != FALSE;
  step.axis2 = kw.UseAxis2(TRUE) != FALSE;
  step.moveTo = !centre && kw.IsMoveTo(FALSE);
  const CString* a1 = &KEY_sAx1Addr;
  const CString* a2 = &KEY_sAx2Addr;
  if (centre) {
    a1 = &KEY_sCenAx1Addr;
    a2 = &KEY_sCenAx2Addr;
    // CalcArcCenOffsets' choice, made once.
    step.cenFromAbs = 0;
    if (!MemoBool(memo.bInAbsCenFromStart, KEY_bInAbsCenFromStart, TRUE)) {
      if (MemoBool(memo.bInAbsCenFromEnd, KEY_bInAbsCenFromEnd, FALSE))
        step.cenFromAbs = 1;
      else if (MemoBool(memo.bInAbsCenIsAbs, KEY_bInAbsCenIsAbs, FALSE))
        step.cenFromAbs = 2;
    }
    step.cenFromInc = !MemoBool(memo.bInIncCenFromStart, KEY_bInIncCenFromStart, TRUE) &&
                              MemoBool(memo.bInIncCenFromEnd, KEY_bInIncCenFromEnd, FALSE)
                          ? 1
                          : 0;
    step.cenIsAbs = MemoBool(memo.bInAbsCenIsAbs, KEY_bInAbsCenIsAbs, FALSE) != FALSE;
  } else if (step.point == CLineStep::kStart && MemoBool(memo.bStartEndOnBlock, KEY_bStartEndOnBlock, FALSE)) {
    a1 = &KEY_sAx1AddrStart;
    a2 = &KEY_sAx2AddrStart;
  }
  if (!PlainTextOf(*a1, step.addr1) || !PlainTextOf(*a2, step.addr2)) return false;
  std::memcpy(step.addrPad[0], step.addr1.data(), std::min<size_t>(step.addr1.size(), 8));
  std::memcpy(step.addrPad[1], step.addr2.data(), std::min<size_t>(step.addr2.size(), 8));
  return true;
}

namespace {

// An axis word written at p as AppendAxisWord writes it; returns its end.
// The address goes first, as one move of eight bytes where it is that short
// (the bytes past it are written over by the number), and the number behind
// it, so that a word left out costs no copy.
[[gnu::always_inline]] inline char* PutAxisWord(char* p, double v, bool bAbsCompare, double zero, int nDec,
                                                BOOL trimZeros, BOOL trimDPoint, CString& last, const std::string& addr,
                                                const char (&addrPad)[8], bool bWord, bool bModal, bool sep) {
  const size_t a = bWord ? addr.size() : 0;
  if (a <= 8)
    std::memcpy(p, addrPad, 8);
  else
    std::memcpy(p, addr.data(), a);
  char* num = p + a;
  const size_t n = static_cast<size_t>(FormatNumberText(num, v, nDec, trimZeros, trimDPoint));
  if (bModal) {
    if (bAbsCompare) {
      if (!last.IsEmpty() && SameBytes(last.view(), std::string_view(num, n))) return p;
    } else if (std::fabs(v) < zero) {
      return p;
    }
  }
  AssignBytes(last.str(), std::string_view(num, n));
  p = num + n;
  if (sep) *p++ = ' ';
  return p;
}

// Room for one axis word: its address, a number of FormatNumberText, a blank.
constexpr size_t kAxisWordRoom = 400 + 1;

}  // namespace

void CTavrinMgr::PutPointWords(const CLineStep& step, const CLineProgram& prog, CBlockBuffer& out) {
  const CNCData& cur = m_ctl.m_curItem.Get();
  const BOOL bAbs = step.abs >= 0 ? step.abs : m_ctl.m_bAbsMode;
  const int in = m_ctl.m_bInches ? 1 : 0;
  char* p = out.Room(2 * kAxisWordRoom + step.addr1.size() + step.addr2.size());
  if (step.point == CLineStep::kCentre) {
    if (!cur.IsArc()) return;
    const double cx = cur.GetCenX(), cy = cur.GetCenY();
    const int from = bAbs ? step.cenFromAbs : step.cenFromInc;
    double i, j;
    if (from == 2) {
      i = cx;
      j = cy;
    } else if (from == 1) {
      i = cx - cur.GetEndX();
      j = cy - cur.GetEndY();
    } else {
      i = cx - cur.GetStartX();
      j = cy - cur.GetStartY();
    }
    const bool compare = bAbs && step.cenIsAbs;
    if (step.axis1)
      p = PutAxisWord(p, i, compare, prog.zero[in][0], prog.nDec[in][0], m_bTrimZeros, m_bTrimDPoint,
                      m_out.m_strLastCenAx1, step.addr1, step.addrPad[0], step.word, step.modal, prog.separator);
    if (step.axis2)
      p = PutAxisWord(p, j, compare, prog.zero[in][1], prog.nDec[in][1], m_bTrimZeros, m_bTrimDPoint,
                      m_out.m_strLastCenAx2, step.addr2, step.addrPad[1], step.word, step.modal, prog.separator);
    out.Commit(p);
    return;
  }
  const bool start = step.point == CLineStep::kStart;
  const double x = start ? cur.GetStartX() : cur.GetEndX();
  const double y = start ? cur.GetStartY() : cur.GetEndY();
  if (step.axis1)
    p = PutAxisWord(p, bAbs ? x : x - m_ctl.m_dLastX, bAbs, prog.zero[in][0], prog.nDec[in][0], m_bTrimZeros,
                    m_bTrimDPoint, m_out.m_strLastAx1, step.addr1, step.addrPad[0], step.word, step.modal,
                    prog.separator);
  if (step.axis2)
    p = PutAxisWord(p, bAbs ? y : y - m_ctl.m_dLastY, bAbs, prog.zero[in][1], prog.nDec[in][1], m_bTrimZeros,
                    m_bTrimDPoint, m_out.m_strLastAx2, step.addr2, step.addrPad[1], step.word, step.modal,
                    prog.separator);
  out.Commit(p);
  if (step.moveTo) {
    m_ctl.m_dLastX = x;
    m_ctl.m_dLastY = y;
  }
}

// ---- centre words

void CTavrinMgr::CalcArcCenOffsets(BOOL bAbs, double* i, double* j) {
  const CNCData& c = m_ctl.m_curItem.Get();
  const double cx = c.GetCenX(), cy = c.GetCenY();
  // Offsets from the start unless the tuning names another reference; the
  // editor always sets one flag per mode, a tuning without any gets the
  // offsets from the start, as when the keys are missing.
  CBlockMemos& memo = m_blockMemos;
  bool fromEnd = false, isAbs = false;
  if (bAbs) {
    if (!MemoBool(memo.bInAbsCenFromStart, KEY_bInAbsCenFromStart, TRUE)) {
      if (MemoBool(memo.bInAbsCenFromEnd, KEY_bInAbsCenFromEnd, FALSE))
        fromEnd = true;
      else if (MemoBool(memo.bInAbsCenIsAbs, KEY_bInAbsCenIsAbs, FALSE))
        isAbs = true;
    }
  } else if (!MemoBool(memo.bInIncCenFromStart, KEY_bInIncCenFromStart, TRUE) &&
             MemoBool(memo.bInIncCenFromEnd, KEY_bInIncCenFromEnd, FALSE)) {
    fromEnd = true;
  }
  if (isAbs) {
    *i = cx;
    *j = cy;
  } else if (fromEnd) {
    *i = cx - c.GetEndX();
    *j = cy - c.GetEndY();
  } else {
    *i = cx - c.GetStartX();
    *j = cy - c.GetStartY();
  }
}

namespace {

void AppendCenWord(CTavrinMgr& m, int axis, BOOL bAbs, BOOL bWord, BOOL bModal, CString& out) {
  if (!m.m_ctl.m_curItem->IsArc()) return;
  double i = 0.0, j = 0.0;
  m.CalcArcCenOffsets(bAbs, &i, &j);
  const double v = axis == 1 ? i : j;
  NumText text;
  FormatAxisValue(m, axis, v, text);
  CString& last = axis == 1 ? m.m_out.m_strLastCenAx1 : m.m_out.m_strLastCenAx2;
  if (bModal) {
    if (bAbs && m.MemoBool(m.m_blockMemos.bInAbsCenIsAbs, KEY_bInAbsCenIsAbs, FALSE)) {
      if (!last.IsEmpty() && last.view() == text.view()) return;
    } else if (std::fabs(v) < ZeroLimit(AxisWordNDec(m, axis))) {
      return;
    }
  }
  Remember(last, text);
  if (bWord)
    m.AppendExpandedText(axis == 1 ? m.m_blockMemos.sCenAx1Addr : m.m_blockMemos.sCenAx2Addr,
                         axis == 1 ? KEY_sCenAx1Addr : KEY_sCenAx2Addr, out);
  out += text.view();
  m.AppendWordSeparator(out);
}

}  // namespace

CString CTavrinMgr::BuildCenAx1Word(BOOL bAbs, BOOL bWord, BOOL bModal) {
  CString out;
  AppendCenWord(*this, 1, bAbs, bWord, bModal, out);
  return out;
}

CString CTavrinMgr::BuildCenAx2Word(BOOL bAbs, BOOL bWord, BOOL bModal) {
  CString out;
  AppendCenWord(*this, 2, bAbs, bWord, bModal, out);
  return out;
}

void CTavrinMgr::AppendCenAx1Word(BOOL bAbs, BOOL bWord, BOOL bModal, CString& out) {
  AppendCenWord(*this, 1, bAbs, bWord, bModal, out);
}

void CTavrinMgr::AppendCenAx2Word(BOOL bAbs, BOOL bWord, BOOL bModal, CString& out) {
  AppendCenWord(*this, 2, bAbs, bWord, bModal, out);
}

// ---- radius and subtended angle

CString CTavrinMgr::FormatRadiusValue(BOOL bUnsigned) {
  const CNCData& c = m_ctl.m_curItem.Get();
  if (!c.IsArc()) return CString();
  const BOOL shortPositive =
      c.IsClockwise() ? GetBool(KEY_bRadCWArcPosIsShort, TRUE) : GetBool(KEY_bRadCCWArcPosIsShort, TRUE);
  double r = std::fabs(c.GetRadius());
  if ((shortPositive ? 1 : 0) != (c.IsMinorArc() ? 1 : 0)) r = -r;
  if (bUnsigned) r = std::fabs(r);
  return FormatNumberEx(r, m_opts.GetLinearNDec(m_ctl.m_bInches), m_bTrimZeros, m_bTrimDPoint);
}

CString CTavrinMgr::BuildRadius(BOOL bUnsigned, BOOL bWord, BOOL bModal) {
  if (!m_ctl.m_curItem->IsArc()) return CString();
  const CString text = FormatRadiusValue(bUnsigned);
  if (text.IsEmpty()) return CString();
  if (bModal && Repeats(m_out.m_strLastRadius, text)) return CString();
  m_out.m_strLastRadius = text;
  CString word;
  if (bWord) word = GetExpandedText(KEY_sRadArcAddr);
  word += text;
  word += GetWordSeparator();
  return word;
}

CString CTavrinMgr::BuildSubtended(BOOL /*bAbs*/, BOOL bWord, BOOL bModal) {
  const CNCData& c = m_ctl.m_curItem.Get();
  if (!c.IsArc()) return CString();
  const int n = GetInt(KEY_nSubArcNDec, 2);
  const double f = GetReal(KEY_rSubArcFactor, 1.0) / kRadPerDeg;
  const double v = ScaleAndRound(c.GetSubtendedAngle(FALSE), f, n);
  CString text = FormatNumberEx(v, n, m_bTrimZeros, m_bTrimDPoint);
  if (text.IsEmpty()) return CString();
  const BOOL posIsCW = GetBool(KEY_bSubArcPosCW, TRUE);
  if (posIsCW ? !c.IsClockwise() : c.IsClockwise()) text.Insert(0, '-');
  if (bModal && Repeats(m_out.m_strLastSubtended, text)) return CString();
  m_out.m_strLastSubtended = text;
  CString word;
  if (bWord) word = GetExpandedText(KEY_sSubArcAddr);
  word += text;
  word += GetWordSeparator();
  return word;
}

// ---- mid point

void CalcArcMidPoint(CNCData* arc, double* x, double* y) {
  const auto* a = dynamic_cast<const CNCArcData*>(arc);
  if (a == nullptr) {
    // Anything but an arc: the middle of its two points.
    *x = arc ? (arc->GetStartX() + arc->GetEndX()) * 0.5 : 0.0;
    *y = arc ? (arc->GetStartY() + arc->GetEndY()) * 0.5 : 0.0;
    return;
  }
  // Distances and angles are compared where both axes carry the units of
  // the length axis.
  const double kx = a->m_dRatioX != 0.0 ? a->m_dRatioX : 1.0;
  const double ky = a->m_dRatioY != 0.0 ? a->m_dRatioY : 1.0;
  const double sx = a->GetStartX() * kx, sy = a->GetStartY() * ky;
  const double ex = a->GetEndX() * kx, ey = a->GetEndY() * ky;
  const double cx = a->GetCenX() * kx, cy = a->GetCenY() * ky;

  double s = SideOfLine(sx, sy, ex, ey, cx, cy);
  if (!a->IsFullCircle()) s *= a->IsClockwise() ? 1.0 : -1.0;
  const double ang = PerpendicularAngle(sx, sy, ex, ey, 0.0, cx, cy);
  const double r = Distance(sx, sy, cx, cy);
  *x = (cx + s * r * std::cos(ang)) / kx;
  *y = (cy + s * r * std::sin(ang)) / ky;
}

CString CTavrinMgr::BuildMidPtWords(const CAtDirKeywords& kw) {
  CNCData& c = m_ctl.m_curItem.Get();
  double mx, my;
  if (c.IsArc()) {
    CalcArcMidPoint(&c, &mx, &my);
  } else if (c.IsLine()) {
    mx = (c.GetStartX() + c.GetEndX()) * 0.5;
    my = (c.GetStartY() + c.GetEndY()) * 0.5;
  } else {
    return CString();
  }
  // The mid point is not on the output grid: round it to the decimals it is
  // written with, so that whole-number words do not truncate.
  mx = RoundToDecimals(mx, AxisWordNDec(*this, 1));
  my = RoundToDecimals(my, AxisWordNDec(*this, 2));
  if (!kw.IsAbs(m_ctl.m_bAbsMode)) {
    mx -= m_ctl.m_dLastX;
    my -= m_ctl.m_dLastY;
  }
  const BOOL bWord = kw.UseWord(TRUE);
  CString out;
  if (kw.UseAxis1(TRUE)) {
    if (bWord) out += GetExpandedText(KEY_sAx1Addr);
    out += FormatAx1Value(mx);
    out += GetWordSeparator();
  }
  if (kw.UseAxis2(TRUE)) {
    if (bWord) out += GetExpandedText(KEY_sAx2Addr);
    out += FormatAx2Value(my);
    out += GetWordSeparator();
  }
  return out;
}

// ---- widths

CString CTavrinMgr::BuildCutWidth(const CAtDirKeywords& kw) {
  const int n = kw.GetNDec(m_opts.GetLinearNDec(m_ctl.m_bInches));
  const double f = kw.GetFactor(1.0);
  return FormatNumberEx(ScaleAndRound(m_ctl.m_curItem->GetCutWidth(), f, n), n, m_bTrimZeros, m_bTrimDPoint);
}

CString CTavrinMgr::BuildBridgeWidth() { return FormatAx1Value(m_ctl.m_curItem->GetBridgeWidth()); }

// ---- blank words

namespace {

// The words of a point of the blank, x and y already in output units.
CString BlankPointWords(CTavrinMgr& m, const CAtDirKeywords& kw, double x, double y) {
  if (!kw.IsAbs(m.m_ctl.m_bAbsMode)) {
    x -= m.m_ctl.m_dLastX;
    y -= m.m_ctl.m_dLastY;
  }
  const BOOL bWord = kw.UseWord(TRUE);
  CString w1, w2;
  if (kw.UseAxis1(TRUE)) {
    if (bWord) w1 = m.GetExpandedText(KEY_sAx1Addr);
    w1 += m.FormatAx1Value(x);
  }
  if (kw.UseAxis2(TRUE)) {
    if (bWord) w2 = m.GetExpandedText(KEY_sAx2Addr);
    w2 += m.FormatAx2Value(y);
  }
  const CString sep = m.GetWordSeparator();
  if (!w1.IsEmpty()) w1 += sep;
  if (!w2.IsEmpty()) w2 += sep;
  return w1 + w2;
}

// A corner of the blank around the main program's reference point (the
// origin when there is no main program), scaled to output units.
CString BlankCornerWords(CTavrinMgr& m, const CAtDirKeywords& kw, double sign) {
  double cx = 0.0, cy = 0.0;
  if (!m.m_geom.GetGeomDataCen(0, &cx, &cy)) cx = cy = 0.0;
  double x = cx + sign * m.m_ctl.m_dBlankX / 2.0;
  double y = cy + sign * m.m_ctl.m_dBlankY / 2.0;
  m.m_ctl.m_trans.ScaleX(x);
  m.m_ctl.m_trans.ScaleY(y);
  CString out = BlankPointWords(m, kw, x, y);
  if (kw.IsMoveTo(FALSE)) {
    const BOOL a1 = kw.UseAxis1(TRUE), a2 = kw.UseAxis2(TRUE);
    const bool neither = !a1 && !a2;
    if (a1 || neither) m.m_ctl.m_dLastX = x;
    if (a2 || neither) m.m_ctl.m_dLastY = y;
  }
  return out;
}

}  // namespace

CString CTavrinMgr::BuildOverallSize(const CAtDirKeywords& kw) {
  double x = m_ctl.m_dBlankX, y = m_ctl.m_dBlankY;
  m_ctl.m_trans.ScaleX(x);
  m_ctl.m_trans.ScaleY(y);
  return BlankPointWords(*this, kw, x, y);
}

CString CTavrinMgr::BuildLowerLeft(const CAtDirKeywords& kw) { return BlankCornerWords(*this, kw, -1.0); }

CString CTavrinMgr::BuildUpperRight(const CAtDirKeywords& kw) { return BlankCornerWords(*this, kw, 1.0); }
