// The code, speed, numbering and include words with hostile tuning
// values and geometry (no crash, no undefined behaviour, no hang under the
// sanitizers) and paths the word tests leave out.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/templates/AtDirKeywords.h"

namespace {

// Ordered comparisons with NaN are false, so a chain of threshold tests falls through to its last
// branch; infinity passes such tests but turns into NaN in inf - inf or 0 * inf.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes the word builder as a pointer to member, so one helper drives every builder that reads
// parsed keywords. The text is a named local and therefore outlives the keywords parsed from it.
CString Build(CTavrinMgr& m, const char* word, CString (CTavrinMgr::*fn)(const CAtDirKeywords&)) {
  CString w(word);
  CAtDirKeywords kw(w);
  return (m.*fn)(kw);
}

// Values go in as text, so a case can hold what an int setting could not, such as abc or
// 99999999999.
void Text(CTavrinMgr& m, const char* key, const char* value) { m.m_opts.SetText(key, value, TEXTKIND_PLAIN); }

// Nothing is compared: the built words are dropped, and the test passes by reaching its end. Each
// of the 64 pairs of text and decimals gets a fresh manager, on which 8 modes build 7 line and 5
// arc words.
TEST(HostileWordValues, SpeedWordsWithHostileTexts) {
  const char* const texts[] = {"1e308", "-1e308", "nan", "inf", "-inf", "0", "1e-320", "abc"};
  const int decimals[] = {INT_MIN, -400, -1, 0, 3, 4545, 400, INT_MAX};
  const double angles[] = {0.0, 30.0, 45.0, 135.0, 180.0, 270.0, 315.0};
  for (const char* text : texts) {
    for (int n : decimals) {
      CTavrinMgr m;
      m.m_opts.SetInt("nNumOfTools", 1);
      m.m_out.m_nCurTool = 1;
      m.m_opts.SetBool("Speed_b2Params", TRUE);
      m.m_opts.SetBool("Speed_bFactor", TRUE);
      m.m_opts.SetBool("T1_Speed_bSepForArcs", TRUE);
      m.m_opts.SetBool("T1_Speed_bUseSmallRadiiFormula", TRUE);
      // The four thresholds are deliberately out of order, with a NaN and a negative infinity
      // among them, so a search that relies on ascending limits meets limits that are not.
      m.m_opts.SetReal("SRF_rThreshold5MM", 5);
      m.m_opts.SetReal("SRF_rThreshold25MM", kNaN);
      m.m_opts.SetReal("SRF_rThreshold50MM", -kInf);
      m.m_opts.SetReal("SRF_rThreshold100MM", 1e308);
      m.m_opts.SetInt("Speed_nNDec", n);
      // The factor and the speeds share one text, so with 1e308 a product of the two exceeds the
      // range of a double.
      Text(m, "Speed_sFactor", text);
      for (const char* key :
           {"T1_Speed_sForArcs_P1", "T1_Speed_sForArcs_P2", "T1_Speed_P1_sV1", "T1_Speed_P1_sV2", "T1_Speed_P1_sV3",
            "T1_Speed_P1_sV4", "T1_Speed_P2_sV1", "T1_Speed_P2_sV2", "T1_Speed_P2_sV3", "T1_Speed_P2_sV4"})
        Text(m, key, text);
      // The bits of mode switch three flags independently: mode 5, for example, sets
      // Speed_bAsValue and Speed_b4 and leaves Speed_bNearest2 off.
      for (int mode = 0; mode < 8; ++mode) {
        m.m_opts.SetBool("Speed_bAsValue", mode & 1);
        m.m_opts.SetBool("Speed_bNearest2", mode & 2);
        m.m_opts.SetBool("Speed_b4", mode & 4);
        for (double deg : angles) {
          // The direction reaches the builder only through the end point of a line of length 10
          // from the origin: 30 degrees ends near (8.66, 5).
          double a = deg * M_PI / 180.0;
          CNCLineData line(1, 0, 0, 0, 0, 10 * std::cos(a), 10 * std::sin(a), 0, 0);
          m.m_ctl.SetCurItems(&m.m_opts, &line, nullptr, CTrans());
          Build(m, "@SpeedWords[NONMODAL]", &CTavrinMgr::BuildSpeedWords);
        }
        // Start (0, 0), end (10, 0) and centre (5, 0) stay fixed and imply a radius of 5. None of
        // the radii passed agrees with that, so the stored radius and the points contradict each
        // other.
        for (double r : {kNaN, kInf, 1e308, 0.0, 15.0}) {
          CNCArcData arc(1, 0, 0, 0, 0, 10, 0, 5, 0, r, 0, 0);
          m.m_ctl.SetCurItems(&m.m_opts, &arc, nullptr, CTrans());
          Build(m, "@SpeedWords", &CTavrinMgr::BuildSpeedWords);
        }
      }
    }
  }
}

// Passes by running through, like the speed test. Angle and factor are both extreme, so scaling
// can overflow (1e308 * 1e308) or give NaN (infinity * 0).
TEST(HostileWordValues, CallRotationAndMirrorWordsWithHostileValues) {
  const double angles[] = {kNaN, kInf, -kInf, 1e308, -1e308, 1e-300, 0.0};
  const int decimals[] = {INT_MIN, -1, 0, 4545, INT_MAX};
  const double factors[] = {kNaN, 1e308, -1e308, 0.0};
  for (int n : decimals) {
    for (double f : factors) {
      CTavrinMgr m;
      m.m_opts.SetBool("bUseRotations", TRUE);
      m.m_opts.SetBool("bUseMirror", TRUE);
      m.m_opts.SetInt("ToolRot_nNDec", n);
      m.m_opts.SetReal("ToolRot_rFactor", f);
      Text(m, "SubRot_sAddr", "R");
      Text(m, "SubRot_sResetCode", "G69");
      Text(m, "sMirrorReset", "M20");
      for (double a : angles) {
        // The mirror flags follow the sign of the angle: positive angles mirror in X, negative
        // ones in Y, and NaN and 0 in neither, since both comparisons are then false.
        CNCIncludeData inc("P", 0, 0, 0, 0, a, a > 0, a < 0);
        m.m_ctl.SetCurItems(&m.m_opts, &inc, nullptr, CTrans());
        Build(m, "@IncludeRotWord", &CTavrinMgr::BuildIncludeRotWord);
        Build(m, "@IncludeRotWord[NONMODAL]", &CTavrinMgr::BuildIncludeRotWord);
        // The resets are built after the rotation words on the same manager, so they are asked for
        // with a rotation just handled.
        Build(m, "@IncludeRotResetWord", &CTavrinMgr::BuildIncludeRotResetWord);
        Build(m, "@IncludeMirCode", &CTavrinMgr::BuildIncludeMirCode);
        Build(m, "@IncludeMirResetCode", &CTavrinMgr::BuildIncludeMirResetCode);
      }
    }
  }
}

TEST(HostileWordValues, ProgramNumbersWithHostileTuningNumbers) {
  const char* const mains[] = {"99999999999", "-99999999999", "2147483647", "-2147483648", "", "x"};
  const int values[] = {INT_MIN, -1, 0, 1, INT_MAX};
  // The increments are the limits of a 32-bit int: adding 1 to the first overflows, and the second
  // has no positive counterpart.
  const char* const words[] = {"@CurProgNum", "@CurProgNum[INCBY(2147483647)]", "@CurProgNum[INCBY(-2147483648)]"};
  for (const char* mainNum : mains) {
    for (int v : values) {
      CTavrinMgr m;
      m.m_geom.StartMain("MAIN", 0, 0, 0, 0);
      m.m_geom.AddInclude("A", 0, 0, 0, 0, 0, 0, 0);
      m.m_geom.StartSub("A", 0, 0, 0, 0);
      m.m_geom.AddLine(1, 0, 0, 0, 0, 1, 0, 0, 0);
      // The variant list is built from the placements, so this comes after AddInclude; the
      // numbering then has one variant of A to find.
      m.m_geom.BuildIncludeList(FALSE, FALSE);
      Text(m, "sMainProgNum", mainNum);
      for (const char* key : {"SubNum_nMainOffset", "SubNum_nMainFactor", "SubNum_nSubOffset", "SubNum_nSubFactor",
                              "SubNum_nTotalOffset"})
        m.m_opts.SetInt(key, v);
      CNCIncludeData inc("A", 0, 0, 0, 0, 0, 0, 0);
      m.m_ctl.SetCurItems(&m.m_opts, &inc, nullptr, CTrans());
      // Mode 0 leaves both flags off and so numbers by formula; modes 1 and 2 set one flag each,
      // never both.
      for (int mode = 0; mode < 3; ++mode) {
        m.m_opts.SetBool("SubNum_bUseSequence", mode == 1);
        m.m_opts.SetBool("SubNum_bUseBlockNum", mode == 2);
        for (BOOL subsFirst : {FALSE, TRUE}) {
          m.m_opts.SetBool("bOutputSubsFirst", subsFirst);
          // -1 stands for the main program, 0 is the index of the only variant, and INT_MAX lies
          // far beyond the list.
          for (int prog : {-1, 0, INT_MAX}) {
            m.m_ctl.m_nCurProg = prog;
            for (const char* w : words) Build(m, w, &CTavrinMgr::BuildCurProgNum);
            m.BuildIncludeNum();
          }
        }
      }
    }
  }
}

// In block-number mode the main program is numbered like in formula mode: its
// own text without INCBY, a computed number with it.
TEST(HostileWordValues, BlockNumberModeNumbersTheMainProgramByFormula) {
  CTavrinMgr m;
  m.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  m.m_geom.AddInclude("A", 0, 0, 0, 0, 0, 0, 0);
  // Turned by 1 radian, with rotations not ignored, this placement becomes a second variant of A
  // instead of sharing the first.
  m.m_geom.AddInclude("A", 0, 0, 0, 0, 1.0, 0, 0);
  m.m_geom.StartSub("A", 0, 0, 0, 0);
  m.m_geom.AddLine(1, 0, 0, 0, 0, 1, 0, 0, 0);
  m.m_geom.BuildIncludeList(FALSE, FALSE);
  m.m_opts.SetBool("SubNum_bUseBlockNum", TRUE);
  Text(m, "sMainProgNum", "500");
  m.m_ctl.m_nCurProg = -1;
  EXPECT_EQ(Build(m, "@CurProgNum", &CTavrinMgr::BuildCurProgNum), "500");
  EXPECT_EQ(Build(m, "@CurProgNum[INCBY(3)]", &CTavrinMgr::BuildCurProgNum), "503");
  m.m_opts.SetBool("bOutputSubsFirst", TRUE);
  // With the sub-programs written first the main program's number moves up by two, matching the
  // two variants ahead of it: 500 + 3 + 2 = 505.
  EXPECT_EQ(Build(m, "@CurProgNum[INCBY(3)]", &CTavrinMgr::BuildCurProgNum), "505");
}

TEST(HostileWordValues, IncludesWithHostilePlacements) {
  const double values[] = {kNaN, kInf, -1e308, 1e308};
  for (double v : values) {
    // Variant 0 calls sub-programs, 1 turns them off, 2 writes them in absolute coordinates, and 3
    // ends them at the centre with a tile set, which also puts everything inline.
    for (int variant = 0; variant < 4; ++variant) {
      CTavrinMgr m;
      m.m_opts.SetBool("bUseSubs", variant != 1);
      m.m_opts.SetBool("bSubsInAbs", variant == 2);
      m.m_opts.SetBool("bStartSubsAtCen", TRUE);
      m.m_opts.SetBool("bEndSubsAtCen", variant == 3);
      m.m_opts.SetInt("nNumOfTools", 1);
      m.m_ctl.m_nTile = variant == 3 ? 1 : 0;
      gentest::SetTemplate(m, "MoveToIncludePt_", {"G00 <@IncludePtWords[NONMODAL]>"});
      gentest::SetTemplate(m, "OriTransSet_", {"G92 <@IncludePtWords[NONMODAL]>"});
      gentest::SetTemplate(m, "SubCall_", {"<@IncludeRotWord><@IncludeMirCode>M98 P<@IncludeNum>"});
      gentest::SetTemplate(m, "OriTransReset_", {"G92 <@IncludePtWords[NONMODAL]>"});
      gentest::SetTemplate(m, "Line_", {"G01 <@EndPtWords>"});
      m.m_geom.StartMain("MAIN", 0, 0, 0, 0);
      // The first placement is extreme in position and angle, the second only in angle, so a bad
      // rotation is also met at an ordinary insertion point.
      m.m_geom.AddInclude("A", v, -v, 0, 0, v, 1, 0);
      m.m_geom.AddInclude("A", 1, 2, 0, 0, v, 0, 1);
      m.m_geom.StartSub("A", v, v, 0, 0);
      m.m_geom.AddLine(1, 0, 0, v, 0, 1, v, 0, 0);
      // A placing itself forms a loop, so the generation has to return instead of expanding A
      // without end.
      m.m_geom.AddInclude("A", 0, 0, 0, 0, 0, 0, 0);  // itself
      gentest::Generate(m);
    }
  }
}

}  // namespace
