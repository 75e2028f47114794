// The bounds of template expansion: option texts that expand one another can
// multiply a short tuning into an enormous line, and a host text can be as
// long as the host likes. One expansion (a template line or an option text
// the generator asks for) evaluates at most 4096 words and produces at most
// 64 KiB; beyond that it is reported once and gives the empty text.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"
#include "tuning/KVItemContainer.h"

using gentest::DebugTexts;
using gentest::TakeOutput;

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Six option texts, each naming the next one fan times: fan^5 words.
void ChainOptionTexts(CTavrinMgr& m, int fan) {
  m.m_opts.SetText("sMainProgNum", Repeat("<@SideCode>", fan).c_str(), 0);
  m.m_opts.SetText("sInsideCode", Repeat("<@GrainCode>", fan).c_str(), 0);
  m.m_opts.SetText("sHorizCode", Repeat("<@FlyModeCode>", fan).c_str(), 0);
  m.m_opts.SetText("Fly_sOffCode", Repeat("<@UnitsCode[NONMODAL]>", fan).c_str(), 0);
  m.m_opts.SetText("sInchCode", Repeat("<@AbsIncCode[NONMODAL]>", fan).c_str(), 0);
  m.m_opts.SetText("sAbsCode", "X", 0);
}

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

TEST(ExpansionBounds, WithinTheBoundsNothingChanges) {
  CTavrinMgr m;
  ChainOptionTexts(m, 5);  // 3,125 words at the end of the chain, 3,906 in all
  const CString out = m.ExpandTemplateText("O<@MainProgNum>");
  EXPECT_EQ(out.str(), "O" + std::string(3125, 'X'));
  EXPECT_TRUE(DebugTexts(m, DEBUG_MESSAGE).empty());
}

TEST(ExpansionBounds, MultiplyingOptionTextsStopAtTheWordBound) {
  CTavrinMgr m;
  ChainOptionTexts(m, 40);  // 100 million words unbounded
  m.m_bErrorsAsComments = TRUE;
  m.m_strOpenComment = "(";
  m.m_strCloseComment = ")";
  const auto t0 = std::chrono::steady_clock::now();
  CTemplateLine line("O<@MainProgNum>", 0);
  m.OutputTemplateLine(&line, TRUE);
  EXPECT_LT(Seconds(t0), 20.0);
  // The line writes nothing; the report says where the bound was reached.
  const auto messages = DebugTexts(m, DEBUG_MESSAGE);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Could not evaluate: ", 0), 0u) << messages[0];
  const std::string out = TakeOutput(m);
  EXPECT_EQ(out.find('X'), std::string::npos);
  EXPECT_EQ(out.rfind("(Could not evaluate: ", 0), 0u) << out;
  EXPECT_EQ(m.m_nExpandDepth, 0);
  EXPECT_FALSE(m.m_bExpandOverflow);

  // The next expansion has its own budget.
  m.m_opts.SetText("sMainProgNum", "1234", 0);
  EXPECT_EQ(m.ExpandTemplateText("O<@MainProgNum>"), "O1234");
}

TEST(ExpansionBounds, LongResultStopsAtTheLengthBound) {
  CTavrinMgr m;
  m.m_ctl.m_strCADFile = std::string(10000, 'c').c_str();
  // Six words of 10,000 bytes fit, the seventh crosses 64 KiB.
  EXPECT_EQ(m.ExpandTemplateText(Repeat("<@CADFile>", 6).c_str()).GetLength(), 60000);
  EXPECT_TRUE(DebugTexts(m, DEBUG_MESSAGE).empty());
  EXPECT_TRUE(m.ExpandTemplateText(Repeat("<@CADFile>", 7).c_str()).IsEmpty());
  ASSERT_EQ(DebugTexts(m, DEBUG_MESSAGE).size(), 1u);
  // The report quotes the start of the text only.
  EXPECT_LT(DebugTexts(m, DEBUG_MESSAGE)[0].size(), 300u);
}

TEST(ExpansionBounds, ALineOfManyWordsStopsAtTheWordBound) {
  CTavrinMgr m;
  EXPECT_EQ(m.ExpandTemplateText(Repeat("<@Date>", 4096).c_str()), "");
  EXPECT_TRUE(DebugTexts(m, DEBUG_MESSAGE).empty());
  EXPECT_EQ(m.ExpandTemplateText(Repeat("<@Date>", 4097).c_str()), "");
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE).size(), 1u);
}
