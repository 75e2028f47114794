// The tuning vocabulary: every word the subsystems share, defined once.
//
// Identifier scheme:
//   TW_<word>        type words of the tuning text form (TW_BOOL = "BOOL", TW_T_EXPR = "T_EXPR")
//   BW_TRUE/FALSE    boolean words ("true", "false")
//   TAG_<tag>        block-number tags of template lines (TAG_NINIT = "NINIT")
//   ESC_SP/EMPTY     escapes for a blank inside a value and for an empty value
//   STR_<name>       output markers and other fixed texts (STR_IODWELL, STR_DEFAULT_BLOCK_DELIM)
//   FMT_TOOL_PREFIX  "T%d_", the format of a numbered tool's key prefix
//   SUFFIX_<text>    key suffixes spelled exactly (SUFFIX_tTmpl, SUFFIX_bTerminiate)
//   PREFIX_<text>    group prefixes spelled exactly (PREFIX_ToolRot_)
//   TMPL_<name>      template names spelled exactly (TMPL_FileStart_ = "FileStart_")
//   RTDW_<word>      words of the run-time data definition (RTDW_UPD = "UPD")
//   KEY_<key>        tuning keys spelled exactly (KEY_bUseSubs, KEY_MM_AX1_nNDec, KEY_Fly_bForPreceeding)
//
// Stored tunings spell "bTerminiate" and "Fly_bForPreceeding" this way; keep them.
// The constants are inline variables so that they are constructed before any
// global of a file that includes this header.
#pragma once

#include "platform/CString.h"

// Words of the tuning text form
inline const CString TW_BOOL{"BOOL"};
inline const CString TW_INT{"INT"};
inline const CString TW_REAL{"REAL"};
inline const CString TW_TEXT{"TEXT"};
inline const CString TW_MULTI{"MULTI"};
inline const CString TW_END{"END"};
inline const CString TW_T_EXPR{"T_EXPR"};
inline const CString TW_R_EXPR{"R_EXPR"};
// The boolean words are lower case while the type words above are upper case; the case is part of
// the stored form.
inline const CString BW_TRUE{"true"};
inline const CString BW_FALSE{"false"};
// All four tags begin with N, yet none is the start of another, so a scan for one cannot stop on a
// different one. Keep that true when adding a tag.
inline const CString TAG_NNUL{"NNUL"};
inline const CString TAG_NBIG{"NBIG"};
inline const CString TAG_NSM{"NSM"};
inline const CString TAG_NINIT{"NINIT"};
// Stands for one blank, so that a value with blanks stays a single unbroken word: "G0 X" becomes
// "G0!#SP#!X". The escape must contain no blank itself.
inline const CString ESC_SP{"!#SP#!"};
// Gives an empty value something visible to stand in its place, so that it can be told apart from
// a value that is missing.
inline const CString ESC_EMPTY{"!#EMPTY#!"};

// Output markers and the default block delimiter
inline const CString STR_IODWELL{"IODWELL"};
// This is the spelled-out notation, 14 ordinary characters, not the two control characters it
// describes. Code that needs the real line break has to convert it first; written out as it stands
// it would appear literally.
inline const CString STR_DEFAULT_BLOCK_DELIM{"chr(13)chr(10)"};
// A label in words for the same pair of codes, 13 and 10, as the delimiter above. The two texts
// differ, so one cannot be compared with the other.
inline const CString STR_WINDOWS_NEWLINE_LABEL{"Windows newline (ASCII13 ASCII10)"};

