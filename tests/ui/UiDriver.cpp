#include "UiDriver.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/ui/Screenshot.h"

namespace uitest {

namespace {

struct Step {
  enum Kind { kDo, kOpen, kUntil, kWait } kind = kDo;
  std::function<void()> action;
  std::function<bool()> cond;
  std::string what;
  int ms = 0;
  std::source_location at;
};

class OneShot : public wxTimer {
 public:
  explicit OneShot(std::function<void()> f) : m_f(std::move(f)) {}
  void Notify() override {
    auto f = m_f;  // the timer may be deleted by what f does
    f();
  }

 private:
  std::function<void()> m_f;
};

// How long the dialog may take to close after the last step, and how long a
// Do step may run a dialog that no script drives.
constexpr auto kGrace = std::chrono::seconds(10);

// Which run of CloseEverything is current: a test's first script ends the
// closing of the test before, which would otherwise close its dialogs.
int g_closing = 0;

int ModalDialogs() {
  int n = 0;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) ++n;
  return n;
}

std::string InnermostCaption() {
  wxDialog* inner = nullptr;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) inner = d;
  return inner ? std::string(inner->GetTitle().utf8_str()) : std::string();
}

}  // namespace

struct Script::State : std::enable_shared_from_this<Script::State> {
  std::vector<Step> steps;
  size_t next = 0;
  bool failed = false;
  bool running = false;
  std::chrono::steady_clock::time_point waitStart;
  bool waiting = false;
  int busy = 0;  // a Do step is running (it may wait in a dialog of its own)
  std::chrono::steady_clock::time_point busySince;
  int modalsBefore = 0;  // modal dialogs up when the running Do step began
  bool ranOut = false;
  std::chrono::steady_clock::time_point ranOutAt;
  std::vector<std::unique_ptr<OneShot>> timers;

  // The scripts whose dialogs run, the innermost last.
  static std::vector<State*>& Running() {
    static std::vector<State*> running;
    return running;
  }

  std::string Name(size_t i) const {
    if (i >= steps.size()) return "no step";
    const Step& s = steps[i];
    std::string file = s.at.file_name();
    file = file.substr(file.find_last_of('/') + 1);
    return "step " + std::to_string(i + 1) + " of " + std::to_string(steps.size()) + " (" + file + ":" +
           std::to_string(s.at.line()) + ")";
  }

  void Fail(const std::string& why) {
    failed = true;
    ADD_FAILURE() << why;
    CloseEverything();
  }

  // The timer holds only a weak reference: State owns its timers, so a strong one would form a
  // cycle and keep both alive.
  void Schedule(int ms) {
    std::weak_ptr<State> self = shared_from_this();
    auto t = std::make_unique<OneShot>([self] {
      if (auto s = self.lock()) s->Tick();
    });
    t->StartOnce(ms > 0 ? ms : 1);
    timers.push_back(std::move(t));
  }

  void Tick() {
    if (!running || failed) return;
    const auto now = std::chrono::steady_clock::now();
    if (busy) {
      // A Do step that opened a dialog and runs it with no script of its own
      // to drive it never returns.
      if (!Running().empty() && Running().back() == this && ModalDialogs() > modalsBefore && now - busySince > kGrace) {
        Fail(Name(next - 1) + " runs the dialog \"" + InnermostCaption() + "\" that no step drives");
        return;
      }
      Schedule(15);
      return;
    }
    if (next >= steps.size()) {
      // Every step has run and the dialog is still open: nothing will close it.
      if (!ranOut) {
        ranOut = true;
        ranOutAt = now;
      }
      if (now - ranOutAt > kGrace) {
        Fail("the steps ran out after " + (steps.empty() ? std::string("no step") : Name(steps.size() - 1)) +
             " with the dialog \"" + InnermostCaption() + "\" still open");
        return;
      }
      Schedule(50);
      return;
    }
    // Never inside a yield of the toolkit (the simulator's or a step's).
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && loop->IsYielding()) {
      Schedule(10);
      return;
    }
    Step& s = steps[next];
    switch (s.kind) {
      case Step::kWait:
        ++next;
        Schedule(s.ms);
        return;
      case Step::kUntil: {
        if (!waiting) {
          waiting = true;
          waitStart = now;
        }
        if (s.cond()) {
          waiting = false;
          ++next;
          Schedule(5);
          return;
        }
        if (now - waitStart > std::chrono::milliseconds(s.ms)) {
          Fail(Name(next) + " timed out waiting for: " + s.what);
          return;
        }
        Schedule(15);
        return;
      }
      case Step::kDo:
      case Step::kOpen: {
        const size_t at = next++;
        // The next tick first: after an Open step, the steps after it run in
        // the dialog it opens.
        Schedule(5);
        auto action = s.action;
        const bool fatalBefore = ::testing::Test::HasFatalFailure();
        const bool isDo = s.kind == Step::kDo;
        if (isDo) {
          ++busy;
          busySince = now;
          modalsBefore = ModalDialogs();
        }
        action();
        if (isDo) --busy;
        // A step that failed an assertion did not finish: the steps after it
        // would not find what they expect, and nothing may close the dialog.
        if (!failed && !fatalBefore && ::testing::Test::HasFatalFailure())
          Fail(Name(at) + " failed an assertion; the dialogs are closed");
        return;
      }
    }
  }
};

