// Text conversions of the sample host. The library takes and gives wide text
// (wchar_t, one code point each); files and the command line are bytes.
#pragma once

#include <string>
#include <string_view>

namespace qmrhost {

enum class Encoding { Cp1252, Utf8 };

// Windows-1252, byte for byte: every byte maps to one character and back, so
// a path made wide this way reaches the library's files unchanged.
std::wstring Cp1252ToWide(std::string_view bytes);
// '?' for a character that Windows-1252 cannot hold.
std::string WideToCp1252(std::wstring_view text);

// UTF-8; a byte that is not part of a valid sequence is read as Windows-1252.
std::wstring Utf8ToWide(std::string_view bytes);
// Code points that UTF-8 cannot carry (surrogates, beyond U+10FFFF) become '?'.
std::string WideToUtf8(std::wstring_view text);

bool IsValidUtf8(std::string_view bytes);

std::wstring Decode(std::string_view bytes, Encoding enc);
std::string Encode(std::wstring_view text, Encoding enc);
// Encode(text, enc) appended to out.
void EncodeAppend(std::string& out, std::wstring_view text, Encoding enc);

// Command-line text: UTF-8 when it is valid UTF-8, else Windows-1252.
std::wstring ArgToWide(std::string_view arg);

// For messages: wide text shown as UTF-8, and a path or a name in quotes.
inline std::string Show(std::wstring_view text) { return WideToUtf8(text); }
inline std::string Quote(const std::string& s) {
  std::string q;
  q.reserve(s.size() + 2);
  q += '\'';
  q += s;
  q += '\'';
  return q;
}

}  // namespace qmrhost
