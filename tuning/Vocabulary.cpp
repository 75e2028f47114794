/*
 * Builds one read-only table that pairs the spelling of each vocabulary identifier with the
 * address of its constant, and hands that table out together with its length. A macro makes both
 * halves of an entry from a single identifier, so a name cannot drift away from the constant it
 * stands for. The table is private to this translation unit and is reached through VocabularyTable
 * alone, which copies nothing and computes only the length. The texts stay in the header's
 * constants, and the table merely points at them, so a changed spelling there shows up here
 * without any edit.
 */
#include "Vocabulary.h"

namespace qmr {

namespace {

// Turns one identifier into a whole entry: QMR_VOCAB(TW_BOOL) becomes {"TW_BOOL", &TW_BOOL}
// followed by a comma. The # operator quotes the identifier as written, prefix included, so the
// name is "KEY_bUseSubs" while the text behind the pointer is "bUseSubs". The comma belongs to the
// macro, which is why the uses below stand side by side with no separator; adding one between them
// would be a syntax error. The comma after the last entry is allowed in a braced list. An unknown
// identifier fails to compile, because its address is taken.
#define QMR_VOCAB(n) {#n, &n},
// The list is kept by hand: a constant added to the header but not here still compiles and is
// simply absent from the table, so add both together and in the same place in the order. The array
// has no closing null entry, so a loop must stop at the count. Its contents are fixed addresses,
// set without running code at start-up, but the CString objects they point at are constructed at
// run time; a global initializer that reads the texts therefore depends on those constants being
// constructed first. The constants lie outside qmr, so a namesake declared inside it would be
// picked up instead.
const VocabularyEntry kTable[] =
    {QMR_VOCAB(TW_BOOL) QMR_VOCAB(TW_INT) QMR_VOCAB(TW_REAL) QMR_VOCAB(TW_TEXT) QMR_VOCAB(TW_MULTI) QMR_VOCAB(
        TW_END) QMR_VOCAB(TW_T_EXPR) QMR_VOCAB(TW_R_EXPR) QMR_VOCAB(BW_TRUE) QMR_VOCAB(BW_FALSE) QMR_VOCAB(TAG_NNUL)
         QMR_VOCAB(TAG_NBIG) QMR_VOCAB(TAG_NSM) QMR_VOCAB(TAG_NINIT) QMR_VOCAB(ESC_SP) QMR_VOCAB(ESC_EMPTY) QMR_VOCAB(
             STR_IODWELL) QMR_VOCAB(STR_DEFAULT_BLOCK_DELIM) QMR_VOCAB(STR_WINDOWS_NEWLINE_LABEL)
             QMR_VOCAB(FMT_TOOL_PREFIX) QMR_VOCAB(STR_RTD) QMR_VOCAB(SUFFIX_tTmpl) QMR_VOCAB(
                 SUFFIX_bTerminiate) QMR_VOCAB(SUFFIX_bClearSpeed) QMR_VOCAB(SUFFIX_bClearAbsInc)
                 QMR_VOCAB(SUFFIX_bClearInterp) QMR_VOCAB(SUFFIX_sAddr) QMR_VOCAB(SUFFIX_nNDec) QMR_VOCAB(
                     SUFFIX_rFactor) QMR_VOCAB(PREFIX_TextRot_) QMR_VOCAB(PREFIX_TextHgt_)
                     QMR_VOCAB(
                         PREFIX_ToolRot_) QMR_VOCAB(TMPL_FileStart_)
                         QMR_VOCAB(TMPL_FileEnd_) QMR_VOCAB(TMPL_MainInit_) QMR_VOCAB(TMPL_MainTerm_) QMR_VOCAB(
                             TMPL_SubInit_) QMR_VOCAB(TMPL_SubTerm_) QMR_VOCAB(TMPL_SubCall_) QMR_VOCAB(TMPL_SubReset_)
                             QMR_VOCAB(TMPL_Move_) QMR_VOCAB(TMPL_Line_) QMR_VOCAB(TMPL_Arc_) QMR_VOCAB(TMPL_Text_) QMR_VOCAB(
                                 TMPL_OriTransSet_) QMR_VOCAB(TMPL_OriTransReset_) QMR_VOCAB(TMPL_MoveToIncludePt_)
                                 QMR_VOCAB(TMPL_Fly_PreCheck_) QMR_VOCAB(TMPL_Fly_PostCheck_) QMR_VOCAB(
                                     TMPL_ToolSel_) QMR_VOCAB(TMPL_ToolDesel_) QMR_VOCAB(TMPL_ToolOn_)
                                     QMR_VOCAB(TMPL_ToolOff_) QMR_VOCAB(RTDW_UPD) QMR_VOCAB(RTDW_MSG) QMR_VOCAB(RTDW_ROW) QMR_VOCAB(RTDW_COL) QMR_VOCAB(
                                         RTDW_DATASETDEF) QMR_VOCAB(RTDW_DSD)
                                         QMR_VOCAB(RTDW_HIDE) QMR_VOCAB(KEY_bOutUnitsAuto) QMR_VOCAB(KEY_bOutUnitsInches) QMR_VOCAB(
                                             KEY_bOutUnitsMetric) QMR_VOCAB(KEY_bOutModeAbs)
                                             QMR_VOCAB(
                                                 KEY_bOutModeInc) QMR_VOCAB(KEY_bParenSquare)
                                                 QMR_VOCAB(
                                                     KEY_bParenRound) QMR_VOCAB(KEY_bParenCurly)
                                                     QMR_VOCAB(KEY_bTrimZeros) QMR_VOCAB(KEY_bTrimDPoint) QMR_VOCAB(KEY_bUseSpace) QMR_VOCAB(KEY_bUseFileSeg) QMR_VOCAB(
                                                         KEY_nMaxBytes) QMR_VOCAB(KEY_sMainProgNum) QMR_VOCAB(KEY_sOpenComment)
                                                         QMR_VOCAB(KEY_sCloseComment) QMR_VOCAB(KEY_bErrorsAsComments) QMR_VOCAB(
                                                             KEY_bBlockDelimStd) QMR_VOCAB(KEY_bBlockDelimCus) QMR_VOCAB(KEY_sBlockDelim)
                                                             QMR_VOCAB(KEY_nNWordInitVal) QMR_VOCAB(KEY_nNWordBigInc) QMR_VOCAB(KEY_nNWordSmInc) QMR_VOCAB(
                                                                 KEY_sNWordAddr) QMR_VOCAB(KEY_nPrimaryTool) QMR_VOCAB(KEY_bUsePrimaryTool)
                                                                 QMR_VOCAB(KEY_bPrimaryToolUseToolOn) QMR_VOCAB(KEY_sAbsCode) QMR_VOCAB(KEY_sIncCode) QMR_VOCAB(KEY_sInchCode) QMR_VOCAB(KEY_sMetricCode) QMR_VOCAB(KEY_bUCodeModal) QMR_VOCAB(KEY_bMCodeModal) QMR_VOCAB(KEY_bICodesModal) QMR_VOCAB(KEY_bToolDependInterp) QMR_VOCAB(KEY_sRTCode) QMR_VOCAB(KEY_sLTCode) QMR_VOCAB(KEY_sCWCode) QMR_VOCAB(KEY_sCCWCode) QMR_VOCAB(KEY_sHorizCode) QMR_VOCAB(KEY_sVertCode) QMR_VOCAB(KEY_sInsideCode) QMR_VOCAB(KEY_sOutsideCode) QMR_VOCAB(KEY_rMinRapidMoveMM) QMR_VOCAB(KEY_Fly_bSupport) QMR_VOCAB(
                                                                     KEY_Fly_sOnCode) QMR_VOCAB(KEY_Fly_sOffCode)
                                                                     QMR_VOCAB(KEY_Fly_bForPreceeding) QMR_VOCAB(
                                                                         KEY_Fly_bForFollowing) QMR_VOCAB(KEY_Fly_rMM_Threshold) QMR_VOCAB(KEY_bStartEndOnBlock)
                                                                         QMR_VOCAB(
                                                                             KEY_sAx1Addr) QMR_VOCAB(KEY_sAx2Addr)
                                                                             QMR_VOCAB(KEY_sAx1AddrStart) QMR_VOCAB(KEY_sAx2AddrStart) QMR_VOCAB(
                                                                                 KEY_bAxisDataModal) QMR_VOCAB(KEY_MM_AX1_nNDec) QMR_VOCAB(KEY_IN_AX1_nNDec)
                                                                                 QMR_VOCAB(
                                                                                     KEY_MM_AX2_nNDec) QMR_VOCAB(KEY_IN_AX2_nNDec)
                                                                                     QMR_VOCAB(KEY_MM_AX1_rFactor) QMR_VOCAB(
                                                                                         KEY_IN_AX1_rFactor) QMR_VOCAB(KEY_MM_AX2_rFactor)
                                                                                         QMR_VOCAB(KEY_IN_AX2_rFactor) QMR_VOCAB(
                                                                                             KEY_bAx1IsRot) QMR_VOCAB(KEY_bAx2IsRot)
                                                                                             QMR_VOCAB(KEY_bRotAxisInDegrees) QMR_VOCAB(
                                                                                                 KEY_bRotAxisPLinear) QMR_VOCAB(KEY_rDefRotRadiusMM)
                                                                                                 QMR_VOCAB(KEY_bArcByCen) QMR_VOCAB(
                                                                                                     KEY_bArcByRad) QMR_VOCAB(KEY_bArcBySub)
                                                                                                     QMR_VOCAB(KEY_bArcDataModal) QMR_VOCAB(
                                                                                                         KEY_sCenAx1Addr) QMR_VOCAB(KEY_sCenAx2Addr)
                                                                                                         QMR_VOCAB(KEY_bInAbsCenFromStart) QMR_VOCAB(
                                                                                                             KEY_bInAbsCenFromEnd) QMR_VOCAB(KEY_bInAbsCenIsAbs)
                                                                                                             QMR_VOCAB(KEY_bInIncCenFromStart) QMR_VOCAB(
                                                                                                                 KEY_bInIncCenFromEnd)
                                                                                                                 QMR_VOCAB(
                                                                                                                     KEY_sRadArcAddr) QMR_VOCAB(KEY_bRadCWArcPosIsShort)
                                                                                                                     QMR_VOCAB(KEY_bRadCCWArcPosIsShort) QMR_VOCAB(
                                                                                                                         KEY_bRadCWArcPosIsLong) QMR_VOCAB(KEY_bRadCCWArcPosIsLong) QMR_VOCAB(KEY_sSubArcAddr) QMR_VOCAB(KEY_bSubArcPosCW) QMR_VOCAB(KEY_bSubArcPosCCW) QMR_VOCAB(KEY_rSubArcFactor) QMR_VOCAB(KEY_nSubArcNDec) QMR_VOCAB(KEY_rFacetTolMM) QMR_VOCAB(KEY_rMaxOrdMM) QMR_VOCAB(KEY_rMaxOrdIN) QMR_VOCAB(KEY_SmFacet_bUse) QMR_VOCAB(KEY_SmFacet_rMaxRadiusMM) QMR_VOCAB(KEY_SmFacet_rLiftAngleDEG) QMR_VOCAB(KEY_bUseSubs) QMR_VOCAB(KEY_bSubsInAbs) QMR_VOCAB(KEY_bSubsInInc) QMR_VOCAB(KEY_bOutputSubsFirst)
                                                                                                                         QMR_VOCAB(
                                                                                                                             KEY_bOutputSubsAfter) QMR_VOCAB(KEY_bStartSubsAtCen)
                                                                                                                             QMR_VOCAB(
                                                                                                                                 KEY_bStartSubsAtLine) QMR_VOCAB(KEY_bEndSubsAtCen) QMR_VOCAB(KEY_bEndSubsAtLine) QMR_VOCAB(KEY_bUseMirror) QMR_VOCAB(KEY_bUseRotations) QMR_VOCAB(KEY_sMirrorX) QMR_VOCAB(KEY_sMirrorY) QMR_VOCAB(KEY_sMirrorXY) QMR_VOCAB(KEY_sMirrorReset) QMR_VOCAB(KEY_SubRot_sAddr) QMR_VOCAB(KEY_SubRot_sCode) QMR_VOCAB(KEY_SubRot_sResetCode) QMR_VOCAB(KEY_SubRot_nNDec) QMR_VOCAB(KEY_SubRot_rFactor) QMR_VOCAB(KEY_SubNum_bUseBlockNum) QMR_VOCAB(KEY_SubNum_bUseFormula) QMR_VOCAB(KEY_SubNum_bUseSequence) QMR_VOCAB(KEY_SubNum_nTotalOffset) QMR_VOCAB(KEY_SubNum_nMainOffset) QMR_VOCAB(KEY_SubNum_nMainFactor) QMR_VOCAB(KEY_SubNum_nSubOffset) QMR_VOCAB(KEY_SubNum_nSubFactor) QMR_VOCAB(KEY_Speed_b1) QMR_VOCAB(KEY_Speed_b2) QMR_VOCAB(KEY_Speed_b4) QMR_VOCAB(KEY_Speed_bNearest1) QMR_VOCAB(KEY_Speed_bNearest2) QMR_VOCAB(KEY_Speed_bModal)
                                                                                                                                 QMR_VOCAB(
                                                                                                                                     KEY_Speed_bFactor)
                                                                                                                                     QMR_VOCAB(
                                                                                                                                         KEY_Speed_sFactor)
                                                                                                                                         QMR_VOCAB(
                                                                                                                                             KEY_Speed_b1Param)
                                                                                                                                             QMR_VOCAB(
                                                                                                                                                 KEY_Speed_b2Params)
                                                                                                                                                 QMR_VOCAB(
                                                                                                                                                     KEY_Speed_sParam1Addr)
                                                                                                                                                     QMR_VOCAB(
                                                                                                                                                         KEY_Speed_sParam2Addr) QMR_VOCAB(KEY_SRF_rThreshold100MM) QMR_VOCAB(KEY_SRF_rThreshold50MM) QMR_VOCAB(KEY_SRF_rThreshold25MM) QMR_VOCAB(KEY_SRF_rThreshold5MM) QMR_VOCAB(KEY_Speed_bAsValue) QMR_VOCAB(KEY_Speed_bAsExpress) QMR_VOCAB(KEY_Speed_nNDec) QMR_VOCAB(KEY_Speed_sForArcs_P1) QMR_VOCAB(KEY_Speed_sForArcs_P2) QMR_VOCAB(KEY_Speed_bSepForArcs) QMR_VOCAB(KEY_Speed_bUseSmallRadiiFormula) QMR_VOCAB(KEY_Speed_P1_sV1) QMR_VOCAB(KEY_Speed_P1_sV2) QMR_VOCAB(KEY_Speed_P1_sV3) QMR_VOCAB(KEY_Speed_P1_sV4) QMR_VOCAB(KEY_Speed_P2_sV1) QMR_VOCAB(KEY_Speed_P2_sV2) QMR_VOCAB(KEY_Speed_P2_sV3) QMR_VOCAB(KEY_Speed_P2_sV4) QMR_VOCAB(KEY_nNumOfTools) QMR_VOCAB(KEY_bDefaultTool) QMR_VOCAB(KEY_bToolUnused) QMR_VOCAB(KEY_bToolSubordinate) QMR_VOCAB(KEY_nPhysicalTool)
                                                                                                                                                         QMR_VOCAB(KEY_bToolTool) QMR_VOCAB(KEY_bOnAfterSelect) QMR_VOCAB(KEY_bOffReqBeforeDesel) QMR_VOCAB(KEY_bTangential) QMR_VOCAB(KEY_b180Symmetry) QMR_VOCAB(KEY_rLiftAngDEG) QMR_VOCAB(KEY_rMinMoveMM) QMR_VOCAB(KEY_ToolOff_bUse) QMR_VOCAB(KEY_ToolOff_rAxis1MM) QMR_VOCAB(KEY_ToolOff_rAxis2MM) QMR_VOCAB(KEY_Fly_bUse) QMR_VOCAB(KEY_Fly_rDEG_MaxAngDeviation) QMR_VOCAB(KEY_ToolRot_sAddr) QMR_VOCAB(
                                                                                                                                                             KEY_ToolRot_rFactor) QMR_VOCAB(KEY_ToolRot_nNDec) QMR_VOCAB(KEY_ToolRot_bModal)
                                                                                                                                                             QMR_VOCAB(KEY_ToolRot_bPosIsCW) QMR_VOCAB(KEY_ToolRot_bPosIsCCW) QMR_VOCAB(KEY_ToolRot_rDEG_Offset) QMR_VOCAB(KEY_ToolRot_bAlwaysAbs) QMR_VOCAB(KEY_ToolRot_bUseSign) QMR_VOCAB(KEY_sTangAuxCode1) QMR_VOCAB(KEY_sTangAuxCode2) QMR_VOCAB(KEY_bUseText) QMR_VOCAB(KEY_TextData_sAddr) QMR_VOCAB(KEY_TextData_sFROM_) QMR_VOCAB(
                                                                                                                                                                 KEY_TextData_sTO_) QMR_VOCAB(KEY_TextRot_sAddr)
                                                                                                                                                                 QMR_VOCAB(KEY_TextRot_rFactor) QMR_VOCAB(
                                                                                                                                                                     KEY_TextRot_nNDec)
                                                                                                                                                                     QMR_VOCAB(KEY_TextRot_bModal) QMR_VOCAB(
                                                                                                                                                                         KEY_TextHgt_sAddr)
                                                                                                                                                                         QMR_VOCAB(
                                                                                                                                                                             KEY_TextHgt_rFactor)
                                                                                                                                                                             QMR_VOCAB(
                                                                                                                                                                                 KEY_TextHgt_nNDec)
                                                                                                                                                                                 QMR_VOCAB(
                                                                                                                                                                                     KEY_TextHgt_bModal)
                                                                                                                                                                                     QMR_VOCAB(
                                                                                                                                                                                         KEY_TextHgt_bOutInPts)};
#undef QMR_VOCAB

}  // namespace

// Returns a pointer to the first entry and writes the length through count, which the caller needs
// because the pointer carries no size. Each call gives the same address, and the table lasts as
// long as the program, so the result may be kept and must not be freed. Entries are reached by
// index, from 0 to one less than the count: with 256 entries the last is at 255. There is no
// lookup by name; a caller that wants one entry has to search the names itself, comparing
// characters rather than pointers.
const VocabularyEntry* VocabularyTable(int* count) {
  // A null count is accepted and skips the write, for a caller that wants only the pointer. The
  // length is the array's byte size divided by that of one entry: with 8-byte pointers and no
  // padding an entry takes 16 bytes, so 4096 / 16 gives 256. It follows the list above by itself
  // when entries come or go. The division works only because kTable is a true array here; applied
  // to the returned pointer it would measure the pointer instead. The cast turns the unsigned
  // sizeof result into the int of the interface.
  if (count) *count = static_cast<int>(sizeof kTable / sizeof kTable[0]);
  // The array decays to a pointer to its first entry, so nothing is copied. Const covers both the
  // entries and the CString objects behind them, so a caller can read the vocabulary but not alter
  // a word that other code uses as a key.
  return kTable;
}

}  // namespace qmr
