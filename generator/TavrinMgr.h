// The export manager: owns every piece of job state and performs the
// generation. One instance lives behind all entry points.
//
// The member functions are implemented in one source file per concern:
//   TavrinMgr.cpp                  construction and the small setters
//   templates/MgrLookups.cpp       tuning lookups and the error channel
//   templates/MgrTemplate.cpp      template engine (compiled lines in LineProgram.h)
//   templates/MgrDirectives.cpp    directive dispatcher (CAtDirKeywords in AtDirKeywords.*)
//   output/MgrGenerate.cpp         generation run, program output and file segments
//   output/MgrElementOutput.cpp    element output and tool sequencing
//   output/MgrFly.cpp              fly mode
//   output/MgrFacet.cpp            arc faceting
//   output/MgrInclude.cpp          include placement and sub-program calls
//   words/MgrCoordWords.cpp        coordinate and arc words
//   words/MgrCodeWords.cpp         code, text and job words
//   words/MgrNumbering.cpp         program and include numbering
//   words/MgrSpeed.cpp             speed words
//   words/MgrToolRot.cpp           tool rotation and tangential tools
//   input/MgrCF2.cpp               the CFF2 reader member (the reader in CF2Reader.*)
// The state it owns is in state/ (controller and output state, buffers,
// debug list), the elements and transforms in geometry/.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "generator/geometry/GeomMgr.h"
#include "generator/geometry/NCData.h"
#include "generator/geometry/Trans.h"
#include "generator/state/BufferMgr.h"
#include "generator/state/ControllerState.h"
#include "generator/state/DebugMgr.h"
#include "generator/templates/LineProgram.h"
#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/Types.h"
#include "tuning/Helpers.h"
#include "tuning/KVItemContainer.h"
#include "tuning/TavrinOpts.h"

class CAtDirKeywords;

// A tuning answer the generator needs for every word or block, kept while the
// tuning is unchanged (its version stays the same).
template <class T>
struct CTuningMemo {
  unsigned long long version = ~0ull;
  T value{};
  template <class Compute>
  const T& Get(const CKVItemContainer& tuning, Compute&& compute) {
    const unsigned long long v = tuning.GetVersion();
    if (v != version) {
      value = compute();
      version = v;
    }
    return value;
  }
};

// A text option read once while the tuning is unchanged: where its text is
// (the item's own, which stays in place until the tuning changes) and whether
// it expands to itself.
struct CTextMemo {
  unsigned long long version = ~0ull;
  const CString* text = nullptr;  // null: the key holds no text
  bool plain = false;
};

class CTavrinMgr {
 public:
  CTavrinMgr();
  virtual ~CTavrinMgr();
  CTavrinMgr(const CTavrinMgr&) = delete;
  CTavrinMgr& operator=(const CTavrinMgr&) = delete;

  // ---- small operations (TavrinMgr.cpp)
  void SetDate(const CString& text);
  void SetTime(const CString& text);
  void SetAutoUnitsToInches(BOOL b);
  void ClearRunTimeData();
  void End();

  // ---- tuning lookups and the error channel (MgrLookups.cpp)
  BOOL GetBool(const CString& key, BOOL def, BOOL bReport = FALSE);
  int GetInt(const CString& key, int def, BOOL bReport = FALSE);
  double GetReal(const CString& key, double def, BOOL bReport = FALSE);
  CString GetExpandedText(const CString& key, BOOL bReport = FALSE);
  // GetExpandedText appended to out, without a string of its own.
  void AppendExpandedText(const CString& key, CString& out, BOOL bReport = FALSE);
  // The same for a key read through a memo (no report when it is missing).
  void AppendExpandedText(CTextMemo& memo, const CString& key, CString& out) {
    // A plain text of this version is appended here, everything else there.
    if (memo.version == m_opts.GetVersion() && memo.plain) {
      if (memo.text->IsEmpty() || AppendPlainText(*memo.text, out)) return;
    }
    AppendExpandedTextOf(memo, key, out);
  }
  void AppendExpandedTextOf(CTextMemo& memo, const CString& key, CString& out);
  // GetBool/GetInt/GetReal without a report, answered from a memo.
  BOOL MemoBool(CTuningMemo<BOOL>& memo, const CString& key, BOOL def) {
    return memo.Get(m_opts, [&] { return GetBool(key, def, FALSE); });
  }
  int MemoInt(CTuningMemo<int>& memo, const CString& key, int def) {
    return memo.Get(m_opts, [&] { return GetInt(key, def, FALSE); });
  }
  double MemoReal(CTuningMemo<double>& memo, const CString& key, double def) {
    return memo.Get(m_opts, [&] { return GetReal(key, def, FALSE); });
  }
  BOOL GetMulti(const CString& key, COwnedArray<CTemplateLine>& lines, BOOL bReport = FALSE);
  CString EvaluateRunTimeData(const CString& word);
  void ReportError(CString msg);
  // A message about the whole job (a layout cut short): reported as above,
  // and written into the output also when the tuning does not write its
  // errors there (then as it is, without comment brackets).
  void ReportJobMessage(const CString& msg);
  // A job that is refused or could not be finished: the output and the
  // debug list are emptied and then hold the message alone, so that nothing
  // in them looks like a whole program.
  void ReportJobFailure(const CString& msg);

