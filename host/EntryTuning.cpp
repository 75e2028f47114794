// The tuning-line entry points: the tuning in and out as tuning lines, and
// clearing it.
#include <string>

#include "host/EntryFrame.h"
#include "tuning/RunTimeDataDef.h"

namespace {

// The pending start of a long line joined in front of line; the buffer is
// taken in any case, so a failed parse cannot leave it to spoil the next line.
CString TakeBufferedLine(const wchar_t* line) {
  CString text = std::move(g_strTunelineBuffer);
  g_strTunelineBuffer.Empty();
  text += qmr::ArgText(line);
  return text;
}

}  // namespace

extern "C" {

QMR_API int Qmr_AddToTunelineBuffer(const wchar_t* part) {
  return qmr::WithoutManager([&] { g_strTunelineBuffer += qmr::ArgText(part); });
}

QMR_API int Qmr_ReadTuneLine(const wchar_t* line) {
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.m_opts.ParseTuneLine(TakeBufferedLine(line), RTD_MODE_TUNING); });
}

QMR_API int Qmr_ReadTuneLineIgnoreRTDDefs(const wchar_t* line) {
  return qmr::WithManager(
      [&](CTavrinMgr& mgr) { mgr.m_opts.ParseTuneLine(TakeBufferedLine(line), RTD_MODE_TUNING_IGNORE); });
}

QMR_API int Qmr_GetTuning(wchar_t** tuning) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    CStringList lines;
    mgr.m_opts.WriteLines(lines);
    std::size_t size = 0;
    for (const CString& l : lines) size += static_cast<std::size_t>(l.GetLength()) + 1;
    std::string text;
    text.reserve(size);
    for (const CString& l : lines) {
      text += l.view();
      text += '\x08';
    }
    qmr::SetOut(tuning, qmr::MakeBstr(CString(std::move(text))));
  });
}

QMR_API int Qmr_GetStartKey(wchar_t** key) {
  return qmr::WithManager(
      [&](CTavrinMgr& mgr) { qmr::SetOutText(key, mgr.m_opts.GetKeyAt(mgr.m_opts.GetStartPosition())); });
}

QMR_API int Qmr_GetNextTuneLine(const wchar_t* key, wchar_t** line, wchar_t** nextKey) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    const CTavrinOpts& opts = mgr.m_opts;
    // The store is ordered by key, so the key and the one after it are found
    // by lookup rather than by a walk from the start.
    CKVItemContainer::POSITION pos = opts.FindPosition(qmr::ArgText(key));
    CString found;
    CString text;
    if (pos) {
      const CKVItem* item = opts.GetNextAssoc(pos, found);
      text = opts.FormatItem(found, item);
    }
    qmr::BstrPtr lineOut = qmr::MakeBstr(text);
    qmr::BstrPtr nextOut = qmr::MakeBstr(opts.GetKeyAt(pos));
    qmr::SetOut(line, std::move(lineOut));
    qmr::SetOut(nextKey, std::move(nextOut));
  });
}

QMR_API int Qmr_ClearTuning(void) {
  // The typed items only; the run-time data definition stays.
  return qmr::WithManager([](CTavrinMgr& mgr) { mgr.m_opts.DeleteMap(); });
}

QMR_API int Qmr_Clear(void) {
  return qmr::WithoutManager([] { theApp.DeleteTavrinMgr(); });
}

}  // extern "C"
