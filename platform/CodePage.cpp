/*
 * Converts between Windows-1252 bytes and wide text one character at a time, so the output has as
 * many characters as the input. Only 0x80 to 0x9F go through kHigh; the other bytes equal their
 * code points.
 */
#include "CodePage.h"

namespace qmr {
namespace {

// Code points of bytes 0x80..0x9F; undefined bytes keep their own value.
constexpr wchar_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

wchar_t AnsiToWideChar(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) return kHigh[c - 0x80];
  return static_cast<wchar_t>(c);
}

char WideToAnsiChar(wchar_t w) {
  // The test for w >= 0 matters where wchar_t is signed. 0x80 to 0x9F are left to the table
  // search, so 0x20AC matches entry 0 and gives byte 0x80.
  if (w >= 0 && (w < 0x80 || (w >= 0xA0 && w <= 0xFF))) return static_cast<char>(static_cast<unsigned char>(w));
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == w) return static_cast<char>(static_cast<unsigned char>(0x80 + i));
  return '?';
}

CString WideToAnsi(const wchar_t* s) {
  std::string out;
  if (s)
    for (; *s; ++s) out += WideToAnsiChar(*s);
  return CString(std::move(out));
}

CString WideToAnsi(const std::wstring& s) {
  std::string out;
  out.reserve(s.size());
  for (wchar_t w : s) out += WideToAnsiChar(w);
  return CString(std::move(out));
}

std::wstring AnsiToWide(const CString& s) {
  std::wstring out;
  out.reserve(static_cast<size_t>(s.GetLength()));
  for (char c : s.str()) out += AnsiToWideChar(static_cast<unsigned char>(c));
  return out;
}

}  // namespace qmr
