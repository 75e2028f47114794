/*
 * Drives the template engine from single words up to whole templates and compares what reaches the
 * output buffers and the debug list. A line is cut into plain pieces and words, its words are
 * expanded and its numbering directives applied, and the block is then written or, if not
 * terminated, kept in m_strPendingBlock for the next line. Numbering, pending text and the last
 * words written live in CTavrinMgr and carry over between lines, so the order of calls within a
 * test matters. The last tests feed text that refers to itself, is huge or is random, and check
 * that expansion ends with its depth back at zero.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/state/DebugMgr.h"
#include "tuning/KVItemContainer.h"

using gentest::DebugTexts;
using gentest::SetTemplate;
using gentest::TakeBuffers;
using gentest::TakeOutput;

namespace {

std::vector<std::string> Split(const char* text) {
  CStringArray out;
  SplitTemplateWords(CString(text), &out);
  std::vector<std::string> v;
  for (const CString& s : out) v.push_back(s.str());
  return v;
}

// With bTerminate FALSE the finished text gets no delimiter and waits in m_strPendingBlock instead
// of going to the buffers.
void WriteLine(CTavrinMgr& m, const char* text, BOOL bTerminate = TRUE) {
  CTemplateLine line(text, 0);
  m.OutputTemplateLine(&line, bTerminate);
}

// Numbering on with the given increment and start number.
void NumberingOn(CTavrinMgr& m, int inc, int start) {
  // The number is raised before a line is written, so start is the last number used: start 0 with
  // increment 10 makes the first block N10.
  m.m_ctl.m_bBlockNumOn = TRUE;
  m.m_ctl.m_nBlockInc = inc;
  m.m_ctl.m_nBlockNum = start;
  m.m_opts.SetText("sNWordAddr", "N", 0);
}

}  // namespace

// A closed word has a plain piece on both sides, empty if need be, so "<@A><@B>" gives five
// pieces. After an unclosed word that stops at the next word start no plain piece follows, so a
// word's place in the list can't be told from its index alone.
TEST(SplitTemplateWords, Pieces) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V pieces;
  } cases[] = {
      {"", {""}},
      {"G01 X10", {"G01 X10"}},
      {"G01 <@StartPtWords[A1,WORD]> X", {"G01 ", "@StartPtWords[A1,WORD]", " X"}},
      {"<@A><@B>", {"", "@A", "", "@B", ""}},
      {"<RTD(1,2)>", {"", "RTD(1,2)", ""}},
      {"<RTDX>", {"", "RTDX", ""}},
      {"<X> <rtd(1)>", {"<X> <rtd(1)>"}},  // neither "<@" nor "<RTD"
      {"x>y<@Z>", {"x>y", "@Z", ""}},
      {"<<@A>>", {"<", "@A", ">"}},
      {"<@>", {"", "@", ""}},
      // A word without its own ">" runs to the next ">" of the line ...
      {"a<@B c<@D>e", {"a", "@B c<@D", "e"}},
      {"a<RTD(1<@D>e", {"a", "RTD(1<@D", "e"}},
      {"<@A<RTD(1)<x<@B>", {"", "@A<RTD(1)<x<@B", ""}},
      // ... and, with none left, to the next word start or the end.
      {"a<@B c<@D e", {"a", "@B c", "@D e"}},
      {"a<@B", {"a", "@B"}},
      {"a<@B<RTD(2)", {"a", "@B", "RTD(2)"}},
      {"a<", {"a<"}},
      {"<R", {"<R"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text), c.pieces) << c.text;
}

// None of the 50,000 words has a ">", so a search to the end of the text for each would look at
// some 2.5 billion characters. The result is one empty plain piece and 50,000 times "@".
TEST(SplitTemplateWords, LongUnclosedWordsStayLinear) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "<@";
  auto start = std::chrono::steady_clock::now();
  CStringArray out;
  SplitTemplateWords(CString(text), &out);
  auto secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(out.size(), 50001u);
  EXPECT_EQ(out[0], "");
  EXPECT_EQ(out[1], "@");
  EXPECT_LT(secs, 5.0);
}

TEST(ExpandTemplateText, PiecesByKind) {
  CTavrinMgr m;
  m.m_ctl.m_strDate = "2024-01-02";
  m.m_rtdValues.SetText("RTD(1,3)", "steel", 0);
  EXPECT_EQ(m.ExpandTemplateText("D=<@Date> M=<RTD(1,3)>;"), "D=2024-01-02 M=steel;");
  // "<RTD" is enough to cut out a word, but without the "(" it is no run-time data word: it
  // expands to its own text, loses its brackets and is not reported.
  EXPECT_EQ(m.ExpandTemplateText("<RTDX>"), "RTDX");
  EXPECT_EQ(m.ExpandTemplateText("<RTD>"), "RTD");
  EXPECT_EQ(m.ExpandTemplateText("a > b < c"), "a > b < c");
  EXPECT_EQ(m.m_debug.GetCount(), 0);
  // A run-time data word without a value and a word that is no directive
  // both expand to "" and are reported.
  EXPECT_EQ(m.ExpandTemplateText("[<RTD(9)>][<@Nope>]"), "[][]");
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE),
            (std::vector<std::string>{"Could not evaluate: RTD(9)", "Could not evaluate: @Nope"}));
}

TEST(ExpandTemplateText, UnclosedWordIsReportedAndDropped) {
  CTavrinMgr m;
  m.m_ctl.m_strDate = "D";
  EXPECT_EQ(m.ExpandTemplateText("X<@Date Y"), "X");
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE), std::vector<std::string>{"Could not evaluate: @Date Y"});
}

// A word that runs over another word's start keeps that start as written: the
// internal word mark never reaches a message or the NC text.
TEST(ExpandTemplateText, WordRunningOverAnotherKeepsItsText) {
  CTavrinMgr m;
  m.m_bErrorsAsComments = TRUE;
  m.m_strOpenComment = "(";
  m.m_strCloseComment = ")";
  m.m_ctl.m_strDate = "D";
  // In the first line the word runs to the first ">", so "@Date X<@Date" is reported as a whole
  // and only G01Y is left. The second is no run-time data word and comes out as its own text, with
  // the inner "<@" intact.
  SetTemplate(m, "Line_", {"G01<@Date X<@Date>Y", "<RTDX<@Y>"});
  m.OutputTemplate("Line_");
  EXPECT_EQ(TakeOutput(m), "(Could not evaluate: @Date X<@Date)\r\nG01Y\r\nRTDX<@Y\r\n");
}

TEST(OutputTemplateLine, CommentsAndDelimiter) {
  CTavrinMgr m;
  NumberingOn(m, 10, 0);
  // A line that starts with "!" is a comment from end to end: it takes no block number and leaves
  // no trace in the debug list.
  WriteLine(m, "!G00 X0 all comment");
  EXPECT_EQ(m.m_ctl.m_nBlockNum, 0);
  EXPECT_EQ(m.m_debug.GetCount(), 0);
  EXPECT_EQ(m.m_buffers.GetNumOfBuffers(), 0);

  m.m_ctl.m_bBlockNumOn = FALSE;
  WriteLine(m, "G01 X10 ! rapid");
  EXPECT_EQ(TakeOutput(m), "G01 X10 \r\n");
  EXPECT_EQ(DebugTexts(m, DEBUG_BLOCK), std::vector<std::string>{"G01 X10 "});
}

TEST(OutputTemplateLine, CustomBlockDelimiterIsExpanded) {
  CTavrinMgr m;
  m.m_opts.SetBool("bBlockDelimStd", FALSE);
  m.m_ctl.m_strDate = "D";
  // The delimiter goes through expansion like a line, so the word becomes D and chr(10) a line
  // feed. It replaces the standard "\r\n" and is not added to it.
  m.m_opts.SetText("sBlockDelim", ";<@Date>chr(10)", 0);
  WriteLine(m, "G90");
  EXPECT_EQ(TakeOutput(m), "G90;D\n");
  // No delimiter text at all when the custom one is missing.
  m.m_opts.RemoveKey("sBlockDelim");
  WriteLine(m, "G91");
  EXPECT_EQ(TakeOutput(m), "G91");
}

TEST(OutputTemplateLine, NumbersThreeLines) {
  CTavrinMgr m;
  NumberingOn(m, 10, 0);
  m.m_opts.SetBool("bUseSpace", TRUE);
  WriteLine(m, "G00");
  WriteLine(m, "G01");
  WriteLine(m, "G02");
  EXPECT_EQ(TakeOutput(m), "N10 G00\r\nN20 G01\r\nN30 G02\r\n");
}

TEST(OutputTemplateLine, SetToRoundsUpToTheIncrement) {
  struct Case {
    const char* line;
    const char* out;
    int after;
  } cases[] = {
      {"<@NBlockOn[SETTO(95)]>G00", "N100G00\r\n", 100},
      {"<@NBlockOn[SETTO(90)]>G00", "N90G00\r\n", 90},
      {"<@NBlockOn[SETTO(91)]>G00", "N100G00\r\n", 100},
      {"<@NBlockOn[SETTO(97.9)]>G00", "N100G00\r\n", 100},  // 97.9 truncated to 97
      {"<@NBlockOn[SETTO]>G00", "N0G00\r\n", 0},
      {"<@NBlockOn[INCBY(7),SETTO(20)]>G00", "N21G00\r\n", 21},
  };
  // The number set is the next multiple of the increment, or the value itself if it is one, and
  // the line carries it without a further step: 91 gives N100, 90 gives N90. With INCBY(7) the
  // multiple is taken of 7, so 20 becomes 21.
  for (const auto& c : cases) {
    CTavrinMgr m;
    NumberingOn(m, 10, 40);
    m.m_ctl.m_bBlockNumOn = FALSE;  // the directive switches it on
    WriteLine(m, c.line);
    EXPECT_EQ(TakeOutput(m), c.out) << c.line;
    EXPECT_EQ(m.m_ctl.m_nBlockNum, c.after) << c.line;
  }
}

TEST(OutputTemplateLine, SetToAloneWritesNothing) {
  CTavrinMgr m;
  NumberingOn(m, 10, 40);
  // A line with nothing but the directive still moves the number to 100, and the next line steps
  // on from there to 110. Had the line held text, it would have carried N100 itself.
  WriteLine(m, "<@NBlockOn[SETTO(100)]>");
  EXPECT_EQ(m.m_buffers.GetNumOfBuffers(), 0);
  EXPECT_EQ(m.m_ctl.m_nBlockNum, 100);
  WriteLine(m, "G00");
  EXPECT_EQ(TakeOutput(m), "N110G00\r\n");
}

TEST(OutputTemplateLine, IncrementKeywords) {
  struct Case {
    const char* dir;
    int inc;
  } cases[] = {
      {"<@NBlockOn>", 3},  // unchanged
      {"<@NBlockOn[NORMAL]>", 100},
      {"<@NBlockOn[SPECIAL]>", 5},
      {"<@NBlockOn[INCBY(4)]>", 4},
      {"<@NBlockOn[INCBY]>", 100},
      {"<@NBlockOn[incby(4),normal]>", 4},  // INCBY applies after NORMAL whatever the order
      {"<@NBlockOn[SPECIAL,NORMAL]>", 5},
  };
  for (const auto& c : cases) {
    CTavrinMgr m;
    m.m_opts.SetInt("nNWordBigInc", 100);
    m.m_opts.SetInt("nNWordSmInc", 5);
    m.m_ctl.m_nBlockInc = 3;
    // Starts as TRUE to show that a scan without SETTO clears it. The calls further down pass a
    // null pointer, which the scan accepts.
    BOOL set = TRUE;
    m.ScanBlockNumDirectives(CString("G0 ") + c.dir, &set);
    EXPECT_FALSE(set) << c.dir;
    EXPECT_TRUE(m.m_ctl.m_bBlockNumOn) << c.dir;
    EXPECT_EQ(m.m_ctl.m_nBlockInc, c.inc) << c.dir;
  }
  // Defaults when the tuning has no increments.
  CTavrinMgr d;
  d.ScanBlockNumDirectives("<@NBlockOn[NORMAL]>", nullptr);
  EXPECT_EQ(d.m_ctl.m_nBlockInc, 10);
  d.ScanBlockNumDirectives("<@NBlockOn[SPECIAL]>", nullptr);
  EXPECT_EQ(d.m_ctl.m_nBlockInc, 1);
}

TEST(OutputTemplateLine, NumberingSwitchedWithinLines) {
  CTavrinMgr m;
  NumberingOn(m, 10, 0);
  // Directives take effect before their own line is numbered, so A goes without a number and C has
  // one. A and B use up no number, which is why C gets N10.
  WriteLine(m, "A<@NBlockOff>");  // off before the line is numbered
  WriteLine(m, "B");
  WriteLine(m, "<@NBlockOn>C");
  // Only the exact, case-sensitive name switches.
  WriteLine(m, "<@nblockoff>D");
  EXPECT_EQ(TakeOutput(m), "A\r\nB\r\nN10C\r\nN20D\r\n");
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE), std::vector<std::string>{"Could not evaluate: @nblockoff"});
}

TEST(OutputTemplateLine, BlankLinesWriteNothingAndKeepTheNumber) {
  CTavrinMgr m;
  NumberingOn(m, 10, 20);
  m.m_ctl.m_strDate = "";
  WriteLine(m, "<@Date>  ");
  EXPECT_EQ(m.m_buffers.GetNumOfBuffers(), 0);
  // The number a blank line would have taken is given back, so the program shows no gap.
  EXPECT_EQ(m.m_ctl.m_nBlockNum, 20);
  // A one-character line that comes out blank is written, with the number it
  // had before the line.
  WriteLine(m, " ");
  EXPECT_EQ(TakeOutput(m), "N20 \r\n");
  EXPECT_EQ(m.m_ctl.m_nBlockNum, 20);
}

TEST(OutputTemplateLine, EmptyLine) {
  CTavrinMgr m;
  NumberingOn(m, 10, 0);
  // The number is given when the pending text begins. The empty line after it writes only the
  // delimiter and neither ends nor joins that text.
  WriteLine(m, "X10", FALSE);
  WriteLine(m, "");
  EXPECT_EQ(TakeOutput(m), "\r\n");  // no number and the pending text stays
  EXPECT_EQ(m.m_strPendingBlock, "N10X10");
  // As an unterminated line, the empty line empties the pending text.
  WriteLine(m, "", FALSE);
  EXPECT_EQ(m.m_strPendingBlock, "");
  EXPECT_EQ(m.m_buffers.GetNumOfBuffers(), 1);
}

TEST(OutputTemplateLine, PendingBlankLineStaysPending) {
  CTavrinMgr m;
  WriteLine(m, "X10", FALSE);
  // The line ends in a delimiter but expands to nothing, so it does not flush X10 either; Y20
  // does.
  WriteLine(m, "<@Date>");
  EXPECT_EQ(m.m_strPendingBlock, "X10");
  WriteLine(m, "Y20");
  EXPECT_EQ(TakeOutput(m), "X10Y20\r\n");
}

TEST(OutputTemplate, UnterminatedLastLineJoinsTheNextTemplate) {
  CTavrinMgr m;
  NumberingOn(m, 10, 0);
  SetTemplate(m, "Move_", {"G00", "X10"});
  m.m_opts.SetBool("Move_bTerminiate", FALSE);
  SetTemplate(m, "Line_", {"Y20", "G01"});
  m.OutputTemplate("Move_");
  // X10 took N20 when it was begun, so Y20 joins it without a number of its own and G01 goes on
  // with N30. The debug list gets the joined block once, after the header of the template that
  // completed it.
  EXPECT_EQ(m.m_strPendingBlock, "N20X10");
  m.OutputTemplate("Line_");
  EXPECT_EQ(TakeOutput(m), "N10G00\r\nN20X10Y20\r\nN30G01\r\n");
  EXPECT_EQ(DebugTexts(m, DEBUG_TEMPLATE), (std::vector<std::string>{"<Move_tTmpl>", "<Line_tTmpl>"}));
  EXPECT_EQ(DebugTexts(m, DEBUG_BLOCK), (std::vector<std::string>{"N10G00", "N20X10Y20", "N30G01"}));
}

TEST(OutputTemplate, MissingTemplateStillClears) {
  CTavrinMgr m;
  m.m_out.m_strLastSpeed1 = "F1";
  m.m_out.m_strLastSpeed2 = "S1";
  m.m_out.m_strLastAbsInc = "G90";
  m.m_out.m_strLastInterp = "G01";
  m.m_opts.SetBool("ToolOn_bClearSpeed", TRUE);
  m.m_opts.SetBool("ToolOn_bClearInterp", TRUE);
  // With no template there are no lines to write, but the header is recorded and the clear flags
  // are obeyed. Each flag clears only its own words, so G90 stays until bClearAbsInc is set.
  m.OutputTemplate("ToolOn_");
  EXPECT_EQ(DebugTexts(m, DEBUG_TEMPLATE), std::vector<std::string>{"<ToolOn_tTmpl>"});
  EXPECT_EQ(m.m_debug.GetCount(), 1);  // not reported
  EXPECT_EQ(m.m_buffers.GetNumOfBuffers(), 0);
  EXPECT_EQ(m.m_out.m_strLastSpeed1, "");
  EXPECT_EQ(m.m_out.m_strLastSpeed2, "");
  EXPECT_EQ(m.m_out.m_strLastAbsInc, "G90");
  EXPECT_EQ(m.m_out.m_strLastInterp, "");
  m.m_opts.SetBool("ToolOn_bClearAbsInc", TRUE);
  m.OutputTemplate("ToolOn_");
  EXPECT_EQ(m.m_out.m_strLastAbsInc, "");
}

TEST(OutputTemplate, TemplateOfAnotherTypeIsMissing) {
  CTavrinMgr m;
  m.m_opts.SetText("Line_tTmpl", "G01", 0);
  m.OutputTemplate("Line_");
  EXPECT_EQ(m.m_buffers.GetNumOfBuffers(), 0);
  EXPECT_EQ(m.m_debug.GetCount(), 1);
}

TEST(OutputTemplate, ReportDuringALineComesBeforeItsBlock) {
  CTavrinMgr m;
  m.m_bErrorsAsComments = TRUE;
  m.m_strOpenComment = "(";
  m.m_strCloseComment = ")";
  NumberingOn(m, 10, 0);
  // The comment is written while the line is still being expanded, so it comes first. It takes no
  // block number, and the line keeps N10.
  SetTemplate(m, "Line_", {"G01<@Bad>X1"});
  m.OutputTemplate("Line_");
  EXPECT_EQ(TakeOutput(m), "(Could not evaluate: @Bad)\r\nN10G01X1\r\n");
}

// ---- Bad templates never crash or hang.

TEST(TemplateRobustness, SelfReferringOptionTextIsBounded) {
  CTavrinMgr m;
  m.m_opts.SetBool("bDefaultTool", TRUE);  // tool -1 maps to "T_"
  m.m_opts.SetBool("T_bTangential", TRUE);
  m.m_opts.SetText("sTangAuxCode1", "<@TangAuxCode1>", 0);
  // The plain text around the word survives and only the endless part is dropped. Depth and
  // overflow flag must be reset afterwards, or later expansions on this manager would fail too.
  EXPECT_EQ(m.ExpandTemplateText("A<@TangAuxCode1>B"), "AB");
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE), std::vector<std::string>{"Could not evaluate: <@TangAuxCode1>"});
  EXPECT_EQ(m.m_nExpandDepth, 0);
  EXPECT_FALSE(m.m_bExpandOverflow);

  // Each level refers to itself twice: the first overflow ends the whole
  // expansion, so the work stays linear in the bound.
  m.m_debug.RemoveAll();
  // With several references per level the calls would multiply at each depth if every branch ran
  // to the bound. Ending all of them at the first overflow leaves one message and only the x's of
  // the levels being unwound.
  m.m_opts.SetText("sTangAuxCode1", "<@TangAuxCode1><@TangAuxCode1><@TangAuxCode1>x", 0);
  CString out = m.ExpandTemplateText("<@TangAuxCode1>");
  EXPECT_FALSE(out.IsEmpty());
  EXPECT_EQ(out.SpanIncluding("x"), out);
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE).size(), 1u);
  // The next expansion starts afresh.
  m.m_opts.SetText("sTangAuxCode1", "M7", 0);
  EXPECT_EQ(m.ExpandTemplateText("<@TangAuxCode1>"), "M7");
}

TEST(TemplateRobustness, SelfReferringDelimiterWithErrorsAsComments) {
  CTavrinMgr m;
  m.m_bErrorsAsComments = TRUE;
  m.m_strOpenComment = "(";
  m.m_strCloseComment = ")";
  m.m_opts.SetBool("bBlockDelimStd", FALSE);
  // Every block's delimiter reports an error, whose comment block needs a
  // delimiter in turn.
  m.m_opts.SetText("sBlockDelim", "<@Bad>;", 0);
  // Reporting writes a block, the block needs the delimiter, and the delimiter reports again. The
  // depth bound has to break this circle while G01 itself still gets out.
  WriteLine(m, "G01");
  std::string out = TakeOutput(m);
  EXPECT_NE(out.find("G01"), std::string::npos);
  EXPECT_LT(out.size(), 5000u);
  EXPECT_EQ(m.m_nExpandDepth, 0);
}

TEST(TemplateRobustness, HugeWordsAndArbitraryBytes) {
  CTavrinMgr m;
  NumberingOn(m, 10, 0);
  std::string huge = "<@" + std::string(100000, 'A') + ">";
  WriteLine(m, huge.c_str());
  auto msgs = DebugTexts(m, DEBUG_MESSAGE);
  ASSERT_EQ(msgs.size(), 1u);
  // "Could not evaluate: " has 20 characters and the word "@" plus 100,000, so the message holds
  // the word uncut.
  EXPECT_EQ(msgs[0].size(), 20u + 100001u);
  EXPECT_EQ(m.m_buffers.GetNumOfBuffers(), 0);  // the line came out empty

  std::string bytes;
  // Starts at 1 because the lines are passed as C strings, which a zero byte would end early.
  for (int i = 1; i < 256; ++i) bytes += static_cast<char>(i);
  std::string line = bytes + "<@" + bytes + "<RTD(" + bytes + ">" + bytes;
  WriteLine(m, line.c_str());
  WriteLine(m, "<@StartPtWords[A1,NDEC(3)>");
  WriteLine(m, "<@StartPtWords[A1,(((]]]>");
  WriteLine(m, ">>>><<<<");
  SUCCEED();
}

TEST(TemplateRobustness, RandomLines) {
  std::mt19937 rng(12345);
  const std::string alphabet = "<>@RTD()[],!xN ABSINCMODALSETTO9.-";
  const char* names[] = {"@NBlockOn", "@NBlockOff", "@Date", "@IODwell", "@MarkAsSub", "@StartPtWords", "RTD("};
  // One manager serves all the lines, so pending text and switched numbering from one line meet
  // the next. Word starts are put in without a ">", so closed, unclosed and nested words all come
  // about by chance.
  CTavrinMgr m;
  m.m_opts.SetBool("bUseSpace", TRUE);
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    int len = static_cast<int>(rng() % 40);
    for (int j = 0; j < len; ++j) {
      if (rng() % 6 == 0)
        line += std::string("<") + names[rng() % std::size(names)];
      else
        line += alphabet[rng() % alphabet.size()];
    }
    WriteLine(m, line.c_str(), rng() % 5 != 0);
  }
  TakeBuffers(m);
  EXPECT_EQ(m.m_nExpandDepth, 0);
}
