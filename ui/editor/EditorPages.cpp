// The pages of the tuning editor in the order of its tabs.
#include "ui/editor/ParamsPage.h"
#include "ui/pages/NCParamsData.h"
#include "ui/pages/NCParamsGeneral.h"
#include "ui/pages/NCParamsSubs.h"
#include "ui/pages/NCParamsTemplates.h"
#include "ui/pages/NCParamsUnitCodes.h"

namespace qmr::ui {

std::vector<CNCParamsPage*> MakeEditorPages(CTavrinMgr* mgr) {
  return {
      new CNCParamsGeneral(mgr),
      new CNCParamsSubs(mgr),
      new CNCParamsUnitCodes(mgr),
      new CNCParamsData(mgr),
      new CNCParamsTemplates(mgr),
  };
}

}  // namespace qmr::ui
