// Page "General": output units, the main program's mode and number, file
// segmenting, the block delimiter, expression brackets, comments,
// readability, block numbering and the tool of the final move.
#pragma once

#include "ui/editor/OptionPage.h"

class CNCParamsGeneral : public qmr::ui::COptionPage {
 public:
  explicit CNCParamsGeneral(CTavrinMgr* mgr);
  BOOL OnSetActive() override;
  BOOL OnKillActive() override { return LeaveFocusFirst(); }
  void UpdateControls() override;
  void OnChooseMainProgNum();
};
