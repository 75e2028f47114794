// The packed stores of the output buffers and the debug list hold exactly
// what was put in: random texts (empty ones, long ones across the block size,
// repeated ones), read in order and at random, with writing and reading
// interleaved.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "generator/state/BufferMgr.h"
#include "generator/state/DebugMgr.h"
#include "generator/state/PackedTexts.h"

namespace {

// One call in sixty gives a run of one letter at least a block long. The others come from the
// short list, which holds the empty text too, or are zero bytes or arbitrary bytes, so texts have
// to be stored and compared by length and not up to a zero.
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

// The model keeps the texts already taken and only moves front on, so model.size() - front is the
// count the queue must report. About two steps in three push, which leaves some thousand texts for
// the draining loop.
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
  // A queue read down to nothing must take and return texts again, so draining must not leave the
  // read position beyond what is written next.
  q.Push("again");
  ASSERT_TRUE(q.Pop(out));
  EXPECT_EQ(out, "again");
}

TEST(PackedBytes, CopyTextOfEveryShortLength) {
  std::string src(80, ' ');
  // 37 is odd, so i * 37 + 11 gives 80 different values modulo 256, and a byte fetched from a
  // wrong offset can't pass for the right one.
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<char>(i * 37 + 11);
  for (size_t n = 0; n <= 70; ++n) {
    for (size_t at : {size_t(0), size_t(1), size_t(7)}) {
      std::string dst(90, '#'), expected(90, '#');
      // The copy starts at offset 3, so '#' stays on both sides: with n = 70, bytes 3 to 72 are
      // written and 73 to 89 must not change. Comparing the whole strings also catches a write
      // beyond n.
      packed::CopyText(&dst[3], &src[at], n);
      std::memcpy(&expected[3], &src[at], n);
      ASSERT_EQ(dst, expected) << n << " " << at;
    }
  }
}

TEST(PackedQueue, MarksKeepTheirPlaceAmongTexts) {
  // Marks in runs of every length between texts, taken with writing and
  // reading interleaved; the model holds nullopt for a mark.
  std::mt19937 rng(3);
  CPackedQueue q;
  std::vector<std::optional<std::string>> model;
  size_t front = 0;
  for (int step = 0; step < 20000; ++step) {
    const unsigned r = rng() % 8;
    if (r < 3) {
      // Mostly 0 to 3 marks, and now and then 300, which is more than one byte can count: a run
      // length that wrapped at 256 would give a wrong count.
      for (unsigned k = rng() % 200 == 0 ? 300 : rng() % 4; k > 0; --k) {
        q.PushMark();
        model.emplace_back();
      }
    } else if (r < 5) {
      model.emplace_back(RandomText(rng));
      q.Push(*model.back());
    } else {
      // Take may write its argument only for a text; the preset value shows that a mark or an
      // empty queue leaves it alone.
      std::string out("untouched");
      const CPackedQueue::EEntry e = q.Take(out);
      if (front == model.size()) {
        ASSERT_EQ(e, CPackedQueue::EEntry::kNone);
        ASSERT_EQ(out, "untouched");
      } else if (model[front]) {
        // The optional is tested for holding a value, not for its length, so an empty text must
        // come back as kText and not as a mark.
        ASSERT_EQ(e, CPackedQueue::EEntry::kText) << "entry " << front;
        ASSERT_EQ(out, *model[front]) << "entry " << front;
        ++front;
      } else {
        ASSERT_EQ(e, CPackedQueue::EEntry::kMark) << "entry " << front;
        ASSERT_EQ(out, "untouched");
        ++front;
      }
    }
    ASSERT_EQ(q.GetCount(), model.size() - front);
    ASSERT_EQ(q.IsEmpty(), front == model.size());
  }
}

