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
