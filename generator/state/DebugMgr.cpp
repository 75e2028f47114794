#include "DebugMgr.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/Serial.h"

namespace {

constexpr int kIndexStep = 64;
constexpr DWORD kNoValue = 0xFFFFFFFF;
// Texts kept once: short ones of the kinds that repeat, up to a number that
// keeps the table small whatever a tuning writes.
constexpr size_t kInternMaxLen = 96;
constexpr size_t kInternMaxCount = 4096;
// What a segment's text has after the block.
constexpr std::string_view kSegmentDelimiter = "\r\n";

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
    auto it = m_internIds.find(text);
    if (it != m_internIds.end()) ref = CTextRef{m_nListStamp, it->second, text.data()};
    return;
  }
  // The record Append would write for an interned text.
  const uint64_t tag = (static_cast<uint64_t>(ref.id) << 1) | 1;
  const uint64_t kind = static_cast<uint64_t>(code) << 1;
  CPackedPos pos;
  char* p = m_bytes->Reserve(packed::VarSize(kind) + packed::VarSize(tag), &pos);
  p = packed::PutVar(p, kind);
  packed::PutVar(p, tag);
  if (m_nCount % kIndexStep == 0) m_index.push_back(pos);
  ++m_nCount;
}

void CNCDebugMgr::Append(WORD code, std::string_view text, DWORD value) {
  uint64_t tag = static_cast<uint64_t>(text.size()) << 1;
  bool inlineText = true;
  if (code != DEBUG_BLOCK && text.size() <= kInternMaxLen) {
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
  char* p = m_bytes->Reserve(size, &pos);
  p = packed::PutVar(p, kind);
  p = packed::PutVar(p, tag);
  if (inlineText && !text.empty()) std::memcpy(p, text.data(), text.size());
  if (m_nCount % kIndexStep == 0) m_index.push_back(pos);
  if (value != kNoValue) m_values.emplace_back(m_nCount, value);
  ++m_nCount;
}

CPackedPos CNCDebugMgr::AddSegmentBlock(std::string_view block) {
  const uint64_t kind = (static_cast<uint64_t>(DEBUG_BLOCK) << 1) | 1;
  const uint64_t tag = static_cast<uint64_t>(block.size()) << 1;
  const size_t size = packed::VarSize(kind) + packed::VarSize(tag) + block.size() + kSegmentDelimiter.size();
  CPackedPos pos;
  char* p = m_bytes->Reserve(size, &pos);
  p = packed::PutVar(p, kind);
  p = packed::PutVar(p, tag);
  if (!block.empty()) std::memcpy(p, block.data(), block.size());
  std::memcpy(p + block.size(), kSegmentDelimiter.data(), kSegmentDelimiter.size());
  if (m_nCount % kIndexStep == 0) m_index.push_back(pos);
  ++m_nCount;
  return pos;
}

std::string_view CNCDebugMgr::NextSegmentText(const CPackedBytes& bytes, CPackedPos& pos) {
  for (;;) {
    pos = bytes.Normalize(pos);
    const char* start = bytes.At(pos);
    uint64_t kind = 0, tag = 0;
    const char* p = packed::GetVar(start, &kind);
    p = packed::GetVar(p, &tag);
    const size_t n = (tag & 1) ? 0 : static_cast<size_t>(tag >> 1) + ((kind & 1) ? kSegmentDelimiter.size() : 0);
    // A record never spans two blocks; the next call moves on to the next
    // block where this one ends.
    pos.offset += static_cast<uint32_t>(static_cast<size_t>(p - start) + n);
    if (kind & 1) return std::string_view(p, n);
  }
}

CPackedPos CNCDebugMgr::Read(CPackedPos pos, WORD* pCode, CString* pText) const {
  const char* start = m_bytes->At(pos);
  uint64_t kind = 0, tag = 0;
  const char* p = packed::GetVar(start, &kind);
  p = packed::GetVar(p, &tag);
  if (pCode) *pCode = static_cast<WORD>(kind >> 1);
  size_t n = 0;
  if (tag & 1) {
    if (pText) *pText = CString(std::string_view(m_interned[static_cast<size_t>(tag >> 1)]));
  } else {
    n = static_cast<size_t>(tag >> 1);
    if (pText) pText->str().assign(p, n);
    if (kind & 1) n += kSegmentDelimiter.size();
  }
  return m_bytes->After(pos, static_cast<size_t>(p - start) + n);
}

CPackedPos CNCDebugMgr::Find(int i) const {
  if (i == m_nCursor + 1 && m_nCursor >= 0) return m_bytes->Normalize(m_cursorNext);
  CPackedPos pos = m_index[static_cast<size_t>(i / kIndexStep)];
  for (int k = (i / kIndexStep) * kIndexStep; k < i; ++k) pos = Read(pos, nullptr, nullptr);
  return pos;
}

CNCDebugInfo CNCDebugMgr::GetRecord(int i) const {
  if (i < 0 || i >= GetCount()) throw std::invalid_argument("debug record index out of range");
  CNCDebugInfo rec;
  const CPackedPos pos = Find(i);
  m_cursorNext = Read(pos, &rec.m_wCode, &rec.m_strText);
  m_nCursor = i;
  auto it = std::lower_bound(m_values.begin(), m_values.end(), std::make_pair(i, DWORD(0)));
  if (it != m_values.end() && it->first == i) rec.m_dwValue = it->second;
  return rec;
}

void CNCDebugMgr::GetAt(int i, WORD* pCode, CString* pText) const {
  if (i < 0 || i >= GetCount()) throw std::invalid_argument("debug record index out of range");
  WORD code = 0;
  CString text;
  const CPackedPos pos = Find(i);
  m_cursorNext = Read(pos, &code, &text);
  m_nCursor = i;
  if (pCode) *pCode = code;
  if (pText) *pText = std::move(text);
}

void CNCDebugMgr::RemoveAll() {
  if (m_bytes.use_count() > 1)
    m_bytes = std::make_shared<CPackedBytes>();
  else
    m_bytes->Clear();
  m_nCount = 0;
  m_index.clear();
  m_index.shrink_to_fit();
  m_values.clear();
  m_values.shrink_to_fit();
  m_internIds.clear();
  m_interned.clear();
  NewListStamp();
  m_nCursor = -1;
  m_cursorNext = CPackedPos();
}
