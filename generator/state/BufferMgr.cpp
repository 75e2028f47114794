#include "BufferMgr.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Numbers.h"
#include "tuning/Helpers.h"

namespace {

// The standard block delimiter "chr(13)chr(10)" once expanded.
constexpr const char* kStdDelimiter = "\r\n";
constexpr int kMarkerLen = 7;  // strlen("IODWELL")

// Whether one of the bytes is '(' or 'W', sixteen, eight or four at a time,
// the last step overlapping the one before it rather than leaving a rest.
// Inline and without a loop up to 48 bytes, the length of nearly every block.
bool HasParenOrWLong(const char* s, size_t n);

inline bool HasParenOrW(const char* s, size_t n) {
#if defined(__SSE2__)
  const __m128i paren = _mm_set1_epi8('(');
  const __m128i w = _mm_set1_epi8('W');
  auto hits = [&](__m128i v) { return _mm_or_si128(_mm_cmpeq_epi8(v, paren), _mm_cmpeq_epi8(v, w)); };
  if (n >= 16) {
    if (n > 48) return HasParenOrWLong(s, n);
    // The middle load is the first again up to 32 bytes.
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + (n > 32 ? 16 : 0)));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(hits(a), hits(m)), hits(b))) != 0;
  }
  if (n >= 8) {
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + n - 8));
    return _mm_movemask_epi8(_mm_or_si128(hits(a), hits(b))) != 0;
  }
  if (n >= 4) {
    int a, b;
    std::memcpy(&a, s, sizeof a);
    std::memcpy(&b, s + n - 4, sizeof b);
    return _mm_movemask_epi8(_mm_or_si128(hits(_mm_cvtsi32_si128(a)), hits(_mm_cvtsi32_si128(b)))) != 0;
  }
#endif
  for (size_t i = 0; i < n; ++i)
    if (s[i] == '(' || s[i] == 'W') return true;
  return false;
}

bool HasParenOrWLong(const char* s, size_t n) {
#if defined(__SSE2__)
  const __m128i paren = _mm_set1_epi8('(');
  const __m128i w = _mm_set1_epi8('W');
  for (size_t at = 0;; at += 16) {
    if (at + 16 > n) at = n - 16;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, paren), _mm_cmpeq_epi8(v, w))) != 0) return true;
    if (at + 16 == n) return false;
  }
#else
  for (size_t i = 0; i < n; ++i)
    if (s[i] == '(' || s[i] == 'W') return true;
  return false;
#endif
}

bool FindEscapeOrMarker(std::string_view block) {
  return block.find("chr(") != std::string_view::npos || block.find(IODWELL_MARKER) != std::string_view::npos;
}

// Whether the block holds "chr(" or the dwell marker. Each holds a byte NC
// blocks rarely do, so nearly all blocks are told by one pass for those two.
inline bool HasEscapeOrMarker(std::string_view block) {
  return HasParenOrW(block.data(), block.size()) && FindEscapeOrMarker(block);
}

// The same result as applying ExpandChrEscape until it finds nothing left,
// in one pass: each step expands the first "chr(" of the text, and a new
// first "chr(" can only start in the four characters ending with the one
// just written, so the search goes on from there instead of from the start.
// Repeating the single step costs a pass per escape, far too slow for a long
// block full of them.
void ExpandAllChr(CString& text) {
  std::string& buf = text.str();
  size_t found = buf.find("chr(");
  if (found == std::string::npos) return;
  const size_t n = buf.size();
  // The text being expanded is buf[0, w) followed by buf[r, n); w <= r.
  size_t w = 0;
  size_t r = 0;
  auto at = [&](size_t i) { return i < w ? buf[i] : buf[r + (i - w)]; };
  while (true) {
    const size_t len = w + (n - r);
    size_t start = std::string::npos;
    for (size_t i = w > 4 ? w - 4 : 0; i < w && i + 4 <= len; ++i) {
      if (at(i) == 'c' && at(i + 1) == 'h' && at(i + 2) == 'r' && at(i + 3) == '(') {
        start = i;
        break;
      }
    }
    if (start == std::string::npos) {
      if (found == std::string::npos) found = buf.find("chr(", r);
      if (found == std::string::npos) break;
      start = w + (found - r);
    }
    found = std::string::npos;
    // start >= w - 4, so the digits and the ")" lie in buf[r, n).
    const size_t digitsAt = r + (start + 4 - w);
    const size_t closeAt = digitsAt < n ? buf.find(')', digitsAt) : std::string::npos;
    const size_t close = closeAt == std::string::npos ? len - 1 : w + (closeAt - r);
    std::string digits;
    if (close > start + 4) digits.assign(buf, digitsAt, close - (start + 4));
    const int code = qmr::Atoi(digits.c_str());
    const char ch = static_cast<char>(static_cast<unsigned char>(static_cast<unsigned int>(code) & 0xFFu));
    const size_t nextR = r + (close + 1 - w);
    if (start >= w) {
      const size_t keep = start - w;
      if (keep > 0 && w != r) std::memmove(&buf[w], &buf[r], keep);
    }
    w = start;
    buf[w++] = ch;
    r = nextR;
  }
  if (w != r && r < n) std::memmove(&buf[w], &buf[r], n - r);
  buf.resize(w + (n - r));
}

}  // namespace

