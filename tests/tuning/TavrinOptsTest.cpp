/*
 * Checks the answers the tuning store derives from its items: defaults first, then the effect of
 * single keys and of keys that override one another. Each test builds its own CTavrinOpts, so
 * tests do not depend on each other, but inside a test the items set earlier stay in force and the
 * order of statements matters. The last test writes a filled tuning out as lines, parses them into
 * a second one and compares the two with StoresEqual.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "StoreCompare.h"
#include "tuning/TavrinOpts.h"
#include "tuning/Vocabulary.h"

namespace {

TEST(TuningOpts, ToolPrefixes) {
  CTavrinOpts o;
  CString p("stale");
  o.SetInt(KEY_nNumOfTools, 3);
  o.GetToolPrefix(p, 2, FALSE);
  EXPECT_EQ(p, "T2_");
  // Tool 4 is beyond the count of 3 and there is no default tool yet. The old "T2_" must be
  // cleared, not left in p.
  o.GetToolPrefix(p, 4, FALSE);
  EXPECT_EQ(p, "");
  o.GetToolPrefix(p, 0, TRUE);
  EXPECT_EQ(p, "");
  // With a default tool, numbers outside 1 to 3 (here 4, 0 and -5) give "T_" instead of an empty
  // prefix.
  o.SetBool(KEY_bDefaultTool, TRUE);
  o.GetToolPrefix(p, 4, FALSE);
  EXPECT_EQ(p, "T_");
  o.GetToolPrefix(p, 0, FALSE);
  EXPECT_EQ(p, "T_");
  o.GetToolPrefix(p, -5, FALSE);
  EXPECT_EQ(p, "T_");

  o.SetBool("T2_bToolUnused", TRUE);
  o.GetToolPrefix(p, 2, FALSE);
  EXPECT_EQ(p, "T_");
  // Tool 2 must count as used again, or the checks below would get "T_".
  o.SetBool("T2_bToolUnused", FALSE);

  o.SetBool("T2_bToolSubordinate", TRUE);
  // The last argument decides: TRUE follows the subordinate tool 2 to its physical tool 3, FALSE
  // stays with "T2_".
  o.SetInt("T2_nPhysicalTool", 3);
  o.GetToolPrefix(p, 2, TRUE);
  EXPECT_EQ(p, "T3_");
  o.GetToolPrefix(p, 2, FALSE);
  EXPECT_EQ(p, "T2_");
  // Zero keeps the tool's own prefix, while -1 further down leads to the default tool.
  o.SetInt("T2_nPhysicalTool", 0);
  o.GetToolPrefix(p, 2, TRUE);
  EXPECT_EQ(p, "T2_");
  o.RemoveKey("T2_nPhysicalTool");  // defaults to the tool itself
  o.GetToolPrefix(p, 2, TRUE);
  EXPECT_EQ(p, "T2_");
  o.SetInt("T2_nPhysicalTool", -1);
  o.GetToolPrefix(p, 2, TRUE);
  EXPECT_EQ(p, "T_");

  // A negative count admits every tool number.
  o.SetInt(KEY_nNumOfTools, -1);
  o.GetToolPrefix(p, 1000, FALSE);
  EXPECT_EQ(p, "T1000_");
  o.GetToolPrefix(p, INT_MAX, FALSE);
  EXPECT_EQ(p, "T2147483647_");

  // MakeToolPrefix looks at the number alone, with no tool count: 0 gives "T0_", and a negative
  // number gives "T_".
  EXPECT_EQ(MakeToolPrefix(0), "T0_");
  EXPECT_EQ(MakeToolPrefix(12), "T12_");
  EXPECT_EQ(MakeToolPrefix(-1), "T_");
}

// TRUE reads the IN keys and FALSE the MM keys. The resolution follows from the decimals: 3 gives
// 0.001, 2 gives 0.01.
TEST(TuningOpts, AxisDecimalsFactorsResolutions) {
  CTavrinOpts o;
  EXPECT_EQ(o.GetAx1NDec(TRUE), 3);
  EXPECT_EQ(o.GetAx1NDec(FALSE), 2);
  EXPECT_EQ(o.GetAx2NDec(TRUE), 3);
  EXPECT_EQ(o.GetAx2NDec(FALSE), 2);
  EXPECT_DOUBLE_EQ(o.GetAx1Resolution(TRUE), 0.001);
  EXPECT_DOUBLE_EQ(o.GetAx1Resolution(FALSE), 0.01);
  EXPECT_EQ(o.GetAx1Factor(FALSE), 1.0);
  // 4545 is not used as an exponent; its resolution is 1.
  o.SetInt(KEY_MM_AX1_nNDec, 4545);
  EXPECT_EQ(o.GetAx1Resolution(FALSE), 1.0);
  o.SetInt(KEY_MM_AX2_nNDec, 4);
  o.SetReal(KEY_MM_AX2_rFactor, 2.0);
  o.SetReal(KEY_IN_AX1_rFactor, 0.5);
  EXPECT_EQ(o.GetLinearNDec(FALSE), 4545);
  EXPECT_EQ(o.GetAx1Factor(TRUE), 0.5);
  // The linear getters follow axis 1 until it is marked rotary, then axis 2: the decimals go from
  // 4545 to 4 and the factor becomes 2.0.
  o.SetBool(KEY_bAx1IsRot, TRUE);
  EXPECT_EQ(o.GetLinearNDec(FALSE), 4);
  EXPECT_EQ(o.GetLinearFactor(FALSE), 2.0);
  EXPECT_DOUBLE_EQ(o.GetLinearResolution(FALSE), 0.0001);
  EXPECT_FALSE(o.IsAx1NotRotary());
  // Negative decimals give steps above one: -2 means 10 to the power 2, so 100.
  o.SetInt(KEY_MM_AX2_nNDec, -2);
  EXPECT_DOUBLE_EQ(o.GetAx2Resolution(FALSE), 100.0);
  EXPECT_EQ(ResolutionForNDec(INT_MIN), ResolutionForNDec(INT_MIN));  // defined, no overflow
  // 10 to the power -400 is below the smallest double and becomes zero.
  EXPECT_EQ(ResolutionForNDec(400), 0.0);
  EXPECT_EQ(o.GetIntOr("missing", 17), 17);
}

TEST(TuningOpts, Permissions) {
  CTavrinOpts o;
  EXPECT_FALSE(o.UseSubRotations());
  EXPECT_FALSE(o.UseSubMirrors());
  o.SetBool(KEY_bUseRotations, TRUE);
  EXPECT_TRUE(o.UseSubRotations());  // bUseSubs defaults to TRUE
  EXPECT_FALSE(o.UseSubMirrors());
  o.SetBool(KEY_bUseMirror, TRUE);
  // Turning sub-programs off overrides both permissions, although their own flags are still TRUE.
  o.SetBool(KEY_bUseSubs, FALSE);
  EXPECT_FALSE(o.UseSubRotations());
  EXPECT_FALSE(o.UseSubMirrors());

  EXPECT_FALSE(o.IsSubsInAbs());
  o.SetBool(KEY_bSubsInAbs, TRUE);
  EXPECT_TRUE(o.IsSubsInAbs());  // bOutModeAbs defaults to TRUE
  o.SetBool(KEY_bOutModeAbs, FALSE);
  EXPECT_FALSE(o.IsSubsInAbs());

  EXPECT_FALSE(o.IsStartEndOnBlock());
  EXPECT_FALSE(o.IsArcByRad());
  EXPECT_FALSE(o.IsArcBySub());
  EXPECT_TRUE(o.IsAx1NotRotary());
  o.SetBool(KEY_bArcByRad, TRUE);
  EXPECT_TRUE(o.IsArcByRad());

  EXPECT_FALSE(o.IsTangential("T1_"));
  // The per-tool flag is stored under the tool prefix followed by the key name.
  o.SetBool("T1_bTangential", TRUE);
  EXPECT_TRUE(o.IsTangential("T1_"));
  EXPECT_FALSE(o.IsTangential180Sym("T1_"));
  o.SetBool("T1_b180Symmetry", TRUE);
  EXPECT_TRUE(o.IsTangential180Sym("T1_"));
}

TEST(TuningOpts, ToolOffset) {
  CTavrinOpts o;
  double a = 9, b = 9;
  o.SetBool("T1_ToolOff_bUse", TRUE);
  o.SetReal("T1_ToolOff_rAxis1MM", 1.5);
  o.SetReal("T1_ToolOff_rAxis2MM", -2.5);
  o.GetToolOffset("T1_", a, b);
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, -2.5);
  // T2_ has no offset items, so both outputs must be set to zero rather than keep 1.5 and -2.5.
  o.GetToolOffset("T2_", a, b);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  o.SetBool(KEY_bUseMirror, TRUE);  // mirrored sub-programs allowed: no offset
  o.GetToolOffset("T1_", a, b);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
}

TEST(TuningOpts, WrapInParens) {
  CTavrinOpts o;
  EXPECT_EQ(WrapInParens(&o, "x"), "[x]");
  o.SetBool(KEY_bParenRound, TRUE);
  EXPECT_EQ(WrapInParens(&o, "x"), "(x)");
  // bParenRound is still TRUE here, so curly wins when both are set.
  o.SetBool(KEY_bParenCurly, TRUE);
  EXPECT_EQ(WrapInParens(&o, "x"), "{x}");
  EXPECT_EQ(WrapInParens(nullptr, "x"), "[x]");
}

TEST(TuningOpts, TuneLinesGoToTheDefinitionFirst) {
  CTavrinOpts o;
  EXPECT_TRUE(o.ParseTuneLine("DATASETDEF D", RTD_MODE_TUNING));
  // The definition took the line, so the count of ordinary items stays at zero.
  EXPECT_EQ(o.GetCount(), 0);
  EXPECT_EQ(o.m_rtdDef.m_dataSets.GetCount(), 1);
  EXPECT_TRUE(o.ParseTuneLine("BOOL bUseSubs true", RTD_MODE_TUNING));
  EXPECT_EQ(o.GetCount(), 1);
  // In this mode the row is recognised, hence TRUE, but not stored; a line nobody understands
  // gives FALSE.
  EXPECT_TRUE(o.ParseTuneLine("ROW TEXT r", RTD_MODE_TUNING_IGNORE));
  EXPECT_EQ(o.m_rtdDef.m_rows.size(), 0u);
  EXPECT_FALSE(o.ParseTuneLine("nonsense here now", RTD_MODE_TUNING));

  // DeleteMap keeps the definition; RemoveAll empties both.
  o.DeleteMap();
  EXPECT_EQ(o.GetCount(), 0);
  EXPECT_EQ(o.m_rtdDef.m_dataSets.GetCount(), 1);
  o.SetInt("n", 1);
  o.RemoveAll();
  EXPECT_EQ(o.GetCount(), 0);
  EXPECT_EQ(o.m_rtdDef.m_dataSets.GetCount(), 0);

  // Copy onto the tuning empties its definition too.
  o.ParseTuneLine("DATASETDEF D", RTD_MODE_TUNING);
  CKVItemContainer src;
  src.SetInt("x", 1);
  // The source is a plain container without a definition, yet the target's definition is still
  // emptied.
  o.Copy(&src);
  EXPECT_EQ(o.m_rtdDef.m_dataSets.GetCount(), 0);
  EXPECT_EQ(o.GetCount(), 1);
}

TEST(TuningOpts, TuningWithDefinitionRoundTrips) {
  CTavrinOpts a;
  // Spaces inside a name are written as !#SP#!, because a plain space separates the fields of a
  // line.
  const char* def[] = {"UPD 2015_06_01_08_30_00",
                       "ROW TEXT Width",
                       "ROW TEXT Hidden!#SP#!row HIDE",
                       "COL TEXT Value",
                       "MSG TEXT Order",
                       "DATASETDEF Default",
                       "DATASETDEF Second!#SP#!set",
                       "DSD Default TEXT RTD(1,1) 12.5",
                       "DSD Default R_EXPR RTD(2,1) a*2",
                       "DSD Second!#SP#!set T_EXPR RTD(1) x!#SP#!y"};
  for (const char* l : def) ASSERT_TRUE(a.ParseTuneLine(l, RTD_MODE_TUNING)) << l;
  a.SetBool(KEY_bUseSubs, TRUE);
  a.SetInt(KEY_nNumOfTools, 2);
  a.SetReal(KEY_rFacetTolMM, 0.01);
  a.SetText(KEY_sOpenComment, "(", TEXTKIND_PLAIN);
  // This key starts with RTD but is no RTD(...) reference; it must come back as an ordinary item.
  a.SetText("RTDish", "v", TEXTKIND_PLAIN);
  a.SetText("Speed_sFactor", "F*2", TEXTKIND_REAL_EXPR);
  CTemplateLineArray l;
  l.push_back(std::make_unique<CTemplateLine>("G0 <@StartPtWords>", NWORD_NBIG));
  l.push_back(std::make_unique<CTemplateLine>("<RTD(1,1)>", NWORD_NINIT));
  // Set on the NWORD_NINIT line, the one type for which ItemsEqual compares this value.
  l.back()->m_NWordInfo.m_nInitVal = 100;
  a.SetMulti("Line_tTmpl", l);

  CStringList lines;
  ASSERT_TRUE(a.WriteLines(lines));
  EXPECT_EQ(lines.front(), "UPD 2015_06_01_08_30_00");
  CTavrinOpts b;
  for (const auto& line : lines) EXPECT_TRUE(b.ParseTuneLine(line, RTD_MODE_TUNING)) << line.c_str();
  EXPECT_TRUE(qmrtest::StoresEqual(a, b));
  EXPECT_EQ(b.m_rtdDef.m_timeUpdate, a.m_rtdDef.m_timeUpdate);
  ASSERT_EQ(b.m_rtdDef.m_rows.size(), 2u);
  EXPECT_TRUE(b.m_rtdDef.m_rows[1]->m_bHidden);
  ASSERT_EQ(b.m_rtdDef.m_dataSets.GetCount(), 2);
  // Datasets are paired by index, so their order has to survive as well as their values.
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(qmrtest::StoresEqual(*a.m_rtdDef.m_dataSets.GetValuesAt(i), *b.m_rtdDef.m_dataSets.GetValuesAt(i)));
  CStringList again;
  b.WriteLines(again);
  // Equal text also covers what is not compared above, such as the column and message lines.
  EXPECT_EQ(lines, again);
  // The items' lines are sorted in among the definition's lines.
  std::vector<CString> v(lines.begin(), lines.end());
  // Gives the index of the first line that begins with the prefix; a match further along a line
  // does not count.
  auto idx = [&v](const char* prefix) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].Find(prefix) == 0) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(idx("BOOL bUseSubs"), idx("ROW TEXT Width"));
}

}  // namespace
