// The library's string table: texts looked up by identifier.
#pragma once

#include "CString.h"
#include "Types.h"

// The text of a string-table entry; "" when there is none.
CString LoadResString(UINT id);

namespace qmr {
// Pointer to the text of entry id, or nullptr: no copy, for hot paths.
const char* FindResString(UINT id);
}  // namespace qmr
