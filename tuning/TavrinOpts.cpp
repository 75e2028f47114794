/*
 * Answers questions about tuning options from key-value entries, with a default for each missing
 * key, and offers incoming lines to the run-time data definition before treating them as options.
 * Answers can be remembered in a Memo, whose lifetime is bounded by the outermost CMemoScope and
 * which carries the version of the options it was made for. Without a memo the same accessors
 * compute from the entries each time. Tool options are reached through a prefix: ToolPrefixRef
 * turns a tool number into one, and the tool accessors put it in front of their keys.
 */
#include "TavrinOpts.h"

#include <utility>

#include "Helpers.h"
#include "Vocabulary.h"

struct CTavrinOpts::Memo {
  unsigned long long version = 0;
  struct Prefix {
    bool known = false;
    int tool = 0;
    BOOL physical = FALSE;
    CString prefix;
  };
  // Direct-mapped by tool and kind; a collision only costs a recomputation.
  Prefix prefixes[64];
  // subRotations and subMirrors are filled together by whichever is asked first, so one flag
  // covers both.
  bool subFlagsKnown = false;
  BOOL subRotations = FALSE;
  BOOL subMirrors = FALSE;
  bool offsetKnown = false;
  CString offsetPrefix;
  double offsetAx1 = 0.0;
  double offsetAx2 = 0.0;
  // Plain option answers asked for every element, by the bit of their slot.
  unsigned known = 0;
  BOOL flags[3] = {};
  // Four questions in two units each, indexed by slot minus kAx1Factor.
  double reals[8] = {};
};

namespace {

// Slots of the remembered plain answers: flags, then reals (by inch mode).
enum : unsigned {
  // The order matters: the three flags take slots 0 to 2, kAx1Factor is 3 and the last real is
  // slot 10, which must stay within the bits of known.
  kStartEndOnBlock,
  kSubsInAbs,
  kArcByRad,
  kAx1Factor,  // two each: millimetres, inches
  kAx2Factor = kAx1Factor + 2,
  kAx1Resolution = kAx2Factor + 2,
  kAx2Resolution = kAx1Resolution + 2,
};

// The answer in a slot of the memo, worked out the first time it is asked;
// without a memo it is worked out every time.
template <typename M, typename T, typename F>
T Remember(M* memo, unsigned slot, T* values, unsigned index, F compute) {
  // This test comes first because callers pass a null values pointer when there is no memo.
  if (!memo) return compute();
  const unsigned bit = 1u << slot;
  if (!(memo->known & bit)) {
    values[index] = compute();
    memo->known |= bit;
  }
  return values[index];
}

}  // namespace

CTavrinOpts::CTavrinOpts() = default;
CTavrinOpts::~CTavrinOpts() = default;

CTavrinOpts::CMemoScope::CMemoScope(const CTavrinOpts& opts) : m_opts(opts) {
  // Scopes nest. Only the outermost one drops the memo on entry and exit, so an inner scope goes
  // on using the answers already gathered.
  if (m_opts.m_nMemoScopes++ == 0) m_opts.m_pMemo.reset();
}

CTavrinOpts::CMemoScope::~CMemoScope() {
  if (--m_opts.m_nMemoScopes == 0) m_opts.m_pMemo.reset();
}

CTavrinOpts::Memo* CTavrinOpts::RenewMemo() const {
  const unsigned long long version = GetVersion();
  // The memo is replaced as a whole, so no answer from an earlier version survives. References
  // that ToolPrefixRef returned into the old memo end here too.
  m_pMemo = std::make_unique<Memo>();
  m_pMemo->version = version;
  m_nMemoVersion = version;
  return m_pMemo.get();
}

BOOL CTavrinOpts::ParseTuneLine(const CString& line, int mode) {
  // The definition goes first, and a line it recognises never reaches the option entries, even
  // when the mode makes it ignore the line.
  if (m_rtdDef.ParseLine(line, static_cast<WORD>(mode))) return TRUE;
  return CKVItemContainer::ParseLine(line);
}

BOOL CTavrinOpts::WriteLines(CStringList& lines) const {
  m_rtdDef.WriteLines(lines);
  CKVItemContainer::WriteLines(lines);
  return TRUE;
}

