// BSTR as on Windows: a wide string allocated by the library, with its byte
// length (a 32-bit count, NUL not counted) in the four bytes before the first
// character and a NUL after the last. Hosts free what they are given with
// QmrBstrFree (include/quillmar.h).
#pragma once

#include <cstddef>
#include <string_view>

#include "CString.h"
#include "quillmar.h"

using BSTR = wchar_t*;

namespace qmr {

// A new BSTR of the first length characters of text (which may hold NULs);
// text may be NULL when length is 0. Throws std::bad_alloc when out of memory.
BSTR BstrAlloc(const wchar_t* text, std::size_t length);

// The narrow text made wide through the ANSI code page (Windows-1252), as a
// new BSTR; every character is kept, NULs included. Throws std::bad_alloc.
BSTR AllocSysString(const CString& text);
BSTR AllocSysString(std::string_view text);
// The same; nullptr when out of memory.
BSTR TryAllocSysString(std::string_view text) noexcept;

// Characters of a BSTR; 0 for NULL.
std::size_t BstrLen(const wchar_t* bstr);

// Frees a BSTR of this library; NULL is fine.
void BstrFree(BSTR bstr);

}  // namespace qmr
