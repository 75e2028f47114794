// Program and include numbering: by formula (the default), by sequence in the
// order the programs are written, or by the block number that "@MarkAsSub"
// recorded for a sub-program.
#include <cstdint>

#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "tuning/Helpers.h"
#include "tuning/Vocabulary.h"

namespace {

constexpr UINT IDS_BLOCK_NUM_NOT_SET = 21261;

// Program numbers are 32-bit integers that wrap around on overflow, as the
// stored tunings' numbers always have; computed unsigned so that an extreme
// tuning value gives a number instead of undefined behaviour.
int Wrap(std::uint32_t v) { return static_cast<int>(v); }
std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }

int MainNumber(CTavrinMgr& mgr) {
  CString text;
  mgr.AppendExpandedText(mgr.m_includeMemos.sMainProgNum, KEY_sMainProgNum, text);
  return qmr::Atoi(text);
}

bool IsSequenceMode(CTavrinMgr& mgr) {
  return mgr.MemoBool(mgr.m_includeMemos.bUseSequence, KEY_SubNum_bUseSequence, FALSE) != FALSE;
}

// Sequence wins over block numbers when both are set.
bool IsBlockNumMode(CTavrinMgr& mgr) {
  return !IsSequenceMode(mgr) && mgr.MemoBool(mgr.m_includeMemos.bUseBlockNum, KEY_SubNum_bUseBlockNum, FALSE) != FALSE;
}

// The variant that the current element (an include) calls, or -1.
int CurrentVariant(CTavrinMgr& mgr) {
  const CNCData& cur = mgr.m_ctl.m_curItem.Get();
  CIncludeInfo info(cur.GetName(), cur.GetAngle(), cur.GetMirrorX(), cur.GetMirrorY());
  // A call from inside a called sub-program: the one written with its whole
  // placement built in.
  if (IsNestedCall(cur))
    return mgr.m_geom.FindWrittenInclude(info, mgr.m_opts.UseSubRotations(), mgr.m_opts.UseSubMirrors());
  return mgr.m_geom.FindInclude(&info, mgr.m_opts.UseSubRotations(), mgr.m_opts.UseSubMirrors());
}

// Position of variant v among the programs in sequence mode: the main program
// comes first unless the sub-programs are written before it.
int SequencePosition(CTavrinMgr& mgr, int v) {
  return mgr.MemoBool(mgr.m_includeMemos.bOutputSubsFirst, KEY_bOutputSubsFirst, FALSE) ? v : Wrap(U(v) + 1u);
}

int SequenceNumber(CTavrinMgr& mgr, int main, int pos) {
  CTavrinMgr::CIncludeMemos& memo = mgr.m_includeMemos;
  int subOffset = mgr.MemoInt(memo.nSubOffset, KEY_SubNum_nSubOffset, 0);
  int subFactor = mgr.MemoInt(memo.nSubFactor, KEY_SubNum_nSubFactor, 1);
  int totalOffset = mgr.MemoInt(memo.nTotalOffset, KEY_SubNum_nTotalOffset, 0);
  return Wrap(U(main) + (U(subOffset) + U(pos)) * U(subFactor) + U(totalOffset));
}

// The block number marked for variant v, or the report and an empty word.
CString MarkOfVariant(CTavrinMgr& mgr, int v) {
  int mark = v >= 0 ? mgr.m_geom.GetIncludeMark(v) : -1;
  if (mark >= 0) return IntToString(mark);
  mgr.ReportError(LoadResString(IDS_BLOCK_NUM_NOT_SET));
  return CString();
}

}  // namespace

