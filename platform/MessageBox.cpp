/*
 * Routes message boxes through one process-wide handler, falling back to stderr and a fixed answer
 * when none is set.
 */
#include "MessageBox.h"

#include <cstdio>
#include <utility>

namespace qmr {
namespace {

// The function-local static is built on first use, so a handler can be installed even during
// static initialisation elsewhere.
MessageBoxHandler& CurrentHandler() {
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace

int DefaultMessageBoxAnswer(UINT type) {
  UINT buttons = type & MB_TYPEMASK;
  return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? IDNO : IDOK;
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  return std::exchange(CurrentHandler(), std::move(handler));
}

}  // namespace qmr

int AfxMessageBox(const CString& text, UINT type) {
  // Copied so that a handler may replace itself while it runs.
  qmr::MessageBoxHandler handler = qmr::CurrentHandler();
  if (handler) return handler(text, type);
  std::fprintf(stderr, "%s\n", text.c_str());
  return qmr::DefaultMessageBoxAnswer(type);
}
