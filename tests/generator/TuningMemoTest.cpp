// The generator keeps some tuning answers while the tuning is unchanged: a
// change of the tuning between two uses is seen at once, and the plain-text
// shortcut of the expansion answers as the full expansion does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"
#include "tuning/Vocabulary.h"

using gentest::DebugTexts;
using gentest::SetTemplate;
using gentest::TakeOutput;

namespace {

TEST(TuningMemo, WordSeparatorFollowsTheTuning) {
  CTavrinMgr m;
  EXPECT_EQ(m.GetWordSeparator(), "");
  m.m_opts.SetBool(KEY_bUseSpace, TRUE);
  EXPECT_EQ(m.GetWordSeparator(), " ");
  m.m_opts.SetBool(KEY_bUseSpace, FALSE);
  EXPECT_EQ(m.GetWordSeparator(), "");
  m.m_opts.SetBool(KEY_bUseSpace, TRUE);
  m.m_opts.RemoveAll();
  EXPECT_EQ(m.GetWordSeparator(), "");
}

TEST(TuningMemo, TemplatesAndTheirFlagsFollowTheTuning) {
  CTavrinMgr m;
  SetTemplate(m, "Move_", {"A"});
  m.OutputTemplate("Move_");
  SetTemplate(m, "Move_", {"B", "C"});
  m.OutputTemplate("Move_");
  m.m_opts.SetBool("Move_bTerminiate", FALSE);
  m.OutputTemplate("Move_");  // "C" waits
  m.m_opts.RemoveKey("Move_tTmpl");
  m.OutputTemplate("Move_");
  SetTemplate(m, "Line_", {"D"});
  m.OutputTemplate("Line_");  // takes the waiting "C"
  EXPECT_EQ(TakeOutput(m), "A\r\nB\r\nC\r\nB\r\nCD\r\n");
  EXPECT_EQ(DebugTexts(m, DEBUG_TEMPLATE),
            (std::vector<std::string>{"<Move_tTmpl>", "<Move_tTmpl>", "<Move_tTmpl>", "<Move_tTmpl>", "<Line_tTmpl>"}));

  m.m_out.m_strLastAbsInc = "G90";
  m.m_out.m_strLastInterp = "G01";
  m.m_out.m_strLastSpeed1 = "F1";
  m.OutputTemplate("Line_");
  EXPECT_EQ(m.m_out.m_strLastAbsInc, "G90");
  m.m_opts.SetBool("Line_bClearAbsInc", TRUE);
  m.m_opts.SetBool("Line_bClearInterp", TRUE);
  m.OutputTemplate("Line_");
  EXPECT_EQ(m.m_out.m_strLastAbsInc, "");
  EXPECT_EQ(m.m_out.m_strLastInterp, "");
  EXPECT_EQ(m.m_out.m_strLastSpeed1, "F1");
  m.m_opts.SetBool("Line_bClearSpeed", TRUE);
  m.OutputTemplate("Line_");
  EXPECT_EQ(m.m_out.m_strLastSpeed1, "");
}

TEST(TuningMemo, AxisDecimalsAndDelimiterFollowTheTuning) {
  CTavrinMgr m;
  m.m_ctl.m_bInches = FALSE;
  EXPECT_EQ(m.FormatAx1Value(1.23456), "1.235");
  m.m_opts.SetInt(KEY_MM_AX1_nNDec, 1);
  EXPECT_EQ(m.FormatAx1Value(1.23456), "1.2");
  EXPECT_EQ(m.FormatAx2Value(1.23456), "1.235");
  m.m_opts.SetInt(KEY_IN_AX2_nNDec, 4);
  m.m_ctl.m_bInches = TRUE;
  EXPECT_EQ(m.FormatAx2Value(1.23456), "1.2346");
  EXPECT_EQ(m.FormatAx1Value(1.23456), "1.235");

  EXPECT_EQ(m.AppendBlockDelimiter("X"), "Xchr(13)chr(10)");
  m.m_opts.SetBool(KEY_bBlockDelimStd, FALSE);
  m.m_opts.SetText(KEY_sBlockDelim, ";", 0);
  EXPECT_EQ(m.AppendBlockDelimiter("X"), "X;");
  m.m_opts.SetBool(KEY_bBlockDelimStd, TRUE);
  EXPECT_EQ(m.AppendBlockDelimiter("X"), "Xchr(13)chr(10)");
}

TEST(TuningMemo, PlainTextsExpandAsTheFullExpansionDoes) {
  CTavrinMgr m;
  m.m_rtdValues.SetText("RTD(1)", "v", 0);
  // Texts without a word come back as they are.
  for (const char* t : {"", "G01", "X", "a>b", "RTD", "RTD1", "RTD)", "x@Foo"})
    EXPECT_EQ(m.ExpandTemplateText(t), t) << t;
  EXPECT_EQ(m.m_debug.GetCount(), 0);
  // A whole text that is a word without its brackets is still a word.
  EXPECT_EQ(m.ExpandTemplateText("RTD(1)"), "v");
  EXPECT_EQ(m.ExpandTemplateText("@Foo"), "");
  EXPECT_EQ(m.ExpandTemplateText("@"), "");
  EXPECT_EQ(m.ExpandTemplateText("RTD("), "");  // a run-time data word without a value
  EXPECT_EQ(m.m_debug.GetCount(), 3);
  // An outermost expansion starts the word count afresh, also a plain one.
  m.m_nExpandWords = 5;
  EXPECT_EQ(m.ExpandTemplateText("G01"), "G01");
  EXPECT_EQ(m.m_nExpandWords, 0);
  // Beyond the size bound the text is reported and gives nothing, as before.
  const std::string big(64 * 1024 + 1, 'x');
  EXPECT_EQ(m.ExpandTemplateText(CString(big)), "");
  EXPECT_EQ(m.m_debug.GetCount(), 4);
}

TEST(CompiledTexts, ManyDistinctTextsWithNestedExpansions) {
  // More distinct texts than the table keeps, each expanding an option text
  // that is new as well, so the table fills up while an expansion is in
  // progress and is emptied between expansions.
  CTavrinMgr m;
  m.SetDate("D");
  for (int i = 0; i < 9000; ++i) {
    const std::string n = std::to_string(i);
    m.m_opts.SetText(KEY_sAbsCode, CString("<@Date>" + n), 0);
    ASSERT_EQ(m.ExpandTemplateText(CString("<@AbsIncCode[NONMODAL]>|" + n)).str(), "D" + n + "|" + n);
  }
  // A text seen long ago is expanded as before.
  m.m_opts.SetText(KEY_sAbsCode, "G90", 0);
  EXPECT_EQ(m.ExpandTemplateText("<@AbsIncCode[NONMODAL]>|0"), "G90|0");
  EXPECT_EQ(m.m_debug.GetCount(), 0);
}

}  // namespace

