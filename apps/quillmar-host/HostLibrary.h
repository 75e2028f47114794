// The library as the sample host sees it: entry points found by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "HostOptions.h"
#include "quillmar.h"

namespace qmrhost {

// The entry points the host calls; NULL when the library lacks one. Types
// come from the public header, so a changed signature fails to compile here.
struct QmrApi {
  decltype(&::QmrBstrFree) QmrBstrFree = nullptr;
  decltype(&::QmrBstrLen) QmrBstrLen = nullptr;
  decltype(&::Qmr_ClearTuning) Qmr_ClearTuning = nullptr;
  decltype(&::Qmr_AddToTunelineBuffer) Qmr_AddToTunelineBuffer = nullptr;
  decltype(&::Qmr_ReadTuneLine) Qmr_ReadTuneLine = nullptr;
  decltype(&::Qmr_ReadTuneLineIgnoreRTDDefs) Qmr_ReadTuneLineIgnoreRTDDefs = nullptr;
  decltype(&::Qmr_ReadRTDDefFromFile) Qmr_ReadRTDDefFromFile = nullptr;
  decltype(&::Qmr_GetNextRTDExpr) Qmr_GetNextRTDExpr = nullptr;
  decltype(&::Qmr_SetRTDExprValue) Qmr_SetRTDExprValue = nullptr;
  decltype(&::Qmr_UpdateDefaultValuesForExpressions) Qmr_UpdateDefaultValuesForExpressions = nullptr;
  decltype(&::Qmr_DisplayRTDataDlg) Qmr_DisplayRTDataDlg = nullptr;
  decltype(&::Qmr_SetTuningFileName) Qmr_SetTuningFileName = nullptr;
  decltype(&::Qmr_SetFileName) Qmr_SetFileName = nullptr;
  decltype(&::Qmr_SetOutputName) Qmr_SetOutputName = nullptr;
  decltype(&::Qmr_SetMaterialFile) Qmr_SetMaterialFile = nullptr;
  decltype(&::Qmr_SetDataSetName) Qmr_SetDataSetName = nullptr;
  decltype(&::Qmr_SetTuneMenuPick) Qmr_SetTuneMenuPick = nullptr;
  decltype(&::Qmr_SetDate) Qmr_SetDate = nullptr;
  decltype(&::Qmr_SetTime) Qmr_SetTime = nullptr;
  decltype(&::Qmr_SetDateTime) Qmr_SetDateTime = nullptr;
  decltype(&::Qmr_SetBlankSize) Qmr_SetBlankSize = nullptr;
  decltype(&::Qmr_SetAutoUnitsToInches) Qmr_SetAutoUnitsToInches = nullptr;
  decltype(&::Qmr_SetRotaryRadius) Qmr_SetRotaryRadius = nullptr;
  decltype(&::Qmr_SetTileToOutput) Qmr_SetTileToOutput = nullptr;
  decltype(&::Qmr_SetFinalPosition) Qmr_SetFinalPosition = nullptr;
  decltype(&::Qmr_SetNullFinalPos) Qmr_SetNullFinalPos = nullptr;
  decltype(&::Qmr_OpenCF2File) Qmr_OpenCF2File = nullptr;
  decltype(&::Qmr_End) Qmr_End = nullptr;
  decltype(&::Qmr_GetNumOfBuffers) Qmr_GetNumOfBuffers = nullptr;
  decltype(&::Qmr_SetCurBuffer) Qmr_SetCurBuffer = nullptr;
  decltype(&::Qmr_CurBufferHasMoreData) Qmr_CurBufferHasMoreData = nullptr;
  decltype(&::Qmr_GetOutputBuffer) Qmr_GetOutputBuffer = nullptr;
  decltype(&::Qmr_GetIODwellStr) Qmr_GetIODwellStr = nullptr;
  decltype(&::Qmr_Clear) Qmr_Clear = nullptr;
  decltype(&::Qmr_GetTuning) Qmr_GetTuning = nullptr;
  decltype(&::Qmr_DisplayTuningDialog) Qmr_DisplayTuningDialog = nullptr;
  decltype(&::Qmr_DisplayLoadSegmentDialog) Qmr_DisplayLoadSegmentDialog = nullptr;
};

// Fills every member that lookup finds (lookup returns NULL for a name the
// library lacks).
template <class Lookup>
void BindApi(QmrApi& api, Lookup&& lookup) {
  auto bind = [&](auto& slot, const char* name) {
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(lookup(name));
  };
  bind(api.QmrBstrFree, "QmrBstrFree");
  bind(api.QmrBstrLen, "QmrBstrLen");
  bind(api.Qmr_ClearTuning, "Qmr_ClearTuning");
  bind(api.Qmr_AddToTunelineBuffer, "Qmr_AddToTunelineBuffer");
  bind(api.Qmr_ReadTuneLine, "Qmr_ReadTuneLine");
  bind(api.Qmr_ReadTuneLineIgnoreRTDDefs, "Qmr_ReadTuneLineIgnoreRTDDefs");
  bind(api.Qmr_ReadRTDDefFromFile, "Qmr_ReadRTDDefFromFile");
  bind(api.Qmr_GetNextRTDExpr, "Qmr_GetNextRTDExpr");
  bind(api.Qmr_SetRTDExprValue, "Qmr_SetRTDExprValue");
  bind(api.Qmr_UpdateDefaultValuesForExpressions, "Qmr_UpdateDefaultValuesForExpressions");
  bind(api.Qmr_DisplayRTDataDlg, "Qmr_DisplayRTDataDlg");
  bind(api.Qmr_SetTuningFileName, "Qmr_SetTuningFileName");
  bind(api.Qmr_SetFileName, "Qmr_SetFileName");
  bind(api.Qmr_SetOutputName, "Qmr_SetOutputName");
  bind(api.Qmr_SetMaterialFile, "Qmr_SetMaterialFile");
  bind(api.Qmr_SetDataSetName, "Qmr_SetDataSetName");
  bind(api.Qmr_SetTuneMenuPick, "Qmr_SetTuneMenuPick");
  bind(api.Qmr_SetDate, "Qmr_SetDate");
  bind(api.Qmr_SetTime, "Qmr_SetTime");
  bind(api.Qmr_SetDateTime, "Qmr_SetDateTime");
  bind(api.Qmr_SetBlankSize, "Qmr_SetBlankSize");
  bind(api.Qmr_SetAutoUnitsToInches, "Qmr_SetAutoUnitsToInches");
  bind(api.Qmr_SetRotaryRadius, "Qmr_SetRotaryRadius");
  bind(api.Qmr_SetTileToOutput, "Qmr_SetTileToOutput");
  bind(api.Qmr_SetFinalPosition, "Qmr_SetFinalPosition");
  bind(api.Qmr_SetNullFinalPos, "Qmr_SetNullFinalPos");
  bind(api.Qmr_OpenCF2File, "Qmr_OpenCF2File");
  bind(api.Qmr_End, "Qmr_End");
  bind(api.Qmr_GetNumOfBuffers, "Qmr_GetNumOfBuffers");
  bind(api.Qmr_SetCurBuffer, "Qmr_SetCurBuffer");
  bind(api.Qmr_CurBufferHasMoreData, "Qmr_CurBufferHasMoreData");
  bind(api.Qmr_GetOutputBuffer, "Qmr_GetOutputBuffer");
  bind(api.Qmr_GetIODwellStr, "Qmr_GetIODwellStr");
  bind(api.Qmr_Clear, "Qmr_Clear");
  bind(api.Qmr_GetTuning, "Qmr_GetTuning");
  bind(api.Qmr_DisplayTuningDialog, "Qmr_DisplayTuningDialog");
  bind(api.Qmr_DisplayLoadSegmentDialog, "Qmr_DisplayLoadSegmentDialog");
}

// Names of the entry points this job needs that api lacks, in calling order.
std::vector<std::string> MissingEntryPoints(const QmrApi& api, const HostOptions& opts);

// A loaded libquillmar.so.
class QmrLibrary {
 public:
  QmrLibrary() = default;
  QmrLibrary(const QmrLibrary&) = delete;
  QmrLibrary& operator=(const QmrLibrary&) = delete;
  ~QmrLibrary();

  // False, with the loader's reason in error, when the file does not load.
  bool Open(const std::string& path, std::string& error);
  void* Symbol(const char* name) const;
  const std::string& Path() const { return m_path; }

 private:
  void* m_handle = nullptr;
  std::string m_path;
};

// Where to look for the library when --library is not given, in order: its
// SONAME file beside the executable, in the library folder of an installation
// (../lib from bin/), then the bare SONAME for the loader's own search.
std::vector<std::string> DefaultLibraryPaths();

}  // namespace qmrhost
