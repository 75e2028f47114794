// Whole generations that exercise the template engine, the dispatcher and
// the error channel together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"

using gentest::DebugTexts;
using gentest::FormatBuffers;
using gentest::LoadJobText;
using gentest::LoadTuningLines;
using gentest::TakeBuffers;

namespace {

std::string GenerateText(CTavrinMgr& m) {
  m.GenerateOutput();
  return FormatBuffers(TakeBuffers(m));
}

const std::vector<std::string> kFrame = {
    "MULTI FileStart_tTmpl NNUL % NNUL <@NBlockOn>(<@CADFile>!#SP#!<@Date>) NNUL !#SP#!!#SP#!<@TuneFile>",
    "MULTI MainInit_tTmpl NNUL <@NBlockOn[SETTO(95)]>G90",
    "MULTI MainTerm_tTmpl NNUL M30 NNUL <@NBlockOff>",
    "MULTI FileEnd_tTmpl NNUL %",
    "TEXT sNWordAddr N",
};

}  // namespace

TEST(TemplateProgram, FrameWithoutGeometry) {
  CTavrinMgr m;
  ASSERT_EQ(LoadTuningLines(m, kFrame), 0);
  ASSERT_TRUE(LoadJobText(m, "CADFILE die.cf2\nDATE 2024-05-06\n"));
  // The blank-only line of FileStart_ writes nothing and keeps the number;
  // SETTO(95) is raised to the next multiple of 10; "@NBlockOff" switches
  // numbering off before its own line is numbered.
  EXPECT_EQ(GenerateText(m),
            "%\n"
            "N10(die.cf2 2024-05-06)\n"
            "N100G90\n"
            "N110M30\n"
            "%\n");
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE).size(), 0u);
  // A second generation starts from the same numbering state.
  EXPECT_EQ(GenerateText(m), "%\nN10(die.cf2 2024-05-06)\nN100G90\nN110M30\n%\n");
}

TEST(TemplateProgram, UnterminatedLastLineCarriesIntoTheNextGeneration) {
  CTavrinMgr m;
  ASSERT_EQ(LoadTuningLines(
                m, {"MULTI FileStart_tTmpl NNUL %", "MULTI FileEnd_tTmpl NNUL M02", "BOOL FileEnd_bTerminiate false"}),
            0);
  EXPECT_EQ(GenerateText(m), "%\n");
  EXPECT_EQ(m.m_strPendingBlock, "M02");
  EXPECT_EQ(GenerateText(m), "M02%\n");
}

TEST(TemplateProgram, ErrorsAsComments) {
  const std::vector<std::string> base = {
      "MULTI MainInit_tTmpl NNUL G90<@Nope[ABS]>",
      "BOOL bErrorsAsComments true",
      "TEXT sCloseComment )",
  };
  CTavrinMgr m;
  std::vector<std::string> lines = base;
  lines.push_back("TEXT sOpenComment (<@Date>:");
  ASSERT_EQ(LoadTuningLines(m, lines), 0);
  m.SetDate("D1");
  EXPECT_EQ(GenerateText(m), "(D1:Could not evaluate: @Nope)\nG90\n");

  // An empty open comment turns the comments off; the message stays in the
  // debug list.
  ASSERT_EQ(LoadTuningLines(m, {"TEXT sOpenComment !#EMPTY#!"}), 0);
  EXPECT_EQ(GenerateText(m), "G90\n");
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE), std::vector<std::string>{"Could not evaluate: @Nope"});

  ASSERT_EQ(LoadTuningLines(m, {"TEXT sOpenComment (", "BOOL bErrorsAsComments false"}), 0);
  EXPECT_EQ(GenerateText(m), "G90\n");
}

TEST(TemplateProgram, RunTimeDataWordsOfTheChosenDataset) {
  CTavrinMgr m;
  ASSERT_EQ(
      LoadTuningLines(m, {"ROW TEXT Width", "COL TEXT Value", "MSG TEXT Order", "DATASETDEF Default",
                          "DATASETDEF Other", "DSD Default TEXT RTD(1,1) 12.5", "DSD Default TEXT RTD(1) A!#SP#!1",
                          "DSD Other TEXT RTD(1,1) 99", "MULTI FileStart_tTmpl NNUL W<RTD(1,1)>;O<RTD(1)>;<RTD(2)>"}),
      0);
  ASSERT_TRUE(LoadJobText(m, "TUNEPICK engine template program test\n"));
  // Without a dataset name the first dataset is used.
  EXPECT_EQ(GenerateText(m), "W12.5;OA 1;\n");
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE), std::vector<std::string>{"Could not evaluate: RTD(2)"});
  ASSERT_TRUE(LoadJobText(m, "DATASET Other\n"));
  EXPECT_EQ(GenerateText(m), "W99;O;\n");
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE),
            (std::vector<std::string>{"Could not evaluate: RTD(1)", "Could not evaluate: RTD(2)"}));
}
