// The run-time data entry points: the definition read from a file, the
// expressions only the host can evaluate, and clearing the values.
#include "host/EntryFrame.h"
#include "tuning/RunTimeDataDef.h"

extern "C" {

QMR_API int Qmr_ReadRTDDefFromFile(const wchar_t* path) {
  // An empty path changes nothing; otherwise expression defaults wait for the host.
  return qmr::WithManager(
      [&](CTavrinMgr& mgr) { mgr.m_opts.GetRunTimeDataDef()->ReadFromFile(qmr::ArgText(path), RTD_MODE_FILE); });
}

QMR_API int Qmr_GetNextRTDExpr(wchar_t** expression, int* isText) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    CString text;
    BOOL bText = FALSE;
    if (!mgr.m_opts.GetRunTimeDataDef()->GetNextExpression(text, bText)) {
      // None left: the host's flag keeps its value.
      qmr::SetOutText(expression, CString());
      return;
    }
    qmr::SetOutText(expression, text);
    qmr::SetOutValue(isText, bText ? 1 : 0);
  });
}

QMR_API int Qmr_SetRTDExprValue(const wchar_t* expression, const wchar_t* value) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    mgr.m_opts.GetRunTimeDataDef()->SetExpressionValue(qmr::ArgText(expression), qmr::ArgText(value));
  });
}

QMR_API int Qmr_UpdateDefaultValuesForExpressions(const wchar_t* path) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    const CString file = qmr::ArgText(path);
    mgr.m_opts.GetRunTimeDataDef()->ReadFromFile(file, RTD_MODE_FILE_EVALUATED);
    // Remembered also when empty (the definition then stays as it is).
    mgr.m_strRTDTuneFile = file;
  });
}

QMR_API int Qmr_GetNameTuneFileForRTDDef(wchar_t** path) {
  return qmr::WithManager([&](CTavrinMgr& mgr) { qmr::SetOutText(path, mgr.m_strRTDTuneFile); });
}

QMR_API int Qmr_ClearRunTimeData(void) {
  // The values and the file name; the definition stays.
  return qmr::WithManager([](CTavrinMgr& mgr) { mgr.ClearRunTimeData(); });
}

}  // extern "C"
