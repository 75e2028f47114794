// The generation and output entry points: run the generation, then hand the
// output buffers to the host entry by entry (reading removes what is read).
#include "generator/state/BufferMgr.h"
#include "host/EntryFrame.h"

extern "C" {

QMR_API int Qmr_End(void) {
  return qmr::WithManager([](CTavrinMgr& mgr) { mgr.End(); });
}

QMR_API int Qmr_GetNumOfBuffers(short* count) {
  return qmr::WithManager([&](CTavrinMgr& mgr) { qmr::SetOutValue(count, mgr.m_buffers.GetNumOfBuffers()); });
}

QMR_API int Qmr_SetCurBuffer(short number) {
  // Widened with its sign: 0 and negative numbers select nothing.
  return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.m_buffers.SetCurBuffer(static_cast<int>(number)); });
}

QMR_API int Qmr_CurBufferHasMoreData(int* hasMore) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    int more = 0;
    mgr.m_buffers.CurBufferHasMoreData(&more);
    qmr::SetOutValue(hasMore, more);
  });
}

QMR_API int Qmr_GetOutputBuffer(wchar_t** entry) {
  return qmr::WithManager([&](CTavrinMgr& mgr) {
    // Without a place to put it the entry would be lost: it stays.
    if (entry == nullptr) return;
    // Widened straight from the buffer into the host's string.
    struct Widen {
      qmr::BstrPtr bstr;
      void assign(const char* s, size_t n) { bstr = qmr::MakeBstr(std::string_view(s, n)); }
    } out;
    if (!mgr.m_buffers.TakeNextString(out)) out.assign("", 0);
    qmr::SetOut(entry, std::move(out.bstr));
  });
}

QMR_API int Qmr_GetIODwellStr(wchar_t** marker) {
  // The manager is made as for every entry point, but not used.
  return qmr::WithManager([&](CTavrinMgr&) { qmr::SetOutText(marker, CString(IODWELL_MARKER)); });
}

}  // extern "C"
