/*
 * Evaluates directives on a CTavrinMgr whose options, controller state and geometry are set
 * directly, then compares the returned text and the side effects: debug messages, include marks
 * and the last position. An unknown name returns an empty text and leaves a DEBUG_MESSAGE record,
 * so an empty result alone does not prove that a directive was recognised. Several tests therefore
 * count those records as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/geometry/NCData.h"
#include "generator/state/DebugMgr.h"
#include "platform/StringTable.h"

using gentest::DebugTexts;

namespace {

// Callers pass temporaries that are gone before the directive is evaluated, so this relies on
// SetCurItems keeping its own copy of the element.
void SetCurrent(CTavrinMgr& m, const CNCData& elem) {
  CTrans t;
  m.m_ctl.SetCurItems(&m.m_opts, &elem, nullptr, t);
}

}  // namespace

TEST(EvaluateDirective, EveryNameOfTheTableIsADirective) {
  int names = 0;
  // The range spans 104 ids; empty entries and single blanks are skipped, which leaves the 58
  // names checked at the end. Without that count an empty table would pass.
  for (UINT id = 20201; id <= 20304; ++id) {
    CString name = LoadResString(id);
    if (name.IsEmpty() || name == " ") continue;
    ++names;
    // A new manager for each name keeps one directive's state and messages from reaching the next.
    CTavrinMgr m;
    m.EvaluateDirective(name);
    m.EvaluateDirective(name + "[]");
    EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE).size(), 0u) << name;
  }
  EXPECT_EQ(names, 58);
}

TEST(EvaluateDirective, UnknownNamesAreReportedWithoutTheirKeywords) {
  // The name is matched with its case and ends at the "[". A blank before the bracket stays in the
  // name, and "@Date]" has no "[", so its bracket stays too and neither matches.
  struct Case {
    const char* word;
    const char* reported;
  } cases[] = {
      {"@startptwords", "Could not evaluate: @startptwords"},
      {"@Foo[ABS]", "Could not evaluate: @Foo"},
      {"@StartPtWords [A1]", "Could not evaluate: @StartPtWords "},
      {"@", "Could not evaluate: @"},
      {"@Date]", "Could not evaluate: @Date]"},
  };
  for (const auto& c : cases) {
    CTavrinMgr m;
    // If "@Date]" were taken for @Date, this text would come back instead of an empty result.
    m.m_ctl.m_strDate = "D";
    EXPECT_EQ(m.EvaluateDirective(c.word), "") << c.word;
    EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE), std::vector<std::string>{c.reported});
  }
  // The group separators of the string table are no directives.
  CTavrinMgr m;
  EXPECT_EQ(m.EvaluateDirective(" "), "");
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE), std::vector<std::string>{"Could not evaluate:  "});
}

TEST(EvaluateDirective, JobTextsUnchangedWithoutSeparator) {
  CTavrinMgr m;
  // With blanks between words switched on, a directive that appended the separator would show a
  // blank before the next bar.
  m.m_opts.SetBool("bUseSpace", TRUE);
  m.m_ctl.m_strMaterialFile = "mat.txt";
  m.m_ctl.m_strTuneMenuPick = "Pick A";
  m.m_ctl.m_strTuneFile = "t.tun";
  m.m_ctl.m_strOutputName = "out.nc";
  m.m_ctl.m_strCADFile = "die.cf2";
  m.m_ctl.m_strTime = "12:00";
  m.m_ctl.m_strDate = "01.02.2024";
  m.m_ctl.m_strDataSetName = "Set 1";
  EXPECT_EQ(m.ExpandTemplateText("<@MaterialFile>|<@TuneMenuPick>|<@TuneFile>|<@OutputFile>|<@CADFile>|"
                                 "<@Time>|<@Date>|<@DataSetName[ABS]>"),
            "mat.txt|Pick A|t.tun|out.nc|die.cf2|12:00|01.02.2024|Set 1");
  CTavrinMgr empty;
  EXPECT_EQ(empty.ExpandTemplateText("<@CADFile><@Date>"), "");
  EXPECT_EQ(empty.GetWordSeparator(), "");
  EXPECT_EQ(m.GetWordSeparator(), " ");
}

TEST(EvaluateDirective, NumberingDirectivesExpandToNothing) {
  CTavrinMgr m;
  // Applied here, the keywords would leave number 50 and increment 5; the initial 0 and 10 must
  // stay.
  EXPECT_EQ(m.EvaluateDirective("@NBlockOn[SETTO(50),INCBY(5)]"), "");
  EXPECT_FALSE(m.m_ctl.m_bBlockNumOn);  // only the line's pre-scan applies them
  EXPECT_EQ(m.m_ctl.m_nBlockNum, 0);
  EXPECT_EQ(m.m_ctl.m_nBlockInc, 10);
  EXPECT_EQ(m.EvaluateDirective("@NBlockOff"), "");
}

TEST(EvaluateDirective, IODwell) {
  CTavrinMgr m;
  EXPECT_EQ(m.EvaluateDirective("@IODwell"), "IODWELL");
  // The argument is written in upper case with a blank on either side, so an empty list leaves two
  // blanks, while no list leaves out the brackets.
  EXPECT_EQ(m.EvaluateDirective("@IODwell[2.5]"), "IODWELL[ 2.5 ]");
  EXPECT_EQ(m.EvaluateDirective("@IODwell[p2]"), "IODWELL[ P2 ]");
  EXPECT_EQ(m.EvaluateDirective("@IODwell[]"), "IODWELL[  ]");
}

TEST(EvaluateDirective, IncludeNameAndNumOfSubs) {
  CTavrinMgr m;
  EXPECT_EQ(m.EvaluateDirective("@IncludeName"), "");
  EXPECT_EQ(m.EvaluateDirective("@NumOfSubs"), "0");
  SetCurrent(m, CNCLineData(1, 0, 0.0, 0, 0, 10, 0, 0.0, 0));
  EXPECT_EQ(m.EvaluateDirective("@IncludeName"), "");
  SetCurrent(m, CNCIncludeData("Hole", 5, 5, 0, 0, 0.0, 0, 0));
  EXPECT_EQ(m.EvaluateDirective("@IncludeName"), "Hole");

  m.m_geom.StartMain("Main", 0, 0, 1, 1);
  m.m_geom.AddInclude("Hole", 5, 5, 0, 0, 0.0, 0, 0);
  m.m_geom.AddInclude("Slot", 9, 5, 0, 0, 0.0, 0, 0);
  m.m_geom.AddInclude("Hole", 20, 5, 0, 0, 0.0, 0, 0);
  m.m_geom.StartSub("Hole", 0, 0, 1, 1);
  m.m_geom.StartSub("Slot", 0, 0, 1, 1);
  // Three placements name two sub-programs, so the count is 2: the repeated Hole adds no entry.
  m.m_geom.BuildIncludeList(TRUE, TRUE);
  EXPECT_EQ(m.EvaluateDirective("@NumOfSubs"), std::to_string(m.m_geom.GetIncludeCount()).c_str());
  EXPECT_EQ(m.m_geom.GetIncludeCount(), 2);
}

TEST(EvaluateDirective, MarkAsSub) {
  CTavrinMgr m;
  m.m_geom.StartMain("Main", 0, 0, 1, 1);
  m.m_geom.AddInclude("Hole", 5, 5, 0, 0, 0.0, 0, 0);
  m.m_geom.StartSub("Hole", 0, 0, 1, 1);
  m.m_geom.BuildIncludeList(TRUE, TRUE);
  ASSERT_EQ(m.m_geom.GetIncludeCount(), 1);

  // Program -1 is not a sub-program, so the mark keeps its initial -1 although a block number is
  // set.
  m.m_ctl.m_nCurProg = -1;
  m.m_ctl.m_nBlockNum = 70;
  EXPECT_EQ(m.EvaluateDirective("@MarkAsSub"), "");
  EXPECT_EQ(m.m_geom.GetIncludeMark(0), -1);

  // In a sub-program, the number of the line being written is marked.
  m.m_ctl.m_nCurProg = 0;
  m.m_ctl.m_bBlockNumOn = TRUE;
  m.m_ctl.m_nBlockInc = 10;
  m.m_ctl.m_nBlockNum = 70;
  // Numbering advances from 70 by 10 before the line's directives take effect, so the mark is 80,
  // the number of this line, not of the one before.
  CTemplateLine line("O1<@MarkAsSub>", 0);
  m.OutputTemplateLine(&line, TRUE);
  EXPECT_EQ(m.m_geom.GetIncludeMark(0), 80);
  // Evaluated outside a line, the directive takes the current number without advancing it, and the
  // new mark replaces the 80.
  m.m_ctl.m_nBlockNum = 200;
  m.EvaluateDirective("@MarkAsSub");
  EXPECT_EQ(m.m_geom.GetIncludeMark(0), 200);
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE).size(), 0u);
}

TEST(EvaluateDirective, TangentialAuxCodes) {
  CTavrinMgr m;
  m.m_opts.SetText("sTangAuxCode1", "M51", 0);
  // The code text is expanded as a template in its turn: with the date set to "!", it gives M52!.
  m.m_opts.SetText("sTangAuxCode2", "M52<@Date>", 0);
  m.m_ctl.m_strDate = "!";
  // No current tool and no default tool.
  EXPECT_EQ(m.EvaluateDirective("@TangAuxCode1"), "");

  m.m_opts.SetInt("nNumOfTools", 2);
  m.m_out.m_nCurTool = 2;
  EXPECT_EQ(m.EvaluateDirective("@TangAuxCode1"), "");  // tool 2 not tangential
  m.m_opts.SetBool("T2_bTangential", TRUE);
  EXPECT_EQ(m.EvaluateDirective("@TangAuxCode1"), "M51");
  EXPECT_EQ(m.EvaluateDirective("@TangAuxCode2"), "M52!");

  // A subordinate tool asks its physical tool.
  m.m_opts.SetBool("T1_bToolSubordinate", TRUE);
  // Tool 1 has no tangential flag of its own, so M51 can only come from the flag of tool 2.
  m.m_opts.SetInt("T1_nPhysicalTool", 2);
  m.m_out.m_nCurTool = 1;
  EXPECT_EQ(m.EvaluateDirective("@TangAuxCode1"), "M51");

  // An undefined tool falls back to the default tool.
  m.m_out.m_nCurTool = 5;
  // Tool 5 lies above the tool count of 2. The fallback needs bDefaultTool, and then the T_ key
  // without a number decides.
  EXPECT_EQ(m.EvaluateDirective("@TangAuxCode1"), "");
  m.m_opts.SetBool("bDefaultTool", TRUE);
  m.m_opts.SetBool("T_bTangential", TRUE);
  EXPECT_EQ(m.EvaluateDirective("@TangAuxCode1"), "M51");
  EXPECT_EQ(DebugTexts(m, DEBUG_MESSAGE).size(), 0u);
}

TEST(EvaluateDirective, MoveToSetsTheLastPosition) {
  struct Case {
    const char* word;
    double x, y;
  } cases[] = {
      {"@StartPtWords[MOVETO]", 1, 2},    {"@IncludePtWords[MOVETO]", 1, 2},   {"@EndPtWords[MOVETO]", 3, 4},
      {"@StartPtWords[A1,MOVETO]", 1, 2}, {"@EndPtWords[A1,A2,MOVETO]", 3, 4}, {"@StartPtWords", -7, -8},
      {"@EndPtWords[MOVETO", -7, -8},  // the list lost its last keyword
      {"@CenPtWords[MOVETO]", -7, -8},
  };
  for (const auto& c : cases) {
    CTavrinMgr m;
    // The line runs from (1, 2) to (3, 4). The last position starts at (-7, -8), away from both
    // ends, so finding it unchanged shows that the word did not set it.
    SetCurrent(m, CNCLineData(1, 0, 0.0, 1, 2, 3, 4, 0.0, 0));
    m.m_ctl.m_dLastX = -7;
    m.m_ctl.m_dLastY = -8;
    m.EvaluateDirective(c.word);
    EXPECT_DOUBLE_EQ(m.m_ctl.m_dLastX, c.x) << c.word;
    EXPECT_DOUBLE_EQ(m.m_ctl.m_dLastY, c.y) << c.word;
  }
}
