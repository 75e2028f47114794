// The frame every entry point shares: fetch or create the manager, read the
// host's wide texts as narrow text, hand text results back as new BSTRs, and
// stop every exception at the boundary. Every entry point returns 0.
//
//   extern "C" QMR_API int Qmr_SetFileName(const wchar_t* name) {
//     return qmr::WithManager([&](CTavrinMgr& mgr) { mgr.m_ctl.m_strCADFile = qmr::ArgText(name); });
//   }
#pragma once

#include <memory>
#include <utility>

#include "generator/TavrinMgr.h"
#include "host/QuillmarApp.h"
#include "platform/Bstr.h"
#include "platform/CString.h"
#include "platform/CodePage.h"
#include "quillmar.h"

namespace qmr {

// A wide text argument as narrow (Windows-1252) text; NULL reads as empty and
// characters that Windows-1252 cannot hold become '?'.
inline CString ArgText(const wchar_t* text) { return WideToAnsi(text); }

struct BstrDeleter {
  void operator()(wchar_t* bstr) const noexcept { BstrFree(bstr); }
};
// A BSTR not yet handed to the host; freed if the call fails before that.
using BstrPtr = std::unique_ptr<wchar_t, BstrDeleter>;

// The narrow text as a new BSTR; null when memory runs out (the host reads a
// null BSTR as empty, as the string functions of the header do).
inline BstrPtr MakeBstr(std::string_view text) noexcept { return BstrPtr(TryAllocSysString(text)); }
inline BstrPtr MakeBstr(const CString& text) noexcept { return MakeBstr(text.view()); }

// Hands a BSTR to the host through an out parameter. What the parameter held
// is overwritten, never freed. A null out pointer receives nothing.
inline void SetOut(wchar_t** out, BstrPtr text) noexcept {
  if (out) *out = text.release();
}
inline void SetOutText(wchar_t** out, const CString& text) noexcept {
  if (out) *out = MakeBstr(text).release();
}
template <class T, class V>
inline void SetOutValue(T* out, V value) noexcept {
  if (out) *out = static_cast<T>(value);
}

// Runs body(CTavrinMgr&) on the manager, made when there is none; nothing
// runs when it cannot be made. Returns 0 whatever happens.
template <class Body>
int WithManager(Body&& body) noexcept {
  try {
    if (CTavrinMgr* mgr = GetTavrinMgr()) std::forward<Body>(body)(*mgr);
  } catch (...) {
    // No failure crosses the boundary.
  }
  return 0;
}

// Runs body() without fetching the manager (Qmr_Clear and
// Qmr_AddToTunelineBuffer never make one). Returns 0 whatever happens.
template <class Body>
int WithoutManager(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    // No failure crosses the boundary.
  }
  return 0;
}

}  // namespace qmr