void CTavrinOpts::RemoveAll() {
  // The update stamp survives, since CRunTimeDataDef::RemoveAll leaves it alone.
  m_rtdDef.RemoveAll();
  DeleteMap();
}

BOOL CTavrinOpts::BoolOr(const CString& key, BOOL def) const {
  // The default stands unless GetBool assigns v; RealOr and GetIntOr work the same way.
  BOOL v = def;
  GetBool(key, v);
  return v;
}

double CTavrinOpts::RealOr(const CString& key, double def) const {
  double v = def;
  GetReal(key, v);
  return v;
}

int CTavrinOpts::GetIntOr(const CString& key, int nDefault) const {
  int v = nDefault;
  GetInt(key, v);
  return v;
}

BOOL CTavrinOpts::IsStartEndOnBlock() const {
  Memo* memo = ActiveMemo();
  return Remember(memo, kStartEndOnBlock, memo ? memo->flags : nullptr, 0,
                  [&] { return BoolOr(KEY_bStartEndOnBlock, FALSE); });
}

BOOL CTavrinOpts::IsSubsInAbs() const {
  Memo* memo = ActiveMemo();
  // The option counts only together with absolute output, which is on when its key is missing.
  return Remember(memo, kSubsInAbs, memo ? memo->flags : nullptr, 1,
                  [&] { return (BoolOr(KEY_bSubsInAbs, FALSE) && BoolOr(KEY_bOutModeAbs, TRUE)) ? TRUE : FALSE; });
}

BOOL CTavrinOpts::IsArcByRad() const {
  Memo* memo = ActiveMemo();
  return Remember(memo, kArcByRad, memo ? memo->flags : nullptr, 2, [&] { return BoolOr(KEY_bArcByRad, FALSE); });
}
BOOL CTavrinOpts::IsArcBySub() const { return BoolOr(KEY_bArcBySub, FALSE); }
BOOL CTavrinOpts::IsAx1NotRotary() const { return BoolOr(KEY_bAx1IsRot, FALSE) ? FALSE : TRUE; }

BOOL CTavrinOpts::ComputeUseSubRotations() const {
  // Subs are on by default and rotations off, so with neither key present the answer is FALSE.
  return (BoolOr(KEY_bUseSubs, TRUE) && BoolOr(KEY_bUseRotations, FALSE)) ? TRUE : FALSE;
}

BOOL CTavrinOpts::ComputeUseSubMirrors() const {
  return (BoolOr(KEY_bUseSubs, TRUE) && BoolOr(KEY_bUseMirror, FALSE)) ? TRUE : FALSE;
}

BOOL CTavrinOpts::UseSubRotations() const {
  Memo* memo = ActiveMemo();
  if (!memo) return ComputeUseSubRotations();
  if (!memo->subFlagsKnown) {
    memo->subRotations = ComputeUseSubRotations();
    memo->subMirrors = ComputeUseSubMirrors();
    memo->subFlagsKnown = true;
  }
  return memo->subRotations;
}

BOOL CTavrinOpts::UseSubMirrors() const {
  Memo* memo = ActiveMemo();
  if (!memo) return ComputeUseSubMirrors();
  if (!memo->subFlagsKnown) {
    memo->subRotations = ComputeUseSubRotations();
    memo->subMirrors = ComputeUseSubMirrors();
    memo->subFlagsKnown = true;
  }
  return memo->subMirrors;
}

BOOL CTavrinOpts::IsTangential(const CString& prefix) const { return BoolOr(prefix + KEY_bTangential, FALSE); }

BOOL CTavrinOpts::IsTangential180Sym(const CString& prefix) const {
  return (BoolOr(prefix + KEY_bTangential, FALSE) && BoolOr(prefix + KEY_b180Symmetry, FALSE)) ? TRUE : FALSE;
}

BOOL CTavrinOpts::IsFlyUsed(const CString& toolPrefix) const { return BoolOr(toolPrefix + KEY_Fly_bUse, FALSE); }

double CTavrinOpts::GetFlyMaxAngDeviation(const CString& toolPrefix) const {
  return RealOr(toolPrefix + KEY_Fly_rDEG_MaxAngDeviation, 1.0);
}

