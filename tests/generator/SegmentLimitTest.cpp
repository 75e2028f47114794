// The number of file segments stays within what the host can count and
// select (16 bits): at 32,767 segments the last one takes the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"

using gentest::LoadTuningLines;
using gentest::TakeBuffers;

TEST(SegmentLimit, LastReachableSegmentTakesTheRest) {
  CTavrinMgr m;
  ASSERT_EQ(LoadTuningLines(m, {"BOOL bUseFileSeg true", "INT nMaxBytes 0", "BOOL bDefaultTool true",
                                "MULTI Line_tTmpl NNUL L", "MULTI FileStart_tTmpl NNUL S"}),
            0);
  const int lines = 33000;
  m.m_geom.StartMain("M", 0.0, 0.0, 1, 1);
  for (int i = 0; i < lines; ++i) m.m_geom.AddLine(1, 1, 0.0, i, 0.0, i + 1, 0.0, 0.0, 0);
  m.GenerateOutput();
  ASSERT_EQ(m.m_buffers.GetNumOfBuffers(), 32767);
  const auto buffers = TakeBuffers(m);
  int cuts = 0;
  for (const auto& b : buffers)
    for (const std::string& s : b) cuts += s == "L\r\n";
  EXPECT_EQ(cuts, lines);
  // One cut per segment until the last, which holds all that is left.
  int lastCuts = 0;
  for (const std::string& s : buffers.back()) lastCuts += s == "L\r\n";
  EXPECT_EQ(lastCuts, lines - 32766);
  EXPECT_EQ(buffers.back().front(), "S\r\n");
}

// Each segment is a file of its own that starts unnumbered: the file start
// and the first line of the main program's start carry no block number until
// the template switches numbering on again, and it counts from the start.
// Nothing but the break switches numbering off here (the main program's end
// leaves it on).
TEST(SegmentLimit, BreakSwitchesBlockNumberingOffAndRestartsIt) {
  CTavrinMgr m;
  ASSERT_EQ(LoadTuningLines(m, {"BOOL bUseFileSeg true", "INT nMaxBytes 60", "BOOL bDefaultTool true",
                                "TEXT sNWordAddr N", "INT nNWordInitVal 0", "INT nNWordBigInc 10",
                                "MULTI FileStart_tTmpl NNUL %", "MULTI MainInit_tTmpl NNUL O1 NNUL <@NBlockOn>G90",
                                "MULTI Line_tTmpl NNUL L", "MULTI MainTerm_tTmpl NNUL M30"}),
            0);
  m.m_geom.StartMain("M", 0.0, 0.0, 1, 1);
  for (int i = 0; i < 12; ++i) m.m_geom.AddLine(1, 1, 0.0, i, 0.0, i + 1, 0.0, 0.0, 0);
  m.GenerateOutput();
  const auto buffers = TakeBuffers(m);
  ASSERT_GE(buffers.size(), 2u);
  for (size_t b = 0; b < buffers.size(); ++b) {
    SCOPED_TRACE(b);
    ASSERT_GE(buffers[b].size(), 4u);
    EXPECT_EQ(buffers[b][0], "%\r\n");
    EXPECT_EQ(buffers[b][1], "O1\r\n");
    EXPECT_EQ(buffers[b][2], "N10G90\r\n");
    EXPECT_EQ(buffers[b][3], "N20L\r\n");
  }
}