TEST(PackedDebugList, RecordsReadBackInAnyOrder) {
  std::mt19937 rng(2);
  CNCDebugMgr d;
  std::vector<CNCDebugInfo> model;
  // Reads record i in both ways the list offers. GetAt gets junk to overwrite, so a field it
  // failed to set would show. A failed ASSERT leaves only the lambda, and the test goes on.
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
    if (rng() % 5 == 0) {
      // A block a segment reads too reads back as any other block.
      model.emplace_back(DEBUG_BLOCK, CString(RandomText(rng)), 0xFFFFFFFF);
      d.AddSegmentBlock(model.back().m_strText.view());
    } else if (rng() % 5 == 0) {
      // A header added through the reference its caller keeps.
      static const std::string headers[] = {"<Line_tTmpl>", "<Arc_tTmpl>", "<ToolOn_tTmpl>"};
      static CNCDebugMgr::CTextRef refs[3];
      const size_t h = rng() % 3;
      model.emplace_back(DEBUG_TEMPLATE, CString(headers[h]), 0xFFFFFFFF);
      d.Add(DEBUG_TEMPLATE, std::string_view(headers[h]), refs[h]);
    } else {
      model.emplace_back(code, CString(RandomText(rng)), value);
      d.Add(code, model.back().m_strText, value);
    }
    ASSERT_EQ(d.GetCount(), static_cast<int>(model.size()));
    // Each step adds one record, so the model is not empty here and the modulo is defined.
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
    // The number at the end makes each text unique, so swapped or repeated reads can't compare
    // equal. A turn adds one text and reads at most one, so a read in this loop finds one waiting.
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

// A segment that reads its blocks from the debug list gives what a segment
// with copies of its own gives, and the debug list reads as one that was
// given the blocks one by one: random blocks (escapes, markers, long ones),
// other records between them, new and selected segments, reading between
// writing, and both lists emptied now and then.
TEST(PackedBuffers, BlocksReadFromTheDebugListAsFromCopies) {
  std::mt19937 rng(5);
  CBufferMgr shared, copied;
  CNCDebugMgr sharedDebug, copiedDebug;
  const std::vector<std::string> pieces = {"N10 G01 X1.5 Y2", " I3 J4", "chr(", "13)", "IODWELL", "[2]", "(", "W", "c"};
  // Up to three pieces are joined, and none gives an empty block. "chr(" followed by "13)" forms a
  // full escape, while either alone is a broken one. One block in 200 is at least a third of the
  // block size.
  auto block = [&] {
    if (rng() % 200 == 0) return std::string(CPackedBytes::kBlockSize / 3 + rng() % 1000, 'x');
    std::string b;
    for (unsigned k = rng() % 4; k > 0; --k) b += pieces[rng() % pieces.size()];
    return b;
  };
  auto sameDebug = [&] {
    ASSERT_EQ(sharedDebug.GetCount(), copiedDebug.GetCount());
    for (int i = 0; i < sharedDebug.GetCount(); ++i) {
      const CNCDebugInfo a = sharedDebug.GetRecord(i), b = copiedDebug.GetRecord(i);
      ASSERT_EQ(a.m_wCode, b.m_wCode) << i;
      ASSERT_EQ(a.m_strText.str(), b.m_strText.str()) << i;
    }
  };
  // Both sides are read even when nothing is left, so what happens at the end is compared too.
  // Starting both from the same text tells a side that leaves its argument alone from one that
  // clears it.
  auto sameNext = [&] {
    int moreA = 0, moreB = 0;
    shared.CurBufferHasMoreData(&moreA);
    copied.CurBufferHasMoreData(&moreB);
    ASSERT_EQ(moreA, moreB);
    CString a("stale"), b("stale");
    shared.GetNextString(a);
    copied.GetNextString(b);
    ASSERT_EQ(a.str(), b.str());
  };
  for (int step = 0; step < 40000; ++step) {
    const unsigned r = rng() % 100;
    if (r < 45) {
      const std::string b = block();
      shared.AddStdBlock(b, sharedDebug);
      copiedDebug.Add(DEBUG_BLOCK, std::string_view(b));
      copied.AddStdBlock(b);
    } else if (r < 55) {
      const CString t(rng() % 2 ? "<Line_tTmpl>" : "<Arc_tTmpl>");
      sharedDebug.Add(DEBUG_TEMPLATE, t);
      copiedDebug.Add(DEBUG_TEMPLATE, t);
    } else if (r < 60) {
      const std::string b = block();
      sharedDebug.Add(DEBUG_BLOCK, std::string_view(b));
      copiedDebug.Add(DEBUG_BLOCK, std::string_view(b));
      shared.AddString(CString(b));
      copied.AddString(CString(b));
    } else if (r < 62) {
      ASSERT_EQ(shared.AddNewBuffer(), copied.AddNewBuffer());
    } else if (r < 64) {
      // Segments count from 1, so with three of them n runs from 0 to 4 and includes the numbers
      // just outside; both managers must answer alike.
      const int n = static_cast<int>(rng() % (copied.GetNumOfBuffers() + 2));
      ASSERT_EQ(shared.SetCurBuffer(n), copied.SetCurBuffer(n));
    } else if (r < 95) {
      sameNext();
    } else if (r == 95 && rng() % 8 == 0) {
      // The list may be emptied while shared still has unread blocks that came through it. They
      // must still come out, since copied is not touched by the emptying.
      sharedDebug.RemoveAll();
      copiedDebug.RemoveAll();
    } else if (r == 96 && rng() % 8 == 0) {
      shared.RemoveAll();
      copied.RemoveAll();
    } else if (r == 97 && rng() % 20 == 0) {
      sameDebug();
    }
    ASSERT_EQ(shared.GetCurBytes(), copied.GetCurBytes()) << step;
    ASSERT_EQ(shared.GetNumOfBuffers(), copied.GetNumOfBuffers()) << step;
  }
  sameDebug();
  // The copied side decides when to stop, so wrong answers from shared can't make the loop
  // endless. Starting with more = 1 covers an empty segment, and the read after the loop goes past
  // the end.
  for (int n = 1; n <= copied.GetNumOfBuffers(); ++n) {
    ASSERT_TRUE(shared.SetCurBuffer(n));
    ASSERT_TRUE(copied.SetCurBuffer(n));
    int more = 1;
    while (more) {
      sameNext();
      copied.CurBufferHasMoreData(&more);
    }
    sameNext();
  }
  sameDebug();
}

}  // namespace

