// Code, text and job words: the mode codes with their modal memory, simple
// element and program values, the blank and rotary-radius values, the text
// words, the rotation and mirror words of sub-program calls, the fly code and
// the library's own version.
#include <cmath>
#include <cstring>

#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "tuning/Helpers.h"
#include "tuning/Vocabulary.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;

// A call from inside a called sub-program (IsNestedCall) writes no turn or
// mirror words, nor their resets: they would replace what the outer call set,
// and the called sub-program has the rest of its placement built in.

const CString kBoolToolDependInterp{"bToolDependInterp"};
const CString kTextDataFrom1{KEY_TextData_sFROM_ + "1"};
const CString kTextDataTo1{KEY_TextData_sTO_ + "1"};

// A modal word is left out when it repeats the last one written; an empty
// memory never suppresses.
bool Repeats(const CString& last, const CString& word) { return !last.IsEmpty() && last == word; }

}  // namespace

// ---- mode codes

CString CTavrinMgr::BuildAbsIncCode(BOOL bModal) {
  CString out;
  AppendAbsIncCode(bModal, out);
  return out;
}

void CTavrinMgr::AppendAbsIncCode(BOOL bModal, CString& out) {
  CString code;
  if (m_ctl.m_bAbsMode)
    AppendExpandedText(m_blockMemos.sAbsCode, KEY_sAbsCode, code);
  else
    AppendExpandedText(m_blockMemos.sIncCode, KEY_sIncCode, code);
  if (bModal && Repeats(m_out.m_strLastAbsInc, code)) return;
  m_out.m_strLastAbsInc = code;
  out += code;
  AppendWordSeparator(out);
}

CString CTavrinMgr::BuildUnitsCode(BOOL bModal) {
  CString code = GetExpandedText(m_ctl.m_bInches ? KEY_sInchCode : KEY_sMetricCode);
  if (bModal && Repeats(m_out.m_strLastUnits, code)) return CString();
  m_out.m_strLastUnits = code;
  return code + GetWordSeparator();
}

CString CTavrinMgr::BuildInterpCode(BOOL bModal) {
  CString out;
  AppendInterpCode(bModal, out);
  return out;
}

void CTavrinMgr::AppendInterpCode(BOOL bModal, CString& out) {
  CString code = GetInterpCodeText();
  if (bModal && Repeats(m_out.m_strLastInterp, code)) return;
  m_out.m_strLastInterp = code;
  out += code;
  AppendWordSeparator(out);
}

CString CTavrinMgr::GetInterpCodeText() {
  const CNCData& cur = m_ctl.m_curItem.Get();
  CBlockMemos& memo = m_blockMemos;
  const bool toolDepend = MemoBool(memo.bToolDependInterp, kBoolToolDependInterp, FALSE);

  const CString* key;
  CTextMemo* keyMemo;
  if (m_ctl.m_nMoveKind == 0) {
    key = &KEY_sRTCode;
    keyMemo = &memo.sRTCode;
  } else if (m_ctl.m_nMoveKind == 1) {
    key = &KEY_sLTCode;
    keyMemo = &memo.sLTCode;
  } else if (!m_ctl.m_bToolDown) {
    key = &KEY_sRTCode;
    keyMemo = &memo.sRTCode;
  } else if (cur.IsArc()) {
    const bool cw = cur.IsClockwise();
    key = cw ? &KEY_sCWCode : &KEY_sCCWCode;
    keyMemo = cw ? &memo.sCWCode : &memo.sCCWCode;
  } else {
    key = &KEY_sLTCode;
    keyMemo = &memo.sLTCode;
  }
  if (toolDepend) {
    CString prefix;
    m_opts.GetToolPrefix(prefix, cur.GetType(), TRUE);
    return GetExpandedText(prefix + *key);
  }
  CString text;
  AppendExpandedText(*keyMemo, *key, text);
  return text;
}

// ---- mode codes of a compiled line

