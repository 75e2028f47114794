/*
 * Packs an ordered list of coded texts into byte blocks and reads single records back by number.
 * Append writes a record as two variable-length numbers, followed by the text or, for short
 * repeated texts, with an id into m_interned; blocks shared with segments keep their text in
 * m_texts. Reading starts at the cursor or at the nearest earlier entry of m_index and walks
 * forward with Read, which moves the record and shared-text positions together. RemoveAll resets
 * all of this state at once, since ids and positions mean nothing without their bytes.
 */
#include "DebugMgr.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/Serial.h"

namespace {

// A record with this value gets no entry in m_values; GetRecord then leaves the equal default of
// CNCDebugInfo.
constexpr DWORD kNoValue = 0xFFFFFFFF;
// Texts kept once: short ones of the kinds that repeat, up to a number that
// keeps the table small whatever a tuning writes.
constexpr size_t kInternMaxLen = 96;
constexpr size_t kInternMaxCount = 4096;

}  // namespace

CNCDebugMgr::~CNCDebugMgr() = default;

void CNCDebugMgr::Add(WORD code, const CString& text, DWORD value) { Append(code, text.view(), value); }

void CNCDebugMgr::Add(WORD code, CString&& text, DWORD value) { Append(code, text.view(), value); }

void CNCDebugMgr::NewListStamp() { m_nListStamp = qmr::NextSerial(); }

void CNCDebugMgr::Add(WORD code, std::string_view text, CTextRef& ref) {
  // The same bytes in the same place as before need no comparison.
  if (code == DEBUG_BLOCK || ref.list != m_nListStamp || ref.id >= m_interned.size() ||
      m_interned[ref.id].size() != text.size() || (ref.text != text.data() && m_interned[ref.id] != text)) {
    Append(code, text, kNoValue);
    if (code == DEBUG_BLOCK || text.size() > kInternMaxLen) return;
    // A full table may have kept the text out; ref then stays as it was and the next call comes
    // this way again.
    auto it = m_internIds.find(text);
    if (it != m_internIds.end()) ref = CTextRef{m_nListStamp, it->second, text.data()};
    return;
  }
  // The record Append would write for an interned text.
  const uint64_t tag = (static_cast<uint64_t>(ref.id) << 1) | 1;
  const uint64_t kind = static_cast<uint64_t>(code) << 1;
  CPackedPos pos;
  // Code 0 with id 5 becomes the two bytes 0 and 11.
  char* p = m_records.Reserve(packed::VarSize(kind) + packed::VarSize(tag), &pos);
  p = packed::PutVar(p, kind);
  packed::PutVar(p, tag);
  if (m_nCount % kIndexStep == 0) m_index.push_back(CWhere{pos, m_texts->End()});
  ++m_nCount;
}

void CNCDebugMgr::Append(WORD code, std::string_view text, DWORD value) {
  uint64_t tag = static_cast<uint64_t>(text.size()) << 1;
  bool inlineText = true;
  if (code != DEBUG_BLOCK && text.size() <= kInternMaxLen) {
    // An id is a position in m_interned, so map and vector grow together. Once the table is full,
    // known texts are still found and new ones are written inline.
    auto it = m_internIds.find(text);
    if (it == m_internIds.end() && m_interned.size() < kInternMaxCount) {
      it = m_internIds.emplace(std::string(text), static_cast<uint32_t>(m_interned.size())).first;
      m_interned.emplace_back(text);
    }
    if (it != m_internIds.end()) {
      tag = (static_cast<uint64_t>(it->second) << 1) | 1;
      inlineText = false;
    }
  }
  const uint64_t kind = static_cast<uint64_t>(code) << 1;
  const size_t size = packed::VarSize(kind) + packed::VarSize(tag) + (inlineText ? text.size() : 0);
  CPackedPos pos;
  char* p = m_records.Reserve(size, &pos);
  p = packed::PutVar(p, kind);
  p = packed::PutVar(p, tag);
  if (inlineText && !text.empty()) std::memcpy(p, text.data(), text.size());
  // This record has no shared text, so the end of m_texts is where the next shared one will start.
  if (m_nCount % kIndexStep == 0) m_index.push_back(CWhere{pos, m_texts->End()});
  if (value != kNoValue) m_values.emplace_back(m_nCount, value);
  ++m_nCount;
}

