// Whole generations around the manager's own state: what a generation
// reloads, what it leaves behind when it writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"

using gentest::DebugTexts;
using gentest::FormatBuffers;
using gentest::LoadTuningLines;
using gentest::TakeBuffers;

TEST(GenerationState, ClearedRunTimeDataIsLoadedAgainByTheNextGeneration) {
  CTavrinMgr m;
  ASSERT_EQ(LoadTuningLines(m, {"ROW TEXT Width", "COL TEXT Value", "DATASETDEF Default",
                                "DSD Default TEXT RTD(1,1) 12.5", "MULTI FileStart_tTmpl NNUL W<RTD(1,1)>"}),
            0);
  m.GenerateOutput();
  EXPECT_EQ(FormatBuffers(TakeBuffers(m)), "W12.5\n");
  m.m_strRTDTuneFile = "defs.rtd";
  m.ClearRunTimeData();
  EXPECT_EQ(m.m_rtdValues.GetCount(), 0);
  EXPECT_TRUE(m.m_strRTDTuneFile.IsEmpty());
  m.GenerateOutput();
  EXPECT_EQ(FormatBuffers(TakeBuffers(m)), "W12.5\n");
  EXPECT_TRUE(DebugTexts(m, DEBUG_MESSAGE).empty());
}

TEST(GenerationState, GenerationThatWritesNothingLeavesNoSegment) {
  CTavrinMgr m;
  // A first generation leaves a segment behind; the next one, writing
  // nothing, removes it.
  ASSERT_EQ(LoadTuningLines(m, {"MULTI FileStart_tTmpl NNUL %"}), 0);
  m.GenerateOutput();
  EXPECT_EQ(m.m_buffers.GetNumOfBuffers(), 1);
  ASSERT_EQ(LoadTuningLines(m, {"MULTI FileStart_tTmpl NNUL !only a comment"}), 0);
  m.GenerateOutput();
  EXPECT_EQ(m.m_buffers.GetNumOfBuffers(), 0);
  int more = 1;
  m.m_buffers.CurBufferHasMoreData(&more);
  EXPECT_EQ(more, 0);
  CString s("stale");
  m.m_buffers.GetNextString(s);
  EXPECT_EQ(s, "");
  // The debug list still shows the templates that were started.
  EXPECT_FALSE(DebugTexts(m, DEBUG_TEMPLATE).empty());
  EXPECT_TRUE(DebugTexts(m, DEBUG_BLOCK).empty());
}