void CTavrinOpts::GetToolOffset(const CString& prefix, double& ax1, double& ax2) const {
  ax1 = 0.0;
  ax2 = 0.0;
  // With rotations or mirrors done in subs, the offset is zero whatever the tool's keys say. The
  // test precedes the memo, so this zero is not stored as the prefix's offset.
  if (UseSubRotations() || UseSubMirrors()) return;
  Memo* memo = ActiveMemo();
  // The memo holds the offset of one prefix only: repeated questions for the same tool are
  // answered from it, while T1_, T2_, T1_ is worked out three times.
  if (memo && memo->offsetKnown && memo->offsetPrefix == prefix) {
    ax1 = memo->offsetAx1;
    ax2 = memo->offsetAx2;
    return;
  }
  if (BoolOr(prefix + KEY_ToolOff_bUse, FALSE)) {
    ax1 = RealOr(prefix + KEY_ToolOff_rAxis1MM, 0.0);
    ax2 = RealOr(prefix + KEY_ToolOff_rAxis2MM, 0.0);
  }
  if (memo) {
    memo->offsetKnown = true;
    memo->offsetPrefix = prefix;
    memo->offsetAx1 = ax1;
    memo->offsetAx2 = ax2;
  }
}

int CTavrinOpts::GetAx1NDec(BOOL bInches) const {
  return bInches ? GetIntOr(KEY_IN_AX1_nNDec, 3) : GetIntOr(KEY_MM_AX1_nNDec, 2);
}

int CTavrinOpts::GetAx2NDec(BOOL bInches) const {
  return bInches ? GetIntOr(KEY_IN_AX2_nNDec, 3) : GetIntOr(KEY_MM_AX2_nNDec, 2);
}

double CTavrinOpts::GetAx1Factor(BOOL bInches) const {
  Memo* memo = ActiveMemo();
  const unsigned i = bInches ? 1u : 0u;
  return Remember(memo, kAx1Factor + i, memo ? memo->reals : nullptr, kAx1Factor + i - kAx1Factor,
                  [&] { return RealOr(bInches ? KEY_IN_AX1_rFactor : KEY_MM_AX1_rFactor, 1.0); });
}

double CTavrinOpts::GetAx2Factor(BOOL bInches) const {
  Memo* memo = ActiveMemo();
  const unsigned i = bInches ? 1u : 0u;
  // For inches the slot is 5 + 1 = 6 and the index 6 - 3 = 3, just behind the two factors of axis
  // 1.
  return Remember(memo, kAx2Factor + i, memo ? memo->reals : nullptr, kAx2Factor + i - kAx1Factor,
                  [&] { return RealOr(bInches ? KEY_IN_AX2_rFactor : KEY_MM_AX2_rFactor, 1.0); });
}

int CTavrinOpts::GetLinearNDec(BOOL bInches) const {
  // When axis 1 is rotary, axis 2 supplies the linear settings.
  return BoolOr(KEY_bAx1IsRot, FALSE) ? GetAx2NDec(bInches) : GetAx1NDec(bInches);
}

double CTavrinOpts::GetLinearFactor(BOOL bInches) const {
  return BoolOr(KEY_bAx1IsRot, FALSE) ? GetAx2Factor(bInches) : GetAx1Factor(bInches);
}

double ResolutionForNDec(int nDec) {
  if (nDec == NDEC_INTEGER) return 1.0;
  // 10^|n| by repeated squaring; the magnitude is taken without overflow.
  unsigned long long e = nDec < 0 ? 0ull - static_cast<unsigned long long>(static_cast<long long>(nDec))
                                  : static_cast<unsigned long long>(nDec);
  // For nDec 3 the exponent bits are 11: x goes to 10, base to 100, x to 1000, and the result is
  // 0.001. For nDec -2 the result is 100. A large nDec such as 400 overflows x to infinity and
  // gives 0.
  double x = 1.0, base = 10.0;
  while (e) {
    if (e & 1u) x *= base;
    base *= base;
    e >>= 1;
  }
  return nDec >= 0 ? 1.0 / x : 1.0 / (1.0 / x);
}

double CTavrinOpts::GetAx1Resolution(BOOL bInches) const {
  Memo* memo = ActiveMemo();
  const unsigned i = bInches ? 1u : 0u;
  return Remember(memo, kAx1Resolution + i, memo ? memo->reals : nullptr, kAx1Resolution + i - kAx1Factor,
                  [&] { return ResolutionForNDec(GetAx1NDec(bInches)); });
}