namespace {

// Every remembered option answer, asked with and without an open scope.
struct OptionAnswers {
  BOOL onBlock, subsAbs, arcByRad;
  double factors[4], resolutions[4];
  bool operator==(const OptionAnswers&) const = default;
};

OptionAnswers AskOptions(const CTavrinOpts& o) {
  OptionAnswers a{o.IsStartEndOnBlock(), o.IsSubsInAbs(), o.IsArcByRad(), {}, {}};
  for (int inch = 0; inch < 2; ++inch) {
    a.factors[inch] = o.GetAx1Factor(inch);
    a.factors[2 + inch] = o.GetAx2Factor(inch);
    a.resolutions[inch] = o.GetAx1Resolution(inch);
    a.resolutions[2 + inch] = o.GetAx2Resolution(inch);
  }
  return a;
}

}  // namespace

TEST(TuningMemo, OptionAnswersInAScopeFollowTheTuning) {
  // The same changes to a tuning asked in an open scope and to one asked
  // without: the answers agree after every change.
  CTavrinOpts o, plain;
  CTavrinOpts::CMemoScope scope(o);
  const std::vector<std::function<void(CTavrinOpts&)>> changes = {
      [](CTavrinOpts& t) { t.SetBool(KEY_bStartEndOnBlock, TRUE); },
      [](CTavrinOpts& t) { t.SetBool(KEY_bSubsInAbs, TRUE); },
      [](CTavrinOpts& t) { t.SetBool(KEY_bOutModeAbs, FALSE); },
      [](CTavrinOpts& t) { t.SetBool(KEY_bArcByRad, TRUE); },
      [](CTavrinOpts& t) { t.SetReal(KEY_MM_AX1_rFactor, 2.5); },
      [](CTavrinOpts& t) { t.SetReal("IN_AX2_rFactor", -1.0); },
      [](CTavrinOpts& t) { t.SetInt("MM_AX1_nNDec", 4); },
      [](CTavrinOpts& t) { t.SetInt(KEY_IN_AX2_nNDec, 4545); },
      [](CTavrinOpts& t) { t.SetBool(KEY_bArcByRad, FALSE); },
      [](CTavrinOpts& t) { t.RemoveAll(); },
  };
  EXPECT_TRUE(AskOptions(o) == AskOptions(plain));
  for (const auto& change : changes) {
    const OptionAnswers before = AskOptions(o);
    EXPECT_TRUE(AskOptions(o) == before);
    change(o);
    change(plain);
    const OptionAnswers asked = AskOptions(o);
    EXPECT_TRUE(asked == AskOptions(plain));
    EXPECT_FALSE(asked == before);
  }
}
