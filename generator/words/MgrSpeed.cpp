// Speed words: per tool, one or two speed parameters chosen from the speed
// texts the tuning holds for the directions along the two output axes, with
// their own texts for arcs, a reduction for small radii and an overall factor;
// written as a computed number or as an expression for the controller.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "platform/Numbers.h"
#include "tuning/Helpers.h"
#include "tuning/Vocabulary.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// Weights and factors closer than this to 0 or 1 count as 0 or 1 in
// expressions.
constexpr double kExprTol = 0.0005;
// Directions whose sine and cosine magnitudes differ by less than this are
// diagonals: they take the axis-1 speed, however the last bits of sin and cos
// fall.
constexpr double kDiagonalTol = 1e-12;

const CString kSpeedPrefix{"Speed_"};
const CString kP1{"Speed_P1_"};
const CString kP2{"Speed_P2_"};
const CString kV1{"sV1"};
const CString kV2{"sV2"};
const CString kV3{"sV3"};
const CString kV4{"sV4"};

}  // namespace

CString CTavrinMgr::BuildSpeedWords(const CAtDirKeywords& kw) {
  CString result;
  AppendSpeedWords(kw, result);
  return result;
}

void CTavrinMgr::AppendSpeedWords(const CAtDirKeywords& kw, CString& out) {
  CBlockMemos& memo = m_blockMemos;
  const BOOL bModal = kw.IsModal(MemoBool(memo.bSpeedModal, KEY_Speed_bModal, TRUE));

  // Both addresses are expanded whether they are written or not, as before.
  CString a1;
  AppendExpandedText(memo.sSpeedParam1Addr, KEY_Speed_sParam1Addr, a1);
  if (kw.UseAxis1(TRUE)) {
    CString s = CalcCurToolSpeed(TRUE);
    // An unchanged first speed silences the whole word, the second included.
    if (bModal && !m_out.m_strLastSpeed1.IsEmpty() && m_out.m_strLastSpeed1 == s) return;
    m_out.m_strLastSpeed1 = s;
    if (!s.IsEmpty()) {
      out += a1;
      out += s;
      AppendWordSeparator(out);
    }
  }

  CString a2;
  AppendExpandedText(memo.sSpeedParam2Addr, KEY_Speed_sParam2Addr, a2);
  if (MemoBool(memo.bSpeed2Params, KEY_Speed_b2Params, FALSE) && kw.UseAxis2(TRUE)) {
    CString s = CalcCurToolSpeed(FALSE);
    if (!(bModal && !m_out.m_strLastSpeed2.IsEmpty() && m_out.m_strLastSpeed2 == s)) {
      m_out.m_strLastSpeed2 = s;
      if (!s.IsEmpty()) {
        out += a2;
        out += s;
        AppendWordSeparator(out);
      }
    }
  }
}

bool CTavrinMgr::ResolveSpeedStep(const CAtDirKeywords& kw, CLineStep& step) {
  CBlockMemos& memo = m_blockMemos;
  step.modal = kw.IsModal(MemoBool(memo.bSpeedModal, KEY_Speed_bModal, TRUE)) != FALSE;
  step.speed1 = kw.UseAxis1(TRUE) != FALSE;
  step.speed2 = MemoBool(memo.bSpeed2Params, KEY_Speed_b2Params, FALSE) && kw.UseAxis2(TRUE);
  return PlainTextOf(KEY_Speed_sParam1Addr, step.addr1) && PlainTextOf(KEY_Speed_sParam2Addr, step.addr2);
}

namespace {

void PutSpeedWord(const std::string& addr, const CString& speed, bool bSeparator, CBlockBuffer& out) {
  if (speed.IsEmpty()) return;
  out.Put(addr);
  out.Put(speed.view());
  if (bSeparator) out.Put(" ");
}

}  // namespace

