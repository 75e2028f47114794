// The dialog module's interface. The library and the module are built
// together from the same sources, so they share one ABI and pass C++ objects;
// only the function that hands over the table is found by name.
#pragma once

#include "platform/CString.h"
#include "platform/Serial.h"

class CTavrinMgr;

// What the library gives the module.
struct QmrUiServices {
  int version;
  // The library's serial counter: the module's copy of the tuning code draws
  // its map versions from it, so that no memo of the library meets a version twice.
  qmr::SerialSource serial;
};

// Results of a dialog: shown and ended with OK or Cancel, or not shown at all.
enum QmrUiResult : int { kQmrUiCancel = 0, kQmrUiOk = 1, kQmrUiNotShown = -1 };

struct QmrUiApi {
  int version;
  // The tuning editor on the manager's tuning.
  int (*showTuningEditor)(CTavrinMgr* mgr, int inchDisplay, const CString& caption);
  // The load-segment dialog for `segments` segments; *chosen = the one picked (from 1).
  int (*showLoadSegment)(CTavrinMgr* mgr, int segments, int* chosen);
  // The run-time data dialog; result = the dataset chosen.
  int (*showRunTimeData)(CTavrinMgr* mgr, const CString& defFile, const CString& dataset, const CString& keyPrefix,
                         CString& result);
};

inline constexpr int kQmrUiVersion = 1;

// Exported by the module.
extern "C" typedef const QmrUiApi* (*QmrUiOpenFn)(const QmrUiServices* services);
inline constexpr const char* kQmrUiOpenName = "QmrUi_Open";
inline constexpr const char* kQmrUiModuleName = "libquillmar-ui.so";