bool CTavrinMgr::ResolveInterpStep(const CAtDirKeywords& kw, CLineStep& step) {
  CBlockMemos& memo = m_blockMemos;
  if (MemoBool(memo.bToolDependInterp, kBoolToolDependInterp, FALSE)) return false;
  step.modal = kw.IsModal(MemoBool(memo.bICodesModal, KEY_bICodesModal, TRUE)) != FALSE;
  return PlainTextOf(KEY_sRTCode, step.codes[0]) && PlainTextOf(KEY_sLTCode, step.codes[1]) &&
         PlainTextOf(KEY_sCWCode, step.codes[2]) && PlainTextOf(KEY_sCCWCode, step.codes[3]);
}

bool CTavrinMgr::ResolveAbsIncStep(const CAtDirKeywords& kw, CLineStep& step) {
  step.modal = kw.IsModal(MemoBool(m_blockMemos.bMCodeModal, KEY_bMCodeModal, TRUE)) != FALSE;
  return PlainTextOf(KEY_sAbsCode, step.codes[0]) && PlainTextOf(KEY_sIncCode, step.codes[1]);
}

namespace {

// code, remembered as the last one written, and the separator after it.
void PutCode(const std::string& code, bool bSeparator, CString& last, CBlockBuffer& out) {
  AssignBytes(last.str(), code);
  char* p = out.Room(code.size() + 1);
  CopyBytes(p, code.data(), code.size());
  p += code.size();
  if (bSeparator) *p++ = ' ';
  out.Commit(p);
}

// A mode code as AppendAbsIncCode and AppendInterpCode write it.
void PutModeCode(const std::string& code, bool bModal, bool bSeparator, CString& last, CBlockBuffer& out) {
  if (bModal && !last.IsEmpty() && SameBytes(last.view(), code)) return;
  PutCode(code, bSeparator, last, out);
}

}  // namespace

void CTavrinMgr::PutInterpCode(const CLineStep& step, bool bSeparator, CBlockBuffer& out) {
  // GetInterpCodeText's choice: 0 rapid, 1 line, 2 clockwise, 3 counter-clockwise.
  int k = 1;
  if (m_ctl.m_nMoveKind == 0) {
    k = 0;
  } else if (m_ctl.m_nMoveKind == 1) {
    k = 1;
  } else if (!m_ctl.m_bToolDown) {
    k = 0;
  } else {
    const CNCData& cur = m_ctl.m_curItem.Get();
    if (cur.IsArc()) k = cur.IsClockwise() ? 2 : 3;
  }
  PutModeCode(step.codes[k], step.modal, bSeparator, m_out.m_strLastInterp, out);
}

void CTavrinMgr::PutAbsIncCode(const CLineStep& step, bool bSeparator, CBlockBuffer& out) {
  PutModeCode(step.codes[m_ctl.m_bAbsMode ? 0 : 1], step.modal, bSeparator, m_out.m_strLastAbsInc, out);
}

// ---- element values

CString CTavrinMgr::BuildLineType() { return IntToString(m_ctl.m_curItem->GetLineType()); }

CString CTavrinMgr::BuildBridgeNum() { return IntToString(m_ctl.m_curItem->GetBridgeNum()); }

CString CTavrinMgr::BuildToolId() {
  if (m_out.m_nCurTool < 1) return CString();
  return IntToString(m_out.m_nCurTool);
}

CString CTavrinMgr::BuildArcSign() {
  const CNCData& cur = m_ctl.m_curItem.Get();
  if (!cur.IsArc()) return CString();
  // The sign says which direction counts as positive.
  BOOL bNegative = GetBool(KEY_bSubArcPosCW, TRUE) ? !cur.IsClockwise() : cur.IsClockwise();
  return bNegative ? CString("-") : CString();
}

// ---- program codes

CString CTavrinMgr::BuildSideCode() {
  return GetExpandedText(m_geom.GetSide(m_ctl.m_nCurProg) != 0 ? CString("sInsideCode") : KEY_sOutsideCode);
}

CString CTavrinMgr::BuildGrainCode() {
  return GetExpandedText(m_geom.GetGrain(m_ctl.m_nCurProg) != 0 ? KEY_sHorizCode : KEY_sVertCode);
}

// ---- job values