  // ---- template engine (MgrTemplate.cpp)
  struct CTemplateKeys;
  void OutputTemplate(const CString& name);
  // A template the element output writes for most elements, its keys held
  // in a slot of its own.
  struct CTemplateSlot {
    const CTemplateKeys* keys = nullptr;
    unsigned long long clears = 0;  // m_nTemplateKeysClears when found
  };
  void OutputTemplate(const CString& name, CTemplateSlot& slot);
  const CTemplateKeys& TemplateKeysOf(const CString& name);
  // The lines and flags of a template read already, written.
  void WriteTemplate(const CTemplateKeys& keys);
  // A line of the tuning compiled into steps, and written from them; the
  // same block as OutputTemplateLineOf(line, bTerminate, true) writes.
  std::unique_ptr<CLineProgram> CompileLine(const CTemplateLine& line);
  // An option text compiled into steps that write without nesting an
  // expansion of their own; false when it needs the general path.
  bool CompileNestedText(const CString& key, std::vector<CLineStep>& steps, int& words);
  // Those steps written, counted as the words of a nested expansion.
  void PutNestedSteps(const std::vector<CLineStep>& steps, const CLineProgram& prog, CBlockBuffer& out);
  // The number of the current tool, when there is one.
  void PutToolId(CBlockBuffer& out);
  void WriteLineProgram(const CLineProgram& prog, BOOL bTerminate);
  // False: every line takes the general path (tests compare the two).
  bool m_bCompileLines = true;
  void OutputTemplateLine(const CTemplateLine* line, BOOL bTerminate);
  // The same; bTuningLine: line is one of the tuning's own template lines,
  // which stay as they are while the tuning's version does.
  void OutputTemplateLineOf(const CTemplateLine* line, BOOL bTerminate, bool bTuningLine);
  CString ExpandTemplateText(CString text);
  // ExpandTemplateText(text) appended to result.
  void ExpandTemplateTextInto(const CString& text, CString& result);
  // The same when it is known already whether text is plain (IsPlainText).
  void ExpandTemplateTextInto(const CString& text, CString& result, bool bPlain);
  // Bounds of one outermost expansion (MgrTemplate.cpp tells why).
  static constexpr int kExpandDepthLimit = 16;
  static constexpr int kExpandWordLimit = 4096;
  // A plain text appended as ExpandTemplateTextInto appends it, without the
  // call; false (nothing done) when the bounds leave it to that function.
  bool AppendPlainText(const CString& text, CString& result) {
    if (m_bExpandOverflow || m_nExpandWords > kExpandWordLimit || m_nExpandDepth >= kExpandDepthLimit) return false;
    if (m_nExpandDepth == 0) {
      m_bExpandOverflow = FALSE;
      m_nExpandWords = 0;
    }
    result += text;
    return true;
  }
  static bool IsPlainTemplateText(const CString& text);
  void ScanBlockNumDirectives(const CString& text, BOOL* pSet);
  CString ApplyBlockNumDirective(CString word, BOOL* pSet);
  // The block number of a line about to be written: raised to the next
  // multiple of the increment when a directive set it, else advanced; *pOld
  // becomes the number that was set.
  void NumberLineBlock(BOOL bSet, int* pOld);
  CString AppendBlockDelimiter(CString text);
  CString BuildNWord();
  void AppendNWord(CString& out);
  // TRUE when ExpandTemplateText(text) would give text itself and change
  // nothing: a text without words, expanded in the present state.
  BOOL ExpandsToItself(const CString& text) const;

