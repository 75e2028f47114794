// Helpers of the Tools page tests: a tuning from lines, the page of the
// editor that is up, and the keys of one tool.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EditorHarness.h"

class CTavrinMgr;
class CKVItemContainer;
class CNCParamsToolData;

namespace uitest {

// Feeds tuning lines to the manager's tuning as the host sends them.
void LoadTuningLines(CTavrinMgr& mgr, const std::vector<std::string>& lines);

// The Tools page of the editor that is up, nullptr when it is not shown.
CNCParamsToolData* ToolsPage();
// A script that waits for the editor and shows the Tools page; before runs
// on the first page, before the Tools page is shown.
Script ToolsPageScript(std::function<void()> before = {});
// Selects tool n (-1 the default tool) in the page's selector, as a user does.
void SelectTool(int n);
// The text of the selector's selected row; "" without one.
std::string SelectedTool();
// Every key that begins with prefix, with the rest of the key and the item's tuning line.
std::map<std::string, std::string> KeysOf(const CKVItemContainer& c, const std::string& prefix);
// The whole tuning as its lines.
std::vector<std::string> AllLines(const CKVItemContainer& c);

}  // namespace uitest
