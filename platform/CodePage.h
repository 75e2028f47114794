// Windows-1252 ("the ANSI code page") <-> wide text.
// Wide text is wchar_t (UTF-32 on Linux). A character that Windows-1252 cannot
// hold becomes '?'. Bytes 0x80-0x9F map both ways through the 1252 table; the
// five bytes that table leaves undefined map to the code points of the same
// value, so every byte survives a round trip.
#pragma once

#include <string>

#include "CString.h"

namespace qmr {

wchar_t AnsiToWideChar(unsigned char c);
// '?' when the character has no Windows-1252 form.
char WideToAnsiChar(wchar_t w);

CString WideToAnsi(const wchar_t* s);  // NULL reads as empty
CString WideToAnsi(const std::wstring& s);
std::wstring AnsiToWide(const CString& s);

}  // namespace qmr
