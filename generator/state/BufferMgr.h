// The generated NC program until the host reads it: one segment per output
// file segment, each an ordered list of strings (one block with its delimiter,
// or a dwell entry), and the current segment that appending and reading use.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "generator/state/DebugMgr.h"
#include "generator/state/PackedTexts.h"
#include "platform/CString.h"
#include "platform/Types.h"

// The dwell marker the host recognises in the output.
inline constexpr const char* IODWELL_MARKER = "IODWELL";

class CBufferMgr {
 public:
  CBufferMgr() = default;
  CBufferMgr(const CBufferMgr&) = delete;
  CBufferMgr& operator=(const CBufferMgr&) = delete;
  virtual ~CBufferMgr();

  // Deletes every segment; no current segment, count 0.
  void RemoveAll();
  // Appends an empty segment and makes it current, count 0. FALSE (and no
  // current segment) when it could not be made.
  BOOL AddNewBuffer();
  // Whether a segment could not be made (and a block was dropped with it)
  // since the last RemoveAll: the program then lacks a part.
  bool LostAPart() const { return m_bLostAPart; }
  // Appends one block to the current segment, starting one when there is
  // none: chr(N) is expanded and the first dwell marker is split off into an
  // entry of its own.
  void AddString(CString block);
  // AddString(block + "chr(13)chr(10)"): a block without escapes or dwell
  // marker (nearly all of them) only has the delimiter put at its end.
  void AddStdBlock(std::string_view block);
  // debug.Add(DEBUG_BLOCK, block), then AddStdBlock(block). The segment
  // reads the entry from the debug list's record where it can (the newest
  // segment, the list's bytes the ones it reads already), so that a program
  // is kept once, not twice.
  void AddStdBlock(std::string_view block, CNCDebugMgr& debug);

  // Bytes appended to the current segment since it was started, dwell
  // entries not counted.
  int GetCurBytes() const { return m_nCurBytes; }
  int GetNumOfBuffers() const { return static_cast<int>(m_segments.size()); }
  // Segment n (from 1) becomes current; FALSE and no change when out of range.
  // The byte count stays as it is.
  BOOL SetCurBuffer(int n);
  // *p = 1 when the current segment holds a string, else 0.
  void CurBufferHasMoreData(int* p) const;
  // out = the first string of the current segment, which is removed; "" when
  // there is no current segment or it is empty.
  void GetNextString(CString& out);
  // The same string handed to out.assign(const char*, size_t), read in
  // place; false, and out untouched, when there is none.
  template <class Out>
  bool TakeNextString(Out& out) {
    if (!m_pCurSegment) return false;
    CSegment& seg = *m_pCurSegment;
    switch (seg.entries.Take(out)) {
      case CPackedQueue::EEntry::kNone:
        return false;
      case CPackedQueue::EEntry::kText:
        return true;
      case CPackedQueue::EEntry::kMark:
        break;
    }
    const std::string_view text = CNCDebugMgr::NextSegmentText(*seg.shared, seg.sharedNext);
    out.assign(text.data(), text.size());
    if (seg.entries.IsEmpty()) seg.shared.reset();
    return true;
  }

 private:
  // Strings are taken from the front as the host reads them; they are kept
  // packed, a program holds millions of them. Most are marks, read from the
  // debug list.
  struct CSegment {
    CPackedQueue entries;
    // The debug list's texts that the marks stand for, while there are
    // marks; sharedNext reads them.
    std::shared_ptr<const CPackedBytes> shared;
    CPackedReader sharedNext;
  };

  // AddStdBlock(block, debug) for a block its usual case does not take.
  [[gnu::noinline]] void AddOtherStdBlock(std::string_view block, CNCDebugMgr& debug);
  void Append(CString&& text, bool counted);
  void Count(size_t len);

  std::vector<std::unique_ptr<CSegment>> m_segments;
  CSegment* m_pCurSegment = nullptr;
  CSegment* m_pNewestSegment = nullptr;  // m_segments.back(), null when empty
  int m_nCurBytes = 0;
  bool m_bLostAPart = false;
};