namespace {

// The blank size takes only the overall scale (the inch conversion) and is
// always written trimmed.
CString FormatBlankValue(CTavrinMgr& mgr, double v, const CAtDirKeywords& kw) {
  mgr.m_ctl.m_trans.ScaleValue(v);
  double factor = kw.GetFactor(1.0);
  int n = kw.GetNDec(mgr.m_ctl.m_bInches ? 3 : 2);
  return FormatNumberEx(ScaleAndRound(v, factor, n), n, TRUE, TRUE);
}

}  // namespace

CString CTavrinMgr::BuildBlankX(const CAtDirKeywords& kw) { return FormatBlankValue(*this, m_ctl.m_dBlankX, kw); }

CString CTavrinMgr::BuildBlankY(const CAtDirKeywords& kw) { return FormatBlankValue(*this, m_ctl.m_dBlankY, kw); }

CString CTavrinMgr::BuildRotaryRadius(const CAtDirKeywords& kw) {
  double v = m_ctl.m_dRotaryRadius;
  if (v < 1.0) v = GetReal(KEY_rDefRotRadiusMM, 0.0);
  v *= kw.GetFactor(1.0);
  m_ctl.m_trans.ScaleLength(v, FALSE);
  return FormatNumberEx(v, m_opts.GetLinearNDec(m_ctl.m_bInches), m_bTrimZeros, m_bTrimDPoint);
}

// ---- text words

CString CTavrinMgr::BuildTextDataWord(const CAtDirKeywords& kw) {
  if (!GetBool(KEY_bUseText, FALSE)) return CString();
  CString text = m_ctl.m_curItem->GetText();
  if (text.IsEmpty()) return text;
  CString from = GetExpandedText(kTextDataFrom1);
  CString to = GetExpandedText(kTextDataTo1);
  if (!from.IsEmpty()) text.Replace(from, to);
  CString address;
  if (kw.UseWord(TRUE)) address = GetExpandedText(KEY_TextData_sAddr);
  return address + text;
}

CString CTavrinMgr::BuildTextRotWord(const CAtDirKeywords& kw) {
  if (!GetBool(KEY_bUseText, FALSE)) return CString();
  BOOL bModal = kw.IsModal(GetBool(KEY_TextRot_bModal, TRUE));
  BOOL bWord = kw.UseWord(TRUE);
  int n = kw.GetNDec(GetInt(KEY_TextRot_nNDec, 2));
  double factor = GetReal(KEY_TextRot_rFactor, 1.0) * kw.GetFactor(1.0);

  double a = m_ctl.m_curItem->GetTextRotation();
  double value;
  if (kw.IsCos(FALSE)) {
    value = std::cos(a);
  } else if (kw.IsSin(FALSE)) {
    value = std::sin(a);
  } else {
    value = a / kRadPerDeg;
  }
  CString s = FormatNumberEx(ScaleAndRound(value, factor, n), n, m_bTrimZeros, m_bTrimDPoint);
  if (bModal && Repeats(m_out.m_strLastTextRot, s)) return CString();

  CString address;
  if (bWord) address = GetExpandedText(KEY_TextRot_sAddr);
  m_out.m_strLastTextRot = s;
  return address + s + GetWordSeparator();
}

CString CTavrinMgr::BuildTextHgtWord(const CAtDirKeywords& kw) {
  if (!GetBool(KEY_bUseText, FALSE)) return CString();
  BOOL bModal = kw.IsModal(GetBool(KEY_TextHgt_bModal, TRUE));
  BOOL bWord = kw.UseWord(TRUE);
  const char* suffix = m_ctl.m_bInches ? "_in" : "_mm";
  int n = kw.GetNDec(GetInt(KEY_TextHgt_nNDec + suffix, 3));
  double factor = kw.GetFactor(1.0) * GetReal(KEY_TextHgt_rFactor + suffix, 1.0);

  // The height is in output units already.
  double h = m_ctl.m_curItem->GetTextHeight();
  if (GetBool(KEY_TextHgt_bOutInPts, FALSE)) {
    // Text points of a hundredth of an inch.
    h = m_ctl.m_bInches ? h * 100.0 : h / 25.4 * 100.0;
  }
  CString s = FormatNumberEx(ScaleAndRound(h, factor, n), n, m_bTrimZeros, m_bTrimDPoint);
  if (bModal && Repeats(m_out.m_strLastTextHgt, s)) return CString();

  CString address;
  if (bWord) address = GetExpandedText(KEY_TextHgt_sAddr);
  m_out.m_strLastTextHgt = s;
  return address + s + GetWordSeparator();
}

