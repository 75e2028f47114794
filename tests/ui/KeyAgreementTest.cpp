// The editor and the generator agree on the names of the keys: every key that
// the pages write, with the features switched on that show more controls, is
// one that the generator reads in generations with those features, and the
// other way round, but for the names listed here with the reason each stands
// on one side only.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "PageTestSupport.h"
#include "PageTestUtil.h"
#include "generator/TavrinMgr.h"
#include "tuning/KVItemContainer.h"
#include "tuning/Vocabulary.h"
#include "ui/dialogs/ToolDialogs.h"
#include "ui/pages/NCParamsArcs.h"
#include "ui/pages/NCParamsData.h"
#include "ui/pages/NCParamsSpeed.h"
#include "ui/pages/NCParamsSubs.h"
#include "ui/pages/NCParamsText.h"
#include "ui/pages/NCParamsToolData.h"
#include "ui/pages/NCParamsToolRot.h"
#include "ui/pages/NCParamsUnitCodes.h"

using namespace uitest;

namespace {

// A per-tool key without its tool's prefix ("T1_", "T_"): the name both
// sides spell.
std::string BareKey(const std::string& key) {
  static const std::regex prefix("^T[0-9]*_");
  return std::regex_replace(key, prefix, "", std::regex_constants::format_first_only);
}

std::set<std::string> BareKeys(const std::set<std::string>& keys) {
  std::set<std::string> out;
  for (const std::string& k : keys) out.insert(BareKey(k));
  return out;
}

// The keys looked up in one store while it is set.
class KeyRecorder : public CKVLookupObserver {
 public:
  explicit KeyRecorder(const CKVItemContainer& store) : m_store(store), m_old(CKVItemContainer::GetLookupObserver()) {
    CKVItemContainer::SetLookupObserver(this);
  }
  ~KeyRecorder() override { CKVItemContainer::SetLookupObserver(m_old); }
  void OnLookup(const CKVItemContainer& store, const CString& key) override {
    if (&store == &m_store) keys.insert(key.c_str());
  }
  std::set<std::string> keys;

