// The tuning editor under test: opened on a manager, with a script played
// while it runs, and checks of what a user sees.
#pragma once

#include <functional>
#include <string>

#include "UiDriver.h"
#include "ui/editor/ParamsPage.h"

class CTavrinMgr;
class wxWindow;

namespace uitest {

// The sheet of the editor that is up, nullptr when none.
CNCParamsSheet* EditorSheet();
// Page index of the editor that is up (nullptr when it is not there).
CPropertyPage* EditorPage(int index);
// Index of the editor's page with this tab caption; -1 when there is none.
int EditorPageIndex(const char* caption);

// A script that first waits for the editor on the screen and shows page `page`.
Script EditorScript(int page);

// Runs ShowTuningEditor on mgr while s plays; true after OK.
bool RunEditor(CTavrinMgr& mgr, Script& s, bool inchDisplay = false, const CString& caption = CString());

// Every control that is shown inside top is at least as wide as it needs to
// be (so no caption is cut), lies inside its parent, and overlaps none of
// its shown siblings.
void ExpectLayoutClean(wxWindow* top, const std::string& where);

// Sends what a click on a check box or radio button sends: the button is
// checked as the toolkit checks it, then its notification goes out.
void ClickButton(CDialog& dlg, int id);
// What typing text into an edit and leaving it sends (without real input):
// the edit's text changed as typing changes it, then its kill-focus notification.
void TypeAndLeave(CDialog& dlg, int id, const CString& text);

}  // namespace uitest
