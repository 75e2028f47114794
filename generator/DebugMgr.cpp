/*
 * Keeps the records of a generation in one vector, in the order added, and gives them back by
 * index, either by reference or copied out.
 */
#include "DebugMgr.h"

#include <stdexcept>

CNCDebugMgr::~CNCDebugMgr() = default;

void CNCDebugMgr::Add(WORD code, const CString& text, DWORD value) { m_records.emplace_back(code, text, value); }

void CNCDebugMgr::Add(WORD code, CString&& text, DWORD value) { m_records.emplace_back(code, std::move(text), value); }

// The reference holds only until the next Add or RemoveAll, as a growing vector may move its
// records.
const CNCDebugInfo& CNCDebugMgr::GetRecord(int i) const {
  if (i < 0 || i >= GetCount()) throw std::invalid_argument("debug record index out of range");
  return m_records[static_cast<size_t>(i)];
}

void CNCDebugMgr::GetAt(int i, WORD* pCode, CString* pText) const {
  // GetRecord checks i first, so a bad index throws before either output is written.
  const CNCDebugInfo& rec = GetRecord(i);
  if (pCode) *pCode = rec.m_wCode;
  if (pText) *pText = rec.m_strText;
}

void CNCDebugMgr::RemoveAll() {
  // clear() alone would keep the capacity of a long list allocated.
  m_records.clear();
  m_records.shrink_to_fit();
}