// ---- rotation and mirror words of sub-program calls
//
// The memories of these words are never cleared with the other modal words,
// so they carry over from one call, and one generation, to the next.

CString CTavrinMgr::BuildIncludeMirCode(const CAtDirKeywords& kw) {
  const CNCData& cur = m_ctl.m_curItem.Get();
  if (!m_opts.UseSubMirrors() || !cur.IsInclude() || IsNestedCall(cur)) return CString();

  BOOL mx = cur.GetMirrorX();
  BOOL my = cur.GetMirrorY();
  CString code;
  if (mx && my) {
    code = GetExpandedText(KEY_sMirrorXY);
  } else if (mx) {
    code = GetExpandedText(KEY_sMirrorX);
  } else if (my) {
    code = GetExpandedText(KEY_sMirrorY);
  } else if (kw.IsModal(TRUE)) {
    return BuildIncludeMirResetCode(kw);
  } else {
    code = GetExpandedText(KEY_sMirrorReset);
  }
  m_out.m_strLastMirCode = code;
  return code + GetWordSeparator();
}

CString CTavrinMgr::BuildIncludeMirResetCode(const CAtDirKeywords& kw) {
  if (!m_opts.UseSubMirrors() || IsNestedCall(m_ctl.m_curItem.Get())) return CString();
  CString code = GetExpandedText(KEY_sMirrorReset);
  // Modal: only after a mirror code, and not twice.
  if (kw.IsModal(TRUE) && (m_out.m_strLastMirCode.IsEmpty() || m_out.m_strLastMirCode == code)) return CString();
  if (code.IsEmpty()) return CString();
  m_out.m_strLastMirCode = code;
  return code + GetWordSeparator();
}

CString CTavrinMgr::BuildIncludeRotWord(const CAtDirKeywords& kw) {
  const CNCData& cur = m_ctl.m_curItem.Get();
  if (!m_opts.UseSubRotations() || !cur.IsInclude() || IsNestedCall(cur)) return CString();

  double a = cur.GetAngle();
  if (std::fabs(a) < 0.0001 && kw.IsModal(TRUE)) return BuildIncludeRotResetWord(kw);
  // A placement rotates, then mirrors. When the mirror is built into the
  // sub-program instead of called, the controller rotates what is already
  // mirrored; a single mirror reverses the sense of turning, so the turn
  // that gives the same placement is the opposite one.
  if (!m_opts.UseSubMirrors() && cur.GetMirrorX() != cur.GetMirrorY()) a = -a;

  // Formatted like the tool rotation words.
  CIncludeMemos& memo = m_includeMemos;
  int n = MemoInt(memo.nToolRotNDec, KEY_ToolRot_nNDec, 2);
  double v = ScaleAndRound(a / kRadPerDeg, MemoReal(memo.rToolRotFactor, KEY_ToolRot_rFactor, 1.0), n);
  CString s = FormatNumberEx(v, n, m_bTrimZeros, m_bTrimDPoint);

  CString address;
  AppendExpandedText(memo.sSubRotAddr, KEY_SubRot_sAddr, address);
  if (address.IsEmpty()) return CString();
  CString separator = GetWordSeparator();
  // The word is made in place: code, separator, address, number, separator.
  CString word;
  AppendExpandedText(memo.sSubRotCode, KEY_SubRot_sCode, word);
  if (!word.IsEmpty()) word += separator;
  word += address;
  word += s;
  word += separator;
  m_out.m_strLastIncludeRot = word;
  return word;
}

