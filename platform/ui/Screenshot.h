// A picture of a window as it is on the display.
#pragma once

#include "platform/CString.h"

class wxWindow;

namespace qmr::ui {

// Writes what top-level window wnd shows into a PNG file; false on failure.
bool SaveWindowPng(wxWindow* wnd, const CString& path);

}  // namespace qmr::ui
