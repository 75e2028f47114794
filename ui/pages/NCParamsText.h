// Page "Text": whether texts of the drawing are output, and how the text
// data, rotation and height words are written.
#pragma once

#include "ui/editor/OptionPage.h"

class CNCParamsText : public qmr::ui::COptionPage {
 public:
  explicit CNCParamsText(CTavrinMgr* mgr);
  BOOL OnSetActive() override;
  BOOL OnKillActive() override { return LeaveFocusFirst(); }
  void UpdateControls() override;
};
