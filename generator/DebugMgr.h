// The debug list of a generation: every template started, every message of
// the error channel and every block written, in order. The code preview
// lists it.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/Types.h"

// Record kinds.
inline constexpr WORD DEBUG_TEMPLATE = 0;  // "<" name "tTmpl>"
inline constexpr WORD DEBUG_MESSAGE = 1;   // a message of the error channel
inline constexpr WORD DEBUG_BLOCK = 3;     // a block as written, no delimiter, chr(N) unexpanded

class CNCDebugInfo {
 public:
  CNCDebugInfo() = default;
  CNCDebugInfo(WORD code, CString text, DWORD value) : m_strText(std::move(text)), m_wCode(code), m_dwValue(value) {}

  CString m_strText;
  WORD m_wCode = 0;
  DWORD m_dwValue = 0xFFFFFFFF;  // carried along, read by nothing
};

class CNCDebugMgr {
 public:
  CNCDebugMgr() = default;
  virtual ~CNCDebugMgr();

  void Add(WORD code, const CString& text, DWORD value = 0xFFFFFFFF);
  void Add(WORD code, CString&& text, DWORD value = 0xFFFFFFFF);
  // Copies kind and text of record i (either pointer may be NULL). Throws
  // std::invalid_argument when i is not in 0 .. GetCount() - 1.
  void GetAt(int i, WORD* pCode, CString* pText) const;
  const CNCDebugInfo& GetRecord(int i) const;
  int GetCount() const { return static_cast<int>(m_records.size()); }
  void RemoveAll();

 private:
  // Records are small and never shared: held by value, in the order added.
  std::vector<CNCDebugInfo> m_records;
};
