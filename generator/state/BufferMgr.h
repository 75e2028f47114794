// The generated NC program until the host reads it: one segment per output
// file segment, each an ordered list of strings (one block with its delimiter,
// or a dwell entry), and the current segment that appending and reading use.
#pragma once

#include <memory>
#include <vector>

#include "generator/state/PackedTexts.h"
#include "platform/CString.h"
#include "platform/Types.h"

// The dwell marker the host recognises in the output.
inline constexpr const char* IODWELL_MARKER = "IODWELL";

class CBufferMgr {
 public:
  // Strings are taken from the front as the host reads them; they are kept
  // packed, a program holds millions of them.
  using CSegment = CPackedQueue;

  CBufferMgr() = default;
  CBufferMgr(const CBufferMgr&) = delete;
  CBufferMgr& operator=(const CBufferMgr&) = delete;
  virtual ~CBufferMgr();

  // Deletes every segment; no current segment, count 0.
  void RemoveAll();
  // Appends an empty segment and makes it current, count 0. FALSE (and no
  // current segment) when it could not be made.
  BOOL AddNewBuffer();
  // Appends one block to the current segment, starting one when there is
  // none: chr(N) is expanded and the first dwell marker is split off into an
  // entry of its own.
  void AddString(CString block);
  // AddString(block + "chr(13)chr(10)"): a block without escapes or dwell
  // marker (nearly all of them) only has the delimiter put at its end.
  void AddStdBlock(std::string_view block);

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
    return m_pCurSegment && m_pCurSegment->Pop(out);
  }

 private:
  void Append(CString&& text, bool counted);

  std::vector<std::unique_ptr<CSegment>> m_segments;
  CSegment* m_pCurSegment = nullptr;
  int m_nCurBytes = 0;
};