void CNCDebugMgr::AddIndexEntry(CPackedPos record, CPackedPos text) { m_index.push_back(CWhere{record, text}); }

std::string_view CNCDebugMgr::NextSegmentText(const CPackedBytes& texts, CPackedPos& pos) {
  pos = texts.Normalize(pos);
  const char* start = texts.At(pos);
  uint64_t n = 0;
  const char* p = packed::GetVar(start, &n);
  // A text never spans two blocks; the next call moves on to the next block
  // where this one ends.
  pos.offset += static_cast<uint32_t>(static_cast<size_t>(p - start) + n);
  return std::string_view(p, static_cast<size_t>(n));
}

// A position noted at the end of the then last block belongs to the following block once one
// exists, hence the normalizing first.
CNCDebugMgr::CWhere CNCDebugMgr::Read(CWhere where, WORD* pCode, CString* pText) const {
  where.record = m_records.Normalize(where.record);
  const char* start = m_records.At(where.record);
  uint64_t kind = 0;
  const char* p = packed::GetVar(start, &kind);
  if (pCode) *pCode = static_cast<WORD>(kind >> 1);
  if (kind & 1) {
    // The shared text is passed over even when pText is null; otherwise later shared records would
    // get the wrong block.
    const std::string_view text = NextSegmentText(*m_texts, where.text);
    if (pText) pText->str().assign(text.data(), text.size() - kSegmentDelimiter.size());
    where.record.offset += static_cast<uint32_t>(p - start);
    return where;
  }
  uint64_t tag = 0;
  p = packed::GetVar(p, &tag);
  size_t n = 0;
  if (tag & 1) {
    if (pText) *pText = CString(std::string_view(m_interned[static_cast<size_t>(tag >> 1)]));
  } else {
    n = static_cast<size_t>(tag >> 1);
    if (pText) pText->str().assign(p, n);
  }
  where.record.offset += static_cast<uint32_t>(static_cast<size_t>(p - start) + n);
  return where;
}

CNCDebugMgr::CWhere CNCDebugMgr::Find(int i) const {
  if (i == m_nCursor + 1 && m_nCursor >= 0) return m_cursorNext;
  // Record 130 starts from entry 2, which is record 128, and skips two records.
  CWhere where = m_index[static_cast<size_t>(i / kIndexStep)];
  for (int k = (i / kIndexStep) * kIndexStep; k < i; ++k) where = Read(where, nullptr, nullptr);
  return where;
}

CNCDebugInfo CNCDebugMgr::GetRecord(int i) const {
  if (i < 0 || i >= GetCount()) throw std::invalid_argument("debug record index out of range");
  CNCDebugInfo rec;
  m_cursorNext = Read(Find(i), &rec.m_wCode, &rec.m_strText);
  m_nCursor = i;
  // Records are only appended, so m_values is sorted by number, and 0 is the smallest DWORD: the
  // search lands on the value of record i if it has one.
  auto it = std::lower_bound(m_values.begin(), m_values.end(), std::make_pair(i, DWORD(0)));
  if (it != m_values.end() && it->first == i) rec.m_dwValue = it->second;
  return rec;
}

void CNCDebugMgr::GetAt(int i, WORD* pCode, CString* pText) const {
  if (i < 0 || i >= GetCount()) throw std::invalid_argument("debug record index out of range");
  WORD code = 0;
  CString text;
  m_cursorNext = Read(Find(i), &code, &text);
  m_nCursor = i;
  if (pCode) *pCode = code;
  if (pText) *pText = std::move(text);
}

void CNCDebugMgr::RemoveAll() {
  m_records.Clear();
  if (m_texts.use_count() > 1)
    m_texts = std::make_shared<CPackedBytes>();
  else
    m_texts->Clear();
  m_nCount = 0;
  m_index.clear();
  m_index.shrink_to_fit();
  m_values.clear();
  m_values.shrink_to_fit();
  m_internIds.clear();
  m_interned.clear();
  NewListStamp();
  // A cursor left at 4 would send a read of record 5 in the refilled list to a place in the old
  // bytes.
  m_nCursor = -1;
  m_cursorNext = CWhere();
}
