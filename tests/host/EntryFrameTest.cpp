// The entry-point frame and the manager singleton, in process.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "generator/TavrinMgr.h"
#include "host/EntryFrame.h"
#include "host/QuillmarApp.h"
#include "quillmar.h"

namespace {

// Checks when the global manager is made, kept and dropped, that exceptions end at the entry-point
// wrappers, and how texts and numbers cross the wide-character interface. The tests share two
// globals, g_pTavrinMgr and g_strTunelineBuffer, so the fixture resets both before a test and
// drops the manager after it. A test therefore starts without a manager, and the first call that
// needs one makes it.
class EntryFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the clear: Qmr_Clear leaves the buffer alone, and reading a line can itself
    // make a manager, which the clear then removes.
    Qmr_ReadTuneLine(L"");  // takes any pending text
    Qmr_Clear();
  }
  void TearDown() override { Qmr_Clear(); }
};

TEST_F(EntryFrameTest, ManagerIsMadeOnFirstUseAndKept) {
  EXPECT_EQ(g_pTavrinMgr, nullptr);
  CTavrinMgr* first = GetTavrinMgr();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(g_pTavrinMgr, first);
  EXPECT_EQ(GetTavrinMgr(), first);
  Qmr_SetDate(L"today");
  EXPECT_EQ(g_pTavrinMgr, first);
}

TEST_F(EntryFrameTest, ClearAndBufferNeverMakeAManager) {
  Qmr_AddToTunelineBuffer(L"BOOL bX ");
  EXPECT_EQ(g_pTavrinMgr, nullptr);
  Qmr_Clear();
  Qmr_Clear();
  EXPECT_EQ(g_pTavrinMgr, nullptr);
  // The pending text outlives both clears, as it is kept outside the manager.
  EXPECT_EQ(g_strTunelineBuffer, "BOOL bX ");
  int calls = 0;
  EXPECT_EQ(qmr::WithoutManager([&] { ++calls; }), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(g_pTavrinMgr, nullptr);
}

TEST_F(EntryFrameTest, ClearGivesAFreshManagerToTheNextCall) {
  Qmr_ReadTuneLine(L"BOOL bUseSpace true ");
  Qmr_SetDate(L"old");
  Qmr_Clear();
  EXPECT_EQ(g_pTavrinMgr, nullptr);
  Qmr_SetDate(L"new");
  ASSERT_NE(g_pTavrinMgr, nullptr);
  EXPECT_EQ(g_pTavrinMgr->m_ctl.m_strDate, "new");
  // The count shows that bUseSpace went with the old manager.
  EXPECT_EQ(g_pTavrinMgr->m_opts.GetCount(), 0);
}

TEST_F(EntryFrameTest, EveryExceptionStopsAtTheBoundary) {
  EXPECT_EQ(qmr::WithManager([](CTavrinMgr&) { throw std::bad_alloc(); }), 0);
  EXPECT_EQ(qmr::WithManager([](CTavrinMgr&) { throw std::runtime_error("x"); }), 0);
  // An int is no std::exception, so only a catch-all handler stops it. The result 0 is also what a
  // successful WithoutManager call gives, so it does not tell failure from success.
  EXPECT_EQ(qmr::WithManager([](CTavrinMgr&) { throw 42; }), 0);
  EXPECT_EQ(qmr::WithoutManager([] { throw 42; }), 0);
  // The manager survives a failed call.
  EXPECT_NE(g_pTavrinMgr, nullptr);
}

// The buffer and the argument join to one line whose type word is unknown. Nothing is stored, yet
// the buffer is emptied; otherwise the rest would spoil the next line.
TEST_F(EntryFrameTest, FailedReadStillTakesThePendingText) {
  Qmr_AddToTunelineBuffer(L"NOTATYPE bPending ");
  Qmr_ReadTuneLine(L"true ");
  EXPECT_TRUE(g_strTunelineBuffer.IsEmpty());
  EXPECT_EQ(g_pTavrinMgr->m_opts.GetCount(), 0);
}

TEST_F(EntryFrameTest, TextHelpers) {
  EXPECT_EQ(qmr::ArgText(nullptr), "");
  // The euro sign becomes 0x80 as in Windows-1252; omega has no place there and becomes a question
  // mark.
  EXPECT_EQ(qmr::ArgText(L"a\u00e9\u20ac\u03a9"), "a\xe9\x80?");
  // A non-null junk pointer shows that the old value is overwritten and not freed first.
  wchar_t* out = reinterpret_cast<wchar_t*>(1);
  qmr::SetOutText(&out, CString("x\xe9"));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(qmr::BstrLen(out), 2u);
  EXPECT_EQ(out[0], L'x');
  EXPECT_EQ(out[1], L'\u00e9');
  EXPECT_EQ(out[2], L'\0');
  qmr::BstrFree(out);
  qmr::SetOutText(nullptr, CString("ignored"));
  short s = 5;
  qmr::SetOutValue(&s, 7);
  EXPECT_EQ(s, 7);
  qmr::SetOutValue(static_cast<short*>(nullptr), 7);
}

// The walk by ordered lookup gives the same answers as a walk from the start.
TEST_F(EntryFrameTest, NextTuneLineMatchesAWalkFromTheStart) {
  const wchar_t* lines[] = {L"BOOL bA true ",
                            L"INT  B 3 ",
                            L"REAL a_r 1.5 ",
                            L"TEXT s!x hello ",
                            L"MULTI Line_tTmpl NNUL G01!#SP#!<@EndPtWords> ",
                            L"BOOL \u00e9 false "};
  for (const wchar_t* l : lines) Qmr_ReadTuneLine(l);
  const CTavrinOpts& opts = g_pTavrinMgr->m_opts;
  ASSERT_EQ(opts.GetCount(), 6);
  auto pos = opts.GetStartPosition();
  CString key;
  while (pos) {
    const CKVItem* item = opts.GetNextAssoc(pos, key);
    const std::wstring wkey = qmr::AnsiToWide(key);
    wchar_t* line = nullptr;
    wchar_t* next = nullptr;
    Qmr_GetNextTuneLine(wkey.c_str(), &line, &next);
    EXPECT_EQ(qmr::WideToAnsi(line), opts.FormatItem(key, item));
    // GetNextAssoc has already moved pos on, so it now names the following key; after the last
    // item the same comparison covers the end of the walk.
    EXPECT_EQ(qmr::WideToAnsi(next), opts.GetKeyAt(pos));
    qmr::BstrFree(line);
    qmr::BstrFree(next);
  }
}

}  // namespace
