// Many short texts kept compactly: one after the other in large blocks of
// bytes, each behind its length, instead of one string object (and often one
// heap block) per text. A program of a million elements writes millions of
// blocks, and the output buffers and the debug list hold all of them at once.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// Where a record starts: the block and the offset inside it.
struct CPackedPos {
  uint32_t block = 0;
  uint32_t offset = 0;
  friend bool operator==(const CPackedPos& a, const CPackedPos& b) {
    return a.block == b.block && a.offset == b.offset;
  }
};

// An append-only sequence of records of bytes. A record never spans two
// blocks, so it can be read in place; blocks before a position can be freed
// once nothing will read them again.
class CPackedBytes {
 public:
  static constexpr size_t kBlockSize = size_t(1) << 20;
  // The first blocks are smaller, so that a short program does not take a
  // whole block for a few kilobytes: each twice the one before.
  static constexpr size_t kFirstBlockSize = size_t(1) << 16;

  // Room for n >= 1 bytes at the end (no room is left before the first
  // block); returns where they go, to be filled at once. Inline: it is a few
  // instructions but for a new block now and then.
  char* Reserve(size_t n, CPackedPos* pos) {
    if (n > m_lastRoom) NewBlock(n);
    pos->block = m_lastBlock;
    pos->offset = static_cast<uint32_t>(m_lastUsed);
    char* p = m_lastData + m_lastUsed;
    m_lastUsed += n;
    m_lastRoom -= n;
    return p;
  }

  // Where the next record will start (to be normalized once it is there).
  CPackedPos End() const { return {m_lastBlock, static_cast<uint32_t>(m_lastUsed)}; }

  const char* At(const CPackedPos& pos) const { return m_blocks[pos.block].get() + pos.offset; }

  // pos, moved to the start of the next block when it stands at the end of
  // a block that is followed by another (records written later went there).
  // Only the last block's use is not written back, and it is never asked.
  CPackedPos Normalize(CPackedPos pos) const {
    while (pos.block + 1 < m_blocks.size() && pos.offset >= m_used[pos.block]) pos = {pos.block + 1, 0};
    return pos;
  }

  // Bytes written so far into block b.
  size_t UsedOf(uint32_t b) const { return b == m_lastBlock ? m_lastUsed : m_used[b]; }

  // The position just after a record of n bytes that starts at pos.
  CPackedPos After(const CPackedPos& pos, size_t n) const {
    return Normalize({pos.block, static_cast<uint32_t>(pos.offset + n)});
  }

  // The blocks before block b will not be read again.
  void FreeBefore(uint32_t b) {
    for (uint32_t i = m_nFreed; i < b && i < m_blocks.size(); ++i) m_blocks[i].reset();
    if (b > m_nFreed) m_nFreed = b;
  }

  void Clear() {
    m_blocks.clear();
    m_used.clear();
    m_nFreed = 0;
    m_lastData = nullptr;
    m_lastBlock = 0;
    m_lastUsed = 0;
    m_lastRoom = 0;
  }

 private:
  // A block of at least n bytes becomes the last one (PackedTexts.cpp).
  void NewBlock(size_t n);

  std::vector<std::unique_ptr<char[]>> m_blocks;
  std::vector<size_t> m_used;  // bytes used of each block but the last
  uint32_t m_nFreed = 0;
  // The last block, where records are added.
  char* m_lastData = nullptr;
  uint32_t m_lastBlock = 0;
  size_t m_lastUsed = 0;
  size_t m_lastRoom = 0;
};

// Reads the records of a CPackedBytes one after the other from a position,
// through a pointer into the block being read: the blocks and their use are
// looked at again only where the bytes known to be written in it end.
class CPackedReader {
 public:
  CPackedReader() = default;
  explicit CPackedReader(CPackedPos pos) : m_pos(pos) {}
  // Where the next record starts; there must be one.
  const char* Peek(const CPackedBytes& bytes) {
    if (m_at == m_end) Seek(bytes);
    return m_at;
  }
  // The record at Peek() was n bytes long.
  void Skip(size_t n) { m_at += n; }

 private:
  void Seek(const CPackedBytes& bytes) {
    if (m_base) m_pos.offset = static_cast<uint32_t>(m_at - m_base);
    m_pos = bytes.Normalize(m_pos);
    m_base = bytes.At({m_pos.block, 0});
    m_at = m_base + m_pos.offset;
    m_end = m_base + bytes.UsedOf(m_pos.block);
  }

  CPackedPos m_pos;  // the block read and, until the first Seek, the offset
  const char* m_base = nullptr;
  const char* m_at = nullptr;
  const char* m_end = nullptr;
};

