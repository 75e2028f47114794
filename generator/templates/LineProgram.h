// A template line of the tuning compiled into steps (MgrTemplate.cpp): the
// line's pieces in order, each directive with the options, addresses,
// separators and number formats it reads worked out once per tuning version,
// so that a block costs its numbers, its modal checks and its copies. The
// block is written into one buffer kept from block to block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CString.h"

class CAtDirKeywords;
class CTavrinMgr;

// Copies of the few bytes of a word without a library call: up to sixteen
// bytes as two overlapping moves, which stay inside both ranges.
[[gnu::always_inline]] inline void CopyBytes(char* d, const char* s, size_t n) {
  if (n >= 8 && n <= 16) {
    uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 8, &b, 8);
  } else if (n >= 4 && n < 8) {
    uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 4, &b, 4);
  } else if (n > 0 && n < 4) {
    // The first, middle and last bytes are every byte of one to three.
    const char a = s[0], b = s[n / 2], c = s[n - 1];
    d[0] = a;
    d[n / 2] = b;
    d[n - 1] = c;
  } else if (n > 16) {
    std::memcpy(d, s, n);
  }
}

// a == b for the few bytes of a word, without a library call: up to
// sixteen bytes as two overlapping loads of each.
[[gnu::always_inline]] inline bool SameBytes(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  if (n >= 8 && n <= 16) {
    uint64_t x0, x1, y0, y1;
    std::memcpy(&x0, x, 8);
    std::memcpy(&x1, x + n - 8, 8);
    std::memcpy(&y0, y, 8);
    std::memcpy(&y1, y + n - 8, 8);
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
  }
  if (n >= 4 && n < 8) {
    uint32_t x0, x1, y0, y1;
    std::memcpy(&x0, x, 4);
    std::memcpy(&x1, x + n - 4, 4);
    std::memcpy(&y0, y, 4);
    std::memcpy(&y1, y + n - 4, 4);
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
  }
  if (n > 0 && n < 4) return ((x[0] ^ y[0]) | (x[n / 2] ^ y[n / 2]) | (x[n - 1] ^ y[n - 1])) == 0;
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return false;
  return true;
}

// s = v for the few bytes of a word (v is not in s): resized in place and
// copied without the library's general assignment.
[[gnu::always_inline]] inline void AssignBytes(std::string& s, std::string_view v) {
  if (s.size() != v.size()) s.resize(v.size());
  CopyBytes(s.data(), v.data(), v.size());
}

// The bytes of the block being made: room is asked for before it is
// written, so most words are plain stores.
class CBlockBuffer {
 public:
  // Room for n more bytes at the end; good until the next call.
  [[gnu::always_inline]] char* Room(size_t n) {
    if (m_buf.size() - m_used < n) Grow(n);
    return m_buf.data() + m_used;
  }
  // The bytes up to end (in the last room given) belong to the block.
  void Commit(const char* end) { m_used = static_cast<size_t>(end - m_buf.data()); }
  void Put(std::string_view s) {
    char* p = Room(s.size());
    CopyBytes(p, s.data(), s.size());
    m_used += s.size();
  }
  size_t Size() const { return m_used; }
  void Resize(size_t n) { m_used = n; }
  std::string_view View(size_t from) const { return std::string_view(m_buf.data() + from, m_used - from); }
  char* Data() { return m_buf.data(); }

 private:
  void Grow(size_t n) {
    size_t size = m_buf.size() * 2;
    if (size < m_used + n + 256) size = m_used + n + 256;
    m_buf.resize(size);
  }
  std::string m_buf;
  size_t m_used = 0;
};

// One piece of a compiled line.
struct CLineStep {
  enum Op : uint8_t {
    kText,             // literal text
    kNothing,          // a word that writes nothing (the numbering words, applied before)
    kInterp,           // @InterpCode
    kAbsInc,           // @AbsIncCode
    kPoint,            // @StartPtWords, @IncludePtWords, @EndPtWords, @CenPtWords, @ArcData by centre
    kSpeed,            // @SpeedWords
    kToolId,           // @ToolId
    kIncludeRot,       // @IncludeRotWord
    kIncludeRotReset,  // @IncludeRotResetWord
    kIncludeNum,       // @IncludeNum
    kDirective,        // any other directive, through its appender or handler
    kRunTimeData,
  };
  enum Point : uint8_t { kStart, kEnd, kCentre };

  Op op = kText;
  CString text;  // kText: the text; kDirective: the directive's name; kRunTimeData: the word
  // kDirective: what the dispatcher would call, with the word's keywords.
  CString (*handler)(CTavrinMgr&, const CAtDirKeywords&) = nullptr;
  void (*appender)(CTavrinMgr&, const CAtDirKeywords&, CString&) = nullptr;
  std::shared_ptr<const CAtDirKeywords> kw;

  // kInterp: the codes of a rapid, a line, a clockwise and a counter-clockwise
  // arc; kAbsInc: absolute, incremental.
  std::string codes[4];
  bool modal = false;

  // kPoint
  Point point = kStart;
  bool axis1 = true, axis2 = true;
  signed char abs = -1;  // the keywords' choice; -1: the program's mode
  bool word = true;      // with the address
  bool moveTo = false;
  std::string addr1, addr2;
  // Addresses of up to eight bytes, padded to eight, stored as one move.
  char addrPad[2][8] = {};
  // Centre words: where the offsets count from in absolute and incremental
  // output (0 start, 1 end, 2 the centre itself), and whether an absolute
  // centre word is compared with the last one.
  signed char cenFromAbs = 0, cenFromInc = 0;
  bool cenIsAbs = false;

  // kSpeed: both addresses, and which parameters are written.
  bool speed1 = true, speed2 = false;

  // kIncludeRot, kIncludeRotReset: codes[0] the rotation code, codes[1] the
  // reset code; whether the tuning rotates and mirrors placements, and the
  // number format of the angle. kIncludeRot: the address text compiled, and
  // the words it evaluates (the bounds of an expansion count them).
  bool rotations = false, mirrors = false;
  int nDec = 0;
  double factor = 1.0;
  std::vector<CLineStep> nested;
  int nestedWords = 0;
  // kIncludeNum: the main program's number.
  int mainNumber = 0;
};

// A template line as the engine writes it: the text before its comment, the
// numbering words its pre-scan applies, and its pieces as steps.
struct CLineProgram {
  bool skip = false;  // a line that is all comment writes nothing
  CString text;       // the text before the "!", or all of it
  std::vector<CString> numbering;
  std::vector<CLineStep> steps;
  bool separator = false;             // the word separator is a blank
  int nDec[2][2] = {{3, 3}, {3, 3}};  // [inch][axis] decimals of the axis words
  double zero[2][2] = {};             // [inch][axis] increments below this are no move
  // The N word's address when it is plain text, and the room kept in front
  // of the words for the N word.
  bool nAddrPlain = false;
  std::string nAddr;
  size_t front = 0;
};
