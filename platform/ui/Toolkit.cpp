// The toolkit started from inside a host: once, lazily, never shut down
// (the GTK toolkit cannot be started again after it was cleaned up).
#include "platform/ui/Toolkit.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <cstdlib>

#include "platform/MessageBox.h"
#include "platform/ui/Text.h"
#include "platform/ui/Wnd.h"

namespace qmr::ui {

namespace {

class CToolkitApp : public wxApp {
 public:
  bool OnInit() override { return true; }
  // No main loop of ours: the host's thread runs the dialogs' loops.
  int OnRun() override { return 0; }
  bool OnExceptionInMainLoop() override { return true; }
  void DeletePending() { DeletePendingObjects(); }
};

AssertHandler& TheAssertHandler() {
  static AssertHandler handler;
  return handler;
}

void OnToolkitAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg) {
  CString where = FromWx(file);
  where.AppendFormat(":%d %s", line, FromWx(func).c_str());
  CString what = FromWx(cond);
  if (!msg.empty()) what += CString(": ") + FromWx(msg);
  if (TheAssertHandler()) {
    TheAssertHandler()(where, what);
    return;
  }
  std::fprintf(stderr, "quillmar: toolkit assertion at %s: %s\n", where.c_str(), what.c_str());
}

int ShowMessageBox(const CString& text, UINT type) {
  long style = wxCENTRE;
  switch (type & MB_TYPEMASK) {
    case MB_YESNO:
      style |= wxYES_NO;
      break;
    case MB_YESNOCANCEL:
      style |= wxYES_NO | wxCANCEL;
      break;
    case MB_OKCANCEL:
      style |= wxOK | wxCANCEL;
      break;
    default:
      style |= wxOK;
      break;
  }
  switch (type & MB_ICONMASK) {
    case MB_ICONQUESTION:
      style |= wxICON_QUESTION;
      break;
    case MB_ICONWARNING:
      style |= wxICON_WARNING;
      break;
    case MB_ICONERROR:
      style |= wxICON_ERROR;
      break;
    default:
      style |= wxICON_INFORMATION;
      break;
  }
  wxMessageDialog dlg(TopModalWindow(), ToWx(text), wxString::FromUTF8("Quillmar"), style);
  switch (dlg.ShowModal()) {
    case wxID_YES:
      return IDYES;
    case wxID_NO:
      return IDNO;
    case wxID_CANCEL:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

}  // namespace

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

bool EnsureToolkit() {
  static int state = 0;  // 0 not tried, 1 running, -1 failed for good
  if (state != 0) return state > 0;
  if (wxTheApp) {
    // A host that runs the toolkit itself: its application is ours too.
    InstallMessageBoxes();
    state = 1;
    return true;
  }
  if (!DisplayAvailable()) return false;
  if (wxApp::GetInstance()) {
    // The process runs the toolkit already (a host built on it, or another
    // copy of this layer): use it as it is, its assertion handler included.
    InstallMessageBoxes();
    state = 1;
    return true;
  }
  // The host's locale is the host's: GTK would set it from the environment.
  gtk_disable_setlocale();
  wxSetAssertHandler(OnToolkitAssert);
  wxApp::SetInstance(new CToolkitApp);
  static int argc = 1;
  static char arg0[] = "quillmar";
  static char* argv[] = {arg0, nullptr};
  if (!wxEntryStart(argc, argv)) {
    state = -1;
    return false;
  }
  if (!wxTheApp || !wxTheApp->CallOnInit()) {
    state = -1;
    return false;
  }
  wxTheApp->SetExitOnFrameDelete(false);
  InstallMessageBoxes();
  state = 1;
  return true;
}

void DeletePendingWindows() {
  if (auto* app = dynamic_cast<CToolkitApp*>(wxTheApp))
    app->DeletePending();
  else if (wxTheApp)
    wxTheApp->ProcessIdle();  // an application not ours deletes them when idle
}

void SetToolkitAssertHandler(AssertHandler handler) { TheAssertHandler() = std::move(handler); }

void InstallMessageBoxes() { qmr::SetMessageBoxHandler(ShowMessageBox); }

}  // namespace qmr::ui
