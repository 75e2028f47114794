// The Tools page through the real windows: the table of tools, the settings
// of the selected tool under its prefix, creating, redefining and deleting
// tools, the enable and show rules, and the two dialogs behind its buttons.
#include <gtest/gtest.h>
#include <wx/window.h>

#include <map>
#include <string>
#include <vector>

#include "EditorHarness.h"
#include "ToolsPageUtil.h"
#include "generator/TavrinMgr.h"
#include "tuning/TavrinOpts.h"
#include "ui/dialogs/ToolDialogs.h"
#include "ui/pages/NCParamsToolData.h"

using namespace uitest;

TEST(Screenshots, ToolsPage) {
  if (ScreenshotDir().empty()) GTEST_SKIP() << "QMR_SCREENSHOT_DIR is not set";
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    LoadTuningLines(mgr, {"INT nNumOfTools 3", "BOOL T1_bTangential true", "REAL T1_rLiftAngDEG 30",
                          "TEXT T1_Speed_P1_sV1 3000", "MULTI T1_ToolSel_tTmpl NNUL T1!#SP#!M06 NNUL (KNIFE)",
                          "MULTI T1_ToolOn_tTmpl NNUL M03", "BOOL T2_bToolTool false", "BOOL T2_bToolSubordinate true",
                          "INT T2_nPhysicalTool 1", "BOOL T3_bToolTool false", "BOOL T3_bToolUnused true",
                          "BOOL Speed_b1 false", "BOOL Speed_b4 true", "BOOL Speed_b2Params true"});
    const std::string unit = inch ? "inch" : "mm";
    Script s = ToolsPageScript();
    s.Do([&] { Screenshot(EditorSheet()->GetWx(), "tools-tool-" + unit); });
    s.Do([] { SelectTool(2); });
    s.Do([&] { Screenshot(EditorSheet()->GetWx(), "tools-subordinate-" + unit); });
    s.Do([] { SelectTool(3); });
    s.Do([&] { Screenshot(EditorSheet()->GetWx(), "tools-unused-" + unit); });
    s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(mgr, s, inch);
  }
}
