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

  // Room for n bytes at the end; returns where they go, to be filled at once.
  char* Reserve(size_t n, CPackedPos* pos) {
    if (n > m_lastRoom || m_blocks.empty()) NewBlock(n);
    pos->block = m_lastBlock;
    pos->offset = static_cast<uint32_t>(m_lastUsed);
    char* p = m_lastData + m_lastUsed;
    m_lastUsed += n;
    m_lastRoom -= n;
    return p;
  }

  const char* At(const CPackedPos& pos) const { return m_blocks[pos.block].get() + pos.offset; }

  // pos, moved to the start of the next block when it stands at the end of
  // a block that is followed by another (records written later went there).
  // Only the last block's use is not written back, and it is never asked.
  CPackedPos Normalize(CPackedPos pos) const {
    while (pos.block + 1 < m_blocks.size() && pos.offset >= m_used[pos.block]) pos = {pos.block + 1, 0};
    return pos;
  }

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
  void NewBlock(size_t n) {
    if (!m_blocks.empty()) m_used.back() = m_lastUsed;
    const size_t grown = m_blocks.size() < 4 ? kFirstBlockSize << m_blocks.size() : kBlockSize;
    const size_t size = n > grown ? n : grown;
    m_blocks.emplace_back(new char[size]);
    m_used.push_back(0);
    m_lastData = m_blocks.back().get();
    m_lastBlock = static_cast<uint32_t>(m_blocks.size() - 1);
    m_lastUsed = 0;
    m_lastRoom = size;
  }

  std::vector<std::unique_ptr<char[]>> m_blocks;
  std::vector<size_t> m_used;  // bytes used of each block but the last
  uint32_t m_nFreed = 0;
  // The last block, where records are added.
  char* m_lastData = nullptr;
  uint32_t m_lastBlock = 0;
  size_t m_lastUsed = 0;
  size_t m_lastRoom = 0;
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

inline const char* GetVar(const char* p, uint64_t* v) {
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

// A queue of texts: appended at the end, taken from the front; the blocks
// already read are freed as the reading goes on.
class CPackedQueue {
 public:
  void Push(std::string_view text) {
    CPackedPos pos;
    char* p = m_bytes.Reserve(packed::VarSize(text.size()) + text.size(), &pos);
    p = packed::PutVar(p, text.size());
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    ++m_nCount;
  }
  // The text a + b.
  void Push(std::string_view a, std::string_view b) {
    const size_t n = a.size() + b.size();
    CPackedPos pos;
    char* p = m_bytes.Reserve(packed::VarSize(n) + n, &pos);
    p = packed::PutVar(p, n);
    if (!a.empty()) std::memcpy(p, a.data(), a.size());
    if (!b.empty()) std::memcpy(p + a.size(), b.data(), b.size());
    ++m_nCount;
  }
  bool IsEmpty() const { return m_nCount == 0; }
  size_t GetCount() const { return m_nCount; }
  // The first text, removed; false when there is none.
  template <class Out>
  bool Pop(Out& out) {
    if (m_nCount == 0) return false;
    m_read = m_bytes.Normalize(m_read);
    uint64_t n = 0;
    const char* start = m_bytes.At(m_read);
    const char* text = packed::GetVar(start, &n);
    out.assign(text, static_cast<size_t>(n));
    m_read = m_bytes.After(m_read, static_cast<size_t>(text - start) + static_cast<size_t>(n));
    if (--m_nCount == 0) {
      m_bytes.Clear();
      m_read = CPackedPos();
    } else {
      m_bytes.FreeBefore(m_read.block);
    }
    return true;
  }

 private:
  CPackedBytes m_bytes;
  CPackedPos m_read;
  size_t m_nCount = 0;
};