// Lengths as variable-length numbers: seven bits a byte, low bits first.
namespace packed {

inline size_t VarSize(uint64_t v) {
  size_t n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

inline char* PutVar(char* p, uint64_t v) {
  while (v >= 0x80) {
    *p++ = static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<char>(v);
  return p;
}

// Copies n bytes; the short texts of a program (blocks of a few dozen bytes)
// in two overlapping moves each instead of a library call.
inline void CopyText(char* d, const char* s, size_t n) {
  if (n >= 16 && n <= 32) {
    char a[16], b[16];
    std::memcpy(a, s, 16);
    std::memcpy(b, s + n - 16, 16);
    std::memcpy(d, a, 16);
    std::memcpy(d + n - 16, b, 16);
  } else if (n >= 8 && n < 16) {
    uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 8, &b, 8);
  } else if (n != 0) {
    std::memcpy(d, s, n);
  }
}

inline const char* GetVar(const char* p, uint64_t* v) {
  // Nearly every number is below 128.
  if (!(static_cast<unsigned char>(*p) & 0x80)) {
    *v = static_cast<unsigned char>(*p);
    return p + 1;
  }
  uint64_t r = 0;
  int shift = 0;
  for (;;) {
    const unsigned char b = static_cast<unsigned char>(*p++);
    r |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
    shift += 7;
  }
  *v = r;
  return p;
}

}  // namespace packed

// A queue of entries: appended at the end, taken from the front; the blocks
// already read are freed as the reading goes on. An entry is a text, or a
// mark that stands for a text kept elsewhere; marks one after the other are
// counted in one record, so a queue of nothing but marks holds no bytes.
class CPackedQueue {
 public:
  // A record is its tag, length << 1 for a text (the text follows) or
  // count << 1 | 1 for that many marks.
  void Push(std::string_view text) { Push(text, std::string_view()); }
  // The text a + b.
  void Push(std::string_view a, std::string_view b) {
    if (m_nTailMarks) PutMarks();
    const size_t n = a.size() + b.size();
    CPackedPos pos;
    char* p = m_bytes.Reserve(packed::VarSize(n << 1) + n, &pos);
    p = packed::PutVar(p, n << 1);
    if (!a.empty()) std::memcpy(p, a.data(), a.size());
    if (!b.empty()) std::memcpy(p + a.size(), b.data(), b.size());
    ++m_nCount;
  }
  void PushMark() {
    ++m_nTailMarks;
    ++m_nCount;
  }
  bool IsEmpty() const { return m_nCount == 0; }
  size_t GetCount() const { return m_nCount; }

  enum class EEntry { kNone, kText, kMark };
  // The first entry, removed: a text is handed to out.assign(const char*,
  // size_t); out is untouched for a mark and when there is none.
  template <class Out>
  EEntry Take(Out& out) {
    if (m_nCount == 0) return EEntry::kNone;
    --m_nCount;
    if (m_nReadMarks == 0) {
      if (m_nCount + 1 == m_nTailMarks) {
        // Only the marks not yet put in a record are left.
        m_nReadMarks = m_nTailMarks;
        m_nTailMarks = 0;
      } else {
        m_read = m_bytes.Normalize(m_read);
        uint64_t tag = 0;
        const char* start = m_bytes.At(m_read);
        const char* text = packed::GetVar(start, &tag);
        const size_t n = (tag & 1) ? 0 : static_cast<size_t>(tag >> 1);
        m_read = m_bytes.After(m_read, static_cast<size_t>(text - start) + n);
        if (!(tag & 1)) {
          out.assign(text, n);
          Release();
          return EEntry::kText;
        }
        m_nReadMarks = static_cast<size_t>(tag >> 1);
        m_bytes.FreeBefore(m_read.block);
      }
    }
    --m_nReadMarks;
    if (m_nCount == 0) Release();
    return EEntry::kMark;
  }
  // The first entry of a queue without marks, removed; false when there is
  // none.
  template <class Out>
  bool Pop(Out& out) {
    return Take(out) == EEntry::kText;
  }

 private:
  void PutMarks() {
    const uint64_t tag = (static_cast<uint64_t>(m_nTailMarks) << 1) | 1;
    CPackedPos pos;
    packed::PutVar(m_bytes.Reserve(packed::VarSize(tag), &pos), tag);
    m_nTailMarks = 0;
  }
  // The blocks read to the end are freed; all of them once nothing is left.
  void Release() {
    if (m_nCount == 0) {
      m_bytes.Clear();
      m_read = CPackedPos();
    } else {
      m_bytes.FreeBefore(m_read.block);
    }
  }

  CPackedBytes m_bytes;
  CPackedPos m_read;
  size_t m_nCount = 0;      // entries, marks included
  size_t m_nTailMarks = 0;  // marks after the last record, none yet written
  size_t m_nReadMarks = 0;  // marks left of the record read last
};
