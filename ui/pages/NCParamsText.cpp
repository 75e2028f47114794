#include "ui/pages/NCParamsText.h"

using namespace qmr::ui;

namespace {

// The replacement pair numbered 1 (the only one edited here) and the height
// formats "_in" and "_mm" are the vocabulary's group keys with a suffix, as
// the generator forms them.
constexpr BoundSpec kControls[] = {
    Chk(1258, "bUseText", 0),
    // Text data (@TextDataWord)
    Txt(1259, "TextData_sAddr", ""),
    Txt(1367, "TextData_sFROM_1", ""),
    Txt(1368, "TextData_sTO_1", ""),
    // Text rotation (@TextRotWord); the decimals default follows the display
    Txt(1260, "TextRot_sAddr", ""),
    Real(1264, "TextRot_rFactor", 1.0, 6, kNegative),
    Dec(1265, "TextRot_nNDec", kLengthDec),
    Chk(1263, "TextRot_bModal", 1),
    // Text height (@TextHgtWord)
    Txt(1001, "TextHgt_sAddr", ""),
    Chk(1262, "TextHgt_bModal", 1),
    Chk(1299, "TextHgt_bOutInPts", 0),
    Real(1003, "TextHgt_rFactor_in", 1.0, 6, kNegative),
    Dec(1261, "TextHgt_nNDec_in", 3),
    Real(1004, "TextHgt_rFactor_mm", 1.0, 6, kNegative),
    Dec(1266, "TextHgt_nNDec_mm", 2),
};

constexpr UINT kFollowSupport[] = {1259, 1367, 1368, 1260, 1264, 1265, 1263, 1001, 1262, 1299, 1003, 1261, 1004, 1266};

}  // namespace

CNCParamsText::CNCParamsText(CTavrinMgr* mgr) : COptionPage(mgr, 168, kControls) {}

BOOL CNCParamsText::OnSetActive() {
  Bind({1258, 1368, 1367, 1263, 1265, 1260, 1262, 1261, 1266, 1001, 1259, 1003, 1004, 1264, 1299});
  UpdateControls();
  UpdateData(FALSE);
  return CNCParamsPage::OnSetActive();
}

void CNCParamsText::UpdateControls() {
  const bool text = IsChecked(1258);
  for (UINT id : kFollowSupport) Enable(id, text);
}
