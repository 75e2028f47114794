// Page "Subs": whether sub-programs are supported, their mode and order, how
// their numbers are formed, the codes of mirrored and rotated placements and
// where a sub-program starts and ends.
#pragma once

#include "ui/editor/OptionPage.h"

class CNCParamsSubs : public qmr::ui::COptionPage {
 public:
  explicit CNCParamsSubs(CTavrinMgr* mgr);
  BOOL OnSetActive() override;
  BOOL OnKillActive() override { return LeaveFocusFirst(); }
  void UpdateControls() override;
  void OnButtonClicked(UINT nID) override;

 private:
  // Shows check on radio id without a click: no key is written.
  void ShowCheck(UINT id, bool check);

  // The order buttons show "Subs followed by Main" because of block numbers,
  // not the stored choice.
  bool m_bOrderForced = false;
};