Script::Script() : m_state(std::make_shared<State>()) {}

// A Tick in progress can hold State beyond this point; clearing running makes any further tick
// return without playing a step.
Script::~Script() {
  m_state->running = false;
  for (auto& t : m_state->timers) t->Stop();
}

Script& Script::Do(std::function<void()> step, std::source_location at) {
  Step s;
  s.kind = Step::kDo;
  s.action = std::move(step);
  s.at = at;
  m_state->steps.push_back(std::move(s));
  return *this;
}

Script& Script::Open(std::function<void()> step, std::source_location at) {
  Step s;
  s.kind = Step::kOpen;
  s.action = std::move(step);
  s.at = at;
  m_state->steps.push_back(std::move(s));
  return *this;
}

Script& Script::Until(std::function<bool()> cond, std::string what, int timeoutMs, std::source_location at) {
  Step s;
  s.kind = Step::kUntil;
  s.cond = std::move(cond);
  s.what = std::move(what);
  s.ms = timeoutMs;
  s.at = at;
  m_state->steps.push_back(std::move(s));
  return *this;
}

Script& Script::Wait(int ms, std::source_location at) {
  Step s;
  s.kind = Step::kWait;
  s.ms = ms;
  s.at = at;
  m_state->steps.push_back(std::move(s));
  return *this;
}

int Script::Run(const std::function<int()>& open) {
  State& st = *m_state;
  // A test's own dialogs are closed by its own failures only.
  if (State::Running().empty()) ++g_closing;
  st.running = true;
  st.next = 0;
  st.ranOut = false;
  State::Running().push_back(&st);
  st.Schedule(10);
  const int r = open();
  State::Running().erase(std::find(State::Running().begin(), State::Running().end(), &st));
  st.running = false;
  for (auto& t : st.timers) t->Stop();
  if (!st.failed && st.next < st.steps.size()) ADD_FAILURE() << "the dialog ended before " << st.Name(st.next);
  return r;
}

// Already true while the last Do or Open action is still running, and for a script without steps.
bool Script::Finished() const { return m_state->next >= m_state->steps.size(); }

CDialog* TopDialog() {
  auto all = qmr::ui::OpenDialogs();
  return all.empty() ? nullptr : all.back();
}

// Searches from the back of the list, so of two dialogs with the same template the later one is
// found; entries without a toolkit window are skipped.
CDialog* FindDialog(UINT templateId) {
  auto all = qmr::ui::OpenDialogs();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->GetTemplateId() == templateId && (*it)->GetWx()) return *it;
  return nullptr;
}

CPropertySheet* TopSheet() {
  auto all = qmr::ui::OpenSheets();
  return all.empty() ? nullptr : all.back();
}

bool IsShownOnScreen(wxWindow* w) { return w && w->IsShownOnScreen(); }

namespace {

void CloseFrom(int run) {
  if (run != g_closing) return;
  // The innermost modal dialog first, and the next once its loop has ended:
  // ending an outer loop while an inner one runs stops the inner one instead,
  // and the outer one then never ends.
  wxDialog* inner = nullptr;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) inner = d;  // made last: innermost
  if (inner) {
    bool ended = false;
    for (CDialog* d : qmr::ui::OpenDialogs())
      if (!ended && d->GetWx() == inner) d->EndDialog(IDCANCEL), ended = true;
    for (CPropertySheet* s : qmr::ui::OpenSheets())
      if (!ended && s->GetWx() == inner) s->EndDialog(IDCANCEL), ended = true;
    if (!ended) inner->EndModal(wxID_CANCEL);
    wxTheApp->CallAfter([run] { CloseFrom(run); });
    return;
  }
  for (CDialog* d : qmr::ui::OpenDialogs()) d->EndDialog(IDCANCEL);
  for (CPropertySheet* s : qmr::ui::OpenSheets()) s->EndDialog(IDCANCEL);
}

}  // namespace

