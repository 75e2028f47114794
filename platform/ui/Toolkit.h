// The toolkit inside a host that is not a toolkit program: started on the
// first dialog, kept for the life of the process.
#pragma once

#include <functional>

#include "platform/CString.h"

namespace qmr::ui {

// Whether the process can reach a display at all (DISPLAY or WAYLAND_DISPLAY).
bool DisplayAvailable();

// Starts the toolkit once; false (and nothing shown ever) when there is no
// display or it cannot be started.
bool EnsureToolkit();

// What happens with a failed toolkit assertion: by default it is written to
// standard error; tests make it fail the test.
using AssertHandler = std::function<void(const CString& where, const CString& what)>;
void SetToolkitAssertHandler(AssertHandler handler);

// Deletes the windows whose destruction is pending now, rather than at the
// next event loop (the host runs none between two dialogs).
void DeletePendingWindows();

// Message boxes on the display: the layer's handler for AfxMessageBox.
void InstallMessageBoxes();

}  // namespace qmr::ui