  // ---- directive dispatcher (MgrDirectives.cpp)
  CString EvaluateDirective(CString word);
  CString GetWordSeparator();
  void AppendWordSeparator(CString& out) {
    // Asked for after nearly every word: the remembered answer is read here.
    const BOOL space = m_memoUseSpace.version == m_opts.GetVersion() ? m_memoUseSpace.value : ReadUseSpace();
    if (space) out += ' ';
  }
  // A directive name looked up once: the handler of the first directive of
  // that name, or null when there is none.
  using DirectiveHandler = CString (*)(CTavrinMgr&, const CAtDirKeywords&);
  static DirectiveHandler FindDirectiveHandler(std::string_view name);
  // The string-table id of that directive's name, 0 when there is none.
  static UINT FindDirectiveId(std::string_view name);
  // EvaluateDirective of a word already split into its name and keywords.
  CString EvaluateResolvedDirective(DirectiveHandler handler, const CString& name, const CAtDirKeywords& kw);
  // The same directives writing their text at the end of out; null when the
  // directive has only the form above.
  using DirectiveAppender = void (*)(CTavrinMgr&, const CAtDirKeywords&, CString& out);
  static DirectiveAppender FindDirectiveAppender(std::string_view name);
  // EvaluateResolvedDirective appended to out, through the appender when
  // there is one.
  void AppendResolvedDirective(DirectiveHandler handler, DirectiveAppender appender, const CString& name,
                               const CAtDirKeywords& kw, CString& out);

  // ---- generation run (MgrGenerate.cpp)
  // The whole run; a failure inside it (memory exhausted, any exception)
  // ends it with ReportJobFailure.
  void GenerateOutput();
  // The run itself; false when the job was refused.
  bool GenerateProgram();
  BOOL PrepareRunTimeData();
  void InitOutputTransform(CTrans* t);
  void OutputMain();
  void OutputSubs();
  void OutputGeomData(int prog, CTrans* t);
  // Out of line: inlined into the walk over the elements, it made that
  // loop's code too large for the instruction cache (measured).
  [[gnu::noinline]] void OutputItem(CNCData* cur, CNCData* next, CTrans* t);
  // The end of OutputItem: the tool direction after the element (bCut: a
  // line or an arc), then the segment test.
  void FinishItem(bool bCut);
  // An element left out: a number of it is not finite once it is scaled.
  [[gnu::cold, gnu::noinline]] void ReportNotFinite();
  // NonFiniteRoundings when OutputItem last looked, and whether the next
  // element is to be looked at in any case.
  unsigned long long m_nRoundingsSeen = 0;
  bool m_bLookAtNext = false;
  void BreakSegment(BOOL bFinalOnly);
  int MeasureSegmentTrailer();