void CTavrinMgr::PutSpeedWords(const CLineStep& step, bool bSeparator, CBlockBuffer& out) {
  CString scratch;
  auto speed = [this, &scratch](BOOL bParam1) -> const CString& {
    if (const CString* known = KnownSpeedText(bParam1)) return *known;
    scratch = CalcCurToolSpeed(bParam1);
    return scratch;
  };
  if (step.speed1) {
    const CString& s = speed(TRUE);
    // An unchanged first speed silences the whole word, the second included.
    if (step.modal && !m_out.m_strLastSpeed1.IsEmpty() && SameBytes(m_out.m_strLastSpeed1.view(), s.view())) return;
    AssignBytes(m_out.m_strLastSpeed1.str(), s.view());
    PutSpeedWord(step.addr1, s, bSeparator, out);
  }
  if (step.speed2) {
    const CString& s = speed(FALSE);
    if (step.modal && !m_out.m_strLastSpeed2.IsEmpty() && SameBytes(m_out.m_strLastSpeed2.view(), s.view())) return;
    AssignBytes(m_out.m_strLastSpeed2.str(), s.view());
    PutSpeedWord(step.addr2, s, bSeparator, out);
  }
}

CString CTavrinMgr::CalcCurToolSpeed(BOOL bParam1) {
  const CString& prefix = ToolPrefixOf(m_out.m_nCurTool, FALSE);
  CString out;
  if (!CalcSpeed(prefix, bParam1, out)) return CString();
  return out;
}

// With one speed for all directions (Speed_b1) and, for arcs, no speeds of
// their own, the speed of a tool is a function of the tuning alone as long as
// its texts hold no words: it is worked out once per tool and parameter.
struct CTavrinMgr::CSpeedMemo {
  struct Entry {
    CString prefix;
    BOOL param1 = FALSE;
    bool sepArcs = false;  // the tool has speeds of its own for arcs
    bool fixed = false;    // the speed depends on nothing but the tuning
    bool known = false;
    BOOL ok = FALSE;
    CString out;
  };
  unsigned long long version = ~0ull;
  BOOL trimZeros = FALSE, trimDPoint = FALSE;
  std::vector<Entry> entries;
  // Counts the times the entries were emptied: between two, entries are
  // only added and a tool's prefix stays the same.
  unsigned long long generation = 0;
  // The entry of the tool asked for last, by parameter, and the count it was
  // found at.
  int lastTool[2] = {-2, -2};
  size_t lastEntry[2] = {0, 0};
  unsigned long long lastGeneration[2] = {~0ull, ~0ull};
};

const CString* CTavrinMgr::KnownSpeedText(BOOL bParam1) {
  // CalcSpeed's answer from its memo, without the copies, where CalcSpeed
  // would answer from it: inside an expansion within its bounds, for a speed
  // worked out already.
  if (!m_pSpeedMemo || m_bExpandOverflow || m_nExpandWords > kExpandWordLimit || m_nExpandDepth < 1 ||
      m_nExpandDepth >= 8)
    return nullptr;
  CSpeedMemo& memo = *m_pSpeedMemo;
  if (memo.version != m_opts.GetVersion() || memo.trimZeros != m_bTrimZeros || memo.trimDPoint != m_bTrimDPoint)
    return nullptr;
  const int p = bParam1 ? 0 : 1;
  const BOOL param1 = bParam1 ? TRUE : FALSE;
  const int tool = m_out.m_nCurTool;
  if (memo.lastTool[p] != tool || memo.lastGeneration[p] != memo.generation ||
      memo.lastEntry[p] >= memo.entries.size()) {
    const CString& prefix = ToolPrefixOf(tool, FALSE);
    if (prefix.IsEmpty()) return nullptr;
    auto is = [&](const CSpeedMemo::Entry& x) {
      return x.param1 == param1 && SameBytes(x.prefix.view(), prefix.view());
    };
    size_t found = memo.entries.size();
    for (size_t i = 0; i < memo.entries.size(); ++i)
      if (is(memo.entries[i])) found = i;
    if (found == memo.entries.size()) return nullptr;
    memo.lastTool[p] = tool;
    memo.lastEntry[p] = found;
    memo.lastGeneration[p] = memo.generation;
  }
  const CSpeedMemo::Entry& e = memo.entries[memo.lastEntry[p]];
  if (!e.fixed || !e.known || (e.sepArcs && m_ctl.m_curItem->IsArc())) return nullptr;
  static const CString kNoSpeed;
  return e.ok ? &e.out : &kNoSpeed;
}