 private:
  const CKVItemContainer& m_store;
  CKVLookupObserver* m_old;
};

// The tools of the generations without the editor: T1, its own tool T2 and
// the default tool, as the editor makes them below.
const std::vector<std::string> kTools = {
    "INT nNumOfTools 2",
    "BOOL bDefaultTool true",
    "BOOL T2_bToolSubordinate true",
    "INT T2_nPhysicalTool 1",
};

template <class T>
T* Page() {
  return EditorPageOf<T>();
}

template <class T>
void ShowPage(Script& s) {
  s.Do([] { ASSERT_TRUE(EditorSheet()->SetActivePage(EditorPageIndex<T>())); });
  s.Until([] { return Page<T>() && IsShownOnScreen(Page<T>()->GetWx()); }, "the page on the screen");
}

// A row of a drop-down list chosen, as a click on it chooses it.
void ChooseComboRow(CDialog& page, UINT id, int row) {
  auto* combo = dynamic_cast<CComboBox*>(page.GetDlgItem(id));
  ASSERT_NE(combo, nullptr) << id;
  ASSERT_LT(row, combo->GetCount()) << id;
  combo->SetCurSel(row);
  page.Dispatch(id, CBN_SELCHANGE);
}

// Every row of a per-tool list chosen in turn, as a click on it would.
void ChooseEveryRow(CDialog& page, UINT id) {
  auto* list = dynamic_cast<CListBox*>(page.GetDlgItem(id));
  ASSERT_NE(list, nullptr) << id;
  ASSERT_GT(list->GetCount(), 0) << "no tools in list " << id;
  for (int i = 0; i < list->GetCount(); ++i) {
    list->SetCurSel(i);
    page.Dispatch(id, LBN_SELCHANGE);
  }
}

// Opens the editor on an empty tuning, makes the tools on the Tools page (T1,
// T2 its own tool, left out of the lists without subordinate tools, and the
// default tool), turns on on every page what shows more controls, chooses
// every tool of every per-tool list, shows every page of the sheet and ends
// with OK. Gives the keys of the tuning then.
std::set<std::string> KeysTheEditorWrites(CTavrinMgr& mgr) {
  MessageBoxes boxes;  // the Subs page's warning on turning mirrors and rotations on
  Script s = EditorScript(0);

  ShowPage<CNCParamsToolData>(s);
  s.Do([] {
    auto& p = *Page<CNCParamsToolData>();
    ClickButton(p, 1284);          // a default tool
    p.Dispatch(1179, BN_CLICKED);  // "Create New Tool": T1
  });
  // The second asks for the tool to start from.
  s.Open([] { Page<CNCParamsToolData>()->Dispatch(1179, BN_CLICKED); });
  s.Until([] { return FindDialog(204) && IsShownOnScreen(FindDialog(204)->GetWx()); }, "the Define Tool dialog");
  s.Do([] {
    auto* d = dynamic_cast<CRedefToolDlg*>(FindDialog(204));
    ASSERT_NE(d, nullptr);
    d->m_list.SetCurSel(0);
    d->Dispatch(IDOK, BN_CLICKED);
  });
  s.Until([] { return FindDialog(204) == nullptr; }, "the Define Tool dialog closed");
  s.Do([] {
    auto& p = *Page<CNCParamsToolData>();
    ASSERT_EQ(p.GetSelectedTool(), 2);
    ChooseComboRow(p, 1104, 1);  // "Subordinate Tool"
    ChooseComboRow(p, 1105, 0);  // of T1
    for (int i = 0; i < p.m_toolCombo.GetCount(); ++i) ChooseComboRow(p, 1103, i);
  });

  ShowPage<CNCParamsSubs>(s);
  s.Do([] {
    auto& p = *Page<CNCParamsSubs>();
    ClickButton(p, 1043);  // sub-programs
    ClickButton(p, 1130);  // mirroring
    ClickButton(p, 1131);  // rotations
    ClickButton(p, 1014);  // absolute subs
  });

  ShowPage<CNCParamsUnitCodes>(s);
  s.Do([] {
    auto& p = *Page<CNCParamsUnitCodes>();
    ClickButton(p, 1025);  // codes are tool dependent
    ClickButton(p, 1092);  // fly mode supported
  });
  s.Do([] {
    auto& p = *Page<CNCParamsUnitCodes>();
    ChooseEveryRow(p, 1268);
    ChooseEveryRow(p, 1028);
    ClickButton(p, 1091);  // the last tool flies
  });

  ShowPage<CNCParamsData>(s);
  s.Do([] {
    ClickButton(*Page<CNCParamsData>(), 1092);  // axis 1 rotary
    ClickButton(*Page<CNCParamsData>(), 1142);  // start points on their own block
  });

  ShowPage<CNCParamsArcs>(s);
  s.Do([] {
    auto& p = *Page<CNCParamsArcs>();
    for (int form : {1148, 1149, 1147}) ClickButton(p, form);
    ChooseEveryRow(p, 1280);
    ClickButton(p, 1186);  // small radii faceted
  });

  ShowPage<CNCParamsSpeed>(s);
  s.Do([] {
    auto& p = *Page<CNCParamsSpeed>();
    ClickButton(p, 1075);  // two values per axis
    ClickButton(p, 1201);  // two parameters
  });
  s.Do([] {
    auto& p = *Page<CNCParamsSpeed>();
    ChooseEveryRow(p, 1087);
    ClickButton(p, 1317);  // arcs with speeds of their own
    ClickButton(p, 1206);  // small radii formula
  });

  ShowPage<CNCParamsToolRot>(s);
  s.Do([] {
    auto& p = *Page<CNCParamsToolRot>();
    ChooseEveryRow(p, 1280);
    ClickButton(p, 1279);  // tangential
    ClickButton(p, 1055);  // always absolute
  });

  ShowPage<CNCParamsText>(s);
  s.Do([] { ClickButton(*Page<CNCParamsText>(), 1258); });

  // Every page of the sheet, the ones above again and any other there is.
  for (int i = 0; i < 16; ++i)
    s.Do([i] {
      if (i < EditorSheet()->GetPageCount()) EditorSheet()->SetActivePage(i);
    });
  s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
  EXPECT_TRUE(RunEditor(mgr, s));

  return KeySet(mgr.m_opts);
}

// Templates that ask for every word a dialect may use, and the tools' own.
const std::vector<std::string> kTemplates = {
    "MULTI FileStart_tTmpl NNUL % NNUL (<@DrvVersion><@Date><@Time><@CADFile><@OutputFile><@MaterialFile>) "
    "NNUL (<@DataSetName><@TuneFile><@TuneMenuPick><@NumOfSubs><@MainProgNum>) "
    "NNUL <@BlankX><@BlankY><@OverallSize><@LowerLeft><@UpperRight><@RotaryRadius>",
    "MULTI FileEnd_tTmpl NNUL %",
    "MULTI MainInit_tTmpl NNUL O<@CurProgNum>(<@CurProgName>) "
    "NNUL <@NBlockOn><@AbsIncCode><@UnitsCode><@GrainCode><@SideCode>",
    "MULTI MainTerm_tTmpl NNUL M30<@IODwell[1]> NNUL <@NBlockOff>",
    "MULTI SubInit_tTmpl NNUL O<@CurProgNum>(<@CurProgName>)<@MarkAsSub> "
    "NNUL <@NBlockOn[SETTO(10)]><@AbsIncCode><@GrainCode><@SideCode>",
    "MULTI SubTerm_tTmpl NNUL <@NBlockOn[SPECIAL]>M99<@CurProgNum[INCBY(1)]>",
    "MULTI SubCall_tTmpl NNUL <@IncludeMirCode><@IncludeRotWord> NNUL M98P<@IncludeNum>(<@IncludeName>)",
    "MULTI SubReset_tTmpl NNUL <@IncludeMirResetCode><@IncludeRotResetWord>",
    "MULTI Move_tTmpl NNUL <@InterpCode><@StartPtWords><@AtAngle>",
    "MULTI Line_tTmpl NNUL <@InterpCode><@StartPtWords><@EndPtWords><@AtAngle><@FinAngle><@SpeedWords>"
    "<@TangAuxCode1><@TangAuxCode2><@FlyModeCode> NNUL (<@LineType><@CutWidth><@BridgeWidth><@BridgeNum>"
    "<@MidPtWords>)",
    "MULTI Arc_tTmpl NNUL <@InterpCode><@EndPtWords><@ArcDataWords><@AtAngle[RADIAL]><@FinAngle[RADIAL]>"
    "<@SpeedWords> NNUL (<@Radius><@Subtended><@ArcSign><@CenPtWords><@MidPtWords>)",
    "MULTI Text_tTmpl NNUL <@TextDataWord><@TextRotWord><@TextHgtWord><@TextRotWord[SIN]>",
    "MULTI OriTransSet_tTmpl NNUL G92<@IncludePtWords>",
    "MULTI OriTransReset_tTmpl NNUL G92.1",
    "MULTI MoveToIncludePt_tTmpl NNUL <@InterpCode><@IncludePtWords><@SetToolDir[SETTO(0)]>",
    "MULTI T1_ToolSel_tTmpl NNUL T<@ToolId>",
    "MULTI T1_ToolDesel_tTmpl NNUL M06",
    "MULTI T1_ToolOn_tTmpl NNUL M03",
    "MULTI T1_ToolOff_tTmpl NNUL M05",
    "MULTI T2_ToolSel_tTmpl NNUL T<@ToolId>",
    "MULTI T2_ToolOn_tTmpl NNUL M07",
    "MULTI T2_ToolOff_tTmpl NNUL M09",
    "MULTI T_ToolSel_tTmpl NNUL T<@ToolId>",
    "MULTI T_ToolOn_tTmpl NNUL M13",
    "MULTI T_ToolOff_tTmpl NNUL M15",
    // Texts for the words to write, so that the generator goes on to read
    // what it reads only when they are there.
    "TEXT sAx1Addr X",
    "TEXT sAx2Addr Y",
    "TEXT sCenAx1Addr I",
    "TEXT sCenAx2Addr J",
    "TEXT sRadArcAddr R",
    "TEXT sSubArcAddr A",
    "TEXT Speed_sParam1Addr F",
    "TEXT Speed_sParam2Addr S",
    "TEXT Speed_sFactor 1.5",
    "TEXT SubRot_sAddr R",
    "TEXT ToolRot_sAddr C",
    "TEXT sOpenComment (",
    "TEXT sCloseComment )",
    "TEXT T1_Speed_P1_sV1 100",
    "TEXT T1_Speed_P1_sV2 200",
    "TEXT T1_Speed_P1_sV3 300",
    "TEXT T1_Speed_P1_sV4 400",
    "TEXT T1_Speed_P2_sV1 10",
    "TEXT T1_Speed_P2_sV2 20",
    "TEXT T1_Speed_P2_sV3 30",
    "TEXT T1_Speed_P2_sV4 40",
    "TEXT T1_Speed_sForArcs_P1 50",
    "TEXT T1_Speed_sForArcs_P2 5",
    "TEXT T2_Speed_P1_sV1 110",
    "TEXT T_Speed_P1_sV1 120",
    "REAL SRF_rThreshold5MM 5",
    "REAL SRF_rThreshold25MM 25",
    "REAL SRF_rThreshold50MM 50",
    "REAL SRF_rThreshold100MM 100",
};

// A main program with cuts of the three tools (lines that turn a little and a
// lot, arcs both ways, short and long, a small one), a gap, a text and four
// placements of a sub-program: as it is, turned, mirrored in X, in Y and in
// both.
const char* kJob =
    "CADFILE part.cf2\n"
    "OUTPUT part.nc\n"
    "MATERIAL board\n"
    "DATASET Default\n"
    "TUNEFILE machine.tun\n"
    "TUNEPICK 1\n"
    "DATE 2024-05-02\n"
    "TIME 09:00\n"
    "BLANK 600 400\n"
    "AUTOINCHES 1\n"
    "ROTARY 0.5\n"
    "MAIN Part 0 0 1 1\n"
    "LINE 1 0 0.5 0 0 50 0 0 0\n"
    "LINE 1 0 0.5 50 0 100 0.5 0 0\n"
    "LINE 1 0 0.5 100 0.5 100 50 3 2\n"
    "ARC 1 0 0.5 100 50 90 60 90 50 -10 0 0\n"
    "ARC 1 0 0.5 90 60 80 50 90 50 -10 0 0\n"
    "ARC 1 0 0.5 80 50 76 50 78 50 2 0 0\n"
    "ARC 1 0 0.5 76 50 66 40 66 50 10 0 0\n"
    "ARC 1 0 0.5 66 40 56 50 66 50 -10 0 0\n"
    "LINE 1 0 0.5 56.0002 50 40 30 0 0\n"
    "LINE 1 0 0.5 40 30 20 30 0 0\n"
    "LINE 1 0 0.5 20 30 20 10 0 0\n"
    "LINE 2 0 0 20 10 250 0 0 0\n"
    "LINE 2 0 0 250 0 250 20 0 0\n"
    "LINE 3 0 0 300 0 350 0 0 0\n"
    "ARC 3 0 0 350 0 360 10 350 10 -10 0 0\n"
    "TEXT 1 0 10 10 20 10 10 0.5 0 0 5 HELLO\n"
    "INCLUDE Square 100 100 0 0 0 0 0\n"
    "INCLUDE Square 200 100 0 0 1.5707963267948966 0 0\n"
    "INCLUDE Square 300 100 0 0 0 1 0\n"
    "INCLUDE Square 400 100 0 0 0 0 1\n"
    "INCLUDE Square 500 100 0 0 0.5 1 1\n"
    "SUB Square 5 5 0 0\n"
    "LINE 1 0 0 0 0 10 0 0 0\n"
    "LINE 1 0 0 10 0 10 10 0 0\n"
    "ARC 1 0 0 10 10 0 10 5 10 5 0 0\n"
    "LINE 1 0 0 0 10 0 0 0 0\n";

// The generations: each the edited tuning with these lines after it. Together
// they take every branch by which the generator reads more keys.
const std::vector<std::vector<std::string>> kVariants = {
    // Millimetres, absolute, centre words from the centre itself, tool
    // dependent codes, fly mode ended after the chain, absolute turned and
    // mirrored subs first, numbered in sequence, texts, knives.
    {"BOOL bOutUnitsAuto false",
     "BOOL bOutUnitsInches false",
     "BOOL bArcByRad false",
     "BOOL bArcBySub false",
     "BOOL bInAbsCenFromStart false",
     "BOOL bInAbsCenFromEnd false",
     "BOOL bToolDependInterp true",
     "BOOL Fly_bSupport true",
     "BOOL T1_Fly_bUse true",
     "BOOL Fly_bForFollowing false",
     "BOOL Speed_b1 true",
     "BOOL bUseSubs true",
     "BOOL bSubsInAbs true",
     "BOOL bOutModeAbs true",
     "BOOL bUseMirror true",
     "BOOL bUseRotations true",
     "BOOL bOutputSubsFirst true",
     "BOOL bStartSubsAtCen false",
     "BOOL bEndSubsAtCen false",
     "BOOL SubNum_bUseSequence true",
     "BOOL SubNum_bUseBlockNum false",
     "BOOL bUseText true",
     "BOOL T1_bTangential true",
     "BOOL T1_b180Symmetry true",
     "BOOL bUsePrimaryTool true",
     "BOOL bPrimaryToolUseToolOn true",
     "INT nPrimaryTool 1",
     "BOOL bErrorsAsComments true",
     "BOOL bAx1IsRot false",
     "BOOL bStartEndOnBlock false"},
    // Inches, incremental, radius arcs, four speeds of two parameters as
    // values with a factor, arc speeds for small radii, a rotary axis in
    // lengths, start points on their own block, segments, custom delimiter,
    // round brackets, incremental subs (not turned: tool offsets).
    {"BOOL bOutUnitsAuto false",
     "BOOL bOutUnitsInches true",
     "BOOL bOutModeAbs false",
     "BOOL bArcByRad true",
     "BOOL bInIncCenFromStart false",
     "BOOL Speed_b1 false",
     "BOOL Speed_b4 true",
     "BOOL Speed_b2Params true",
     "BOOL Speed_bAsValue true",
     "BOOL Speed_bFactor true",
     "BOOL T1_Speed_bSepForArcs true",
     "BOOL T1_Speed_bUseSmallRadiiFormula true",
     "BOOL bAx1IsRot true",
     "BOOL bRotAxisInDegrees false",
     "BOOL bStartEndOnBlock true",
     "BOOL bUseFileSeg true",
     "INT nMaxBytes 400",
     "BOOL TextHgt_bOutInPts true",
     "BOOL bBlockDelimStd false",
     "TEXT sBlockDelim chr(10)",
     "BOOL bParenRound true",
     "BOOL ToolRot_bAlwaysAbs true",
     "BOOL T1_bTangential true",
     "BOOL bUseSubs true",
     "BOOL bSubsInAbs false",
     "BOOL bUseMirror false",
     "BOOL bUseRotations false",
     "BOOL T1_ToolOff_bUse true",
     "BOOL SubNum_bUseBlockNum true",
     "BOOL bUseText true",
     "BOOL bToolDependInterp false"},
    // Units from the host (inches), subtended angles, pro rata speeds of two
    // values as expressions in curly brackets, axis 2 rotary in degrees,
    // numbering by the formula, subs after the main program.
    {"BOOL bOutUnitsAuto true",
     "BOOL bArcByRad false",
     "BOOL bArcBySub true",
     "BOOL Speed_b1 false",
     "BOOL Speed_b4 false",
     "BOOL Speed_bNearest2 true",
     "BOOL Speed_b2Params true",
     "BOOL Speed_bAsValue false",
     "BOOL bParenCurly true",
     "BOOL bAx1IsRot false",
     "BOOL bAx2IsRot true",
     "BOOL bRotAxisInDegrees true",
     "BOOL bUseSubs true",
     "BOOL bSubsInAbs true",
     "BOOL bOutputSubsFirst false",
     "BOOL SubNum_bUseSequence false",
     "BOOL SubNum_bUseBlockNum false",
     "BOOL bUseMirror true",
     "BOOL bUseRotations true",
     "BOOL bUseText true",
     "BOOL Fly_bSupport true",
     "BOOL T1_Fly_bUse true",
     "BOOL Fly_bForFollowing true",
     "BOOL bTrimZeros true",
     "BOOL bTrimDPoint true",
     "BOOL bUseSpace true"},
    // Metric centre words from the end, tool 2 on its own physical tool, small
    // arcs faceted, large ones cut as lines.
    {"BOOL bOutUnitsAuto false", "BOOL bOutUnitsInches false", "BOOL bArcByRad false", "BOOL bArcBySub false",
     "BOOL bInAbsCenFromStart false", "BOOL bInAbsCenFromEnd true", "BOOL bOutModeAbs true",
     "BOOL T2_bToolSubordinate false", "BOOL T1_bOnAfterSelect true", "BOOL T1_bOffReqBeforeDesel true",
     "BOOL bUseSubs false", "BOOL T1_bTangential false", "BOOL T1_SmFacet_bUse true", "REAL T1_SmFacet_rMaxRadiusMM 3",
     "REAL rMaxOrdIN 5"},
};

// Keys the pages write and the generator does not read, each with its reason.
const std::map<std::string, std::string> kEditorOnly = {
    {"bOutUnitsMetric", "the other member of the output units; the generator reads bOutUnitsInches"},
    {"bOutModeInc", "the complement of bOutModeAbs"},
    {"bParenSquare", "the bracket used when neither bParenRound nor bParenCurly is set"},
    {"bBlockDelimCus", "the complement of bBlockDelimStd"},
    {"bArcByCen", "the arc form used when neither bArcByRad nor bArcBySub is set"},
    {"bRadCWArcPosIsLong", "the complement of bRadCWArcPosIsShort"},
    {"bRadCCWArcPosIsLong", "the complement of bRadCCWArcPosIsShort"},
    {"bSubArcPosCCW", "the complement of bSubArcPosCW"},
    {"bSubsInInc", "the complement of bSubsInAbs"},
    {"bOutputSubsAfter", "the complement of bOutputSubsFirst"},
    {"bStartSubsAtLine", "the complement of bStartSubsAtCen"},
    {"bEndSubsAtLine", "the complement of bEndSubsAtCen"},
    {"SubNum_bUseFormula", "the numbering used when neither SubNum_bUseSequence nor SubNum_bUseBlockNum is set"},
    {"Speed_b2", "the number of speed values when neither Speed_b1 nor Speed_b4 is set"},
    {"Speed_bNearest1", "the complement of Speed_bNearest2"},
    {"Speed_b1Param", "the complement of Speed_b2Params"},
    {"Speed_bAsExpress", "the complement of Speed_bAsValue"},
    {"bRotAxisPLinear", "the complement of bRotAxisInDegrees"},
    {"Fly_bForPreceeding", "the complement of Fly_bForFollowing"},
    {"ToolRot_bPosIsCCW", "the complement of ToolRot_bPosIsCW"},
    {"bToolTool", "the type \"Tool\" of the Tools page: the generator takes a tool neither subordinate nor unused"},
    {"SubRot_nNDec", "edited on the Subs page; the rotation word of a call is rounded by ToolRot_nNDec"},
    {"SubRot_rFactor", "edited on the Subs page; the rotation word of a call is scaled by ToolRot_rFactor"},
};
// Keys the generator reads that no page writes, with the reason: none but
// the templates (IsTemplateKey below).
const std::map<std::string, std::string> kGeneratorOnly = {};

// Keys of the vocabulary that both sides use only with a suffix.
const std::map<std::string, std::string> kComposed = {
    {"TextData_sFROM_", "the replacement pair's number follows: TextData_sFROM_1"},
    {"TextData_sTO_", "the replacement pair's number follows: TextData_sTO_1"},
    {"TextHgt_rFactor", "the output unit follows: TextHgt_rFactor_in, TextHgt_rFactor_mm"},
    {"TextHgt_nNDec", "the output unit follows: TextHgt_nNDec_in, TextHgt_nNDec_mm"},
};

// The keys of the table "Keys only the editor reads" of docs/tuning.md.
std::set<std::string> EditorOnlyKeysOfTheReference() {
  std::ifstream in(std::string(QMR_SOURCE_DIR) + "/docs/tuning.md");
  std::set<std::string> keys;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Keys only the editor reads";
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    const size_t end = line.find('`', 3);
    if (end != std::string::npos) keys.insert(line.substr(3, end - 3));
  }
  return keys;
}

