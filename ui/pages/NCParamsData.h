// Page "AxisData": how the coordinates of the two axes are written: factor
// and decimals per output unit, rotary axis and its output, the addresses of
// the axis words and the default effective radius of a rotary axis.
#pragma once

#include "ui/editor/OptionPage.h"

class CNCParamsData : public qmr::ui::COptionPage {
 public:
  explicit CNCParamsData(CTavrinMgr* mgr);
  BOOL OnSetActive() override;
  BOOL OnKillActive() override { return LeaveFocusFirst(); }
  // Read from the tuning (every click has stored before this runs).
  void UpdateControls() override;
};
