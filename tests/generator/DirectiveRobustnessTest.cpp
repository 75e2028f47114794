// Every directive with hostile keyword arguments, on every kind of current
// element and with extreme tuning values: no crash, no undefined behaviour,
// no hang (the sanitizer build runs this).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "generator/NCData.h"
#include "generator/TavrinMgr.h"
#include "platform/StringTable.h"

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

void SetExtremeTuning(CTavrinMgr& m, double real, int integer) {
  m.m_opts.SetInt("nNumOfTools", 3);
  m.m_opts.SetBool("bDefaultTool", TRUE);
  m.m_opts.SetBool("bUseText", TRUE);
  m.m_opts.SetBool("bUseSubs", TRUE);
  m.m_opts.SetBool("bUseMirror", TRUE);
  m.m_opts.SetBool("bUseRotation", TRUE);
  m.m_opts.SetBool("bUseSpace", TRUE);
  m.m_opts.SetBool("T1_bTangential", TRUE);
  m.m_opts.SetText("SubRot_sAddr", "R", 0);
  m.m_opts.SetText("sTangAuxCode1", "<@TangAuxCode1>", 0);  // refers to itself
  for (const char* key : {"MM_AX1_nNDec", "MM_AX2_nNDec", "IN_AX1_nNDec", "IN_AX2_nNDec", "ToolRot_nNDec",
                          "TextRot_nNDec", "TextHgt_nNDec_mm", "TextHgt_nNDec_in", "Speed_nNDec", "nMainProgNum",
                          "nSubProgNum", "nSubProgInc", "nNWordBigInc", "nNWordSmInc"})
    m.m_opts.SetInt(key, integer);
  for (const char* key : {"ToolRot_rFactor", "TextRot_rFactor", "TextHgt_rFactor_mm", "rDefRotRadiusMM",
                          "T1_Speed_rValue1", "ToolRot_rDEG_Offset"})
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
