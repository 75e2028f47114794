/*
 * Both directions pass through wide strings; AnsiToWide and WideToAnsi do the code page mapping.
 */
#include "platform/ui/Text.h"

#include "platform/CodePage.h"

namespace qmr::ui {

wxString ToWx(const CString& text) { return wxString(AnsiToWide(text)); }

CString FromWx(const wxString& text) { return WideToAnsi(text.ToStdWstring()); }

}  // namespace qmr::ui
