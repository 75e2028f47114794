// Page "Speed": how speed words are written, how many speed values there are
// and how they are combined, the speed parameters, the small radius factor
// formula and, per tool (subordinate tools too), the grid of speed values
// and the speeds of arcs.
#pragma once

#include "ui/editor/OptionPage.h"

class CNCParamsSpeed : public qmr::ui::COptionPage {
 public:
  explicit CNCParamsSpeed(CTavrinMgr* mgr);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override { return LeaveFocusFirst(); }
  void UpdateControls() override;
  void BindToolSpeedControls();
  void OnSelChangeToolList();

  // The row labels of the value grid (1077, 1081, 1079, 1083).
  CString m_strRow1077, m_strRow1081, m_strRow1079, m_strRow1083;
};
