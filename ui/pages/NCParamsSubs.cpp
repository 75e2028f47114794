#include "ui/pages/NCParamsSubs.h"

#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "tuning/TavrinOpts.h"
#include "tuning/Vocabulary.h"

using namespace qmr::ui;

namespace {

constexpr BoundSpec kControls[] = {
    Chk(1043, "bUseSubs", 0),
    // Output mode for subs
    Rad(1014, "bSubsInAbs", 0, kFirst),
    Rad(1015, "bSubsInInc", 1),
    // Output subs
    Rad(1125, "bOutputSubsAfter", 1, kFirst),
    Rad(1124, "bOutputSubsFirst", 0),
    // Numbering scheme (@CurProgNum); the two factors refuse zero
    Rad(1301, "SubNum_bUseFormula", 1, kFirst),
    Rad(1303, "SubNum_bUseSequence", 0),
    Rad(1126, "SubNum_bUseBlockNum", 0),
    Int(1254, "SubNum_nMainOffset", 0),
    Int(1253, "SubNum_nMainFactor", 1, 0),
    Int(1255, "SubNum_nSubOffset", 0),
    Int(1256, "SubNum_nSubFactor", 1, 0),
    Int(1257, "SubNum_nTotalOffset", 0),
    // Mirroring (@IncludeMirCode, @IncludeMirResetCode)
    Chk(1130, "bUseMirror", 0),
    Txt(1132, "sMirrorX", ""),
    Txt(1133, "sMirrorY", ""),
    Txt(1085, "sMirrorXY", ""),
    Txt(1087, "sMirrorReset", ""),
    // Rotation (@IncludeRotWord, @IncludeRotResetWord): the factor is no length
    Chk(1131, "bUseRotations", 0),
    Txt(1088, "SubRot_sAddr", ""),
    Real(1009, "SubRot_rFactor", 1.0, 6, kNegative),
    Dec(1037, "SubRot_nNDec", 3),
    Txt(1082, "SubRot_sCode", ""),
    Txt(1090, "SubRot_sResetCode", ""),
    // Start and end of a sub-program
    Rad(1127, "bStartSubsAtCen", 1, kFirst),
    Rad(1128, "bStartSubsAtLine", 0),
    Rad(1040, "bEndSubsAtCen", 1, kFirst),
    Rad(1129, "bEndSubsAtLine", 0),
};

}  // namespace

CNCParamsSubs::CNCParamsSubs(CTavrinMgr* mgr) : COptionPage(mgr, 155, kControls) {}

BOOL CNCParamsSubs::OnSetActive() {
  MarkModified();
  Bind({1043, 1090, 1037, 1082, 1088, 1131, 1130, 1014, 1015, 1127, 1128, 1040, 1129, 1125,
        1124, 1132, 1133, 1085, 1087, 1126, 1303, 1301, 1009, 1257, 1255, 1254, 1253, 1256});
  LinkRadioGroups();
  m_bOrderForced = false;
  UpdateControls();
  UpdateData(FALSE);
  return CNCParamsPage::OnSetActive();
}

void CNCParamsSubs::ShowCheck(UINT id, bool check) { Ctl<CKVItemButton>(id).SetCheck(check ? 1 : 0); }

void CNCParamsSubs::UpdateControls() {
  if (!IsChecked(1043)) {
    for (UINT id : {1014, 1015, 1125, 1124, 1301, 1303, 1126, 1254, 1253, 1255, 1256, 1257, 1130, 1132,
                    1133, 1085, 1087, 1131, 1088, 1009, 1037, 1082, 1090, 1127, 1128, 1040, 1129})
      Enable(id, false);
    return;
  }
  for (UINT id : {1127, 1128, 1040, 1129}) Enable(id, true);

  // What the page forces here is shown only; the keys keep the user's choice.
  BOOL mainAbs = TRUE;
  if (CTavrinOpts* opts = GetOpts(); !opts || !opts->GetBool(KEY_bOutModeAbs, mainAbs)) mainAbs = TRUE;
  if (!mainAbs) {
    // An incremental main program makes the subs incremental, and they end
    // where they started.
    ShowCheck(1014, false);
    ShowCheck(1015, true);
    ShowCheck(1040, false);
    ShowCheck(1129, false);
  }
  for (UINT id : {1014, 1015, 1040, 1129}) Enable(id, mainAbs != FALSE);

  for (UINT id : {1301, 1303, 1126}) Enable(id, true);
  const bool blockNum = IsChecked(1126);
  if (blockNum) {
    // Block numbering puts the subs first.
    ShowCheck(1125, false);
    ShowCheck(1124, true);
    m_bOrderForced = true;
  } else if (m_bOrderForced) {
    // Block numbers turned off again: the stored choice shows at once.
    BOOL after = FALSE, first = FALSE;
    GetOpts()->GetBool("bOutputSubsAfter", after);
    GetOpts()->GetBool("bOutputSubsFirst", first);
    ShowCheck(1125, after != FALSE);
    ShowCheck(1124, first != FALSE);
    m_bOrderForced = false;
  }
  const bool formula = IsChecked(1301);
  const bool sequence = IsChecked(1303);
  Enable(1254, formula);
  Enable(1253, formula);
  for (UINT id : {1255, 1256, 1257}) Enable(id, formula || sequence);
  Enable(1125, !blockNum);
  Enable(1124, !blockNum);

  Enable(1130, true);
  const bool mirror = IsChecked(1130);
  for (UINT id : {1132, 1133, 1085, 1087}) Enable(id, mirror);
  Enable(1131, true);
  const bool rotations = IsChecked(1131);
  for (UINT id : {1088, 1009, 1037, 1082, 1090}) Enable(id, rotations);
}

void CNCParamsSubs::OnButtonClicked(UINT nID) {
  // The click is stored already; turning either feature off says nothing.
  if ((nID == 1131 && IsChecked(1131)) || (nID == 1130 && IsChecked(1130))) AfxMessageBox(LoadResString(21296), MB_OK);
}