// A template's lines or one of its flags: written by the template editor
// when the user edits that template, not by opening a page.
bool IsTemplateKey(const std::string& key) {
  static const std::set<std::string> keys = [] {
    std::set<std::string> out;
    int count = 0;
    const qmr::VocabularyEntry* table = qmr::VocabularyTable(&count);
    for (int i = 0; i < count; ++i) {
      if (std::string(table[i].name).rfind("TMPL_", 0) != 0) continue;
      for (const CString* suffix :
           {&SUFFIX_tTmpl, &SUFFIX_bTerminiate, &SUFFIX_bClearSpeed, &SUFFIX_bClearAbsInc, &SUFFIX_bClearInterp})
        out.insert((*table[i].value + *suffix).str());
    }
    return out;
  }();
  return keys.count(key) > 0;
}

// What one generation of the job reads of its tuning, from a manager of its
// own (the manager's memos would skip lookups made once).
std::set<std::string> KeysAGenerationReads(const std::vector<std::string>& tuning, std::string* output) {
  CTavrinMgr mgr;
  EXPECT_EQ(gentest::LoadTuningLines(mgr, tuning), 0);
  KeyRecorder recorder(mgr.m_opts);
  std::string error;
  EXPECT_TRUE(gentest::LoadJobText(mgr, kJob, &error)) << error;
  *output = gentest::Generate(mgr);
  return recorder.keys;
}