  // ---- coordinate and arc words (MgrCoordWords.cpp)
  CString FormatWithNDecKey(double v, CString prefix);
  CString FormatAx1Value(double v);
  CString FormatAx2Value(double v);
  CString BuildStartAx1Word(BOOL bAbs, BOOL bWord, BOOL bModal);
  CString BuildStartAx2Word(BOOL bAbs, BOOL bWord, BOOL bModal);
  CString BuildEndAx1Word(BOOL bAbs, BOOL bWord, BOOL bModal);
  CString BuildEndAx2Word(BOOL bAbs, BOOL bWord, BOOL bModal);
  CString BuildCenAx1Word(BOOL bAbs, BOOL bWord, BOOL bModal);
  CString BuildCenAx2Word(BOOL bAbs, BOOL bWord, BOOL bModal);
  // The point words above, appended to out.
  void AppendStartAx1Word(BOOL bAbs, BOOL bWord, BOOL bModal, CString& out);
  void AppendStartAx2Word(BOOL bAbs, BOOL bWord, BOOL bModal, CString& out);
  void AppendEndAx1Word(BOOL bAbs, BOOL bWord, BOOL bModal, CString& out);
  void AppendEndAx2Word(BOOL bAbs, BOOL bWord, BOOL bModal, CString& out);
  void AppendCenAx1Word(BOOL bAbs, BOOL bWord, BOOL bModal, CString& out);
  void AppendCenAx2Word(BOOL bAbs, BOOL bWord, BOOL bModal, CString& out);
  void CalcArcCenOffsets(BOOL bAbs, double* i, double* j);
  // The point words as a compiled step (LineProgram.h): what the step reads
  // of the tuning, then the words written with it.
  bool ResolvePointStep(const CAtDirKeywords& kw, CLineStep& step);
  void ResolveAxisFormats(CLineProgram& prog);
  void PutPointWords(const CLineStep& step, const CLineProgram& prog, CBlockBuffer& out);
  CString FormatRadiusValue(BOOL bUnsigned);
  CString BuildRadius(BOOL bUnsigned, BOOL bWord, BOOL bModal);
  CString BuildSubtended(BOOL bAbs, BOOL bWord, BOOL bModal);
  CString BuildMidPtWords(const CAtDirKeywords& kw);
  CString BuildCutWidth(const CAtDirKeywords& kw);
  CString BuildOverallSize(const CAtDirKeywords& kw);
  CString BuildLowerLeft(const CAtDirKeywords& kw);
  CString BuildUpperRight(const CAtDirKeywords& kw);
  CString BuildBridgeWidth();

  // ---- element output and tool sequencing (MgrElementOutput.cpp)
  void OutputLine(CNCData* line, CNCData* next, const CTrans& trans, BOOL bFacet);
  // The tool of a line has a prefix; else the error is reported.
  BOOL LineHasTool(const CNCData& line);
  // OutputLine after its items are set.
  void OutputCurLine(BOOL bFacet);
  void OutputArc(CNCData* arc, CNCData* next, const CTrans& trans);
  // OutputArc; with bItemsSet the current items were set from these very
  // arguments, and nothing changed them since.
  void OutputArcOfItems(CNCData* arc, CNCData* next, const CTrans& trans, BOOL bItemsSet);
  void OutputSingleArc();
  void OutputText(CNCData* text, CNCData* next, const CTrans& trans);
  void ChangeTool();
  void ToolOn(BOOL bForce);
  void ToolOff(BOOL bForce, BOOL bKeep);
  void OutputMove(const CString& tmplName, CTemplateSlot* slot = nullptr);
  BOOL IsAtLastOutputPos(double x, double y);
  BOOL IsBelowMinMove(double x1, double y1, double toolDirDeg, double x2, double y2, double angleDeg);

  // ---- code, text and job words (MgrCodeWords.cpp)
  CString BuildAbsIncCode(BOOL bModal);
  CString BuildUnitsCode(BOOL bModal);
  CString BuildInterpCode(BOOL bModal);
  CString GetInterpCodeText();
  // The codes above appended to out.
  void AppendAbsIncCode(BOOL bModal, CString& out);
  void AppendInterpCode(BOOL bModal, CString& out);
  // The same as compiled steps; false when the step needs the general path.
  bool ResolveInterpStep(const CAtDirKeywords& kw, CLineStep& step);
  bool ResolveAbsIncStep(const CAtDirKeywords& kw, CLineStep& step);
  void PutInterpCode(const CLineStep& step, bool bSeparator, CBlockBuffer& out);
  void PutAbsIncCode(const CLineStep& step, bool bSeparator, CBlockBuffer& out);
  // The text of a key when it is plain (it expands to itself), "" for a key
  // that holds no text; false when expanding it does more.
  bool PlainTextOf(const CString& key, std::string& text);
  CString BuildLineType();
  CString BuildArcSign();
  CString BuildToolId();
  CString BuildBridgeNum();
  CString BuildSideCode();
  CString BuildGrainCode();
  CString BuildBlankX(const CAtDirKeywords& kw);
  CString BuildBlankY(const CAtDirKeywords& kw);
  CString BuildRotaryRadius(const CAtDirKeywords& kw);
  CString BuildTextDataWord(const CAtDirKeywords& kw);
  CString BuildTextRotWord(const CAtDirKeywords& kw);
  CString BuildTextHgtWord(const CAtDirKeywords& kw);
  CString BuildIncludeMirCode(const CAtDirKeywords& kw);
  CString BuildIncludeMirResetCode(const CAtDirKeywords& kw);
  CString BuildIncludeRotWord(const CAtDirKeywords& kw);
  CString BuildIncludeRotResetWord(const CAtDirKeywords& kw);
  // The rotation words of placements as compiled steps.
  bool ResolveIncludeRotStep(const CAtDirKeywords& kw, CLineStep& step);
  void PutIncludeRotWord(const CLineStep& step, const CLineProgram& prog, CBlockBuffer& out);
  void PutIncludeRotResetWord(const CLineStep& step, bool bSeparator, CBlockBuffer& out);
  CString BuildFlyModeCode();

