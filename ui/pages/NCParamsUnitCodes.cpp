#include "ui/pages/NCParamsUnitCodes.h"

#include "platform/StringTable.h"
#include "tuning/KVItemContainer.h"
#include "tuning/TavrinOpts.h"
#include "tuning/Vocabulary.h"

using namespace qmr::ui;

namespace {

// 1.0 mm by the table; with inch display a quarter of an inch (see OnSetActive).
constexpr double kFlyThresholdMM = 1.0;
constexpr double kFlyThresholdInchDisplayMM = 25.4 / 4;

constexpr BoundSpec kControls[] = {
    // Units (@UnitsCode)
    Txt(1134, "sInchCode", ""),
    Txt(1135, "sMetricCode", ""),
    Chk(1136, "bUCodeModal", 0),
    // Abs/Inc mode (@AbsIncCode)
    Txt(1138, "sAbsCode", ""),
    Txt(1139, "sIncCode", ""),
    Chk(1137, "bMCodeModal", 0),
    // Interpolation (@InterpCode): the four codes are global, or the selected
    // tool's while the codes are tool dependent
    Chk(1025, "bToolDependInterp", 0),
    Chk(1026, "bICodesModal", 0),
    Tools(1268, kNoSubs),
    Txt(1047, "sRTCode", "", kPerTool),
    Txt(1048, "sLTCode", "", kPerTool),
    Txt(1049, "sCWCode", "", kPerTool),
    Txt(1050, "sCCWCode", "", kPerTool),
    Real(1287, "rMinRapidMoveMM", 0.0, kLengthDec, kLength | kNegative | kZero),
    Units(1296),
    // Flute/grain (@FluteCode)
    Txt(1140, "sHorizCode", ""),
    Txt(1141, "sVertCode", ""),
    // Design side (@SideCode)
    Txt(1142, "sInsideCode", ""),
    Txt(1143, "sOutsideCode", ""),
    // Fly mode (@FlyModeCode)
    Chk(1092, "Fly_bSupport", 0),
    Txt(1051, "Fly_sOnCode", ""),
    Txt(1052, "Fly_sOffCode", ""),
    Rad(1266, "Fly_bForPreceeding", 0, kFirst),
    Rad(1267, "Fly_bForFollowing", 1),
    Real(1315, "Fly_rMM_Threshold", kFlyThresholdMM, kLengthDec, kLength | kNegative | kZero),
    Units(1316),
    Tools(1028, kNoSubs),
    Chk(1091, "Fly_bUse", 0, kPerTool),
    // Degrees, never converted, with the length decimals all the same
    Real(1053, "Fly_rDEG_MaxAngDeviation", 10.0, kLengthDec, kNegative | kZero | kPerTool),
};

constexpr const char* kFlyTemplates[] = {"Fly_PreCheck_", "Fly_PostCheck_"};

bool IsSet(const CKVItemContainer* c, const CString& key) {
  BOOL b = FALSE;
  return c && c->GetBool(key, b) && b;
}

}  // namespace

CNCParamsUnitCodes::CNCParamsUnitCodes(CTavrinMgr* mgr) : COptionPage(mgr, 167, kControls) {
  OnNotify(LBN_SELCHANGE, 1028, [this] { OnSelChangeFlyToolList(); });
  OnNotify(LBN_SELCHANGE, 1268, [this] { OnSelChangeInterpToolList(); });
}

BOOL CNCParamsUnitCodes::OnSetActive() {
  MarkModified();
  Bind({1316, 1092, 1051, 1052, 1266, 1267});
  {
    // A user who sees inches expects a round number of them: a quarter of an
    // inch, which shows as 0.250, rather than 0.25 mm, which shows as 0.010.
    auto& e = Ctl<CKVRealEdit>(1315);
    e.m_nDecimals = GetLengthNDec();
    const BOOL inches = IsInchDisplay();
    e.Bind(GetOpts(), "Fly_rMM_Threshold", inches ? kFlyThresholdInchDisplayMM : kFlyThresholdMM, inches, TRUE, TRUE);
  }
  Bind({1025, 1296, 1287, 1138, 1139, 1134, 1135, 1136, 1137, 1026, 1140, 1141, 1143, 1142});
  LinkRadioGroups();
  Bind({1028});
  OnSelChangeFlyToolList();
  Bind({1268});
  OnSelChangeInterpToolList();
  UpdateControls();
  return CNCParamsPage::OnSetActive();
}

CString CNCParamsUnitCodes::FlyToolPrefix() {
  CString prefix = Ctl<CPerToolListBox>(1028).GetSelectedPrefix();
  if (!prefix.IsEmpty() && IsSet(GetOpts(), prefix + KEY_bToolSubordinate)) prefix.Empty();
  return prefix;
}

void CNCParamsUnitCodes::OnSelChangeFlyToolList() {
  // A value still being typed belongs to the tool it was typed for.
  FlushFocus();
  const CString prefix = FlyToolPrefix();
  if (prefix.IsEmpty()) {
    GetDlgItem(1053)->SetWindowText(CString());
    Enable(1091, false);
    Enable(1053, false);
    return;
  }
  Enable(1091, true);
  Bind({1091, 1053}, prefix);
  UpdateData(FALSE);
  Enable(1053, IsChecked(1091));
}

void CNCParamsUnitCodes::OnSelChangeInterpToolList() {
  FlushFocus();
  const bool dependent = IsChecked(1025);
  CString prefix;
  if (dependent) {
    prefix = Ctl<CPerToolListBox>(1268).GetSelectedPrefix();
    if (!prefix.IsEmpty() && IsSet(GetOpts(), prefix + KEY_bToolUnused)) prefix.Empty();
  }
  const bool enable = !dependent || !prefix.IsEmpty();
  for (UINT id : {1047, 1048, 1049, 1050}) Enable(id, enable);
  if (!enable) return;
  // The global keys, or the selected tool's; the other set stays as it is.
  Bind({1047, 1048, 1049, 1050}, prefix);
}

void CNCParamsUnitCodes::OnButtonClicked(UINT nID) {
  if (nID == 1025) OnSelChangeInterpToolList();
}

void CNCParamsUnitCodes::UpdateControls() {
  const bool dependent = IsChecked(1025);
  Show(1268, dependent);
  Show(1045, dependent);
  const bool fly = IsChecked(1092);
  for (UINT id : {1091, 1051, 1052, 1266, 1267, 1315, 1028}) Enable(id, fly);
  Enable(1053, IsChecked(1091));
  // The per-tool switches need a tool to stand for.
  if (FlyToolPrefix().IsEmpty()) {
    Enable(1091, false);
    Enable(1053, false);
  }
}

BOOL CNCParamsUnitCodes::OnKillActive() {
  SetFocus();
  CTavrinOpts* opts = GetOpts();
  if (IsSet(opts, KEY_Fly_bSupport)) {
    // Fly mode needs both checks; one the user has not written gets the one
    // line that writes the fly mode code.
    for (const char* name : kFlyTemplates) {
      const CString key = CString(name) + SUFFIX_tTmpl;
      const CTemplateLineArray* lines = opts->LookupMulti(key);
      if (lines && !lines->empty()) continue;
      CTemplateLineArray one;
      one.push_back(std::make_unique<CTemplateLine>("<" + LoadResString(20237) + ">", NWORD_NNUL));
      opts->SetMulti(key, one);
    }
  }
  return CPropertyPage::OnKillActive();
}