CBufferMgr::~CBufferMgr() = default;

void CBufferMgr::RemoveAll() {
  m_segments.clear();
  m_pCurSegment = nullptr;
  m_pNewestSegment = nullptr;
  m_nCurBytes = 0;
  m_bLostAPart = false;
}

BOOL CBufferMgr::AddNewBuffer() {
  m_nCurBytes = 0;
  try {
    m_segments.push_back(std::make_unique<CSegment>());
  } catch (const std::bad_alloc&) {
    m_pCurSegment = nullptr;
    m_bLostAPart = true;
    return FALSE;
  }
  m_pCurSegment = m_segments.back().get();
  m_pNewestSegment = m_pCurSegment;
  return TRUE;
}

void CBufferMgr::Count(size_t len) {
  // A segment far beyond any controller's memory must not overflow the count.
  const int n = static_cast<int>(len);
  m_nCurBytes = (m_nCurBytes > INT_MAX - n) ? INT_MAX : m_nCurBytes + n;
}

void CBufferMgr::Append(CString&& text, bool counted) {
  if (counted) Count(text.view().size());
  m_pCurSegment->entries.Push(text.view());
}

void CBufferMgr::AddString(CString block) {
  if (!m_pCurSegment && !AddNewBuffer()) return;

  ExpandAllChr(block);

  const int p = block.Find(IODWELL_MARKER);
  if (p < 0) {
    Append(std::move(block), true);
    return;
  }

  int e = p + kMarkerLen;
  CString dwell(IODWELL_MARKER);
  if (block.GetAt(e) == '[') {
    const int close = block.Find(']', e);
    if (close >= 0) {
      // The entry keeps the closing bracket but not the opening one.
      dwell += block.Mid(e + 1, close - e);
      e = close + 1;
    }
  }

  CString before = block.Left(p);
  CString after = block.Mid(e);
  // A block of nothing but the marker and the standard delimiter ends with
  // the dwell entry: the host puts the marker on a line of its own.
  const bool appendAfter = !(before.IsEmpty() && after == kStdDelimiter);

  Append(std::move(before), true);
  Append(std::move(dwell), false);
  if (appendAfter) Append(std::move(after), true);
}

void CBufferMgr::AddStdBlock(std::string_view block) {
  // Neither "chr(" nor the marker can start in the block and end in the
  // delimiter, and the delimiter's own escapes expand to CR and LF, which
  // make no new escape: the result is the block, CR, LF.
  if (HasEscapeOrMarker(block)) {
    CString text(block);
    text += "chr(13)chr(10)";
    AddString(std::move(text));
    return;
  }
  if (!m_pCurSegment && !AddNewBuffer()) return;
  Count(block.size() + 2);
  m_pCurSegment->entries.Push(block, kStdDelimiter);
}

void CBufferMgr::AddStdBlock(std::string_view block, CNCDebugMgr& debug) {
  // Nearly every block: the newest segment, which reads the list's bytes
  // already, and a block without escape or marker. The rest out of line, so
  // that this path saves few registers.
  CSegment* seg = m_pCurSegment;
  if (seg && seg == m_pNewestSegment && seg->shared.get() == debug.SharedBytes().get() &&
      !HasParenOrW(block.data(), block.size())) {
    debug.AddSegmentBlock(block);
    Count(block.size() + 2);
    seg->entries.PushMark();
    return;
  }
  AddOtherStdBlock(block, debug);
}

void CBufferMgr::AddOtherStdBlock(std::string_view block, CNCDebugMgr& debug) {
  // Only the newest segment takes marks: the texts of its marks are then all
  // after those of every earlier segment, so that each reads its own in
  // order from its first one.
  if (!HasEscapeOrMarker(block) && (m_pCurSegment || AddNewBuffer()) && m_pCurSegment == m_pNewestSegment) {
    CSegment& seg = *m_pCurSegment;
    const std::shared_ptr<CPackedBytes>& bytes = debug.SharedBytes();
    if (!seg.shared || seg.shared == bytes) {
      const CPackedPos pos = debug.AddSegmentBlock(block);
      if (!seg.shared) {
        seg.shared = bytes;
        seg.sharedNext = CPackedReader(pos);
      }
      Count(block.size() + 2);
      seg.entries.PushMark();
      return;
    }
  }
  debug.Add(DEBUG_BLOCK, block);
  AddStdBlock(block);
}

BOOL CBufferMgr::SetCurBuffer(int n) {
  if (n < 1 || n > GetNumOfBuffers()) return FALSE;
  m_pCurSegment = m_segments[static_cast<size_t>(n - 1)].get();
  return TRUE;
}

void CBufferMgr::CurBufferHasMoreData(int* p) const {
  if (p) *p = (m_pCurSegment && !m_pCurSegment->entries.IsEmpty()) ? 1 : 0;
}

void CBufferMgr::GetNextString(CString& out) {
  if (!TakeNextString(out.str())) out.Empty();
}