  // ---- program and include numbering (MgrNumbering.cpp)
  CString BuildMainProgNum();
  CString BuildCurProgNum(const CAtDirKeywords& kw);
  CString BuildCurProgName();
  CString BuildIncludeNum();
  int CalcProgNum(int main, int sub);
  CString BuildSeqProgNum(int incBy);
  CString BuildSeqIncludeNum();
  CString BuildMarkedProgNum();
  // @IncludeNum as a compiled step, where it is numbered by formula.
  bool ResolveIncludeNumStep(CLineStep& step);
  void PutIncludeNum(const CLineStep& step, CBlockBuffer& out);

  // ---- speed words (MgrSpeed.cpp)
  CString BuildSpeedWords(const CAtDirKeywords& kw);
  void AppendSpeedWords(const CAtDirKeywords& kw, CString& out);
  bool ResolveSpeedStep(const CAtDirKeywords& kw, CLineStep& step);
  void PutSpeedWords(const CLineStep& step, bool bSeparator, CBlockBuffer& out);
  // CalcCurToolSpeed's text when its memo holds it; null when not.
  const CString* KnownSpeedText(BOOL bParam1);
  CString CalcCurToolSpeed(BOOL bParam1);
  BOOL CalcSpeed(const CString& toolPrefix, BOOL bParam1, CString& out);
  // CalcSpeed itself; CalcSpeed answers from a memo where it can.
  BOOL CalcSpeedOf(const CString& toolPrefix, BOOL bParam1, CString& out);
  CString FormatSpeedValue(double v);

  // ---- tool rotation (MgrToolRot.cpp)
  BOOL IsLiftNeeded(BOOL bForce);
  void FormatToolRotValue(CString& out, double newRad, double oldRad, CString toolPrefix, BOOL bAbs);
  void BuildToolRotWord(CString& out, BOOL bStart, BOOL bAbs, BOOL bWord, BOOL bModal);
  // Handlers of "@AtAngle" (bStart TRUE) / "@FinAngle" (FALSE) and "@SetToolDir".
  CString BuildAtFinAngle(const CAtDirKeywords& kw, BOOL bStart);
  CString HandleSetToolDir(const CAtDirKeywords& kw);

  // ---- fly mode (MgrFly.cpp)
  BOOL CheckArcRatio(double maxDevDeg, double threshold, double sweepDeg, double radius);
  BOOL CanFlyBetween(CNCData* cur, CNCData* next, double maxDevDeg);
  void FlyPreCheck();
  void FlyPostCheck();

  // ---- arc faceting (MgrFacet.cpp)
  static void FacetArc(CNCData* arc, double tol, unsigned n, COwnedArray<CNCData>* out);
  static void FacetArcByTol(CNCData* arc, double tol, COwnedArray<CNCData>* out);
  static void FacetSmallArc(CNCData* arc, double maxAngDeg, COwnedArray<CNCData>* out);

  // ---- include placement (MgrInclude.cpp)
  void OutputInclude(CNCData* include, CNCData* next, const CTrans& trans);
  // A sub-program to be written in place, asked for by the include being
  // written (prog -1: none); OutputGeomData writes it next, with the
  // include's own end after it, so that nesting takes no stack.
  struct CInlineRequest {
    int prog = -1;
    CTrans trans;
  } m_inlineRequest;