// Parts from which keys are built
inline const CString FMT_TOOL_PREFIX{"T%d_"};
inline const CString STR_RTD{"RTD"};
// Suffixes are joined straight onto a name that already ends in an underscore, so they carry none
// of their own: "Line_" and "tTmpl" give "Line_tTmpl".
inline const CString SUFFIX_tTmpl{"tTmpl"};
inline const CString SUFFIX_bTerminiate{"bTerminiate"};
inline const CString SUFFIX_bClearSpeed{"bClearSpeed"};
inline const CString SUFFIX_bClearAbsInc{"bClearAbsInc"};
inline const CString SUFFIX_bClearInterp{"bClearInterp"};
// This suffix and the two after it rebuild keys that are also spelled whole further down:
// "TextRot_" + "sAddr" is the text of KEY_TextRot_sAddr. The same holds for all three PREFIX_
// groups, nine keys in total, so a spelling changed in one place must be changed in the other or
// the two forms will name different items.
inline const CString SUFFIX_sAddr{"sAddr"};
inline const CString SUFFIX_nNDec{"nNDec"};
inline const CString SUFFIX_rFactor{"rFactor"};
// The underscore is part of the text and is the only separator between group and suffix; without
// it the joined key would read "TextRotsAddr" and match nothing defined here.
inline const CString PREFIX_TextRot_{"TextRot_"};
inline const CString PREFIX_TextHgt_{"TextHgt_"};
inline const CString PREFIX_ToolRot_{"ToolRot_"};

// Template names
inline const CString TMPL_FileStart_{"FileStart_"};
inline const CString TMPL_FileEnd_{"FileEnd_"};
inline const CString TMPL_MainInit_{"MainInit_"};
inline const CString TMPL_MainTerm_{"MainTerm_"};
inline const CString TMPL_SubInit_{"SubInit_"};
inline const CString TMPL_SubTerm_{"SubTerm_"};
inline const CString TMPL_SubCall_{"SubCall_"};
inline const CString TMPL_SubReset_{"SubReset_"};
// The closing underscore keeps this name from being the start of "MoveToIncludePt_", so a test on
// the beginning of a key can tell the two templates apart.
inline const CString TMPL_Move_{"Move_"};
inline const CString TMPL_Line_{"Line_"};
inline const CString TMPL_Arc_{"Arc_"};
inline const CString TMPL_Text_{"Text_"};
inline const CString TMPL_OriTransSet_{"OriTransSet_"};
inline const CString TMPL_OriTransReset_{"OriTransReset_"};
inline const CString TMPL_MoveToIncludePt_{"MoveToIncludePt_"};
// Begins with "Fly_" just as the Fly_ tuning keys do, so a test for that group prefix alone would
// take in templates and settings together.
inline const CString TMPL_Fly_PreCheck_{"Fly_PreCheck_"};
inline const CString TMPL_Fly_PostCheck_{"Fly_PostCheck_"};
inline const CString TMPL_ToolSel_{"ToolSel_"};
inline const CString TMPL_ToolDesel_{"ToolDesel_"};
inline const CString TMPL_ToolOn_{"ToolOn_"};
inline const CString TMPL_ToolOff_{"ToolOff_"};

// Words of the run-time data definition
inline const CString RTDW_UPD{"UPD"};
// CTavrinOpts::ParseTuneLine offers a line to the definition's reader before the typed-item
// reader. None of these words equals a TW_ type word; a new one should stay distinct too, or the
// first reader could claim lines meant for the second.
inline const CString RTDW_MSG{"MSG"};
inline const CString RTDW_ROW{"ROW"};
inline const CString RTDW_COL{"COL"};
inline const CString RTDW_DATASETDEF{"DATASETDEF"};
inline const CString RTDW_DSD{"DSD"};
inline const CString RTDW_HIDE{"HIDE"};

