// Every directive with hostile keyword arguments, on every kind of current
// element and with extreme tuning values: no crash, no undefined behaviour,
// no hang (the sanitizer build runs this).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "generator/TavrinMgr.h"
#include "generator/geometry/NCData.h"
#include "platform/StringTable.h"
#include "tuning/Helpers.h"

namespace {

std::vector<std::unique_ptr<CNCData>> Elements() {
  std::vector<std::unique_ptr<CNCData>> v;
  v.push_back(nullptr);  // no current element
  v.push_back(std::make_unique<CNCLineData>(1, 2, 0.5, 0, 0, 10, 0, 1.0, 2));
  v.push_back(std::make_unique<CNCLineData>(3, 0, 0.0, 5, 5, 5, 5, 0.0, 0));  // zero length
  v.push_back(std::make_unique<CNCArcData>(1, 0, 0.5, 10, 0, 0, 10, 0, 0, 10.0, 0.0, 0));
  v.push_back(std::make_unique<CNCArcData>(2, 0, 0.0, 0, 0, 0, 0, 0, 0, -1e-12, 0.0, 0));  // degenerate
  v.push_back(std::make_unique<CNCTextData>(1, 0, 0, 0, 1, 1, 3, 0.5, 0.0, 2, 2.5, "AB C"));
  v.push_back(std::make_unique<CNCIncludeData>("Sub", 1, 2, 0, 0, 4.0, 1, 1));
  return v;
}

const char* const kLists[] = {
    "",
    "[]",
    "[",
    "[NDEC(2147483647),FACTOR(1e308)]",
    "[NDEC(-2147483648),FACTOR(-1e308)]",
    "[NDEC(99),FACTOR(nan),SETTO(inf)]",
    "[INCBY(2147483647),SETTO(-1e300)]",
    "[INCBY(-2147483648)]",
    "[A1,A2,WORD,DATA,ABS,INC,MODAL,NONMODAL,MOVETO,COS,SIN,RADIAL,SILENT,NORMAL,SPECIAL]",
    "[NDEC(,FACTOR(,SETTO(,INCBY(]",
    "[[[[))))]]]]",
};

// The keys the rotation, numbering and speed words read, set to one extreme
// value each, so that the value reaches the word.
void SetExtremeTuning(CTavrinMgr& m, double real, int integer) {
  m.m_opts.SetInt("nNumOfTools", 3);
  m.m_opts.SetBool("bDefaultTool", TRUE);
  m.m_opts.SetBool("bUseText", TRUE);
  m.m_opts.SetBool("bUseSubs", TRUE);
  m.m_opts.SetBool("bUseMirror", TRUE);
  m.m_opts.SetBool("bUseRotations", TRUE);
  m.m_opts.SetBool("bUseSpace", TRUE);
  m.m_opts.SetBool("T1_bTangential", TRUE);
  m.m_opts.SetText("SubRot_sCode", "G68", 0);
  m.m_opts.SetText("SubRot_sAddr", "R", 0);
  m.m_opts.SetText("sTangAuxCode1", "<@TangAuxCode1>", 0);  // refers to itself
  m.m_opts.SetText("sMainProgNum", IntToString(integer), 0);
  m.m_opts.SetBool("Speed_b1", TRUE);
  m.m_opts.SetBool("Speed_bAsValue", TRUE);
  m.m_opts.SetText("Speed_sParam1Addr", "F", 0);
  char text[32];
  std::snprintf(text, sizeof text, "%g", real);
  m.m_opts.SetText("T1_Speed_P1_sV1", text, 0);
  for (const char* key :
       {"MM_AX1_nNDec", "MM_AX2_nNDec", "IN_AX1_nNDec", "IN_AX2_nNDec", "ToolRot_nNDec", "TextRot_nNDec",
        "TextHgt_nNDec_mm", "TextHgt_nNDec_in", "Speed_nNDec", "SubNum_nMainOffset", "SubNum_nMainFactor",
        "SubNum_nSubOffset", "SubNum_nSubFactor", "SubNum_nTotalOffset", "nNWordBigInc", "nNWordSmInc"})
    m.m_opts.SetInt(key, integer);
  for (const char* key :
       {"ToolRot_rFactor", "TextRot_rFactor", "TextHgt_rFactor_mm", "rDefRotRadiusMM", "ToolRot_rDEG_Offset"})
    m.m_opts.SetReal(key, real);
  m.m_ctl.m_dBlankX = real;
  m.m_ctl.m_dBlankY = -real;
  m.m_ctl.m_dRotaryRadius = real;
  m.m_ctl.m_dLastX = real;
  m.m_ctl.m_dLastY = real;
}

}  // namespace

