// Page "ToolRot": how the rotation angle of a rotating tool is written, the
// auxiliary codes of tangential tools and, per tool, whether it is
// tangential, its 180-degree symmetry and its lift angle.
#pragma once

#include "ui/editor/OptionPage.h"

class CNCParamsToolRot : public qmr::ui::COptionPage {
 public:
  explicit CNCParamsToolRot(CTavrinMgr* mgr);
  BOOL OnSetActive() override;
  // The base's leaving alone: the focus is not moved first.
  void UpdateControls() override;
  void OnSelChangeToolList();
};