int CTavrinMgr::CalcProgNum(int main, int sub) {
  CIncludeMemos& memo = m_includeMemos;
  int mainOffset = MemoInt(memo.nMainOffset, KEY_SubNum_nMainOffset, 0);
  int mainFactor = MemoInt(memo.nMainFactor, KEY_SubNum_nMainFactor, 1);
  int subOffset = MemoInt(memo.nSubOffset, KEY_SubNum_nSubOffset, 0);
  int subFactor = MemoInt(memo.nSubFactor, KEY_SubNum_nSubFactor, 1);
  int totalOffset = MemoInt(memo.nTotalOffset, KEY_SubNum_nTotalOffset, 0);
  return Wrap((U(mainOffset) + U(main)) * U(mainFactor) + (U(subOffset) + U(sub)) * U(subFactor) + U(totalOffset));
}

CString CTavrinMgr::BuildMainProgNum() { return GetExpandedText(KEY_sMainProgNum); }

CString CTavrinMgr::BuildCurProgName() { return m_ctl.GetCurProgName(); }

CString CTavrinMgr::BuildCurProgNum(const CAtDirKeywords& kw) {
  BOOL bIncBy = kw.HasIncBy(FALSE);
  int inc = bIncBy ? kw.GetIncBy(0) : 0;
  if (IsSequenceMode(*this)) return BuildSeqProgNum(inc);

  if (m_ctl.m_nCurProg < 0) {
    // The main program's own text need not be a number.
    if (!bIncBy) return GetExpandedText(KEY_sMainProgNum);
    int s = GetBool(KEY_bOutputSubsFirst, FALSE) ? m_geom.GetIncludeCount() : 0;
    return IntToString(CalcProgNum(MainNumber(*this), Wrap(U(s) + U(inc))));
  }

  // A sub-program in block-number mode is known by the block number marked
  // for its own variant.
  if (IsBlockNumMode(*this)) return MarkOfVariant(*this, m_ctl.m_nCurProg);
  return IntToString(CalcProgNum(MainNumber(*this), Wrap(U(m_ctl.m_nCurProg) + 1u + U(inc))));
}

CString CTavrinMgr::BuildSeqProgNum(int incBy) {
  int pos;
  if (m_ctl.m_nCurProg < 0) {
    pos = GetBool(KEY_bOutputSubsFirst, FALSE) ? m_geom.GetIncludeCount() : 0;
  } else {
    pos = SequencePosition(*this, m_ctl.m_nCurProg);
  }
  return IntToString(SequenceNumber(*this, MainNumber(*this), Wrap(U(pos) + U(incBy))));
}

CString CTavrinMgr::BuildIncludeNum() {
  if (!m_ctl.m_curItem->IsInclude()) return CString();
  if (IsSequenceMode(*this)) return BuildSeqIncludeNum();
  if (IsBlockNumMode(*this)) return BuildMarkedProgNum();
  int v = CurrentVariant(*this);
  if (v < 0) return CString();
  return IntToString(CalcProgNum(MainNumber(*this), Wrap(U(v) + 1u)));
}

CString CTavrinMgr::BuildSeqIncludeNum() {
  int v = CurrentVariant(*this);
  if (v < 0) return CString();
  return IntToString(SequenceNumber(*this, MainNumber(*this), SequencePosition(*this, v)));
}

CString CTavrinMgr::BuildMarkedProgNum() { return MarkOfVariant(*this, CurrentVariant(*this)); }

bool CTavrinMgr::ResolveIncludeNumStep(CLineStep& step) {
  // By formula only; the main program's number is its text's, which is plain.
  if (IsSequenceMode(*this) || IsBlockNumMode(*this)) return false;
  std::string text;
  if (!PlainTextOf(KEY_sMainProgNum, text)) return false;
  step.mainNumber = qmr::Atoi(text.c_str());
  return true;
}

void CTavrinMgr::PutIncludeNum(const CLineStep& step, CBlockBuffer& out) {
  // BuildIncludeNum by formula.
  if (!m_ctl.m_curItem->IsInclude()) return;
  const int v = CurrentVariant(*this);
  if (v < 0) return;
  char* p = out.Room(16);
  out.Commit(p + FormatIntText(p, CalcProgNum(step.mainNumber, Wrap(U(v) + 1u))));
}