TEST(DirectiveRobustness, EveryDirectiveWithHostileArguments) {
  std::vector<CString> names;
  for (UINT id = 20201; id <= 20304; ++id) {
    CString n = LoadResString(id);
    if (!n.IsEmpty() && n != " ") names.push_back(n);
  }
  ASSERT_EQ(names.size(), 58u);

  const double reals[] = {0.0, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN()};
  const int ints[] = {0, 4545, 2147483647, -2147483647 - 1};
  auto elements = Elements();
  for (size_t t = 0; t < std::size(reals); ++t) {
    CTavrinMgr m;
    SetExtremeTuning(m, reals[t], ints[t]);
    m.m_geom.StartMain("Main", 0, 0, 1, 1);
    m.m_geom.AddInclude("Sub", 1, 2, 0, 0, 4.0, 1, 1);
    m.m_geom.StartSub("Sub", 0, 0, 0, 0);
    m.m_geom.BuildIncludeList(FALSE, FALSE);
    for (int tool : {-1, 1, 7}) {
      m.m_out.m_nCurTool = tool;
      for (const auto& e : elements) {
        for (int prog : {-1, 0}) {
          m.m_ctl.m_nCurProg = prog;
          m.m_ctl.SetCurItems(&m.m_opts, e.get(), e.get(), m.m_ctl.m_trans);
          for (const CString& name : names)
            for (const char* list : kLists) m.EvaluateDirective(name + list);
        }
      }
    }
    EXPECT_EQ(m.m_nExpandDepth, 0);
  }
}

// What the rotation, numbering and speed words write when the extreme values
// reach them: a placement turned by 4 rad with the tool-rotation decimals and
// factor, program numbers worked out in 32 bits that wrap, a speed of the
// tool's text with the speed decimals.
TEST(DirectiveRobustness, ExtremeValuesReachTheRotationNumberingAndSpeedWords) {
  struct Case {
    double real;
    int integer;
    const char* rot;   // @IncludeRotWord; "" where the expected text is checked by its ends below
    const char* num;   // @IncludeNum, also @CurProgNum of the sub-program
    const char* main;  // @MainProgNum: the text of sMainProgNum as it is
    const char* speed;
  };
  const Case cases[] = {
      // Factor 0 and 0 decimals: the integer and a point; a speed of 0 is no speed.
      {0.0, 0, "G68 R0. ", "0", "0", ""},
      // 4545 is the integer marker: the huge values saturate to the largest int.
      // (4545 + 4545) * 4545 + (4545 + 1) * 4545 + 4545 = 61980165.
      {1e300, 4545, "G68 R2147483647 ", "61980165", "4545", "F2147483647 "},
      // Decimals beyond 5 give six; the offsets and factors INT_MAX give 1
      // modulo 2^32.
      {-1e300, 2147483647, "", "1", "2147483647", ""},
      // A NaN factor or speed is not written: the number writer gives a zero
      // of its form and counts it (a generation then refuses its job); INT_MIN
      // offsets and factors give 0 modulo 2^32.
      {std::numeric_limits<double>::quiet_NaN(), -2147483647 - 1, "G68 R0.000000 ", "0", "-2147483648", "F0.000000 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.integer);
    CTavrinMgr m;
    SetExtremeTuning(m, c.real, c.integer);
    m.m_geom.StartMain("Main", 0, 0, 1, 1);
    m.m_geom.AddInclude("Sub", 1, 2, 0, 0, 4.0, 1, 1);
    m.m_geom.StartSub("Sub", 0, 0, 0, 0);
    m.m_geom.BuildIncludeList(TRUE, TRUE);
    CNCIncludeData include("Sub", 1, 2, 0, 0, 4.0, 1, 1);
    CNCLineData line(1, 2, 0.5, 0, 0, 10, 0, 1.0, 2);
    m.m_out.m_nCurTool = 1;
    m.m_ctl.m_nCurProg = -1;
    m.m_ctl.SetCurItems(&m.m_opts, &include, &include, m.m_ctl.m_trans);
    const CString rot = m.EvaluateDirective("@IncludeRotWord");
    if (*c.rot) {
      EXPECT_EQ(rot, c.rot);
    } else {
      // -1e300 * 229.18... with six decimals: 303 digits, the point and six zeros.
      EXPECT_EQ(rot.Left(20), "G68 R-22918311805232");
      EXPECT_EQ(rot.Right(8), ".000000 ");
      EXPECT_EQ(rot.GetLength(), 5 + 1 + 303 + 7 + 1);
    }
    EXPECT_EQ(m.EvaluateDirective("@IncludeNum"), c.num);
    EXPECT_EQ(m.EvaluateDirective("@MainProgNum"), c.main);
    m.m_ctl.m_nCurProg = 0;
    EXPECT_EQ(m.EvaluateDirective("@CurProgNum"), c.num);
    m.m_ctl.SetCurItems(&m.m_opts, &line, &line, m.m_ctl.m_trans);
    const CString speed = m.EvaluateDirective("@SpeedWords");
    if (c.integer == 2147483647) {
      // -1e300 with six decimals.
      EXPECT_EQ(speed.Left(6), "F-1000");
      EXPECT_EQ(speed.Right(8), ".000000 ");
      EXPECT_EQ(speed.GetLength(), 1 + 1 + 301 + 7 + 1);
    } else {
      EXPECT_EQ(speed, c.speed);
    }
    EXPECT_EQ(m.m_nExpandDepth, 0);
  }
}
