#include "Bstr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CodePage.h"

namespace qmr {
namespace {

using Prefix = std::uint32_t;
constexpr std::size_t kPrefix = sizeof(Prefix);
static_assert(kPrefix % alignof(wchar_t) == 0, "characters must stay aligned after the prefix");

// Block of a BSTR of length characters, its prefix set and NUL written; the
// characters are left to the caller. nullptr when the length cannot be held
// in the prefix or memory runs out.
wchar_t* AllocBlock(std::size_t length) noexcept {
  if (length > std::numeric_limits<Prefix>::max() / sizeof(wchar_t)) return nullptr;
  const std::size_t bytes = length * sizeof(wchar_t);
  void* block = std::malloc(kPrefix + bytes + sizeof(wchar_t));
  if (!block) return nullptr;
  const Prefix prefix = static_cast<Prefix>(bytes);
  std::memcpy(block, &prefix, kPrefix);
  auto* chars = reinterpret_cast<wchar_t*>(static_cast<char*>(block) + kPrefix);
  chars[length] = L'\0';
  return chars;
}

// Widens the leading ASCII characters of in[0, n) into out; the count widened
// (the rest starts at the first non-ASCII character, or is shorter than a
// step).
std::size_t WidenAscii(const unsigned char* in, std::size_t n, wchar_t* out) noexcept {
  std::size_t i = 0;
#if defined(__SSE2__)
  static_assert(sizeof(wchar_t) == 4, "four-byte characters");
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    if (_mm_movemask_epi8(b) != 0) return i;
    const __m128i lo = _mm_unpacklo_epi8(b, zero);
    const __m128i hi = _mm_unpackhi_epi8(b, zero);
    __m128i* o = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(o, _mm_unpacklo_epi16(lo, zero));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(lo, zero));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(hi, zero));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(hi, zero));
  }
#endif
  for (; i < n && in[i] < 0x80; ++i) out[i] = static_cast<wchar_t>(in[i]);
  return i;
}

}  // namespace

BSTR BstrAlloc(const wchar_t* text, std::size_t length) {
  wchar_t* chars = AllocBlock(length);
  if (!chars) throw std::bad_alloc();
  if (length) std::memcpy(chars, text, length * sizeof(wchar_t));
  return chars;
}

BSTR AllocSysString(const CString& text) { return AllocSysString(text.view()); }

BSTR AllocSysString(std::string_view s) {
  wchar_t* chars = AllocBlock(s.size());
  if (!chars) throw std::bad_alloc();
  const unsigned char* in = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  // ASCII, nearly all of an NC program, is the same in both: it is widened
  // sixteen characters at a time while it lasts, the rest one by one through
  // the table.
  std::size_t i = WidenAscii(in, n, chars);
  for (; i < n; ++i) chars[i] = in[i] < 0x80 ? static_cast<wchar_t>(in[i]) : AnsiToWideChar(in[i]);
  return chars;
}

std::size_t BstrLen(const wchar_t* bstr) {
  if (!bstr) return 0;
  Prefix prefix;
  std::memcpy(&prefix, reinterpret_cast<const char*>(bstr) - kPrefix, kPrefix);
  return prefix / sizeof(wchar_t);
}

void BstrFree(BSTR bstr) {
  if (bstr) std::free(reinterpret_cast<char*>(bstr) - kPrefix);
}

}  // namespace qmr

extern "C" {

QMR_API wchar_t* QmrBstrAlloc(const wchar_t* text) {
  if (!text) return nullptr;
  const std::size_t length = std::wcslen(text);
  wchar_t* chars = qmr::AllocBlock(length);
  if (chars && length) std::memcpy(chars, text, length * sizeof(wchar_t));
  return chars;
}

QMR_API void QmrBstrFree(wchar_t* bstr) { qmr::BstrFree(bstr); }

QMR_API unsigned int QmrBstrLen(const wchar_t* bstr) { return static_cast<unsigned int>(qmr::BstrLen(bstr)); }

}  // extern "C"