std::string List(const std::set<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) out += " " + k;
  return out;
}

}  // namespace

TEST(KeyAgreement, TheRecorderSeesEveryKindOfReadOfItsStoreOnly) {
  CKVItemContainer store, other;
  store.SetBool("bA", TRUE);
  KeyRecorder recorder(store);
  BOOL b = FALSE;
  int n = 0;
  double r = 0;
  CString t;
  CTemplateLineArray lines;
  store.GetBool("bA", b);
  store.GetInt("nMissing", n);
  store.GetReal("rB", r);
  store.GetText("sC", t);
  store.GetMulti("D_tTmpl", lines);
  store.LookupMulti("E_tTmpl");
  other.GetBool("bOther", b);
  EXPECT_EQ(recorder.keys, (std::set<std::string>{"bA", "nMissing", "rB", "sC", "D_tTmpl", "E_tTmpl"}));
}

TEST(KeyAgreement, TheRecordLeavesTheProgramAsItIs) {
  std::vector<std::string> tuning = kTools;
  tuning.insert(tuning.end(), kTemplates.begin(), kTemplates.end());
  tuning.insert(tuning.end(), kVariants[0].begin(), kVariants[0].end());
  std::string recorded;
  KeysAGenerationReads(tuning, &recorded);
  CTavrinMgr mgr;
  ASSERT_EQ(gentest::LoadTuningLines(mgr, tuning), 0);
  ASSERT_TRUE(gentest::LoadJobText(mgr, kJob));
  EXPECT_EQ(gentest::Generate(mgr), recorded);
  EXPECT_NE(recorded.find("M98P"), std::string::npos) << recorded;
}

