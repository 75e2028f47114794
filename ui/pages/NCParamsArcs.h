// Page "ArcData": how arcs are written (by centre, by radius or by sub
// angle, each with its own set of controls), the faceting of large radii and,
// per tool, the faceting of small radii.
#pragma once

#include "ui/editor/OptionPage.h"

class CNCParamsArcs : public qmr::ui::COptionPage {
 public:
  explicit CNCParamsArcs(CTavrinMgr* mgr);
  BOOL OnSetActive() override;
  BOOL OnKillActive() override { return LeaveFocusFirst(); }
  void UpdateControls() override;
  void OnSelChangeToolList();
};
