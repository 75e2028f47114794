// Text between the library (Windows-1252) and the toolkit (Unicode).
#pragma once

#include <wx/string.h>

#include "platform/CString.h"

namespace qmr::ui {

wxString ToWx(const CString& text);
CString FromWx(const wxString& text);

}  // namespace qmr::ui
