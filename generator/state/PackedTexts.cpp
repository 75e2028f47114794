#include "PackedTexts.h"

// Out of line, so that Reserve stays small enough to be inlined everywhere.
void CPackedBytes::NewBlock(size_t n) {
  // Everything that can fail first: when memory runs out, nothing has
  // changed and nothing is lost.
  if (m_used.size() == m_used.capacity()) m_used.reserve(m_used.size() < 8 ? 8 : 2 * m_used.size());
  if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(m_blocks.size() < 8 ? 8 : 2 * m_blocks.size());
  const size_t grown = m_blocks.size() < 4 ? kFirstBlockSize << m_blocks.size() : kBlockSize;
  const size_t size = n > grown ? n : grown;
  std::unique_ptr<char[]> block(new char[size]);
  if (!m_blocks.empty()) m_used.back() = m_lastUsed;
  m_blocks.push_back(std::move(block));
  m_used.push_back(0);
  m_lastData = m_blocks.back().get();
  m_lastBlock = static_cast<uint32_t>(m_blocks.size() - 1);
  m_lastUsed = 0;
  m_lastRoom = size;
}
