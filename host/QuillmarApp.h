// The library's application object and the one manager behind every entry
// point. The manager is made on first use and lives until Qmr_Clear.
#pragma once

#include "platform/CString.h"

class CTavrinMgr;

class CQuillmarApp {
 public:
  CQuillmarApp();
  // Frees a manager still alive when the library goes away.
  virtual ~CQuillmarApp();
  CQuillmarApp(const CQuillmarApp&) = delete;
  CQuillmarApp& operator=(const CQuillmarApp&) = delete;

  // Deletes the manager with everything it holds; the next entry point that
  // needs one gets a new, empty one.
  void DeleteTavrinMgr();
};

extern CQuillmarApp theApp;

// The process's manager; null until the first entry point makes it.
extern CTavrinMgr* g_pTavrinMgr;

// The start of a tuning line that the host sends in pieces. It belongs to the
// library, not to the manager, so Qmr_Clear leaves it alone.
extern CString g_strTunelineBuffer;

// A new manager, stored; null (and nothing stored) when it cannot be made.
CTavrinMgr* MakeTavrinMgr() noexcept;

// The manager, made when there is none; null (and nothing stored) when it
// cannot be made. Inline: every entry point asks, a host reading a program
// millions of times.
inline CTavrinMgr* GetTavrinMgr() noexcept { return g_pTavrinMgr ? g_pTavrinMgr : MakeTavrinMgr(); }