// Tuning keys
inline const CString KEY_bOutUnitsAuto{"bOutUnitsAuto"};
// Units are held as three separate keys rather than one choice, so the keys themselves do not stop
// two from being set or all from being absent. Code that reads them has to settle the order in
// which they count.
inline const CString KEY_bOutUnitsInches{"bOutUnitsInches"};
inline const CString KEY_bOutUnitsMetric{"bOutUnitsMetric"};
inline const CString KEY_bOutModeAbs{"bOutModeAbs"};
inline const CString KEY_bOutModeInc{"bOutModeInc"};
// Square brackets are what WrapInParens falls back to when neither curly nor round is asked for,
// so "X10" becomes "[X10]" even if this key is absent.
inline const CString KEY_bParenSquare{"bParenSquare"};
inline const CString KEY_bParenRound{"bParenRound"};
inline const CString KEY_bParenCurly{"bParenCurly"};
inline const CString KEY_bTrimZeros{"bTrimZeros"};
inline const CString KEY_bTrimDPoint{"bTrimDPoint"};
inline const CString KEY_bUseSpace{"bUseSpace"};
inline const CString KEY_bUseFileSeg{"bUseFileSeg"};
inline const CString KEY_nMaxBytes{"nMaxBytes"};
inline const CString KEY_sMainProgNum{"sMainProgNum"};
inline const CString KEY_sOpenComment{"sOpenComment"};
inline const CString KEY_sCloseComment{"sCloseComment"};
inline const CString KEY_bErrorsAsComments{"bErrorsAsComments"};
inline const CString KEY_bBlockDelimStd{"bBlockDelimStd"};
inline const CString KEY_bBlockDelimCus{"bBlockDelimCus"};
inline const CString KEY_sBlockDelim{"sBlockDelim"};
inline const CString KEY_nNWordInitVal{"nNWordInitVal"};
inline const CString KEY_nNWordBigInc{"nNWordBigInc"};
inline const CString KEY_nNWordSmInc{"nNWordSmInc"};
inline const CString KEY_sNWordAddr{"sNWordAddr"};
inline const CString KEY_nPrimaryTool{"nPrimaryTool"};
inline const CString KEY_bUsePrimaryTool{"bUsePrimaryTool"};
inline const CString KEY_bPrimaryToolUseToolOn{"bPrimaryToolUseToolOn"};
inline const CString KEY_sAbsCode{"sAbsCode"};
inline const CString KEY_sIncCode{"sIncCode"};
inline const CString KEY_sInchCode{"sInchCode"};
inline const CString KEY_sMetricCode{"sMetricCode"};
inline const CString KEY_bUCodeModal{"bUCodeModal"};
inline const CString KEY_bMCodeModal{"bMCodeModal"};
inline const CString KEY_bICodesModal{"bICodesModal"};
inline const CString KEY_bToolDependInterp{"bToolDependInterp"};
inline const CString KEY_sRTCode{"sRTCode"};
inline const CString KEY_sLTCode{"sLTCode"};
inline const CString KEY_sCWCode{"sCWCode"};
inline const CString KEY_sCCWCode{"sCCWCode"};
inline const CString KEY_sHorizCode{"sHorizCode"};
inline const CString KEY_sVertCode{"sVertCode"};
inline const CString KEY_sInsideCode{"sInsideCode"};
inline const CString KEY_sOutsideCode{"sOutsideCode"};
inline const CString KEY_rMinRapidMoveMM{"rMinRapidMoveMM"};
inline const CString KEY_Fly_bSupport{"Fly_bSupport"};
inline const CString KEY_Fly_sOnCode{"Fly_sOnCode"};
inline const CString KEY_Fly_sOffCode{"Fly_sOffCode"};
// Keys are found by their text, so a corrected spelling would still compile but miss the item in
// stored tunings, and the getter would quietly answer with its default.
inline const CString KEY_Fly_bForPreceeding{"Fly_bForPreceeding"};
inline const CString KEY_Fly_bForFollowing{"Fly_bForFollowing"};
inline const CString KEY_Fly_rMM_Threshold{"Fly_rMM_Threshold"};
inline const CString KEY_bStartEndOnBlock{"bStartEndOnBlock"};
inline const CString KEY_sAx1Addr{"sAx1Addr"};
inline const CString KEY_sAx2Addr{"sAx2Addr"};
inline const CString KEY_sAx1AddrStart{"sAx1AddrStart"};
inline const CString KEY_sAx2AddrStart{"sAx2AddrStart"};
inline const CString KEY_bAxisDataModal{"bAxisDataModal"};
inline const CString KEY_MM_AX1_nNDec{"MM_AX1_nNDec"};
// The unit comes first and the axis second, which gives one key for each pairing of MM or IN with
// AX1 or AX2. The getters that take bInches cover the same pairings; swapping two of these keys
// compiles and shows up only as wrong numbers.
inline const CString KEY_IN_AX1_nNDec{"IN_AX1_nNDec"};
// ResolutionForNDec turns a number of decimals into a step: 3 gives 0.001. The value 4545 is set
// apart and gives 1.0, where the plain power of ten would be too small for a double and end as 0.
inline const CString KEY_MM_AX2_nNDec{"MM_AX2_nNDec"};
inline const CString KEY_IN_AX2_nNDec{"IN_AX2_nNDec"};
inline const CString KEY_MM_AX1_rFactor{"MM_AX1_rFactor"};
inline const CString KEY_IN_AX1_rFactor{"IN_AX1_rFactor"};
inline const CString KEY_MM_AX2_rFactor{"MM_AX2_rFactor"};
inline const CString KEY_IN_AX2_rFactor{"IN_AX2_rFactor"};
// Worded positively, while the getter CTavrinOpts::IsAx1NotRotary is worded negatively; mind the
// sense when replacing one by the other.
inline const CString KEY_bAx1IsRot{"bAx1IsRot"};
inline const CString KEY_bAx2IsRot{"bAx2IsRot"};
inline const CString KEY_bRotAxisInDegrees{"bRotAxisInDegrees"};
inline const CString KEY_bRotAxisPLinear{"bRotAxisPLinear"};
inline const CString KEY_rDefRotRadiusMM{"rDefRotRadiusMM"};
// CTavrinOpts offers shared getters for the radius and sub forms below but none for this one, so
// code that wants it has to look it up by key.
inline const CString KEY_bArcByCen{"bArcByCen"};
inline const CString KEY_bArcByRad{"bArcByRad"};
inline const CString KEY_bArcBySub{"bArcBySub"};
inline const CString KEY_bArcDataModal{"bArcDataModal"};
inline const CString KEY_sCenAx1Addr{"sCenAx1Addr"};
inline const CString KEY_sCenAx2Addr{"sCenAx2Addr"};
inline const CString KEY_bInAbsCenFromStart{"bInAbsCenFromStart"};
inline const CString KEY_bInAbsCenFromEnd{"bInAbsCenFromEnd"};
inline const CString KEY_bInAbsCenIsAbs{"bInAbsCenIsAbs"};
inline const CString KEY_bInIncCenFromStart{"bInIncCenFromStart"};
inline const CString KEY_bInIncCenFromEnd{"bInIncCenFromEnd"};
inline const CString KEY_sRadArcAddr{"sRadArcAddr"};
// Direction and arc length are crossed into four separate keys, CW or CCW with short or long, so
// the choice for one direction says nothing about the other.
inline const CString KEY_bRadCWArcPosIsShort{"bRadCWArcPosIsShort"};
inline const CString KEY_bRadCCWArcPosIsShort{"bRadCCWArcPosIsShort"};
inline const CString KEY_bRadCWArcPosIsLong{"bRadCWArcPosIsLong"};
inline const CString KEY_bRadCCWArcPosIsLong{"bRadCCWArcPosIsLong"};
inline const CString KEY_sSubArcAddr{"sSubArcAddr"};
inline const CString KEY_bSubArcPosCW{"bSubArcPosCW"};
inline const CString KEY_bSubArcPosCCW{"bSubArcPosCCW"};
inline const CString KEY_rSubArcFactor{"rSubArcFactor"};
inline const CString KEY_nSubArcNDec{"nSubArcNDec"};
inline const CString KEY_rFacetTolMM{"rFacetTolMM"};
inline const CString KEY_rMaxOrdMM{"rMaxOrdMM"};
inline const CString KEY_rMaxOrdIN{"rMaxOrdIN"};
inline const CString KEY_SmFacet_bUse{"SmFacet_bUse"};
inline const CString KEY_SmFacet_rMaxRadiusMM{"SmFacet_rMaxRadiusMM"};
inline const CString KEY_SmFacet_rLiftAngleDEG{"SmFacet_rLiftAngleDEG"};
inline const CString KEY_bUseSubs{"bUseSubs"};
inline const CString KEY_bSubsInAbs{"bSubsInAbs"};
inline const CString KEY_bSubsInInc{"bSubsInInc"};
inline const CString KEY_bOutputSubsFirst{"bOutputSubsFirst"};
inline const CString KEY_bOutputSubsAfter{"bOutputSubsAfter"};
inline const CString KEY_bStartSubsAtCen{"bStartSubsAtCen"};
inline const CString KEY_bStartSubsAtLine{"bStartSubsAtLine"};
inline const CString KEY_bEndSubsAtCen{"bEndSubsAtCen"};
inline const CString KEY_bEndSubsAtLine{"bEndSubsAtLine"};
// Whether placed sub-programs are mirrored is a derived answer that CTavrinOpts works out and
// remembers while a memo scope is open. Ask UseSubMirrors, and UseSubRotations for rotations,
// rather than reading a single key; GetToolOffset gives 0 for both axes when either applies.
inline const CString KEY_bUseMirror{"bUseMirror"};
inline const CString KEY_bUseRotations{"bUseRotations"};
inline const CString KEY_sMirrorX{"sMirrorX"};
inline const CString KEY_sMirrorY{"sMirrorY"};
// Mirroring in both axes has a text of its own; it is not put together from the two keys above.
inline const CString KEY_sMirrorXY{"sMirrorXY"};
inline const CString KEY_sMirrorReset{"sMirrorReset"};
// This group has the same sAddr, nNDec and rFactor endings as TextRot_, TextHgt_ and ToolRot_, but
// no PREFIX_ constant, so its keys exist only in their whole form.
inline const CString KEY_SubRot_sAddr{"SubRot_sAddr"};
inline const CString KEY_SubRot_sCode{"SubRot_sCode"};
inline const CString KEY_SubRot_sResetCode{"SubRot_sResetCode"};
inline const CString KEY_SubRot_nNDec{"SubRot_nNDec"};
inline const CString KEY_SubRot_rFactor{"SubRot_rFactor"};
inline const CString KEY_SubNum_bUseBlockNum{"SubNum_bUseBlockNum"};
inline const CString KEY_SubNum_bUseFormula{"SubNum_bUseFormula"};
inline const CString KEY_SubNum_bUseSequence{"SubNum_bUseSequence"};
inline const CString KEY_SubNum_nTotalOffset{"SubNum_nTotalOffset"};
inline const CString KEY_SubNum_nMainOffset{"SubNum_nMainOffset"};
inline const CString KEY_SubNum_nMainFactor{"SubNum_nMainFactor"};
inline const CString KEY_SubNum_nSubOffset{"SubNum_nSubOffset"};
inline const CString KEY_SubNum_nSubFactor{"SubNum_nSubFactor"};
// Also the beginning of "Speed_b1Param", as "Speed_b2" is of "Speed_b2Params" and "sMirrorX" of
// "sMirrorXY". Keys must therefore be compared whole, not by how they start.
inline const CString KEY_Speed_b1{"Speed_b1"};
inline const CString KEY_Speed_b2{"Speed_b2"};
inline const CString KEY_Speed_b4{"Speed_b4"};
inline const CString KEY_Speed_bNearest1{"Speed_bNearest1"};
inline const CString KEY_Speed_bNearest2{"Speed_bNearest2"};
inline const CString KEY_Speed_bModal{"Speed_bModal"};
inline const CString KEY_Speed_bFactor{"Speed_bFactor"};
// Differs from the key above in one letter only, and both are CString constants, so the compiler
// will not notice if one is used for the other.
inline const CString KEY_Speed_sFactor{"Speed_sFactor"};
inline const CString KEY_Speed_b1Param{"Speed_b1Param"};
inline const CString KEY_Speed_b2Params{"Speed_b2Params"};
inline const CString KEY_Speed_sParam1Addr{"Speed_sParam1Addr"};
inline const CString KEY_Speed_sParam2Addr{"Speed_sParam2Addr"};
// These four threshold keys stand among the speed keys but do not begin with "Speed_", so a search
// for that prefix passes them by.
inline const CString KEY_SRF_rThreshold100MM{"SRF_rThreshold100MM"};
inline const CString KEY_SRF_rThreshold50MM{"SRF_rThreshold50MM"};
inline const CString KEY_SRF_rThreshold25MM{"SRF_rThreshold25MM"};
inline const CString KEY_SRF_rThreshold5MM{"SRF_rThreshold5MM"};
inline const CString KEY_Speed_bAsValue{"Speed_bAsValue"};
inline const CString KEY_Speed_bAsExpress{"Speed_bAsExpress"};
inline const CString KEY_Speed_nNDec{"Speed_nNDec"};
inline const CString KEY_Speed_sForArcs_P1{"Speed_sForArcs_P1"};
inline const CString KEY_Speed_sForArcs_P2{"Speed_sForArcs_P2"};
inline const CString KEY_Speed_bSepForArcs{"Speed_bSepForArcs"};
inline const CString KEY_Speed_bUseSmallRadiiFormula{"Speed_bUseSmallRadiiFormula"};
// Eight keys follow one pattern, P1 or P2 with sV1 to sV4. The Speed_sForArcs_ keys above put P1
// and P2 at the end instead, so one pattern cannot build both sets.
inline const CString KEY_Speed_P1_sV1{"Speed_P1_sV1"};
inline const CString KEY_Speed_P1_sV2{"Speed_P1_sV2"};
inline const CString KEY_Speed_P1_sV3{"Speed_P1_sV3"};
inline const CString KEY_Speed_P1_sV4{"Speed_P1_sV4"};
inline const CString KEY_Speed_P2_sV1{"Speed_P2_sV1"};
inline const CString KEY_Speed_P2_sV2{"Speed_P2_sV2"};
inline const CString KEY_Speed_P2_sV3{"Speed_P2_sV3"};
inline const CString KEY_Speed_P2_sV4{"Speed_P2_sV4"};
inline const CString KEY_nNumOfTools{"nNumOfTools"};
// Decides the prefix for a tool that is not defined. If tool 7 has no definition, GetToolPrefix
// gives "T_" when there is a default tool, so the key read is "T_bTangential"; without one the
// prefix is empty and the key is plain "bTangential".
inline const CString KEY_bDefaultTool{"bDefaultTool"};
inline const CString KEY_bToolUnused{"bToolUnused"};
inline const CString KEY_bToolSubordinate{"bToolSubordinate"};
// Lets one tool borrow the settings of another. If tool 4 names tool 2 here, GetToolPrefix gives
// "T4_" without bPhysical and "T2_" with it.
inline const CString KEY_nPhysicalTool{"nPhysicalTool"};
inline const CString KEY_bToolTool{"bToolTool"};
inline const CString KEY_bOnAfterSelect{"bOnAfterSelect"};
inline const CString KEY_bOffReqBeforeDesel{"bOffReqBeforeDesel"};
// Spelled without a tool: IsTangential takes the tool's prefix and the full key is the two joined,
// "T3_bTangential" for tool 3.
inline const CString KEY_bTangential{"bTangential"};
inline const CString KEY_b180Symmetry{"b180Symmetry"};
inline const CString KEY_rLiftAngDEG{"rLiftAngDEG"};
inline const CString KEY_rMinMoveMM{"rMinMoveMM"};
inline const CString KEY_ToolOff_bUse{"ToolOff_bUse"};
inline const CString KEY_ToolOff_rAxis1MM{"ToolOff_rAxis1MM"};
inline const CString KEY_ToolOff_rAxis2MM{"ToolOff_rAxis2MM"};
// Asked for each tool through IsFlyUsed, which takes a tool prefix, so the key for tool 2 reads
// "T2_Fly_bUse".
inline const CString KEY_Fly_bUse{"Fly_bUse"};
inline const CString KEY_Fly_rDEG_MaxAngDeviation{"Fly_rDEG_MaxAngDeviation"};
inline const CString KEY_ToolRot_sAddr{"ToolRot_sAddr"};
inline const CString KEY_ToolRot_rFactor{"ToolRot_rFactor"};
inline const CString KEY_ToolRot_nNDec{"ToolRot_nNDec"};
inline const CString KEY_ToolRot_bModal{"ToolRot_bModal"};
inline const CString KEY_ToolRot_bPosIsCW{"ToolRot_bPosIsCW"};
inline const CString KEY_ToolRot_bPosIsCCW{"ToolRot_bPosIsCCW"};
inline const CString KEY_ToolRot_rDEG_Offset{"ToolRot_rDEG_Offset"};
inline const CString KEY_ToolRot_bAlwaysAbs{"ToolRot_bAlwaysAbs"};
inline const CString KEY_ToolRot_bUseSign{"ToolRot_bUseSign"};
inline const CString KEY_sTangAuxCode1{"sTangAuxCode1"};
inline const CString KEY_sTangAuxCode2{"sTangAuxCode2"};
inline const CString KEY_bUseText{"bUseText"};
inline const CString KEY_TextData_sAddr{"TextData_sAddr"};
// This and the next are the only KEY_ constants that end in an underscore. Text added behind them
// stays set off from the stem, as in "TextData_sFROM_1"; dropping the underscore would change each
// key built that way.
inline const CString KEY_TextData_sFROM_{"TextData_sFROM_"};
inline const CString KEY_TextData_sTO_{"TextData_sTO_"};
inline const CString KEY_TextRot_sAddr{"TextRot_sAddr"};
inline const CString KEY_TextRot_rFactor{"TextRot_rFactor"};
inline const CString KEY_TextRot_nNDec{"TextRot_nNDec"};
// There is no SUFFIX_ constant for bModal, so unlike the sAddr, rFactor and nNDec keys of the
// group this one is spelled only here.
inline const CString KEY_TextRot_bModal{"TextRot_bModal"};
inline const CString KEY_TextHgt_sAddr{"TextHgt_sAddr"};
inline const CString KEY_TextHgt_rFactor{"TextHgt_rFactor"};
inline const CString KEY_TextHgt_nNDec{"TextHgt_nNDec"};
inline const CString KEY_TextHgt_bModal{"TextHgt_bModal"};
// Has no counterpart in the TextRot_ group, whose other four endings match those of TextHgt_; code
// shared by both groups has to treat it separately.
inline const CString KEY_TextHgt_bOutInPts{"TextHgt_bOutInPts"};

namespace qmr {

// A plain pair that owns nothing, so copying it is cheap and copies point at the same constant.
// The table fills it by position, name first and value second, so the order of the fields must
// match the macro in Vocabulary.cpp.
struct VocabularyEntry {
  // Keeps its prefix, so it is not the tuning key: the entry named "KEY_Speed_b1" has the value
  // "Speed_b1". It points at a string literal and stays valid for the whole run.
  const char* name;  // the identifier above
  // The address of the constant itself, not of a copy. Inline variables are one object across the
  // program, so it equals the address any other file takes of the same constant.
  const CString* value;
};

// Every constant above, in the order of this header (256 entries).
const VocabularyEntry* VocabularyTable(int* count);

}  // namespace qmr
