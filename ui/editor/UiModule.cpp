// The dialog module's entry: the table of dialogs the library calls.
#include <memory>

#include "generator/TavrinMgr.h"
#include "host/DialogModule.h"
#include "platform/Serial.h"
#include "platform/ui/Toolkit.h"
#include "tuning/RunTimeDataDef.h"
#include "tuning/TavrinOpts.h"
#include "ui/dialogs/RunTimeDlg.h"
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

int ShowRunTimeDataEntry(CTavrinMgr* mgr, const CString& defFile, const CString& dataset, const CString& keyPrefix,
                         CString& result) {
  result.Empty();
  if (!mgr || !qmr::ui::EnsureToolkit()) return kQmrUiNotShown;
  // A definition file gives a definition of its own for this dialog only;
  // its expressions stay unevaluated and the tuning's definition unchanged.
  CRunTimeDataDef* def = mgr->m_opts.GetRunTimeDataDef();
  std::unique_ptr<CRunTimeDataDef> fromFile;
  if (!defFile.IsEmpty()) {
    fromFile = std::make_unique<CRunTimeDataDef>();
    fromFile->ReadFromFile(defFile, RTD_MODE_FILE);
    def = fromFile.get();
  }
  result = ShowRunTimeDataDialog(&mgr->m_rtdValues, def, dataset, keyPrefix);
  qmr::ui::DeletePendingWindows();
  return result.IsEmpty() ? kQmrUiCancel : kQmrUiOk;
}

const QmrUiApi kApi{kQmrUiVersion, ShowTuningEditorEntry, ShowLoadSegmentEntry, ShowRunTimeDataEntry};

}  // namespace

extern "C" __attribute__((visibility("default"))) const QmrUiApi* QmrUi_Open(const QmrUiServices* services) {
  if (!services || services->version != kQmrUiVersion) return nullptr;
  // Map versions and debug stamps from the library's one counter.
  if (services->serial) qmr::UseSerialSource(services->serial);
  return &kApi;
}
