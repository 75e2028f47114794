// Page "Codes": the NC codes of units, mode, interpolation (for all tools or
// per tool), grain and side, fly mode with its per-tool switch, and the
// shortest move made as a rapid traverse.
#pragma once

#include "ui/editor/OptionPage.h"

class CNCParamsUnitCodes : public qmr::ui::COptionPage {
 public:
  explicit CNCParamsUnitCodes(CTavrinMgr* mgr);
  BOOL OnSetActive() override;
  // Also writes the fly mode templates that fly mode needs and lacks.
  BOOL OnKillActive() override;
  void UpdateControls() override;
  void OnButtonClicked(UINT nID) override;
  void OnSelChangeFlyToolList();
  void OnSelChangeInterpToolList();

 private:
  // The key prefix of the tool selected in the fly list; "" without one.
  CString FlyToolPrefix();
};
