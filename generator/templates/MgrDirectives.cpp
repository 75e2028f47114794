// The directive dispatcher: finds a directive word by its name and either
// answers it here or hands it to the word builder that owns it.
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"
#include "platform/StringTable.h"
#include "tuning/Vocabulary.h"

namespace {

// Turns a directive's name into output text. A constant table pairs string-table ids with
// functions that read the manager's state or call its builders, and a hash index made on first use
// finds the row for a name. Lookup and evaluation are separate calls, so a compiled template line
// can resolve its words once and run them for each block. Evaluating is not a pure read: builders
// update modal memory, and some rows change the last position or mark an include, so words must
// run once each and in text order.
constexpr UINT IDS_COULD_NOT_EVALUATE_WORD = 21260;

using Handler = CString (*)(CTavrinMgr&, const CAtDirKeywords&);

using Appender = CTavrinMgr::DirectiveAppender;

// A row without an appender still works in place: AppendResolvedDirective falls back to the
// handler and adds its result. A row with both must give them the same side effects too, since the
// caller runs just one of them.
struct DirectiveRow {
  UINT id;  // string-table entry of the name
  Handler handler;
  Appender appender = nullptr;  // the same text appended in place, where it is written per block
};

// The rows that use this keep the numbering words known to the dispatcher. Without them a word
// that ApplyBlockNumDirective has already obeyed would be reported as one that could not be
// evaluated.
CString NoText(CTavrinMgr&, const CAtDirKeywords&) { return CString(); }

enum class PointKind { Start, End, Centre };

// Axis words of a point. The axis-2 word is built before the axis-1 word (the
// builders update the modal memory as they go); the result is axis 1 followed
// by axis 2. MOVETO sets both coordinates of the last position, whichever
// words were written.
void AppendPointWords(CTavrinMgr& m, const CAtDirKeywords& kw, PointKind kind, CString& out) {
  const BOOL bAbs = kw.IsAbs(m.m_ctl.m_bAbsMode);
  const BOOL bWord = kw.UseWord(TRUE);
  // Centre words follow their own modal option, so arc data can be repeated in each block while
  // end points stay modal, or the other way round. Both options count as TRUE when the tuning
  // lacks them.
  const BOOL bModal =
      kw.IsModal(kind == PointKind::Centre ? m.MemoBool(m.m_blockMemos.bArcDataModal, KEY_bArcDataModal, TRUE)
                                           : m.MemoBool(m.m_blockMemos.bAxisDataModal, KEY_bAxisDataModal, TRUE));
  // Axis 2 needs a string of its own because out may already hold the words in front of this
  // directive, so its text can be neither written there first nor simply put at the front.
  CString ax2;
  const bool axis1 = kw.UseAxis1(TRUE);
  switch (kind) {
    case PointKind::Start:
      if (kw.UseAxis2(TRUE)) m.AppendStartAx2Word(bAbs, bWord, bModal, ax2);
      if (axis1) m.AppendStartAx1Word(bAbs, bWord, bModal, out);
      break;
    case PointKind::End:
      if (kw.UseAxis2(TRUE)) m.AppendEndAx2Word(bAbs, bWord, bModal, ax2);
      if (axis1) m.AppendEndAx1Word(bAbs, bWord, bModal, out);
      break;
    case PointKind::Centre:
      if (kw.UseAxis2(TRUE)) m.AppendCenAx2Word(bAbs, bWord, bModal, ax2);
      if (axis1) m.AppendCenAx1Word(bAbs, bWord, bModal, out);
      // Centre returns here, before the MOVETO step, so a centre word leaves the last position as
      // it was.
      out += ax2;
      return;
  }
  out += ax2;
  // This stays after the builders, so that they still see the old last position. With a start
  // point of (10, 5) and only axis 1 written, MOVETO stores 10 and 5, not just the 10.
  if (kw.IsMoveTo(FALSE)) {
    const CNCData& cur = m.m_ctl.m_curItem.Get();
    if (kind == PointKind::Start) {
      m.m_ctl.m_dLastX = cur.GetStartX();
      m.m_ctl.m_dLastY = cur.GetStartY();
    } else {
      m.m_ctl.m_dLastX = cur.GetEndX();
      m.m_ctl.m_dLastY = cur.GetEndY();
    }
  }
}

CString PointWords(CTavrinMgr& m, const CAtDirKeywords& kw, PointKind kind) {
  CString out;
  AppendPointWords(m, kw, kind, out);
  return out;
}

// The table holds plain function pointers, which cannot carry a PointKind, so each kind gets a
// thin function for the handler and another for the appender.
CString StartPt(CTavrinMgr& m, const CAtDirKeywords& kw) { return PointWords(m, kw, PointKind::Start); }
CString EndPt(CTavrinMgr& m, const CAtDirKeywords& kw) { return PointWords(m, kw, PointKind::End); }
CString CenPt(CTavrinMgr& m, const CAtDirKeywords& kw) { return PointWords(m, kw, PointKind::Centre); }
void AppendStartPt(CTavrinMgr& m, const CAtDirKeywords& kw, CString& out) {
  AppendPointWords(m, kw, PointKind::Start, out);
}
void AppendEndPt(CTavrinMgr& m, const CAtDirKeywords& kw, CString& out) {
  AppendPointWords(m, kw, PointKind::End, out);
}
void AppendCenPt(CTavrinMgr& m, const CAtDirKeywords& kw, CString& out) {
  AppendPointWords(m, kw, PointKind::Centre, out);
}

// Absolute is taken from the ABS keyword alone. The control's current mode is not consulted,
// unlike in Subtended, so without the keyword FALSE is passed even in absolute mode.
CString Radius(CTavrinMgr& m, const CAtDirKeywords& kw) {
  return m.BuildRadius(kw.HasKeyword(IDS_KW_ABS), kw.UseWord(TRUE), kw.IsModal(FALSE));
}

CString Subtended(CTavrinMgr& m, const CAtDirKeywords& kw) {
  return m.BuildSubtended(kw.IsAbs(m.m_ctl.m_bAbsMode), kw.UseWord(TRUE), kw.IsModal(FALSE));
}

// Radius is tested first and wins if both options hold; centre is what remains when neither does.
// AppendArcData repeats this order, and CompileStep tests the same two options before it makes a
// centre step, so a new arc format has to be added in all three places.
CString ArcData(CTavrinMgr& m, const CAtDirKeywords& kw) {
  if (m.m_opts.IsArcByRad()) return Radius(m, kw);
  if (m.m_opts.IsArcBySub()) return Subtended(m, kw);
  return CenPt(m, kw);
}

// The radius and subtended builders return strings, so their text is added afterwards; only the
// centre form is written straight into out.
void AppendArcData(CTavrinMgr& m, const CAtDirKeywords& kw, CString& out) {
  if (m.m_opts.IsArcByRad()) {
    out += Radius(m, kw);
  } else if (m.m_opts.IsArcBySub()) {
    out += Subtended(m, kw);
  } else {
    AppendCenPt(m, kw, out);
  }
}

// Only the flag is looked up per tool, under the tool's prefix. The text comes from the key as
// given, so all tangential tools share it. A missing flag counts as FALSE and is not reported.
CString TangAuxCode(CTavrinMgr& m, const CString& key) {
  CString prefix;
  m.m_opts.GetToolPrefix(prefix, m.m_out.m_nCurTool, TRUE);
  // With an empty prefix the next lookup would ask for the bare flag name, which belongs to no
  // tool.
  if (prefix.IsEmpty()) return CString();
  if (!m.GetBool(prefix + KEY_bTangential, FALSE, FALSE)) return CString();
  return m.GetExpandedText(key, FALSE);
}

// Run for its side effect; the word itself writes nothing. NumberLineBlock has run before the
// words are expanded, so the number recorded is the one already settled for this line. A negative
// program index records no mark.
CString MarkAsSub(CTavrinMgr& m, const CAtDirKeywords&) {
  if (m.m_ctl.m_nCurProg >= 0) m.m_geom.SetIncludeMark(m.m_ctl.m_nCurProg, m.m_ctl.m_nBlockNum);
  return CString();
}

CString NumOfSubs(CTavrinMgr& m, const CAtDirKeywords&) {
  CString s;
  s.Format("%d", m.m_geom.GetIncludeCount());
  return s;
}

// Writes a marker into the block, not a finished dwell code. Arguments go back into brackets, so
// "2" gives the marker followed by "[2]"; without arguments the marker stands bare, with no empty
// pair.
CString IODwell(CTavrinMgr&, const CAtDirKeywords& kw) {
  CString s(IODWELL_MARKER);
  const CString args = kw.GetArgs();
  if (!args.IsEmpty()) s += "[" + args + "]";
  return s;
}

// In dispatch order: the first row whose name equals the word decides.
const DirectiveRow kDirectives[] = {
    {20301, NoText},  // @NBlockOff: applied by the line's pre-scan
    {20302, NoText},  // @NBlockOn: applied by the line's pre-scan
    {20274, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.m_ctl.m_strMaterialFile; }},
    {20277, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.m_ctl.m_strTuneMenuPick; }},
    {20276, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.m_ctl.m_strTuneFile; }},
    {20273, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.m_ctl.m_strOutputName; }},
    {20272, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.m_ctl.m_strCADFile; }},
    {20252, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.BuildIncludeNum(); }},
    {20250, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.BuildMainProgNum(); }},
    {20254, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildCurProgNum(kw); }},
    {20280,
     [](CTavrinMgr& m, const CAtDirKeywords& kw) {
       return m.BuildAbsIncCode(kw.IsModal(m.GetBool(KEY_bMCodeModal, TRUE, FALSE)));
     },
     [](CTavrinMgr& m, const CAtDirKeywords& kw, CString& out) {
       // Reads the same option with the same default as the handler above, but through a memo, as
       // this form runs per block. Change key or default in both.
       m.AppendAbsIncCode(kw.IsModal(m.MemoBool(m.m_blockMemos.bMCodeModal, KEY_bMCodeModal, TRUE)), out);
     }},
    {20281,
     [](CTavrinMgr& m, const CAtDirKeywords& kw) {
       // No appender here, so the option is looked up by its key each time the word is evaluated.
       return m.BuildUnitsCode(kw.IsModal(m.GetBool(KEY_bUCodeModal, TRUE, FALSE)));
     }},
    {20201,
     [](CTavrinMgr& m, const CAtDirKeywords& kw) {
       return m.BuildInterpCode(kw.IsModal(m.GetBool(KEY_bICodesModal, TRUE, FALSE)));
     },
     [](CTavrinMgr& m, const CAtDirKeywords& kw, CString& out) {
       m.AppendInterpCode(kw.IsModal(m.MemoBool(m.m_blockMemos.bICodesModal, KEY_bICodesModal, TRUE)), out);
     }},
    {20236, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildSpeedWords(kw); },
     [](CTavrinMgr& m, const CAtDirKeywords& kw, CString& out) { m.AppendSpeedWords(kw, out); }},
    {20271, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.m_ctl.m_strTime; }},
    {20270, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.m_ctl.m_strDate; }},
    {20289, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildBlankX(kw); }},
    {20290, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildBlankY(kw); }},
    {20304, IODwell},
    {20275, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.m_ctl.m_strDataSetName; }},
    {20202, StartPt, AppendStartPt},
    {20258, StartPt, AppendStartPt},  // @IncludePtWords: an include's start point is its call point
    {20203, EndPt, AppendEndPt},
    {20208, Subtended},
    {20206, ArcData, AppendArcData},
    {20204, CenPt, AppendCenPt},
    {20241, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildTextRotWord(kw); }},
    {20233, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildCutWidth(kw); }},
    {20240, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildTextDataWord(kw); }},
    {20242, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildTextHgtWord(kw); }},
    {20237, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.BuildFlyModeCode(); }},
    {20223, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildAtFinAngle(kw, FALSE); }},
    {20222, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildAtFinAngle(kw, TRUE); }},
    {20221, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.HandleSetToolDir(kw); }},
    {20262, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildIncludeRotResetWord(kw); }},
    {20261, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildIncludeRotWord(kw); }},
    {20259, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildIncludeMirCode(kw); }},
    {20260, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildIncludeMirResetCode(kw); }},
    {20251, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.BuildCurProgName(); }},
    {20207, Radius},
    {20209, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.BuildArcSign(); }},
    {20232, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.BuildLineType(); }},
    {20253, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.m_ctl.m_curItem.Get().GetName(); }},
    {20234, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.BuildBridgeWidth(); }},
    {20235, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.BuildBridgeNum(); }},
    {20231, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.BuildToolId(); }},
    {20255, NumOfSubs},
    {20294, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildRotaryRadius(kw); }},
    {20256, MarkAsSub},
    {20282, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.BuildGrainCode(); }},
    {20283, [](CTavrinMgr& m, const CAtDirKeywords&) { return m.BuildSideCode(); }},
    {20291, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildOverallSize(kw); }},
    {20292, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildLowerLeft(kw); }},
    {20293, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildUpperRight(kw); }},
    {20224, [](CTavrinMgr& m, const CAtDirKeywords&) { return TangAuxCode(m, KEY_sTangAuxCode1); }},
    {20278, [](CTavrinMgr&, const CAtDirKeywords&) { return GetLibraryVersion(); }},
    {20225, [](CTavrinMgr& m, const CAtDirKeywords&) { return TangAuxCode(m, KEY_sTangAuxCode2); }},
    {20205, [](CTavrinMgr& m, const CAtDirKeywords& kw) { return m.BuildMidPtWords(kw); }},
};

