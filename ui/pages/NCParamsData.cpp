#include "ui/pages/NCParamsData.h"

#include "tuning/TavrinOpts.h"

using namespace qmr::ui;

namespace {

// Factors: never converted, neither negative nor zero.
constexpr int kFactorDec = 6;

constexpr BoundSpec kControls[] = {
    // Axis 1; its rotary output shares its two keys with axis 2's
    Chk(1092, "bAx1IsRot", 0),
    Rad(1039, "bRotAxisInDegrees", 0, kFirst),
    Rad(1044, "bRotAxisPLinear", 1),
    Real(1144, "IN_AX1_rFactor", 1.0, kFactorDec, 0),
    Dec(1040, "IN_AX1_nNDec", 3),
    Real(1145, "MM_AX1_rFactor", 1.0, kFactorDec, 0),
    Dec(1041, "MM_AX1_nNDec", 2),
    // Axis 2
    Chk(1093, "bAx2IsRot", 0),
    Rad(1043, "bRotAxisInDegrees", 0, kFirst),
    Rad(1045, "bRotAxisPLinear", 1),
    Real(1146, "IN_AX2_rFactor", 1.0, kFactorDec, 0),
    Dec(1042, "IN_AX2_nNDec", 3),
    Real(1008, "MM_AX2_rFactor", 1.0, kFactorDec, 0),
    Dec(1046, "MM_AX2_nNDec", 2),
    // Addresses
    Chk(1236, "bAxisDataModal", 0),
    Chk(1142, "bStartEndOnBlock", 0),
    Txt(1140, "sAx1Addr", ""),
    Txt(1141, "sAx2Addr", ""),
    Txt(1143, "sAx1AddrStart", ""),
    Txt(1031, "sAx2AddrStart", ""),
    // Rotary radius: a length without decimals of its own (six shown, stored as typed)
    Real(1346, "rDefRotRadiusMM", 0.0, kNoDec, kLength | kNegative | kZero),
    Units(1348),
};

}  // namespace

CNCParamsData::CNCParamsData(CTavrinMgr* mgr) : COptionPage(mgr, 162, kControls) {}

BOOL CNCParamsData::OnSetActive() {
  MarkModified();
  Bind({1236, 1046, 1041, 1042, 1040, 1093, 1092, 1039, 1043, 1044, 1045,
        1346, 1348, 1142, 1031, 1141, 1143, 1140, 1145, 1008, 1144, 1146});
  LinkRadioGroups();
  UpdateData(FALSE);
  UpdateControls();
  return CNCParamsPage::OnSetActive();
}

void CNCParamsData::UpdateControls() {
  const CTavrinOpts* opts = GetOpts();
  auto is = [opts](const char* key) {
    BOOL b = FALSE;
    return opts && opts->GetBool(key, b) && b;
  };
  const bool startKeys = is("bStartEndOnBlock");
  for (UINT id : {1239, 1237, 1238, 1143, 1031}) Enable(id, startKeys);
  // One rotary axis at most: each box is locked while the other axis is rotary.
  const bool rot1 = is("bAx1IsRot");
  const bool rot2 = is("bAx2IsRot");
  Enable(1093, !rot1);
  Enable(1092, !rot2);
  for (UINT id : {1240, 1044, 1039}) Show(id, rot1);
  for (UINT id : {1241, 1045, 1043}) Show(id, rot2);
  for (UINT id : {1347, 1346, 1348}) Enable(id, rot1 || rot2);
  // The General page's output units: a format of units never written is locked.
  const bool inchOut = is("bOutUnitsInches");
  const bool metricOut = is("bOutUnitsMetric");
  for (UINT id : {1145, 1008, 1041, 1046}) Enable(id, !inchOut);
  for (UINT id : {1144, 1146, 1040, 1042}) Enable(id, !metricOut);
}
