// Driving real windows from a test: a script of steps played from timers
// inside the modal loops of the dialogs under test, real input through the
// X server, and stand-ins for message boxes, menus and file dialogs.
#pragma once

#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Wnd.h"

class wxWindow;

namespace uitest {

// Steps played one after another from timers while a dialog runs. The next
// step waits until a Do step has returned (also when it ran a dialog of its
// own, with a script of its own); an Open step opens a dialog and the steps
// after it run inside that dialog's loop.
//
// A test that goes wrong fails in seconds, naming the step (its place in the
// test's source), and every dialog is closed: when a step fails an assertion
// (it did not finish), when an Until times out, when a Do step runs a dialog
// that no script drives, and when the steps have run out with the dialog
// still open.
class Script {
 public:
  Script();
  ~Script();
  Script& Do(std::function<void()> step, std::source_location at = std::source_location::current());
  Script& Open(std::function<void()> step, std::source_location at = std::source_location::current());
  // Waits until cond holds (checked every few milliseconds); fails the test
  // and closes every dialog after timeoutMs.
  Script& Until(std::function<bool()> cond, std::string what, int timeoutMs = 5000,
                std::source_location at = std::source_location::current());
  Script& Wait(int ms, std::source_location at = std::source_location::current());
  // Runs open (which runs a dialog modally) with the steps played in it;
  // every step must have run when it returns.
  int Run(const std::function<int()>& open);
  bool Finished() const;

  struct State;

 private:
  std::shared_ptr<State> m_state;
};

// The innermost dialog object that is up, nullptr when none.
CDialog* TopDialog();
// The innermost dialog object of template id that is up, nullptr when none.
CDialog* FindDialog(UINT templateId);
CPropertySheet* TopSheet();
// Whether window w is on the screen and drawn.
bool IsShownOnScreen(wxWindow* w);
// Closes every dialog and sheet that is up (a failing test's way out).
void CloseEverything();

// ---- real input through the X server ----
// Moves the pointer to the middle of w (or dx, dy from its top left) and clicks.
void Click(wxWindow* w, int dx = -1, int dy = -1);
void DoubleClick(wxWindow* w, int dx = -1, int dy = -1);
void RightClick(wxWindow* w, int dx = -1, int dy = -1);
void TypeText(const char* text);
void Key(int keycode, int modifiers = 0);
// Processes the events that are queued now, for a while.
void Pump(int ms = 50);

// ---- stand-ins ----
// Message boxes are recorded and answered (IDOK for OK boxes, the given
// answer for Yes/No questions) instead of shown.
class MessageBoxes {
 public:
  explicit MessageBoxes(int yesNoAnswer = IDNO);
  ~MessageBoxes();
  std::vector<CString> texts;
  int yesNoAnswer;
  std::function<void(const CString&)> onShow;  // runs when a box "appears"

 private:
  qmr::MessageBoxHandler m_old;
};

// Pop-up menus are answered with a command instead of shown.
class PopupMenus {
 public:
  explicit PopupMenus(UINT answer);
  ~PopupMenus();
  UINT answer;
  std::vector<std::vector<CString>> shown;  // the items of each menu shown

 private:
  qmr::ui::PopupMenuHandler m_old;
};

// File dialogs are answered with a path (or Cancel when it is empty).
class FileDialogs {
 public:
  explicit FileDialogs(CString path);
  ~FileDialogs();
  CString path;
  int count = 0;
  CString lastFilter;
  CString lastDefExt;
  bool lastOpen = false;

 private:
  qmr::ui::FileDialogHandler m_old;
};

// A test's pictures go here (QMR_SCREENSHOT_DIR), none when it is unset.
std::string ScreenshotDir();
void Screenshot(wxWindow* top, const std::string& name);

}  // namespace uitest