  // ---- placements checked before a generation (MgrPlacements.cpp)
  // Elements a program written in place may have, its placements expanded:
  // far above any die, far below what a machine's memory holds in the output.
  static constexpr unsigned long long kInPlaceElementLimit = 20000000;
  // The message of the refusal when sub-programs place each other in a loop
  // (in place: only what the main program reaches) or the program in place
  // would exceed kInPlaceElementLimit; "" when the job can go on.
  CString CheckPlacements(BOOL bInPlace);

  // ---- CFF2 reader (MgrCF2.cpp)
  BOOL ReadCF2File(const CString& path);

  // ---- members, built in this order and destroyed in the reverse one
  CTavrinOpts m_opts;
  CKVItemContainer m_rtdValues;
  CString m_strRTDTuneFile;
  CNCControllerState m_ctl;
  CNCOutputState m_out;
  CNCDebugMgr m_debug;
  CBufferMgr m_buffers;
  CNCGeomMgr m_geom;
  CString m_strPendingBlock;
  // The block being made (MgrTemplate.cpp) and how deep lines are nested.
  CString m_strBlockScratch;
  // Where such a block is made again with its N word in front.
  CString m_strBlockFront;
  // Where a compiled line makes its block.
  CBlockBuffer m_blockBuf;
  // The digits of the N words, most of them kept from the one before.
  CIntTextBefore m_blockNumText;
  int m_nLineDepth = 0;
  BOOL m_bTrimZeros = FALSE;
  BOOL m_bTrimDPoint = FALSE;
  BOOL m_bErrorsAsComments = FALSE;
  CString m_strOpenComment;
  CString m_strCloseComment;
  BOOL m_bDefaultTool = FALSE;
  int m_nNumOfTools = 0;
  int m_nMaxBytes = -1;
  int m_nTrailerReserve = 0;
  BOOL m_bKeepTool = FALSE;

  // Depth of nested expansion: option texts may hold directive words, also
  // ones that refer back to themselves (MgrTemplate.cpp bounds it).
  int m_nExpandDepth = 0;
  // Set when the depth bound was reached; every nested expansion then gives ""
  // until the outermost one returns.
  BOOL m_bExpandOverflow = FALSE;
  // Words evaluated so far by the outermost expansion and all it nests; past
  // the bound (MgrTemplate.cpp) the whole expansion gives "".
  int m_nExpandWords = 0;