BOOL CTavrinMgr::CalcSpeed(const CString& toolPrefix, BOOL bParam1, CString& out) {
  if (toolPrefix.IsEmpty()) return FALSE;
  if (!m_pSpeedMemo) m_pSpeedMemo = std::make_shared<CSpeedMemo>();
  CSpeedMemo& memo = *m_pSpeedMemo;
  if (memo.version != m_opts.GetVersion() || memo.trimZeros != m_bTrimZeros || memo.trimDPoint != m_bTrimDPoint) {
    memo.entries.clear();
    ++memo.generation;
    memo.version = m_opts.GetVersion();
    memo.trimZeros = m_bTrimZeros;
    memo.trimDPoint = m_bTrimDPoint;
  }
  const BOOL param1 = bParam1 ? TRUE : FALSE;
  CSpeedMemo::Entry* e = nullptr;
  for (CSpeedMemo::Entry& x : memo.entries)
    if (x.param1 == param1 && x.prefix == toolPrefix) e = &x;
  if (e == nullptr) {
    CSpeedMemo::Entry n;
    n.prefix = toolPrefix;
    n.param1 = param1;
    BOOL sep = FALSE;
    m_opts.GetBool(toolPrefix + KEY_Speed_bSepForArcs, sep);
    n.sepArcs = sep != FALSE;
    CString a, f;
    m_opts.GetText(toolPrefix + (bParam1 ? kP1 : kP2) + kV1, a);
    m_opts.GetText(KEY_Speed_sFactor, f);
    n.fixed = GetBool(KEY_Speed_b1, FALSE) && ExpandsToItself(a) && ExpandsToItself(f);
    memo.entries.push_back(std::move(n));
    e = &memo.entries.back();
  }
  // The texts expand to themselves only while no expansion has run over its
  // bounds; the state is asked every time.
  const bool fixed =
      e->fixed && !(e->sepArcs && m_ctl.m_curItem->IsArc()) && ExpandsToItself(CString()) && m_nExpandDepth < 8;
  if (fixed && e->known) {
    if (e->ok) out = e->out;
    return e->ok;
  }
  CString result;
  const BOOL ok = CalcSpeedOf(toolPrefix, bParam1, result);
  if (ok) out = result;
  if (fixed) {
    e->known = true;
    e->ok = ok;
    e->out = std::move(result);
  }
  return ok;
}

