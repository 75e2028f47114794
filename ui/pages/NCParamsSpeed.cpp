#include "ui/pages/NCParamsSpeed.h"

#include "ui/pages/SpeedGrid.h"

#include "platform/StringTable.h"
#include "tuning/TavrinOpts.h"
#include "tuning/Vocabulary.h"

using namespace qmr::ui;

namespace {

// None of these edits refuses a value: the thresholds allow negative values
// and zero, the rest are texts (a speed may be an expression).
constexpr BoundSpec kControls[] = {
    // Format
    Rad(1191, "Speed_bAsValue", 0, kFirst),
    Rad(1192, "Speed_bAsExpress", 1),
    Chk(1195, "Speed_bModal", 1),
    Chk(1193, "Speed_bFactor", 0),
    Txt(1194, "Speed_sFactor", ""),
    Dec(1214, "Speed_nNDec", 3),
    // Number of speed values
    Rad(1073, "Speed_b1", 1, kFirst),
    Rad(1074, "Speed_b2", 0),
    Rad(1075, "Speed_b4", 0),
    // Use of speed values
    Rad(1189, "Speed_bNearest1", 1, kFirst),
    Rad(1190, "Speed_bNearest2", 0),
    // Speed parameters
    Rad(1200, "Speed_b1Param", 1, kFirst),
    Rad(1201, "Speed_b2Params", 0),
    Txt(1202, "Speed_sParam1Addr", ""),
    Txt(1203, "Speed_sParam2Addr", ""),
    // Small radius factor formula
    Real(1199, "SRF_rThreshold5MM", 0.0, kLengthDec, kLength | kNegative | kZero),
    Real(1198, "SRF_rThreshold25MM", 0.0, kLengthDec, kLength | kNegative | kZero),
    Real(1197, "SRF_rThreshold50MM", 0.0, kLengthDec, kLength | kNegative | kZero),
    Real(1196, "SRF_rThreshold100MM", 0.0, kLengthDec, kLength | kNegative | kZero),
    // Per tool, subordinate tools included
    Tools(1087),
    Txt(1221, "Speed_P1_sV1", "", kPerTool),
    Txt(1210, "Speed_P2_sV1", "", kPerTool),
    Txt(1207, "Speed_P1_sV2", "", kPerTool),
    Txt(1211, "Speed_P2_sV2", "", kPerTool),
    Txt(1208, "Speed_P1_sV3", "", kPerTool),
    Txt(1212, "Speed_P2_sV3", "", kPerTool),
    Txt(1209, "Speed_P1_sV4", "", kPerTool),
    Txt(1213, "Speed_P2_sV4", "", kPerTool),
    // Arcs
    Chk(1317, "Speed_bSepForArcs", 0, kPerTool),
    Txt(1205, "Speed_sForArcs_P1", "", kPerTool),
    Txt(1215, "Speed_sForArcs_P2", "", kPerTool),
    Chk(1206, "Speed_bUseSmallRadiiFormula", 0, kPerTool),
};

constexpr UINT kPerToolIds[] = {1205, 1215, 1317, 1206, 1221, 1207, 1208, 1209, 1210, 1211, 1212, 1213};

}  // namespace

CNCParamsSpeed::CNCParamsSpeed(CTavrinMgr* mgr) : COptionPage(mgr, 161, kControls) {
  OnNotify(LBN_SELCHANGE, 1087, [this] { OnSelChangeToolList(); });
}

void CNCParamsSpeed::DoDataExchange(CDataExchange* pDX) {
  COptionPage::DoDataExchange(pDX);
  DDX_Text(pDX, 1077, m_strRow1077);
  DDX_Text(pDX, 1081, m_strRow1081);
  DDX_Text(pDX, 1079, m_strRow1079);
  DDX_Text(pDX, 1083, m_strRow1083);
}

BOOL CNCParamsSpeed::OnSetActive() {
  Bind({1191, 1192, 1200, 1201, 1073, 1074, 1075, 1189, 1190, 1195, 1193, 1194, 1202, 1203, 1196, 1197, 1198, 1199,
        1214});
  LinkRadioGroups();
  auto& list = Ctl<CPerToolListBox>(1087);
  list.Fill(GetOpts());
  // The last tool, not the first.
  if (list.GetCount() > 0) list.SetCurSel(list.GetCount() - 1);
  BindToolSpeedControls();
  UpdateControls();
  UpdateData(FALSE);
  return CNCParamsPage::OnSetActive();
}

void CNCParamsSpeed::BindToolSpeedControls() {
  const CString prefix = Ctl<CPerToolListBox>(1087).GetSelectedPrefix();
  if (prefix.IsEmpty()) {
    // No tool: the per-tool controls let go of the tool they showed last, so
    // that nothing typed here lands in another tool's keys.
    for (UINT id : kPerToolIds) {
      if (auto* t = dynamic_cast<CKVTextEdit*>(&Control(id))) t->Bind(nullptr, CString(), CString());
      if (auto* b = dynamic_cast<CKVItemButton*>(&Control(id))) b->Bind(nullptr, CString(), FALSE);
    }
    return;
  }
  Bind({1205, 1215, 1317, 1206, 1221, 1207, 1208, 1209, 1210, 1211, 1212, 1213}, prefix);
}

void CNCParamsSpeed::OnSelChangeToolList() {
  // A value still being typed belongs to the tool it was typed for.
  FlushFocus();
  BindToolSpeedControls();
  UpdateControls();
}

void CNCParamsSpeed::UpdateControls() {
  CTavrinOpts* opts = GetOpts();
  BOOL twoParams = TRUE, single = FALSE, four = FALSE;
  if (opts) {
    opts->GetBool(KEY_Speed_b2Params, twoParams);
    opts->GetBool(KEY_Speed_b1, single);
    opts->GetBool(KEY_Speed_b4, four);
  }
  Enable(1203, twoParams);
  Enable(1189, !single);
  Enable(1190, !single);
  Show(1221, true);
  Show(1210, twoParams);
  Show(1207, !single);
  Show(1211, !single && twoParams);
  Show(1208, four);
  Show(1209, four);
  Show(1212, four && twoParams);
  Show(1213, four && twoParams);
  Enable(1194, IsChecked(1193));

  const bool tool = Ctl<CPerToolListBox>(1087).GetCurSel() >= 0;
  const bool arcs = tool && IsChecked(1317);
  for (UINT id : {1221, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1317}) Enable(id, tool);
  Enable(1206, arcs);
  Enable(1205, arcs);
  Enable(1215, arcs && twoParams);

  const auto rows = SpeedRowLabels(single, four);
  m_strRow1077 = rows[0];
  m_strRow1079 = rows[1];
  m_strRow1081 = rows[2];
  m_strRow1083 = rows[3];
  UpdateData(FALSE);
}