TEST(KeyAgreement, TheEditorAndTheGeneratorAgreeOnEveryKeyName) {
  CTavrinMgr edited;
  const std::set<std::string> editorRaw = KeysTheEditorWrites(edited);
  ASSERT_FALSE(HasFailure());
  const std::set<std::string> editor = BareKeys(editorRaw);
  // The tools were made, and per-tool keys written for the tools of the lists.
  EXPECT_EQ(Value(edited.m_opts, "nNumOfTools"), "n:2");
  EXPECT_EQ(Value(edited.m_opts, "bDefaultTool"), "b:1");
  for (const char* k :
       {"T1_sLTCode", "T_sLTCode", "T1_Fly_bUse", "T1_SmFacet_bUse", "T2_Speed_P2_sV4", "T_Speed_bUseSmallRadiiFormula",
        "T1_bTangential", "T_rLiftAngDEG", "T2_nPhysicalTool", "T2_bToolSubordinate", "T1_ToolOff_rAxis2MM"})
    EXPECT_TRUE(editorRaw.count(k)) << k;

  CStringList lines;
  edited.m_opts.WriteLines(lines);
  std::vector<std::string> base;
  for (const CString& l : lines) base.push_back(l.c_str());
  base.insert(base.end(), kTemplates.begin(), kTemplates.end());

  std::set<std::string> generator;
  for (size_t v = 0; v < kVariants.size(); ++v) {
    std::vector<std::string> tuning = base;
    tuning.insert(tuning.end(), kVariants[v].begin(), kVariants[v].end());
    std::string output;
    const std::set<std::string> read = BareKeys(KeysAGenerationReads(tuning, &output));
    EXPECT_FALSE(output.empty()) << "variant " << v;
    EXPECT_EQ(output.find("Could not evaluate"), std::string::npos) << "variant " << v << ":\n" << output;
    generator.insert(read.begin(), read.end());
  }

  std::set<std::string> editorOnly, generatorOnly, both;
  for (const std::string& k : editor) (generator.count(k) ? both : editorOnly).insert(k);
  for (const std::string& k : generator)
    if (!editor.count(k)) generatorOnly.insert(k);

  std::set<std::string> unexplainedEditor, unexplainedGenerator;
  for (const std::string& k : editorOnly)
    if (!kEditorOnly.count(k)) unexplainedEditor.insert(k);
  for (const std::string& k : generatorOnly)
    if (!kGeneratorOnly.count(k) && !IsTemplateKey(k)) unexplainedGenerator.insert(k);
  EXPECT_EQ(List(unexplainedEditor), "") << "keys the pages write that the generator never reads";
  EXPECT_EQ(List(unexplainedGenerator), "") << "keys the generator reads that no page writes";

  // The reasons hold: the editor's own keys are written by the pages and
  // never read by a generation.
  for (const auto& [k, why] : kEditorOnly) {
    EXPECT_TRUE(editor.count(k)) << k << " (" << why << ") is written by no page";
    EXPECT_FALSE(generator.count(k)) << k << " is listed as the editor's own (" << why
                                     << ") but the generator reads it";
  }
  // The generations went as far as the pages: most keys are on both sides.
  EXPECT_GT(both.size(), 150u) << List(both);
  // The keys named as the generator's own are read indeed.
  for (const auto& [k, why] : kGeneratorOnly) EXPECT_TRUE(generator.count(k)) << k << " (" << why << ") was not read";
  // Every key of the vocabulary is on one side at least.
  int count = 0;
  const qmr::VocabularyEntry* table = qmr::VocabularyTable(&count);
  for (int i = 0; i < count; ++i) {
    const std::string key = table[i].value->str();
    if (std::string(table[i].name).rfind("KEY_", 0) != 0 || editor.count(key) || generator.count(key)) continue;
    if (kComposed.count(key)) {
      EXPECT_TRUE(editor.count(key + "1") || editor.count(key + "_in")) << key << ": " << kComposed.at(key);
      continue;
    }
    ADD_FAILURE() << key << " is neither written by a page nor read by a generation";
  }
  // The editor's own keys are those the tuning reference names so.
  std::set<std::string> named;
  for (const auto& [k, why] : kEditorOnly) named.insert(k);
  EXPECT_EQ(named, EditorOnlyKeysOfTheReference());
}
