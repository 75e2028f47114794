#include "Bstr.h"

#include <atomic>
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

// Blocks of short strings are kept when freed and given to the next string
// of the same size class: a host reads the entries one after the other and
// frees each before it asks for the next. A few per class, for the whole
// library rather than per thread (a thread-local list costs a call into the
// dynamic linker every time). The entry points run one call at a time, but a
// host may free its strings on a thread of its own: a call that finds the
// list in use goes to the allocator instead.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 16;  // blocks of up to 256 bytes
// Under AddressSanitizer every block goes back to the allocator at once, so
// that a string used after it was freed is still caught.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QMR_BSTR_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QMR_BSTR_UNDER_ASAN)
constexpr int kKeptPerClass = 0;
#else
constexpr int kKeptPerClass = 32;
#endif

// The size class of a block of n bytes; kClasses for a larger block.
std::size_t ClassOf(std::size_t n) noexcept { return n <= kGrain * kClasses ? (n - 1) / kGrain : kClasses; }

struct KeptBlocks {
  void* heads[kClasses] = {};  // each kept block holds the next in its first bytes
  int counts[kClasses] = {};
  ~KeptBlocks() {
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (void* head = heads[c]) {
        std::memcpy(&heads[c], head, sizeof(void*));
        std::free(head);
      }
      counts[c] = 0;
    }
  }
};

constinit KeptBlocks g_kept;
constinit std::atomic<bool> g_keptBusy{false};

// Holds the list for one take or give; false when another thread has it.
class KeptLock {
 public:
  KeptLock() noexcept : m_held(!g_keptBusy.exchange(true, std::memory_order_acquire)) {}
  ~KeptLock() {
    if (m_held) g_keptBusy.store(false, std::memory_order_release);
  }
  KeptLock(const KeptLock&) = delete;
  KeptLock& operator=(const KeptLock&) = delete;
  explicit operator bool() const noexcept { return m_held; }

 private:
  bool m_held;
};

void* TakeBlock(std::size_t n) noexcept {
  const std::size_t c = ClassOf(n);
  if (c >= kClasses || kKeptPerClass == 0) return std::malloc(n);
  KeptLock lock;
  KeptBlocks& kept = g_kept;
  if (void* block = lock ? kept.heads[c] : nullptr) {
    std::memcpy(&kept.heads[c], block, sizeof(void*));
    --kept.counts[c];
    return block;
  }
  // The whole class, so that the block can take any string of it later.
  return std::malloc((c + 1) * kGrain);
}

void GiveBlock(void* block, std::size_t n) noexcept {
  const std::size_t c = ClassOf(n);
  if (c < kClasses) {
    KeptLock lock;
    KeptBlocks& kept = g_kept;
    if (lock && kept.counts[c] < kKeptPerClass) {
      std::memcpy(block, &kept.heads[c], sizeof(void*));
      kept.heads[c] = block;
      ++kept.counts[c];
      return;
    }
  }
  std::free(block);
}

// Bytes of the block of a BSTR of length characters: prefix, characters, NUL.
std::size_t BlockBytes(std::size_t length) noexcept { return kPrefix + length * sizeof(wchar_t) + sizeof(wchar_t); }

// Block of a BSTR of length characters, its prefix set and NUL written; the
// characters are left to the caller. nullptr when the length cannot be held
// in the prefix or memory runs out.
wchar_t* AllocBlock(std::size_t length) noexcept {
  if (length > std::numeric_limits<Prefix>::max() / sizeof(wchar_t)) return nullptr;
  const std::size_t bytes = length * sizeof(wchar_t);
  void* block = TakeBlock(BlockBytes(length));
  if (!block) return nullptr;
  const Prefix prefix = static_cast<Prefix>(bytes);
  std::memcpy(block, &prefix, kPrefix);
  auto* chars = reinterpret_cast<wchar_t*>(static_cast<char*>(block) + kPrefix);
  chars[length] = L'\0';
  return chars;
}

// Widens the leading ASCII characters of in[0, n) into out; returns how many
// (the rest starts at or before the first non-ASCII character). Texts of four
// characters and more go in steps of sixteen, eight or four, the last step
// overlapping the one before it rather than leaving a rest.
std::size_t WidenAscii(const unsigned char* in, std::size_t n, wchar_t* out) noexcept {
#if defined(__SSE2__)
  static_assert(sizeof(wchar_t) == 4, "four-byte characters");
  const __m128i zero = _mm_setzero_si128();
  // Four or eight characters from the low words of words, widened into out + at.
  auto put4 = [out, zero](std::size_t at, __m128i words) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi16(words, zero));
  };
  auto put8 = [out, zero](std::size_t at, __m128i words) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi16(words, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 4), _mm_unpackhi_epi16(words, zero));
  };
  if (n >= 16 && n <= 48) {
    // Most blocks: three loads that overlap (two the same up to 32
    // characters), without a loop.
    const std::size_t mid = n > 32 ? 16 : 0;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + mid));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n - 16));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, m), b)) == 0) {
      put8(0, _mm_unpacklo_epi8(a, zero));
      put8(8, _mm_unpackhi_epi8(a, zero));
      put8(mid, _mm_unpacklo_epi8(m, zero));
      put8(mid + 8, _mm_unpackhi_epi8(m, zero));
      put8(n - 16, _mm_unpacklo_epi8(b, zero));
      put8(n - 8, _mm_unpackhi_epi8(b, zero));
      return n;
    }
  }
  if (n >= 16) {
    for (std::size_t i = 0;; i += 16) {
      const std::size_t at = i + 16 <= n ? i : n - 16;
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
      if (_mm_movemask_epi8(b) != 0) return at;
      put8(at, _mm_unpacklo_epi8(b, zero));
      put8(at + 8, _mm_unpackhi_epi8(b, zero));
      if (at + 16 == n) return n;
    }
  }
  if (n >= 8) {
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + n - 8));
    if (_mm_movemask_epi8(a) != 0) return 0;
    put8(0, _mm_unpacklo_epi8(a, zero));
    if (_mm_movemask_epi8(b) != 0) return n - 8;
    put8(n - 8, _mm_unpacklo_epi8(b, zero));
    return n;
  }
  if (n >= 4) {
    for (const std::size_t at : {std::size_t(0), n - 4}) {
      int word;
      std::memcpy(&word, in + at, sizeof word);
      const __m128i b = _mm_cvtsi32_si128(word);
      if (_mm_movemask_epi8(b) != 0) return at;
      put4(at, _mm_unpacklo_epi8(b, zero));
    }
    return n;
  }
#endif
  std::size_t i = 0;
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
  wchar_t* chars = TryAllocSysString(s);
  if (!chars) throw std::bad_alloc();
  return chars;
}

BSTR TryAllocSysString(std::string_view s) noexcept {
  wchar_t* chars = AllocBlock(s.size());
  if (!chars) return nullptr;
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
  if (bstr) GiveBlock(reinterpret_cast<char*>(bstr) - kPrefix, BlockBytes(BstrLen(bstr)));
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