  // ---- tuning answers remembered while the tuning is unchanged
  CTuningMemo<BOOL> m_memoUseSpace;       // bUseSpace
  BOOL ReadUseSpace();                    // m_memoUseSpace brought up to date
  CTuningMemo<BOOL> m_memoBlockDelimStd;  // bBlockDelimStd
  CTuningMemo<int> m_memoAxisNDec[2][2];  // [inch][axis] decimals of the axis words
  // Options the words of every block read, each under its key's name.
  struct CBlockMemos {
    CTextMemo sNWordAddr, sAx1Addr, sAx2Addr, sAx1AddrStart, sAx2AddrStart, sCenAx1Addr, sCenAx2Addr;
    CTextMemo sSpeedParam1Addr, sSpeedParam2Addr, sRTCode, sLTCode, sCWCode, sCCWCode, sAbsCode, sIncCode;
    CTuningMemo<BOOL> bStartEndOnBlock, bAxisDataModal, bArcDataModal, bInAbsCenFromStart, bInAbsCenFromEnd,
        bInAbsCenIsAbs, bInIncCenFromStart, bInIncCenFromEnd;
    CTuningMemo<BOOL> bSpeedModal, bSpeed2Params, bToolDependInterp, bICodesModal, bMCodeModal, bFlySupport;
    CTuningMemo<double> rMaxOrd[2];  // [inch]: rMaxOrdIN for millimetres, rMaxOrdMM for inches, as read
    CTuningMemo<double> rMinRapidMove;
    CTuningMemo<double> rAxResolution[2][2];  // [inch][axis]
  } m_blockMemos;
  // Options the numbering and the rotation word of every placement read.
  struct CIncludeMemos {
    CTuningMemo<BOOL> bUseSequence, bUseBlockNum, bOutputSubsFirst;
    CTuningMemo<int> nMainOffset, nMainFactor, nSubOffset, nSubFactor, nTotalOffset, nToolRotNDec;
    CTuningMemo<double> rToolRotFactor;
    CTextMemo sMainProgNum, sSubRotAddr, sSubRotCode;
  } m_includeMemos;
  // Per tool and kind (own, physical): the key prefix and what the generator
  // asks of it for every element, kept while the tuning is unchanged.
  struct CToolMemo {
    unsigned long long version = ~0ull;
    CString prefix;
    CString onName, offName;        // the names of its tool-on and tool-off templates
    CTemplateSlot onSlot, offSlot;  // and their keys
    signed char tangential = -1;    // IsTangential(prefix); -1 not asked yet
    signed char smFacetUse = -1;    // GetBool(prefix + SmFacet_bUse, FALSE)
    bool minMoveKnown = false;
    double minMove = 0.0;  // GetReal(prefix + rMinMoveMM, 0.0005)
  };
  CToolMemo& ToolMemo(int tool, BOOL bPhysical) {
    // Asked for several times an element: a usual tool's memo of this
    // version is found here, the rest in ToolMemoOf.
    if (tool >= -1 && tool <= 62) {
      CToolMemo& memo = m_toolMemos[bPhysical ? 1 : 0][tool + 1];
      if (memo.version == m_opts.GetVersion()) return memo;
    }
    return ToolMemoOf(tool, bPhysical);
  }
  CToolMemo& ToolMemoOf(int tool, BOOL bPhysical);
  // GetToolPrefix through the memo. The text stays in place while the tuning
  // is unchanged.
  const CString& ToolPrefixOf(int tool, BOOL bPhysical) { return ToolMemo(tool, bPhysical).prefix; }
  BOOL IsTangentialTool(CToolMemo& memo);
  CToolMemo m_toolMemos[2][64];  // [physical][tool + 1] for tools -1 to 62
  std::unordered_map<long long, CToolMemo> m_otherToolMemos;
  struct CTemplateKeys {
    std::string header;                       // "<" name "tTmpl>"
    mutable CNCDebugMgr::CTextRef headerRef;  // where the debug list keeps it
    const CTemplateLineArray* lines = nullptr;
    BOOL bTerminate = TRUE, bClearSpeed = FALSE, bClearAbsInc = FALSE, bClearInterp = FALSE;
    // The lines compiled, on their first use.
    mutable std::vector<std::unique_ptr<CLineProgram>> programs;
  };
  // Texts split into their pieces once, with their directives looked up
  // (MgrTemplate.cpp); the same few template lines are expanded for every
  // element.
  struct CCompiledTexts;
  std::shared_ptr<CCompiledTexts> m_pCompiledTexts;
  // Speeds that depend on the tool and the tuning alone (MgrSpeed.cpp).
  struct CSpeedMemo;
  std::shared_ptr<CSpeedMemo> m_pSpeedMemo;
  // The keys of each template by its name, read once per version.
  unsigned long long m_nTemplateKeysVersion = ~0ull;
  std::unordered_map<std::string, CTemplateKeys> m_templateKeys;
  // The templates asked for last, by the address of the name's text; a hit
  // also needs the same name (the table's nodes stay in place).
  struct CTemplateRecent {
    const char* data = nullptr;
    const std::string* name = nullptr;
    const CTemplateKeys* keys = nullptr;
  };
  CTemplateRecent m_templateRecent[32];
  // Counts the times m_templateKeys was emptied.
  unsigned long long m_nTemplateKeysClears = 0;
  CTemplateSlot m_lineSlot, m_arcSlot, m_moveSlot, m_moveToIncludeSlot, m_subCallSlot, m_subResetSlot;
};

// Free functions of the word builders.
void SplitTemplateWords(CString text, CStringArray* out);
void CalcArcMidPoint(CNCData* arc, double* x, double* y);
CString GetLibraryVersion();
double SmallRadiusFactor(const CKVItemContainer* tuning, double r);
double Interpolate(double x, double x1, double x2, double y1, double y2);
double AngleDiff(double a, double b, BOOL b180Sym);
void FormatRadialToolAngle(CString& out, CNCData* item, BOOL bAtStart, int nNDec, double rFactor, BOOL bPosIsCW,
                           double rDEG_Offset, BOOL bTrimZeros, BOOL bTrimDPoint);
double ArcFacetDeviation(double sweep, unsigned n, double r);