CString CTavrinMgr::BuildIncludeRotResetWord(const CAtDirKeywords& kw) {
  if (!m_opts.UseSubRotations() || IsNestedCall(m_ctl.m_curItem.Get())) return CString();
  CString code = GetExpandedText(KEY_SubRot_sResetCode);
  // Modal: only after a rotation word, and not twice.
  if (kw.IsModal(TRUE) && (m_out.m_strLastIncludeRot.IsEmpty() || m_out.m_strLastIncludeRot == code)) return CString();
  if (code.IsEmpty()) return CString();
  m_out.m_strLastIncludeRot = code;
  return code + GetWordSeparator();
}

// ---- rotation words of placements as compiled steps

bool CTavrinMgr::ResolveIncludeRotStep(const CAtDirKeywords& kw, CLineStep& step) {
  step.rotations = m_opts.UseSubRotations() != FALSE;
  step.mirrors = m_opts.UseSubMirrors() != FALSE;
  step.modal = kw.IsModal(TRUE) != FALSE;
  CIncludeMemos& memo = m_includeMemos;
  step.nDec = MemoInt(memo.nToolRotNDec, KEY_ToolRot_nNDec, 2);
  step.factor = MemoReal(memo.rToolRotFactor, KEY_ToolRot_rFactor, 1.0);
  return PlainTextOf(KEY_SubRot_sCode, step.codes[0]) && PlainTextOf(KEY_SubRot_sResetCode, step.codes[1]) &&
         CompileNestedText(KEY_SubRot_sAddr, step.nested, step.nestedWords);
}

void CTavrinMgr::PutIncludeRotResetWord(const CLineStep& step, bool bSeparator, CBlockBuffer& out) {
  // BuildIncludeRotResetWord's choices.
  if (!step.rotations || IsNestedCall(m_ctl.m_curItem.Get())) return;
  const std::string& code = step.codes[1];
  CString& last = m_out.m_strLastIncludeRot;
  if (step.modal && (last.IsEmpty() || SameBytes(last.view(), code))) return;
  if (code.empty()) return;
  PutCode(code, bSeparator, last, out);
}

void CTavrinMgr::PutIncludeRotWord(const CLineStep& step, const CLineProgram& prog, CBlockBuffer& out) {
  // BuildIncludeRotWord's choices; the address is written where it stands in
  // the word, behind room for the code, and taken back when it is empty.
  const CNCData& cur = m_ctl.m_curItem.Get();
  if (!step.rotations || !cur.IsInclude() || IsNestedCall(cur)) return;
  double a = cur.GetAngle();
  if (std::fabs(a) < 0.0001 && step.modal) {
    PutIncludeRotResetWord(step, prog.separator, out);
    return;
  }
  if (!step.mirrors && cur.GetMirrorX() != cur.GetMirrorY()) a = -a;
  const double v = ScaleAndRound(a / kRadPerDeg, step.factor, step.nDec);
  const std::string& code = step.codes[0];
  const size_t from = out.Size();
  const size_t front = code.size() + (!code.empty() && prog.separator ? 1 : 0);
  out.Room(front);
  out.Resize(from + front);
  PutNestedSteps(step.nested, prog, out);
  if (out.Size() == from + front) {
    out.Resize(from);
    return;
  }
  char* p = out.Room(400 + 1);
  p += FormatNumberText(p, v, step.nDec, m_bTrimZeros, m_bTrimDPoint);
  if (prog.separator) *p++ = ' ';
  out.Commit(p);
  char* d = out.Data() + from;
  CopyBytes(d, code.data(), code.size());
  if (front > code.size()) d[code.size()] = ' ';
  m_out.m_strLastIncludeRot.str().assign(out.View(from));
}

// ---- fly code

CString CTavrinMgr::BuildFlyModeCode() {
  return GetExpandedText(m_ctl.m_bFlyMode ? KEY_Fly_sOnCode : KEY_Fly_sOffCode) + GetWordSeparator();
}

// ---- version

CString GetLibraryVersion() {
#if defined(QMR_VERSION_MAJOR) && defined(QMR_VERSION_MINOR)
  CString s;
  s.Format("%d.%d", QMR_VERSION_MAJOR, QMR_VERSION_MINOR);
  return s;
#else
  // A build without a version has no version to report.
  return CString();
#endif
}
