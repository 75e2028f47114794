// The packed stores of the output buffers and the debug list hold exactly
// what was put in: random texts (empty ones, long ones across the block size,
// repeated ones), read in order and at random, with writing and reading
// interleaved.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "generator/state/BufferMgr.h"
#include "generator/state/DebugMgr.h"
#include "generator/state/PackedTexts.h"

namespace {

std::string RandomText(std::mt19937& rng) {
  static const std::vector<std::string> repeated = {"<Line_tTmpl>", "<Arc_tTmpl>", "", "WARNING: x"};
  if (rng() % 60 == 0) return std::string(CPackedBytes::kBlockSize + rng() % 1000, static_cast<char>('a' + rng() % 26));
  switch (rng() % 10) {
    case 0:
    case 1:
      return repeated[rng() % repeated.size()];
    case 2:
      return std::string(rng() % 300, '\0');  // bytes of any value, zeros too
    default: {
      std::string s(rng() % 200, ' ');
      for (char& c : s) c = static_cast<char>(rng() % 256);
      return s;
    }
  }
}

TEST(PackedQueue, TakesBackWhatWasPutInOrder) {
  std::mt19937 rng(1);
  CPackedQueue q;
  std::vector<std::string> model;
  size_t front = 0;
  std::string out;
  for (int step = 0; step < 3000; ++step) {
    if (rng() % 3 != 0) {
      model.push_back(RandomText(rng));
      q.Push(model.back());
    } else if (front < model.size()) {
      ASSERT_TRUE(q.Pop(out));
      ASSERT_EQ(out, model[front]) << "entry " << front;
      ++front;
    } else {
      ASSERT_FALSE(q.Pop(out));
    }
    ASSERT_EQ(q.GetCount(), model.size() - front);
  }
  while (front < model.size()) {
    ASSERT_TRUE(q.Pop(out));
    ASSERT_EQ(out, model[front++]);
  }
  EXPECT_TRUE(q.IsEmpty());
  q.Push("again");
  ASSERT_TRUE(q.Pop(out));
  EXPECT_EQ(out, "again");
}

TEST(PackedDebugList, RecordsReadBackInAnyOrder) {
  std::mt19937 rng(2);
  CNCDebugMgr d;
  std::vector<CNCDebugInfo> model;
  auto check = [&](int i) {
    WORD code = 0xBEEF;
    CString text("stale");
    d.GetAt(i, &code, &text);
    ASSERT_EQ(code, model[static_cast<size_t>(i)].m_wCode) << i;
    ASSERT_EQ(text.str(), model[static_cast<size_t>(i)].m_strText.str()) << i;
    const CNCDebugInfo r = d.GetRecord(i);
    ASSERT_EQ(r.m_wCode, model[static_cast<size_t>(i)].m_wCode) << i;
    ASSERT_EQ(r.m_dwValue, model[static_cast<size_t>(i)].m_dwValue) << i;
    ASSERT_EQ(r.m_strText.str(), model[static_cast<size_t>(i)].m_strText.str()) << i;
  };
  for (int step = 0; step < 3000; ++step) {
    const WORD codes[] = {DEBUG_TEMPLATE, DEBUG_MESSAGE, DEBUG_BLOCK, 200, 65535};
    const WORD code = codes[rng() % 5];
    const DWORD value = rng() % 8 == 0 ? static_cast<DWORD>(rng()) : 0xFFFFFFFF;
    model.emplace_back(code, CString(RandomText(rng)), value);
    d.Add(code, model.back().m_strText, value);
    ASSERT_EQ(d.GetCount(), static_cast<int>(model.size()));
    if (rng() % 4 == 0) check(static_cast<int>(rng() % model.size()));
    if (rng() % 4 == 0) check(static_cast<int>(model.size()) - 1);
  }
  for (int i = 0; i < d.GetCount(); ++i) check(i);  // in order, as the preview reads it
  for (int i = d.GetCount() - 1; i >= 0; i -= 7) check(i);
  EXPECT_THROW(d.GetRecord(d.GetCount()), std::invalid_argument);
  d.RemoveAll();
  EXPECT_EQ(d.GetCount(), 0);
  d.Add(DEBUG_TEMPLATE, CString("<Line_tTmpl>"));
  WORD code = 9;
  CString text;
  d.GetAt(0, &code, &text);
  EXPECT_EQ(text, "<Line_tTmpl>");
  EXPECT_EQ(code, DEBUG_TEMPLATE);
}

TEST(PackedBuffers, ReadingBetweenAppendsKeepsTheOrder) {
  CBufferMgr b;
  std::vector<std::string> expected;
  std::mt19937 rng(4);
  CString out;
  size_t taken = 0;
  for (int i = 0; i < 500; ++i) {
    std::string block(rng() % (CPackedBytes::kBlockSize / 64), 'x');
    block += std::to_string(i) + "\r\n";
    expected.push_back(block);
    b.AddString(CString(block));
    if (rng() % 3 == 0) {
      b.GetNextString(out);
      ASSERT_EQ(out.str(), expected[taken++]);
    }
  }
  int more = 0;
  for (b.CurBufferHasMoreData(&more); more; b.CurBufferHasMoreData(&more)) {
    b.GetNextString(out);
    ASSERT_EQ(out.str(), expected[taken++]);
  }
  EXPECT_EQ(taken, expected.size());
}

}  // namespace