BOOL CTavrinMgr::CalcSpeedOf(const CString& toolPrefix, BOOL bParam1, CString& out) {
  if (toolPrefix.IsEmpty()) return FALSE;

  const CNCData& cur = m_ctl.m_curItem.Get();
  const CString P = toolPrefix + (bParam1 ? kP1 : kP2);
  CString A, B;
  double W1 = 1.0, W2 = 1.0;
  int n = GetInt(KEY_Speed_nNDec, 3);
  double res = 1.0 / Pow10(n);

  BOOL bSepArcs = FALSE;
  m_opts.GetBool(toolPrefix + KEY_Speed_bSepForArcs, bSepArcs);
  if (cur.IsArc() && bSepArcs) {
    A = GetExpandedText(toolPrefix + (bParam1 ? KEY_Speed_sForArcs_P1 : KEY_Speed_sForArcs_P2));
    if (GetBool(toolPrefix + KEY_Speed_bUseSmallRadiiFormula, FALSE)) {
      // The thresholds are millimetres; an inch radius is brought back to them.
      double r = std::fabs(cur.GetRadius());
      if (m_ctl.m_bInches) r *= 25.4;
      W1 = std::max(SmallRadiusFactor(&m_opts, r), res);
    }
  } else if (GetBool(KEY_Speed_b1, FALSE)) {
    A = GetExpandedText(P + kV1);
  } else {
    double d =
        cur.IsArc() ? Angle(cur.GetStartX(), cur.GetStartY(), cur.GetEndX(), cur.GetEndY()) : cur.GetStartAngle(FALSE);
    d = NormalizeAngle0ToPeriod(d, FALSE);
    double s = std::sin(d);
    double c = std::cos(d);
    BOOL b4 = GetBool(KEY_Speed_b4, FALSE);
    const CString* keyA;
    const CString* keyB = nullptr;
    if (GetBool(KEY_Speed_bNearest2, FALSE)) {
      // Pro rata: each axis' weight falls from 1 to 0 over the quarter turn
      // away from it.
      if (std::fabs(s) < 0.0001) {
        W1 = 1.0;
        W2 = 0.0;
      } else if (std::fabs(c) < 0.0001) {
        W1 = 0.0;
        W2 = 1.0;
      } else {
        double q = d / kHalfPi;
        double f = q <= 1.0 ? q : std::fmod(q, 1.0);
        if (c * s > 0.0001) {
          W2 = f;
          W1 = 1.0 - f;
        } else {
          W1 = f;
          W2 = 1.0 - f;
        }
      }
      if (!b4) {
        keyA = &kV1;
        keyB = &kV2;
      } else if (s > -0.0001 && c > -0.9999) {
        keyB = &kV2;
        keyA = c > 0.0001 ? &kV1 : &kV3;
      } else {
        keyB = &kV4;
        keyA = c >= -0.0001 ? &kV1 : &kV3;
      }
    } else if (std::fabs(c) >= std::fabs(s) - kDiagonalTol) {
      keyA = (b4 && c < 0.0001) ? &kV3 : &kV1;
    } else {
      keyA = (b4 && s < 0.0001) ? &kV4 : &kV2;
    }
    A = GetExpandedText(P + *keyA);
    if (keyB) B = GetExpandedText(P + *keyB);
  }

  if (A.IsEmpty()) return FALSE;

  double F = 1.0;
  if (GetBool(KEY_Speed_bFactor, FALSE)) {
    CString factor = GetExpandedText(KEY_Speed_sFactor);
    if (!factor.IsEmpty()) {
      F = qmr::Atof(factor);
      if (std::fabs(F) < res) F = 1.0;
    }
  }

  if (GetBool(KEY_Speed_bAsValue, FALSE)) {
    double v = qmr::Atof(A) * W1;
    if (!B.IsEmpty()) v += qmr::Atof(B) * W2;
    v *= F;
    // A speed that rounds to zero is no speed; whole-number speeds round to 1.
    double zero = n == NDEC_INTEGER ? 1.0 : res;
    if (std::fabs(RoundToDecimals(v, n)) < zero) return FALSE;
    out = FormatSpeedValue(v);
    return TRUE;
  }

  if (std::fabs(F - 1.0) > kExprTol) {
    W1 *= F;
    W2 *= F;
  }
  CString text;
  if (std::fabs(W1) < kExprTol) {
    // no first term
  } else if (std::fabs(W1 - 1.0) < kExprTol) {
    text = A;
  } else {
    text = WrapInParens(&m_opts, A + "*" + FormatSpeedValue(W1));
  }
  bool bSum = false;
  if (!B.IsEmpty() && std::fabs(W2) >= kExprTol) {
    if (!text.IsEmpty()) {
      text += "+";
      bSum = true;
    }
    if (std::fabs(W2 - 1.0) < kExprTol) {
      text += B;
    } else {
      text += WrapInParens(&m_opts, B + "*" + FormatSpeedValue(W2));
    }
  }
  if (bSum) text = WrapInParens(&m_opts, text);
  out = text;
  return TRUE;
}

CString CTavrinMgr::FormatSpeedValue(double v) {
  return FormatWithNDecKey(RoundToDecimals(v, GetInt(KEY_Speed_nNDec, 3)), kSpeedPrefix);
}

double SmallRadiusFactor(const CKVItemContainer* tuning, double r) {
  double t5 = 0.0, t25 = 0.0, t50 = 0.0, t100 = 0.0;
  if (tuning) {
    tuning->GetReal(KEY_SRF_rThreshold5MM, t5);
    tuning->GetReal(KEY_SRF_rThreshold25MM, t25);
    tuning->GetReal(KEY_SRF_rThreshold50MM, t50);
    tuning->GetReal(KEY_SRF_rThreshold100MM, t100);
  }
  if (r < t5) return 0.05;
  if (r < t25) return Interpolate(std::fabs(r), t5, t25, 0.05, 0.25);
  if (r < t50) return Interpolate(std::fabs(r), t25, t50, 0.25, 0.5);
  if (r < t100) return Interpolate(std::fabs(r), t50, t100, 0.5, 1.0);
  return 1.0;
}

double Interpolate(double x, double x1, double x2, double y1, double y2) {
  if (!(x2 > x1)) return y1;
  double t = (x2 - x) / (x2 - x1);
  return y1 * t + y2 * (1.0 - t);
}
