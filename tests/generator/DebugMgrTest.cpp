/*
 * Drives a bare CNCDebugMgr through adding, indexed reading, failed reading and clearing. Indices
 * count from zero in the order of the Add calls.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "generator/state/DebugMgr.h"

TEST(DebugMgr, RecordsInOrderWithKindAndText) {
  CNCDebugMgr d;
  EXPECT_EQ(d.GetCount(), 0);
  d.Add(DEBUG_TEMPLATE, "<FileStart_tTmpl>");
  d.Add(DEBUG_BLOCK, CString("N10 G90chr(32)"));
  d.Add(DEBUG_MESSAGE, "Missing key", 5);
  ASSERT_EQ(d.GetCount(), 3);

  WORD code = 99;
  CString text;
  d.GetAt(1, &code, &text);
  EXPECT_EQ(code, DEBUG_BLOCK);
  EXPECT_EQ(text, "N10 G90chr(32)");
  d.GetAt(0, &code, &text);
  EXPECT_EQ(code, DEBUG_TEMPLATE);
  EXPECT_EQ(text, "<FileStart_tTmpl>");
  // The first Add passed no value and its record reads back as all ones, while the explicit 5 is
  // kept.
  EXPECT_EQ(d.GetRecord(0).m_dwValue, 0xFFFFFFFFu);
  EXPECT_EQ(d.GetRecord(2).m_dwValue, 5u);
  d.GetAt(2, nullptr, &text);
  EXPECT_EQ(text, "Missing key");
}

TEST(DebugMgr, IndexOutOfRangeThrowsAndWritesNothing) {
  CNCDebugMgr d;
  d.Add(DEBUG_MESSAGE, "m");
  WORD code = 42;
  CString text("keep");
  // One record makes 0 the only valid index; 1 equals the count and tests the upper edge.
  for (int i : {-1, 1, 1000}) {
    EXPECT_THROW(d.GetAt(i, &code, &text), std::invalid_argument) << i;
    EXPECT_EQ(code, 42);
    EXPECT_EQ(text, "keep");
  }
}

TEST(DebugMgr, RemoveAllEmptiesTheList) {
  CNCDebugMgr d;
  for (int i = 0; i < 10; ++i) d.Add(DEBUG_BLOCK, "x");
  d.RemoveAll();
  EXPECT_EQ(d.GetCount(), 0);
  // The range is checked even when both outputs are null.
  EXPECT_THROW(d.GetAt(0, nullptr, nullptr), std::invalid_argument);
  d.Add(DEBUG_BLOCK, "y");
  EXPECT_EQ(d.GetCount(), 1);
}
