#include "HostText.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qmrhost {
namespace {

// Code points of bytes 0x80..0x9F; the five bytes the table leaves undefined
// keep their own value so that every byte survives a round trip.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

wchar_t ByteToWide(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) return static_cast<wchar_t>(kHigh[c - 0x80]);
  return static_cast<wchar_t>(c);
}

char WideToByte(wchar_t w) {
  const auto cp = static_cast<std::uint32_t>(w);
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(static_cast<unsigned char>(cp));
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return static_cast<char>(static_cast<unsigned char>(0x80 + i));
  return '?';
}

// Length of the valid UTF-8 sequence at s[i], 0 when there is none.
size_t Utf8SeqLen(std::string_view s, size_t i, char32_t* cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  size_t len;
  char32_t v;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, v = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, v = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, v = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

}  // namespace

std::wstring Cp1252ToWide(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (char c : bytes) out += ByteToWide(static_cast<unsigned char>(c));
  return out;
}

namespace {

// The leading ASCII characters of in[0, n) narrowed into out one by one;
// returns how many.
size_t NarrowAsciiRest(const wchar_t* in, size_t n, char* out) {
  size_t i = 0;
  for (; i < n && static_cast<std::uint32_t>(in[i]) < 0x80; ++i) out[i] = static_cast<char>(in[i]);
  return i;
}

// Narrows the leading ASCII characters of in[0, n) into out, sixteen at a
// time; returns how many (the rest starts at or before the first character
// that is not ASCII).
size_t NarrowAscii(const wchar_t* in, size_t n, char* out) {
  size_t i = 0;
#if defined(__SSE2__)
  static_assert(sizeof(wchar_t) == 4, "four-byte characters");
  const __m128i high = _mm_set1_epi32(~0x7F);
  auto ascii = [&](__m128i v) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, high), _mm_setzero_si128())) == 0xFFFF;
  };
  // Sixteen characters at at, when all of them are ASCII.
  auto put16 = [&](size_t at) {
    const auto* q = reinterpret_cast<const __m128i*>(in + at);
    const __m128i a = _mm_loadu_si128(q), b = _mm_loadu_si128(q + 1), c = _mm_loadu_si128(q + 2),
                  d = _mm_loadu_si128(q + 3);
    if (!ascii(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)))) return false;
    // Every value is below 0x80: the saturating packs keep it.
    const __m128i words = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), words);
    return true;
  };
  for (; i + 16 <= n; i += 16)
    if (!put16(i)) return i + NarrowAsciiRest(in + i, n - i, out + i);
  // The rest of a longer text in one step that overlaps the one before it;
  // eight to fifteen characters in two steps of eight that overlap.
  if (n >= 16) {
    if (i == n || put16(n - 16)) return n;
  } else if (n >= 8) {
    const auto* p = reinterpret_cast<const __m128i*>(in);
    const auto* q = reinterpret_cast<const __m128i*>(in + n - 8);
    const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1), c = _mm_loadu_si128(q),
                  d = _mm_loadu_si128(q + 1);
    if (ascii(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)))) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_setzero_si128()));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n - 8),
                       _mm_packus_epi16(_mm_packs_epi32(c, d), _mm_setzero_si128()));
      return n;
    }
  }
#endif
  return i + NarrowAsciiRest(in + i, n - i, out + i);
}
void AppendCp1252(std::string& out, std::wstring_view text) {
  const size_t at = out.size();
  out.resize(at + text.size());
  char* p = out.data() + at;
  // An NC program is ASCII nearly throughout.
  const size_t ascii = NarrowAscii(text.data(), text.size(), p);
  for (size_t i = ascii; i < text.size(); ++i) p[i] = WideToByte(text[i]);
}

}  // namespace

std::string WideToCp1252(std::wstring_view text) {
  std::string out;
  AppendCp1252(out, text);
  return out;
}

std::wstring Utf8ToWide(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp;
    const size_t len = Utf8SeqLen(bytes, i, &cp);
    if (len == 0) {
      out += ByteToWide(static_cast<unsigned char>(bytes[i]));
      ++i;
    } else {
      out += static_cast<wchar_t>(cp);
      i += len;
    }
  }
  return out;
}

namespace {

void AppendUtf8(std::string& out, std::wstring_view text) {
  out.reserve(out.size() + text.size());
  for (wchar_t w : text) {
    auto cp = static_cast<std::uint32_t>(w);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = '?';
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
}

}  // namespace

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp;
    const size_t len = Utf8SeqLen(bytes, i, &cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::wstring Decode(std::string_view bytes, Encoding enc) {
  return enc == Encoding::Utf8 ? Utf8ToWide(bytes) : Cp1252ToWide(bytes);
}

std::string Encode(std::wstring_view text, Encoding enc) {
  return enc == Encoding::Utf8 ? WideToUtf8(text) : WideToCp1252(text);
}

void EncodeAppend(std::string& out, std::wstring_view text, Encoding enc) {
  if (enc == Encoding::Utf8)
    AppendUtf8(out, text);
  else
    AppendCp1252(out, text);
}

std::wstring ArgToWide(std::string_view arg) { return IsValidUtf8(arg) ? Utf8ToWide(arg) : Cp1252ToWide(arg); }

}  // namespace qmrhost