void CloseEverything() { CloseFrom(++g_closing); }

// ---- input ----

namespace {

// One negative offset is enough to select the centre: a window at (100, 50) sized 80 by 20 gives
// (140, 60).
wxPoint Target(wxWindow* w, int dx, int dy) {
  const wxRect r = w->GetScreenRect();
  if (dx < 0 || dy < 0) return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
  return wxPoint(r.x + dx, r.y + dy);
}

}  // namespace

// Runs for the full ms even when no events are queued. Script ticks fired inside the yield
// postpone themselves.
void Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Click(wxWindow* w, int dx, int dy) {
  // A failed ASSERT leaves only this function; the calling test carries on.
  ASSERT_NE(w, nullptr);
  wxUIActionSimulator sim;
  sim.MouseMove(Target(w, dx, dy));
  sim.MouseClick();
}

void DoubleClick(wxWindow* w, int dx, int dy) {
  ASSERT_NE(w, nullptr);
  wxUIActionSimulator sim;
  sim.MouseMove(Target(w, dx, dy));
  sim.MouseDblClick();
}

void RightClick(wxWindow* w, int dx, int dy) {
  ASSERT_NE(w, nullptr);
  wxUIActionSimulator sim;
  sim.MouseMove(Target(w, dx, dy));
  sim.MouseClick(wxMOUSE_BTN_RIGHT);
}

void TypeText(const char* text) {
  wxUIActionSimulator sim;
  sim.Text(text);
}

void Key(int keycode, int modifiers) {
  wxUIActionSimulator sim;
  sim.Char(keycode, modifiers);
}

// ---- stand-ins ----

MessageBoxes::MessageBoxes(int answer) : yesNoAnswer(answer) {
  m_old = qmr::SetMessageBoxHandler([this](const CString& text, UINT type) {
    texts.push_back(text);
    // Runs after the text is recorded and before the answer is read, so the callback can change
    // yesNoAnswer for this very box.
    if (onShow) onShow(text);
    const UINT buttons = type & MB_TYPEMASK;
    if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) return yesNoAnswer;
    return IDOK;
  });
}

MessageBoxes::~MessageBoxes() { qmr::SetMessageBoxHandler(m_old); }

PopupMenus::PopupMenus(UINT a) : answer(a) {
  m_old = qmr::ui::SetPopupMenuHandler([this](const CMenu& menu) {
    std::vector<CString> items;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
      items.push_back(menu.GetMenuItemID(i) ? menu.GetMenuString(i) : CString("-"));
    shown.push_back(items);
    return answer;
  });
}

PopupMenus::~PopupMenus() { qmr::ui::SetPopupMenuHandler(m_old); }

FileDialogs::FileDialogs(CString p) : path(std::move(p)) {
  m_old = qmr::ui::SetFileDialogHandler([this](const CFileDialog& dlg, CString& out) {
    ++count;
    lastFilter = dlg.GetFilter();
    lastDefExt = dlg.GetDefExt();
    lastOpen = dlg.IsOpen() != FALSE;
    // A cancelled dialog has still been counted and its filter recorded.
    if (path.IsEmpty()) return IDCANCEL;
    out = path;
    return IDOK;
  });
}

FileDialogs::~FileDialogs() { qmr::ui::SetFileDialogHandler(m_old); }

std::string ScreenshotDir() {
  const char* d = std::getenv("QMR_SCREENSHOT_DIR");
  return d ? std::string(d) : std::string();
}

void Screenshot(wxWindow* top, const std::string& name) {
  const std::string dir = ScreenshotDir();
  if (dir.empty() || !top) return;
  // Repaints and then processes events for 150 ms, so that pending drawing can finish before the
  // capture.
  top->Update();
  Pump(150);
  const std::string path = dir + "/" + name + ".png";
  EXPECT_TRUE(qmr::ui::SaveWindowPng(top, path.c_str())) << path;
}

}  // namespace uitest
