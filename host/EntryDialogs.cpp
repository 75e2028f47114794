// The dialog entry points. The dialogs live in a module of their own
// (libquillmar-ui.so beside the library), loaded on the first call, so that a
// host that never opens a dialog never loads the toolkit. Without the module
// or without a display the dialogs report Cancel and change nothing.
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "host/DialogModule.h"
#include "host/EntryFrame.h"

namespace qmr {

namespace {

bool DisplayReachable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// The module beside this library, found through the library's own path, never
// through the loader's search path.
std::string ModulePath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&Qmr_DisplayTuningDialog), &info) || !info.dli_fname) return std::string();
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return path + kQmrUiModuleName;
}

const QmrUiApi* LoadDialogs() {
  static const QmrUiApi* api = nullptr;
  static bool tried = false;
  if (tried) return api;
  tried = true;
  const std::string path = ModulePath();
  if (path.empty()) return nullptr;
  // The toolkit cannot be unloaded, so the module stays.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) return nullptr;
  auto open = reinterpret_cast<QmrUiOpenFn>(dlsym(handle, kQmrUiOpenName));
  if (!open) return nullptr;
  static const QmrUiServices services{kQmrUiVersion, CurrentSerialSource()};
  const QmrUiApi* got = open(&services);
  if (got && got->version == kQmrUiVersion) api = got;
  return api;
}

// The module when a dialog can be shown at all.
const QmrUiApi* Dialogs() {
  if (!DisplayReachable()) return nullptr;
  return LoadDialogs();
}

}  // namespace

}  // namespace qmr

extern "C" {

QMR_API int Qmr_DisplayTuningDialog(int inchDisplay, const wchar_t* caption, int* ok) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    qmr::SetOutValue(ok, 0);
    const QmrUiApi* ui = qmr::Dialogs();
    if (!ui || !ui->showTuningEditor) return;
    const int r = ui->showTuningEditor(&mgr, inchDisplay, qmr::ArgText(caption));
    qmr::SetOutValue(ok, r == kQmrUiOk ? 1 : 0);
  });
}

QMR_API int Qmr_DisplayRTDataDlg(const wchar_t* defFile, const wchar_t* dataset, const wchar_t* keyPrefix,
                                 wchar_t** chosenDataset) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    // Without the dialog nothing changes: neither the values nor any record.
    CString chosen;
    if (const QmrUiApi* ui = qmr::Dialogs(); ui && ui->showRunTimeData)
      ui->showRunTimeData(&mgr, qmr::ArgText(defFile), qmr::ArgText(dataset), qmr::ArgText(keyPrefix), chosen);
    qmr::SetOutText(chosenDataset, chosen);
  });
}

QMR_API int Qmr_DisplayLoadSegmentDialog(void) {
  return qmr::WithManager([](CTavrinMgr& mgr) {
    const int segments = mgr.m_buffers.GetNumOfBuffers();
    if (segments <= 1) return;
    const QmrUiApi* ui = qmr::Dialogs();
    if (!ui || !ui->showLoadSegment) return;
    int chosen = 0;
    if (ui->showLoadSegment(&mgr, segments, &chosen) == kQmrUiOk && chosen >= 1 && chosen <= segments)
      mgr.m_buffers.SetCurBuffer(chosen);
  });
}

}  // extern "C"