// Catches a row lost or added by accident; change the number together with the table. It does not
// notice two rows with the same name, where the later one is simply never reached.
static_assert(std::size(kDirectives) == 58, "one row per directive name");

// Name -> first row with that name; the same answer as comparing the names in
// table order, without the walk. Names point into the string table.
const std::unordered_map<std::string_view, const DirectiveRow*>& DirectiveIndex() {
  // Built once, on the first lookup, so the string table must be able to answer by then: a name
  // not found at that moment stays unknown for the rest of the run. The row pointers stay good
  // because the table is a static constant.
  static const auto index = [] {
    std::unordered_map<std::string_view, const DirectiveRow*> m;
    m.reserve(std::size(kDirectives) * 2);
    for (const DirectiveRow& row : kDirectives) {
      const char* name = qmr::FindResString(row.id);
      // emplace leaves an existing entry alone, which is what makes the first row win; assigning
      // through operator[] would let the last one win. The null test is needed because a
      // string_view cannot be made from a null pointer.
      if (name != nullptr) m.emplace(name, &row);
    }
    return m;
  }();
  return index;
}

}  // namespace

// The match is exact, including case and the leading "@", and the name must already be cut before
// its "[". Null means that no row has the name.
CTavrinMgr::DirectiveHandler CTavrinMgr::FindDirectiveHandler(std::string_view name) {
  const auto& index = DirectiveIndex();
  auto it = index.find(name);
  return it != index.end() ? it->second->handler : nullptr;
}

