/*
 * Loads the shared library with dlopen and works out which entry points a job needs from it.
 * DefaultLibraryPaths lists candidate files, QmrLibrary::Open loads one, and Symbol looks names up
 * in the handle that Open stored. MissingEntryPoints then compares a filled QmrApi table with the
 * parsed options, so that a gap shows before any of the entry points is called.
 */
#include "HostLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace qmrhost {

// The conditions follow the options: an entry point that this job will not use may be absent
// without being reported.
std::vector<std::string> MissingEntryPoints(const QmrApi& api, const HostOptions& opts) {
  std::vector<std::string> missing;
  // A generic lambda, because each member of the table has its own function pointer type.
  auto need = [&](auto fn, const char* name) {
    if (!fn) missing.emplace_back(name);
  };
  need(api.QmrBstrFree, "QmrBstrFree");
  need(api.QmrBstrLen, "QmrBstrLen");
  need(api.Qmr_ClearTuning, "Qmr_ClearTuning");
  need(api.Qmr_AddToTunelineBuffer, "Qmr_AddToTunelineBuffer");
  if (opts.ignoreRtdDefs)
    need(api.Qmr_ReadTuneLineIgnoreRTDDefs, "Qmr_ReadTuneLineIgnoreRTDDefs");
  else
    need(api.Qmr_ReadTuneLine, "Qmr_ReadTuneLine");
  if (!opts.rtdPath.empty()) {
    need(api.Qmr_ReadRTDDefFromFile, "Qmr_ReadRTDDefFromFile");
    need(api.Qmr_GetNextRTDExpr, "Qmr_GetNextRTDExpr");
    need(api.Qmr_SetRTDExprValue, "Qmr_SetRTDExprValue");
    need(api.Qmr_UpdateDefaultValuesForExpressions, "Qmr_UpdateDefaultValuesForExpressions");
  }
  if (opts.rtdDialog) {
    need(api.Qmr_DisplayRTDataDlg, "Qmr_DisplayRTDataDlg");
    need(api.Qmr_SetDataSetName, "Qmr_SetDataSetName");
  }
  need(api.Qmr_SetTuningFileName, "Qmr_SetTuningFileName");
  need(api.Qmr_SetFileName, "Qmr_SetFileName");
  need(api.Qmr_SetOutputName, "Qmr_SetOutputName");
  if (opts.materialFile) need(api.Qmr_SetMaterialFile, "Qmr_SetMaterialFile");
  // With the dialog chosen, this name was already asked for above; the second test keeps it from
  // being listed twice.
  if (opts.dataset && !opts.rtdDialog) need(api.Qmr_SetDataSetName, "Qmr_SetDataSetName");
  if (opts.tuneMenuPick) need(api.Qmr_SetTuneMenuPick, "Qmr_SetTuneMenuPick");
  if (opts.dateTime) {
    need(api.Qmr_SetDateTime, "Qmr_SetDateTime");
  } else {
    need(api.Qmr_SetDate, "Qmr_SetDate");
    need(api.Qmr_SetTime, "Qmr_SetTime");
  }
  // Tests whether the option was given, not its value: --mm stores false and still needs this
  // call. The same holds for --tile 0 below.
  if (opts.inches) need(api.Qmr_SetAutoUnitsToInches, "Qmr_SetAutoUnitsToInches");
  if (opts.rotaryRadius) need(api.Qmr_SetRotaryRadius, "Qmr_SetRotaryRadius");
  if (opts.blank) need(api.Qmr_SetBlankSize, "Qmr_SetBlankSize");
  if (opts.tile) need(api.Qmr_SetTileToOutput, "Qmr_SetTileToOutput");
  if (opts.finalPos) need(api.Qmr_SetFinalPosition, "Qmr_SetFinalPosition");
  if (opts.noFinalPos) need(api.Qmr_SetNullFinalPos, "Qmr_SetNullFinalPos");
  if (!opts.cff2Path.empty()) need(api.Qmr_OpenCF2File, "Qmr_OpenCF2File");
  need(api.Qmr_End, "Qmr_End");
  need(api.Qmr_GetNumOfBuffers, "Qmr_GetNumOfBuffers");
  need(api.Qmr_SetCurBuffer, "Qmr_SetCurBuffer");
  need(api.Qmr_CurBufferHasMoreData, "Qmr_CurBufferHasMoreData");
  need(api.Qmr_GetOutputBuffer, "Qmr_GetOutputBuffer");
  need(api.Qmr_GetIODwellStr, "Qmr_GetIODwellStr");
  need(api.Qmr_Clear, "Qmr_Clear");
  if (opts.editTuning) {
    need(api.Qmr_DisplayTuningDialog, "Qmr_DisplayTuningDialog");
    need(api.Qmr_GetTuning, "Qmr_GetTuning");
  }
  if (opts.chooseSegment) need(api.Qmr_DisplayLoadSegmentDialog, "Qmr_DisplayLoadSegmentDialog");
  return missing;
}

// Pointers obtained through Symbol must not be called once this has run.
QmrLibrary::~QmrLibrary() {
  if (m_handle) dlclose(m_handle);
}

bool QmrLibrary::Open(const std::string& path, std::string& error) {
  if (m_handle) {
    dlclose(m_handle);
    m_handle = nullptr;
  }
  m_path = path;
  // Clears an older error, so that the text read after a failure belongs to this dlopen.
  dlerror();
  // Every symbol bound now, so a broken library fails here and not mid-job.
  m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) {
    const char* why = dlerror();
    error = why ? why : "unknown loader error";
    return false;
  }
  return true;
}

// The test matters: with glibc a null handle is RTLD_DEFAULT, and dlsym would search the whole
// process instead of failing.
void* QmrLibrary::Symbol(const char* name) const { return m_handle ? dlsym(m_handle, name) : nullptr; }

std::vector<std::string> DefaultLibraryPaths() {
  std::vector<std::string> paths;
  char exe[PATH_MAX];
  // readlink adds no terminating zero, so the string below is built from the length n. If the link
  // cannot be read, just the bare name is returned.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n > 0) {
    std::string dir(exe, static_cast<size_t>(n));
    const size_t slash = dir.rfind('/');
    if (slash != std::string::npos) {
      // Keeps the slash, so names can be appended directly: /opt/bin/host becomes /opt/bin/.
      dir.resize(slash + 1);
      paths.push_back(dir + QMR_LIBRARY_SONAME);
      paths.push_back(dir + QMR_BIN_TO_LIBDIR + "/" + QMR_LIBRARY_SONAME);
    }
  }
  // No folder: the loader's own search (LD_LIBRARY_PATH, the system's folders).
  paths.emplace_back(QMR_LIBRARY_SONAME);
  return paths;
}

}  // namespace qmrhost
