// The pages of the tuning editor in the order of its tabs.
#include "ui/editor/ParamsPage.h"
#include "ui/pages/NCParamsGeneral.h"
#include "ui/pages/NCParamsRTD.h"
#include "ui/pages/NCParamsTemplates.h"

namespace qmr::ui {

std::vector<CNCParamsPage*> MakeEditorPages(CTavrinMgr* mgr) {
  return {
      new CNCParamsGeneral(mgr),
      new CNCParamsTemplates(mgr),
      new CNCParamsRTD(mgr),
  };
}

}  // namespace qmr::ui
