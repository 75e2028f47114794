// The debug list of a generation: every template started, every message of
// the error channel and every block written, in order. The code preview
// lists it.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "generator/state/PackedTexts.h"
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
  // A record's place is kept for every kIndexStep-th record.
  static constexpr int kIndexStep = 64;
  // What a segment's text has after the block.
  static constexpr std::string_view kSegmentDelimiter = "\r\n";

  CNCDebugMgr() : m_texts(std::make_shared<CPackedBytes>()) { NewListStamp(); }
  CNCDebugMgr(const CNCDebugMgr&) = delete;
  CNCDebugMgr& operator=(const CNCDebugMgr&) = delete;
  virtual ~CNCDebugMgr();

  void Add(WORD code, const CString& text, DWORD value = 0xFFFFFFFF);
  void Add(WORD code, CString&& text, DWORD value = 0xFFFFFFFF);
  void Add(WORD code, std::string_view text, DWORD value = 0xFFFFFFFF) { Append(code, text, value); }
  void Add(WORD code, const char* text, DWORD value = 0xFFFFFFFF) {
    Append(code, text ? std::string_view(text) : std::string_view(), value);
  }
  // A text added again and again (a template header): where the list keeps
  // it, remembered by the caller so that it is not looked up every time. The
  // caller keeps the text in one place, unchanged, for as long as it uses the
  // reference: the same bytes at the same address are not compared again.
  struct CTextRef {
    unsigned long long list = 0;  // the list it belongs to; 0 none yet
    uint32_t id = 0;
    const char* text = nullptr;  // the text it was made for, where the caller keeps it
  };
  void Add(WORD code, std::string_view text, CTextRef& ref);
  // Copies kind and text of record i (either pointer may be NULL). Throws
  // std::invalid_argument when i is not in 0 .. GetCount() - 1.
  void GetAt(int i, WORD* pCode, CString* pText) const;
  // A copy of record i; throws as GetAt does.
  CNCDebugInfo GetRecord(int i) const;
  int GetCount() const { return m_nCount; }
  void RemoveAll();

  // A block that an output segment holds too, as block + CR LF: the record
  // is Add(DEBUG_BLOCK, block), and the segment reads the same bytes instead
  // of a copy of its own (NextSegmentText). Returns where the segment's text
  // starts in SharedBytes().
  // Always inline: the buffer adds nearly every block of a program this way.
  [[gnu::always_inline]] CPackedPos AddSegmentBlock(std::string_view block) {
    constexpr uint64_t kind = (static_cast<uint64_t>(DEBUG_BLOCK) << 1) | 1;
    CPackedPos pos;
    packed::PutVar(m_records.Reserve(packed::VarSize(kind), &pos), kind);
    const size_t n = block.size() + kSegmentDelimiter.size();
    CPackedPos textPos;
    char* p = m_texts->Reserve(packed::VarSize(n) + n, &textPos);
    p = packed::PutVar(p, n);
    packed::CopyText(p, block.data(), block.size());
    std::memcpy(p + block.size(), kSegmentDelimiter.data(), kSegmentDelimiter.size());
    if (m_nCount % kIndexStep == 0) AddIndexEntry(pos, textPos);
    ++m_nCount;
    return textPos;
  }
  // Where the texts of AddSegmentBlock are kept, one after the other, as
  // segment texts. RemoveAll starts new bytes while a segment still holds
  // these, so that they stay as long as it reads them.
  const std::shared_ptr<CPackedBytes>& SharedBytes() const { return m_texts; }
  // The segment text at pos in those bytes; pos moves to the next one.
  static std::string_view NextSegmentText(const CPackedBytes& texts, CPackedPos& pos);
  // The same through a reader, as a segment reads its texts in order.
  static std::string_view NextSegmentText(const CPackedBytes& texts, CPackedReader& reader) {
    const char* start = reader.Peek(texts);
    uint64_t n = 0;
    const char* p = packed::GetVar(start, &n);
    reader.Skip(static_cast<size_t>(p - start) + static_cast<size_t>(n));
    return std::string_view(p, static_cast<size_t>(n));
  }

 private:
  // Where a record starts, and where the text of the first segment block at
  // or after it starts.
  struct CWhere {
    CPackedPos record;
    CPackedPos text;
  };
  void Append(WORD code, std::string_view text, DWORD value);
  // Out of line: once every kIndexStep records.
  [[gnu::noinline]] void AddIndexEntry(CPackedPos record, CPackedPos text);
  // Where record i starts; i must be in range.
  CWhere Find(int i) const;
  // Reads the record at where; returns where the next one starts.
  CWhere Read(CWhere where, WORD* pCode, CString* pText) const;

  // A generation writes a record for every template and every block: they
  // are packed one after the other (kind, length, text), and the few texts
  // that come back again and again (the template headers) are kept once.
  // The kind is written as kind << 1, | 1 for a block a segment reads too:
  // nothing else is in its record, its text (length, block, CR LF) is the
  // next one in m_texts.
  CPackedBytes m_records;
  std::shared_ptr<CPackedBytes> m_texts;
  int m_nCount = 0;
  std::vector<CWhere> m_index;                  // where records 0, 64, 128, ... start
  std::vector<std::pair<int, DWORD>> m_values;  // records whose value is not the usual -1
  struct CViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, uint32_t, CViewHash, std::equal_to<>> m_internIds;
  std::vector<std::string> m_interned;
  // Changes whenever the kept texts are dropped, so no reference made before
  // is taken for one made after; never the same for two lists.
  unsigned long long m_nListStamp = 0;
  void NewListStamp();
  // The last record read, so that reading the list in order costs no search.
  mutable int m_nCursor = -1;
  mutable CWhere m_cursorNext;
};