double CTavrinOpts::GetAx2Resolution(BOOL bInches) const {
  Memo* memo = ActiveMemo();
  const unsigned i = bInches ? 1u : 0u;
  return Remember(memo, kAx2Resolution + i, memo ? memo->reals : nullptr, kAx2Resolution + i - kAx1Factor,
                  [&] { return ResolutionForNDec(GetAx2NDec(bInches)); });
}
double CTavrinOpts::GetLinearResolution(BOOL bInches) const { return ResolutionForNDec(GetLinearNDec(bInches)); }

void CTavrinOpts::GetToolPrefix(CString& prefix, int tool, BOOL bPhysical) const {
  CString scratch;
  const CString& found = ToolPrefixRef(tool, bPhysical, scratch);
  // If the answer was built in scratch it can be moved out; otherwise it belongs to the memo,
  // which must keep its text, so it is copied.
  if (&found == &scratch)
    prefix = std::move(scratch);
  else
    prefix = found;
}

// The reference is to scratch or to a memo slot. It holds only until scratch goes away, the memo
// is replaced, or a question for another tool takes the same slot.
const CString& CTavrinOpts::ToolPrefixRef(int tool, BOOL bPhysical, CString& scratch) const {
  Memo* memo = ActiveMemo();
  if (!memo) {
    ComputeToolPrefix(scratch, tool, bPhysical);
    return scratch;
  }
  // Reduced to TRUE or FALSE so that any non-zero value matches the stored one in the comparison
  // below.
  const BOOL physical = bPhysical ? TRUE : FALSE;
  // Tool 1 physical maps to slot 3, and so does tool 33: 67 modulo 64. The unsigned arithmetic
  // keeps negative tool numbers within the array too.
  Memo::Prefix& slot = memo->prefixes[(static_cast<unsigned>(tool) * 2u + (physical ? 1u : 0u)) % 64u];
  if (!slot.known || slot.tool != tool || slot.physical != physical) {
    ComputeToolPrefix(slot.prefix, tool, physical);
    slot.known = true;
    slot.tool = tool;
    slot.physical = physical;
  }
  return slot.prefix;
}

void CTavrinOpts::ComputeToolPrefix(CString& prefix, int tool, BOOL bPhysical) const {
  const int count = GetIntOr(KEY_nNumOfTools, 0);
  // Compared unsigned: a negative count admits every tool number.
  bool defined = tool >= 1 && static_cast<unsigned>(tool) <= static_cast<unsigned>(count);
  const CString own = MakeToolPrefix(tool);
  // A tool marked unused is treated like one outside the count.
  if (defined && BoolOr(own + KEY_bToolUnused, FALSE)) defined = false;
  if (!defined) {
    // Undefined tools share the prefix "T_" if a default tool is enabled; otherwise the prefix is
    // empty.
    prefix = BoolOr(KEY_bDefaultTool, FALSE) ? MakeToolPrefix(-1) : CString();
    return;
  }
  if (bPhysical && BoolOr(own + KEY_bToolSubordinate, FALSE)) {
    // A subordinate tool 4 whose physical tool is 2 gets "T2_". A missing number or 0 keeps "T4_",
    // and a negative one gives "T_". The number found is used as it is, without checking whether
    // that tool is itself subordinate.
    int n = GetIntOr(own + KEY_nPhysicalTool, tool);
    prefix = n == 0 ? own : MakeToolPrefix(n);
    return;
  }
  prefix = own;
}

CString MakeToolPrefix(int tool) {
  // Any negative number gives "T_", while 0 gives "T0_" and 3 gives "T3_".
  if (tool < 0) return CString("T_");
  CString s;
  s.Format("T%d_", tool);
  return s;
}

CString WrapInParens(const CTavrinOpts* opts, const CString& text) {
  BOOL curly = FALSE, round = FALSE;
  if (opts) {
    opts->GetBool(KEY_bParenCurly, curly);
    opts->GetBool(KEY_bParenRound, round);
  }
  // Curly wins when both options are set. Square brackets are used when neither is set or opts is
  // null, so "x" becomes "[x]".
  if (curly) return "{" + text + "}";
  if (round) return "(" + text + ")";
  return "[" + text + "]";
}
