#include "PackedTexts.h"

// Out of line, so that Reserve stays small enough to be inlined everywhere.
void CPackedBytes::NewBlock(size_t n) {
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
