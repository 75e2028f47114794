// What the tests of the option pages share: finding a page of the editor by
// its tab, the tuning as key -> value texts, real clicks on list rows and
// real typing into edits, and checks of the page's size and layout.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "EditorHarness.h"

class CKVItemContainer;
class CDialog;
class CTavrinMgr;

namespace uitest {

// The editor's page whose tab reads caption (nullptr when the editor is not up).
CPropertyPage* PageByCaption(const char* caption);

// Every key of the tuning with its value: "b:1", "n:3", "r:0.01", "s:text"
// (reals with up to nine significant digits).
using KeyValues = std::map<std::string, std::string>;
KeyValues Values(const CKVItemContainer& c);
// The value text of one key, "" when it is missing.
std::string Value(const CKVItemContainer& c, const char* key);
// The keys of after that are not in before, with their values.
KeyValues Added(const KeyValues& before, const KeyValues& after);

// The window of control id of a dialog or page.
wxWindow* Win(CDialog& dlg, int id);
bool Shown(CDialog& dlg, int id);
bool Enabled(CDialog& dlg, int id);
CString Text(CDialog& dlg, int id);
bool Checked(CDialog& dlg, int id);

// Real input: a click on row `row` of list box id, where GTK lays it out.
void ClickListRow(CDialog& dlg, int id, int row);
// Real input: a click into edit id, its text selected, text typed.
void ClickAndType(CDialog& dlg, int id, const char* text);
// Real input: the Tab key.
void PressTab();

// A script that waits for the editor, shows the page whose tab reads
// caption and waits until it is on the screen.
Script PageScript(const char* caption);

// Opens the editor on mgr (inch display or not), shows the page of caption
// and gives back the keys that showing it added, with their values; check
// runs on the page before the editor is cancelled. Keys that were there
// before must keep their values.
KeyValues KeysAddedByOpening(CTavrinMgr& mgr, const char* caption, bool inch,
                             const std::function<void(CPropertyPage&)>& check = {});

// How a typed value leaves its edit.
enum class Leave { BySwitchingPage, ByOK };
// Types text into edit id of the page (real input, the edit keeps the
// focus), leaves the page as `how` says and expects key to hold value.
void ExpectTypedValueStored(CTavrinMgr& mgr, const char* caption, int id, const char* text, const char* key,
                            const std::string& value, Leave how);
// Types text into edit id of the page and leaves it: message is shown once,
// key keeps what it held, the edit keeps the typed text.
void ExpectValueRefused(CTavrinMgr& mgr, const char* caption, int id, const char* text, const char* key,
                        const char* message);

// The page does not need more room than the General page gives the sheet,
// and what it shows is laid out cleanly.
void ExpectPageFits(CPropertyPage& page, const std::string& where);

}  // namespace uitest