// CompileStep switches on this id to pick the words it can write in place, so renumbering a row
// means changing its case there. Zero stands for an unknown name and is used by no row.
UINT CTavrinMgr::FindDirectiveId(std::string_view name) {
  const auto& index = DirectiveIndex();
  auto it = index.find(name);
  return it != index.end() ? it->second->id : 0;
}

// Null has two meanings: an unknown name, or a known one without an in-place form. Callers pass
// the handler along as well to tell them apart.
CTavrinMgr::DirectiveAppender CTavrinMgr::FindDirectiveAppender(std::string_view name) {
  const auto& index = DirectiveIndex();
  auto it = index.find(name);
  return it != index.end() ? it->second->appender : nullptr;
}

void CTavrinMgr::AppendResolvedDirective(DirectiveHandler handler, DirectiveAppender appender, const CString& name,
                                         const CAtDirKeywords& kw, CString& out) {
  if (appender != nullptr) {
    appender(*this, kw, out);
    return;
  }
  if (handler != nullptr) {
    out += handler(*this, kw);
    return;
  }
  // Nothing is added to out for an unknown word, and the caller goes on with the rest of its text;
  // name serves only this message.
  ReportError(LoadResString(IDS_COULD_NOT_EVALUATE_WORD) + name);
}

CString CTavrinMgr::EvaluateResolvedDirective(DirectiveHandler handler, const CString& name, const CAtDirKeywords& kw) {
  if (handler != nullptr) return handler(*this, kw);
  ReportError(LoadResString(IDS_COULD_NOT_EVALUATE_WORD) + name);
  return CString();
}

CString CTavrinMgr::EvaluateDirective(CString word) {
  // Must come before the lookup: the constructor cuts word down to the name, so "@Word[args]" is
  // looked up as "@Word". That is also why word is taken by value.
  CAtDirKeywords kw(word);
  return EvaluateResolvedDirective(FindDirectiveHandler(word.view()), word, kw);
}

CString CTavrinMgr::GetWordSeparator() {
  CString s;
  AppendWordSeparator(s);
  return s;
}

// CompileLine stores this answer in the line's program as its separator. A missing option means no
// blank.
BOOL CTavrinMgr::ReadUseSpace() {
  return m_memoUseSpace.Get(m_opts, [this] { return GetBool(KEY_bUseSpace, FALSE, FALSE); });
}
