/*
 * Checks how the manager answers requests for tuning values and run-time data words, and how it
 * reports the ones it cannot answer. The tests fill m_opts or m_rtdValues by hand, read back
 * through the manager and then look into m_debug, so a failed read is judged both by its fallback
 * and by its report. Reports collect in the manager used for the reads, so the order of the calls
 * fixes the expected list. The last test covers reports that are also written into the program as
 * comments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"

using gentest::DebugTexts;
using gentest::TakeOutput;

TEST(Lookups, TypedReadsAnswerOnlyForTheirType) {
  CTavrinMgr m;
  m.m_opts.SetBool("b", TRUE);
  m.m_opts.SetInt("n", 7);
  m.m_opts.SetReal("r", 2.5);
  m.m_opts.SetText("s", "x", 0);
  EXPECT_EQ(m.GetBool("b", FALSE), TRUE);
  EXPECT_EQ(m.GetInt("n", 0), 7);
  EXPECT_DOUBLE_EQ(m.GetReal("r", 0.0), 2.5);
  // Another type under the key counts as missing.
  EXPECT_EQ(m.GetInt("b", 42), 42);
  // The fallback comes back exactly as given: 3 is not turned into TRUE.
  EXPECT_EQ(m.GetBool("n", 3), 3);
  EXPECT_DOUBLE_EQ(m.GetReal("n", -1.5), -1.5);
  EXPECT_EQ(m.GetInt("s", 9), 9);
  EXPECT_EQ(m.GetExpandedText("n"), "");
  EXPECT_EQ(m.m_debug.GetCount(), 0);  // nothing reported without bReport

  EXPECT_EQ(m.GetInt("b", 42, TRUE), 42);
  EXPECT_EQ(m.GetInt("b", 42, TRUE), 42);  // each call reports again
  EXPECT_EQ(m.GetBool("missing", TRUE, TRUE), TRUE);
  EXPECT_DOUBLE_EQ(m.GetReal("s", 1.0, TRUE), 1.0);
  EXPECT_EQ(m.GetExpandedText("r", TRUE), "");
  CTemplateLineArray lines;
  EXPECT_FALSE(m.GetMulti("s", lines, TRUE));
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE),
            (std::vector<std::string>{"Could not evaluate: b", "Could not evaluate: b", "Could not evaluate: missing",
                                      "Could not evaluate: s", "Could not evaluate: r", "Could not evaluate: s"}));
}

TEST(Lookups, GetMultiCopiesOrLeavesTheLinesAlone) {
  CTavrinMgr m;
  CTemplateLineArray stored;
  stored.push_back(std::make_unique<CTemplateLine>("G90", 0));
  stored.push_back(std::make_unique<CTemplateLine>("G00", 1));
  m.m_opts.SetMulti("Move_tTmpl", stored);

  CTemplateLineArray lines;
  lines.push_back(std::make_unique<CTemplateLine>("keep", 0));
  EXPECT_FALSE(m.GetMulti("Line_tTmpl", lines));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->m_sText, "keep");

  // A hit replaces the target's content instead of appending to it: "keep" gives way to the two
  // stored lines.
  EXPECT_TRUE(m.GetMulti("Move_tTmpl", lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]->m_sText, "G00");
  lines[1]->m_sText = "changed";
  CTemplateLineArray again;
  m.GetMulti("Move_tTmpl", again);
  EXPECT_EQ(again[1]->m_sText, "G00");  // the caller got copies
}

TEST(Lookups, GetExpandedTextExpandsItsWords) {
  CTavrinMgr m;
  m.m_ctl.m_strDate = "2024";
  m.m_rtdValues.SetText("RTD(2)", "v2", 0);
  m.m_opts.SetText("sOpenComment", "(<@Date> <RTD(2)>", 0);
  m.m_opts.SetText("sExpr", "<@Date>", 2);  // any text kind
  m.m_opts.SetText("sEmpty", "", 0);
  EXPECT_EQ(m.GetExpandedText("sOpenComment"), "(2024 v2");
  EXPECT_EQ(m.GetExpandedText("sExpr"), "2024");
  // An item that exists but is empty is a valid answer, so nothing is reported even with bReport
  // set.
  EXPECT_EQ(m.GetExpandedText("sEmpty", TRUE), "");
  EXPECT_EQ(m.m_debug.GetCount(), 0);
}

TEST(Lookups, RunTimeDataWords) {
  CTavrinMgr m;
  m.m_rtdValues.SetText("RTD(2,3)", "4.5", 0);
  m.m_rtdValues.SetInt("RTD(1)", 5);
  EXPECT_EQ(m.EvaluateRunTimeData("RTD(2,3)"), "4.5");
  EXPECT_EQ(m.EvaluateRunTimeData("RTD(3,2)"), "");
  EXPECT_EQ(m.EvaluateRunTimeData("RTD(1)"), "");  // only text items are values
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE),
            (std::vector<std::string>{"Could not evaluate: RTD(3,2)", "Could not evaluate: RTD(1)"}));
  // The key is matched character for character, so the blank after the comma makes the second word
  // unknown. It expands to nothing and only the space between the two words stays.
  EXPECT_EQ(m.ExpandTemplateText("<RTD(2,3)> <RTD(2, 3)>"), "4.5 ");
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE).back(), "Could not evaluate: RTD(2, 3)");
}

TEST(ErrorChannel, MessagesAsComments) {
  CTavrinMgr m;
  // m_bErrorsAsComments is still off, so the report goes to m_debug alone and no output buffer is
  // opened.
  m.ReportError("plain");
  EXPECT_EQ(m.m_buffers.GetNumOfBuffers(), 0);

  m.m_bErrorsAsComments = TRUE;
  m.m_strOpenComment = "(";
  m.m_strCloseComment = ")";
  m.m_ctl.m_bBlockNumOn = TRUE;
  // A comment must not flush the block being assembled, so this text has to survive the report.
  m.m_strPendingBlock = "X1";
  m.GetInt("nMissing", 0, TRUE);
  // No block number, and the pending text is not taken.
  EXPECT_EQ(TakeOutput(m), "(Could not evaluate: nMissing)\r\n");
  EXPECT_EQ(m.m_strPendingBlock, "X1");
  EXPECT_EQ(m.m_ctl.m_nBlockNum, 0);
  // Entry 0 is "plain"; the second report left two entries, first the message, then the comment as
  // a written block.
  ASSERT_EQ(m.m_debug.GetCount(), 3);
  WORD code = 9;
  CString text;
  m.m_debug.GetAt(1, &code, &text);
  EXPECT_EQ(code, DEBUG_MESSAGE);
  EXPECT_EQ(text, "Could not evaluate: nMissing");
  m.m_debug.GetAt(2, &code, &text);
  EXPECT_EQ(code, DEBUG_BLOCK);
  EXPECT_EQ(text, "(Could not evaluate: nMissing)");

  // With the standard delimiter off, the block end comes from sBlockDelim, where chr(10) gives a
  // single line feed instead of CR LF.
  m.m_opts.SetBool("bBlockDelimStd", FALSE);
  m.m_opts.SetText("sBlockDelim", "chr(10)", 0);
  m.ReportError("second");
  EXPECT_EQ(TakeOutput(m), "(second)\n");
}
