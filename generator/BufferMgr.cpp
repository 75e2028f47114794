#include "BufferMgr.h"

#include <climits>
#include <cstring>
#include <new>

#include "tuning/Helpers.h"

namespace {

// The standard block delimiter "chr(13)chr(10)" once expanded.
constexpr const char* kStdDelimiter = "\r\n";
constexpr int kMarkerLen = 7;  // strlen("IODWELL")

void ExpandAllChr(CString& text) {
  while (!ExpandChrEscape(&text)) {
  }
}

}  // namespace

CBufferMgr::~CBufferMgr() = default;

void CBufferMgr::RemoveAll() {
  m_segments.clear();
  m_pCurSegment = nullptr;
  m_nCurBytes = 0;
}

BOOL CBufferMgr::AddNewBuffer() {
  m_nCurBytes = 0;
  try {
    m_segments.push_back(std::make_unique<CSegment>());
  } catch (const std::bad_alloc&) {
    m_pCurSegment = nullptr;
    return FALSE;
  }
  m_pCurSegment = m_segments.back().get();
  return TRUE;
}

void CBufferMgr::Append(CString&& text, bool counted) {
  // A segment far beyond any controller's memory must not overflow the count.
  if (counted) {
    const int len = text.GetLength();
    m_nCurBytes = (m_nCurBytes > INT_MAX - len) ? INT_MAX : m_nCurBytes + len;
  }
  m_pCurSegment->push_back(std::move(text));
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

BOOL CBufferMgr::SetCurBuffer(int n) {
  if (n < 1 || n > GetNumOfBuffers()) return FALSE;
  m_pCurSegment = m_segments[static_cast<size_t>(n - 1)].get();
  return TRUE;
}

void CBufferMgr::CurBufferHasMoreData(int* p) const {
  if (p) *p = (m_pCurSegment && !m_pCurSegment->empty()) ? 1 : 0;
}

void CBufferMgr::GetNextString(CString& out) {
  if (!m_pCurSegment || m_pCurSegment->empty()) {
    out.Empty();
    return;
  }
  out = std::move(m_pCurSegment->front());
  m_pCurSegment->pop_front();
}
