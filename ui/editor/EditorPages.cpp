// The pages of the tuning editor in the order of its tabs.
#include "ui/editor/ParamsPage.h"
#include "ui/pages/NCParamsArcs.h"
#include "ui/pages/NCParamsData.h"
#include "ui/pages/NCParamsGeneral.h"
#include "ui/pages/NCParamsSpeed.h"
#include "ui/pages/NCParamsSubs.h"
#include "ui/pages/NCParamsTemplates.h"
#include "ui/pages/NCParamsText.h"
#include "ui/pages/NCParamsToolData.h"
#include "ui/pages/NCParamsToolRot.h"
#include "ui/pages/NCParamsUnitCodes.h"

namespace qmr::ui {

// The caller adds the pages in vector order, so moving a line here moves its tab. Each page is a
// plain new object: ShowTuningEditor puts them into its sheet and, once the dialog has ended,
// removes and deletes them one by one.
std::vector<CNCParamsPage*> MakeEditorPages(CTavrinMgr* mgr) {
  return {
      new CNCParamsGeneral(mgr),
      new CNCParamsSubs(mgr),
      new CNCParamsUnitCodes(mgr),
      new CNCParamsData(mgr),
      new CNCParamsArcs(mgr),
      new CNCParamsSpeed(mgr),
      new CNCParamsToolData(mgr),
      new CNCParamsToolRot(mgr),
      new CNCParamsText(mgr),
      new CNCParamsTemplates(mgr),
  };
}

}  // namespace qmr::ui
