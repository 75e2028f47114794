#include "host/QuillmarApp.h"

#include <new>

#include "generator/TavrinMgr.h"

// Defined in this order so that the pointer and the buffer exist before the
// application object.
CTavrinMgr* g_pTavrinMgr = nullptr;
CString g_strTunelineBuffer;
CQuillmarApp theApp;

CQuillmarApp::CQuillmarApp() { g_pTavrinMgr = nullptr; }

CQuillmarApp::~CQuillmarApp() { DeleteTavrinMgr(); }

void CQuillmarApp::DeleteTavrinMgr() {
  // Cleared first: a manager that is being destroyed is never handed out.
  CTavrinMgr* mgr = g_pTavrinMgr;
  g_pTavrinMgr = nullptr;
  delete mgr;
}

CTavrinMgr* MakeTavrinMgr() noexcept {
  try {
    g_pTavrinMgr = new CTavrinMgr();
  } catch (...) {
    // Out of memory or a member that failed to build: no manager, and the
    // entry point does nothing.
    g_pTavrinMgr = nullptr;
  }
  return g_pTavrinMgr;
}
