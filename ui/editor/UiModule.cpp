// The dialog module's entry: the table of dialogs the library calls.
#include "generator/TavrinMgr.h"
#include "host/DialogModule.h"
#include "platform/Serial.h"
#include "platform/ui/Toolkit.h"
#include "ui/editor/CodePreview.h"
#include "ui/editor/ParamsPage.h"

namespace {

int ShowTuningEditorEntry(CTavrinMgr* mgr, int inchDisplay, const CString& caption) {
  if (!mgr || !qmr::ui::EnsureToolkit()) return kQmrUiNotShown;
  return ShowTuningEditor(inchDisplay, caption, mgr) ? kQmrUiOk : kQmrUiCancel;
}

int ShowLoadSegmentEntry(CTavrinMgr* mgr, int segments, int* chosen) {
  if (!mgr || !qmr::ui::EnsureToolkit()) return kQmrUiNotShown;
  CLoadSegmentDlg dlg(nullptr);
  dlg.m_nSegments = static_cast<UINT>(segments);
  const int r = dlg.DoModal();
  qmr::ui::DeletePendingWindows();
  if (r != IDOK) return r < 0 ? kQmrUiNotShown : kQmrUiCancel;
  if (chosen) *chosen = static_cast<int>(dlg.m_nSegment);
  return kQmrUiOk;
}

int ShowRunTimeDataEntry(CTavrinMgr*, const CString&, const CString&, const CString&, CString& result) {
  result.Empty();
  return kQmrUiNotShown;
}

const QmrUiApi kApi{kQmrUiVersion, ShowTuningEditorEntry, ShowLoadSegmentEntry, ShowRunTimeDataEntry};

}  // namespace

extern "C" __attribute__((visibility("default"))) const QmrUiApi* QmrUi_Open(const QmrUiServices* services) {
  if (!services || services->version != kQmrUiVersion) return nullptr;
  // Map versions and debug stamps from the library's one counter.
  if (services->serial) qmr::UseSerialSource(services->serial);
  return &kApi;
}
