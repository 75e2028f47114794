#include "ui/pages/NCParamsGeneral.h"

#include "tuning/Vocabulary.h"

using namespace qmr::ui;

namespace {

// Every integer edit of this page accepts zero.
constexpr BoundSpec kControls[] = {
    // Output units
    Rad(1104, "bOutUnitsInches", 0, kFirst),
    Rad(1118, "bOutUnitsMetric", 0),
    Rad(1119, "bOutUnitsAuto", 1),
    // Output mode for main program
    Rad(1106, "bOutModeAbs", 1, kFirst),
    Rad(1042, "bOutModeInc", 0),
    // Main program number (@MainProgNum); button 1234 chooses a reference
    Txt(1107, "sMainProgNum", "1"),
    // File segmenting
    Chk(1108, "bUseFileSeg", 0),
    Int(1109, "nMaxBytes", 100000),
    // Block end delimiter
    Rad(1037, "bBlockDelimStd", 1, kFirst),
    Rad(1121, "bBlockDelimCus", 0),
    Txt(1110, "sBlockDelim", "chr(13)chr(10)"),
    // Expression parentheses
    Rad(1105, "bParenSquare", 1, kFirst),
    Rad(1120, "bParenRound", 0),
    Rad(1041, "bParenCurly", 0),
    // Comment indicators
    Chk(1235, "bErrorsAsComments", 0),
    Txt(1111, "sOpenComment", ""),
    Txt(1112, "sCloseComment", ""),
    // Readability
    Chk(1113, "bUseSpace", 0),
    Chk(1290, "bTrimZeros", 0),
    Chk(1291, "bTrimDPoint", 0),
    // Block numbering: the normal increment is nNWordBigInc, the special one nNWordSmInc
    Txt(1114, "sNWordAddr", ""),
    Int(1115, "nNWordInitVal", 0),
    Int(1116, "nNWordBigInc", 10),
    Int(1124, "nNWordSmInc", 1),
    // Final move
    Chk(1336, "bUsePrimaryTool", 0),
    Int(1335, "nPrimaryTool", 1),
    Chk(1337, "bPrimaryToolUseToolOn", 0),
};

}  // namespace

CNCParamsGeneral::CNCParamsGeneral(CTavrinMgr* mgr) : COptionPage(mgr, 154, kControls) {
  OnNotify(BN_CLICKED, 1234, [this] { OnChooseMainProgNum(); });
}

BOOL CNCParamsGeneral::OnSetActive() {
  MarkModified();
  Bind({1104, 1119, 1118, 1290, 1291, 1106, 1042, 1105, 1120, 1041, 1113, 1108, 1109, 1107, 1235, 1112, 1111});
  SetDlgItemText(1037, STR_WINDOWS_NEWLINE_LABEL);
  Bind({1110, 1037, 1121, 1114, 1116, 1124, 1115, 1336, 1335, 1337});
  LinkRadioGroups();
  UpdateControls();
  UpdateData(FALSE);
  return CNCParamsPage::OnSetActive();
}

void CNCParamsGeneral::UpdateControls() {
  // Read from the controls, not the tuning.
  const bool refTool = IsChecked(1336);
  Enable(1335, refTool);
  Enable(1337, refTool);
  const bool comments = IsChecked(1235);
  Enable(1111, comments);
  Enable(1112, comments);
  Enable(1110, IsChecked(1121));
  Enable(1109, IsChecked(1108));
}

void CNCParamsGeneral::OnChooseMainProgNum() { Ctl<CKVTextEdit>(1107).OnReferenceRunTimeData(); }
