/*
 * Tests the helpers themselves: a job text must reach the manager's job data and geometry, and
 * buffers must format predictably. Each case is built from literals, so no data files are needed.
 */
#include <gtest/gtest.h>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"

TEST(GenTestUtil, JobTextFillsJobDataAndGeometry) {
  CTavrinMgr m;
  std::string error;
  // The text mixes a comment, a blank line and one CR LF ending to show that none of them disturbs
  // the items around it.
  ASSERT_TRUE(gentest::LoadJobText(m,
                                   "# a job\n"
                                   "CADFILE die 7.cf2\r\n"
                                   "DATE 2024-05-06\n"
                                   "BLANK 100 50.5\n"
                                   "FINAL 1 2\n"
                                   "\n"
                                   "MAIN Main 0 0 1 1\n"
                                   "LINE 1 2 0.7 0 0 10 0 0 0\n"
                                   "ARC 1 0 0.7 10 0 0 10 0 0 10 0 0\n"
                                   "TEXT 1 0 0 0 1 0 0 0 0 0 5 Hello World\n"
                                   "INCLUDE Hole 5 5 0 0 1.5 1 0\n"
                                   "SUB Hole 0 0 1 1\n"
                                   "LINE 2 0 0 0 0 1 1 0 0\n",
                                   &error))
      << error;
  EXPECT_EQ(m.m_ctl.m_strCADFile, "die 7.cf2");
  EXPECT_EQ(m.m_ctl.m_strDate, "2024-05-06");
  EXPECT_DOUBLE_EQ(m.m_ctl.m_dBlankY, 50.5);
  EXPECT_TRUE(m.m_ctl.m_bFinalPos);
  ASSERT_EQ(m.m_geom.GetGeomDataCount(), 2);
  // The line, arc, text and include belong to MAIN; the line after SUB counts for the second
  // program.
  ASSERT_EQ(m.m_geom.GetDataCount(0), 4);
  EXPECT_EQ(m.m_geom.GetData(0, 2)->GetText(), "Hello World");
  EXPECT_EQ(m.m_geom.GetData(0, 3)->GetName(), "Hole");
  EXPECT_EQ(m.m_geom.GetDataCount(1), 1);

  // Four words where LINE needs ten: the call fails and the error repeats the line.
  EXPECT_FALSE(gentest::LoadJobText(m, "LINE 1 2 3\n", &error));
  EXPECT_EQ(error, "job line not understood: LINE 1 2 3");
}

TEST(GenTestUtil, FormatBuffers) {
  EXPECT_EQ(gentest::FormatBuffers({{"G90\r\n", "IODWELL[ 2 ]", "M30\r\n"}}), "G90\nIODWELL[ 2 ]\nM30\n");
  // The empty middle buffer keeps its heading, so segment numbers match buffer positions.
  EXPECT_EQ(gentest::FormatBuffers({{"A\r\n"}, {}, {"B\r\n"}}), "@@ segment 1\nA\n@@ segment 2\n@@ segment 3\nB\n");
}
