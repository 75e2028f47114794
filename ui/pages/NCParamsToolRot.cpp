#include "ui/pages/NCParamsToolRot.h"

#include "tuning/TavrinOpts.h"

using namespace qmr::ui;

namespace {

constexpr BoundSpec kControls[] = {
    // Tool rotation (@AtAngle, @FinAngle)
    Txt(1269, "ToolRot_sAddr", ""),
    Real(1270, "ToolRot_rFactor", 1.0, 6, kNegative),
    Dec(1271, "ToolRot_nNDec", 2),
    Chk(1030, "ToolRot_bModal", 0),
    Rad(1274, "ToolRot_bPosIsCW", 0, kFirst),
    Rad(1275, "ToolRot_bPosIsCCW", 1),
    // An angle, never converted, yet shown with the length decimals.
    Real(1273, "ToolRot_rDEG_Offset", 0.0, kLengthDec, kNegative | kZero),
    Chk(1055, "ToolRot_bAlwaysAbs", 0),
    Chk(1272, "ToolRot_bUseSign", 0),
    // Per tool data (no subordinate tools)
    Tools(1280, kNoSubs),
    Chk(1279, "bTangential", 0, kPerTool),
    Chk(1277, "b180Symmetry", 0, kPerTool),
    // No decimals set: six shown, stored as typed.
    Real(1278, "rLiftAngDEG", 0.0, kNoDec, kNegative | kZero | kPerTool),
    // Tangential codes
    Txt(1276, "sTangAuxCode1", ""),
    Txt(1281, "sTangAuxCode2", ""),
};

}  // namespace

CNCParamsToolRot::CNCParamsToolRot(CTavrinMgr* mgr) : COptionPage(mgr, 166, kControls) {
  OnNotify(LBN_SELCHANGE, 1280, [this] { OnSelChangeToolList(); });
}

BOOL CNCParamsToolRot::OnSetActive() {
  Bind({1271, 1272, 1030, 1055, 1269, 1274, 1275, 1276, 1281});
  LinkRadioGroups();
  Ctl<CPerToolListBox>(1280).Fill(GetOpts());
  OnSelChangeToolList();
  Bind({1273, 1270});
  UpdateControls();
  UpdateData(FALSE);
  return CNCParamsPage::OnSetActive();
}

void CNCParamsToolRot::OnSelChangeToolList() {
  // A value still being typed belongs to the tool it was typed for.
  FlushFocus();
  const CString prefix = Ctl<CPerToolListBox>(1280).GetSelectedPrefix();
  const bool tool = !prefix.IsEmpty();
  Enable(1279, tool);
  Enable(1277, tool);
  Enable(1278, tool);
  if (tool) Bind({1277, 1279, 1278}, prefix);
  UpdateData(FALSE);
  UpdateControls();
}

void CNCParamsToolRot::UpdateControls() {
  Enable(1272, IsChecked(1055));
  const bool tool = Ctl<CPerToolListBox>(1280).GetCurSel() >= 0;
  const bool tangential = IsChecked(1279);
  Enable(1277, tool && tangential);
  Enable(1278, tool);
  Show(1278, tangential);
}