TEST(PackedReader, ReadsTheSegmentTextsAsThePositionsDo) {
  // Texts of 0 to 300 bytes over many blocks, read in turns with the writing
  // (the reader reaching the end of the last block, which grows after it),
  // through a reader and through positions alike.
  CNCDebugMgr debug;
  std::mt19937 rng(7);
  std::vector<std::string> written;
  std::optional<CPackedPos> first;
  std::optional<CPackedReader> reader;
  CPackedPos pos;
  size_t read = 0;
  for (int round = 0; round < 400; ++round) {
    const int burst = static_cast<int>(rng() % 200);
    for (int k = 0; k < burst; ++k) {
      std::string block(rng() % 301, 'a');
      for (char& c : block) c = static_cast<char>('A' + rng() % 26);
      // The reader and the position both start at the first block, and NextSegmentText moves them
      // on from there. Blocks are passed in without a line end and read back with one, hence the
      // "\r\n" in the model.
      const CPackedPos at = debug.AddSegmentBlock(block);
      if (!first) {
        first = at;
        reader.emplace(at);
        pos = at;
      }
      written.push_back(block + "\r\n");
    }
    // Takes none, half or all of what is unread: with 101 texts waiting, 0, 50 or 101. Taking all
    // puts both at the very end, where the next burst must be picked up.
    const size_t upTo = read + (written.size() - read) * (rng() % 3) / 2;
    for (; read < upTo; ++read) {
      const std::string_view byReader = CNCDebugMgr::NextSegmentText(*debug.SharedBytes(), *reader);
      const std::string_view byPos = CNCDebugMgr::NextSegmentText(*debug.SharedBytes(), pos);
      ASSERT_EQ(byReader, written[read]) << read;
      ASSERT_EQ(byPos, written[read]) << read;
    }
  }
  EXPECT_GT(written.size(), 30000u);
}
