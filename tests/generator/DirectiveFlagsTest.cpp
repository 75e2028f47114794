// The flags and defaults the dispatcher hands to the word builders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/geometry/NCData.h"

namespace {

// The results of evaluating word n times in a row.
std::vector<std::string> Repeat(CTavrinMgr& m, const char* word, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(m.EvaluateDirective(word).str());
  return out;
}

}  // namespace

TEST(DirectiveFlags, ModeCodesFollowTheirModalKeys) {
  using V = std::vector<std::string>;
  struct Case {
    const char* word;
    const char* modalKey;
    const char* codeKey;  // the code the default controller state selects
  } cases[] = {
      {"@AbsIncCode", "bMCodeModal", "sAbsCode"},
      {"@UnitsCode", "bUCodeModal", "sInchCode"},
      {"@InterpCode", "bICodesModal", "sRTCode"},
  };
  for (const auto& c : cases) {
    CTavrinMgr m;
    m.m_opts.SetBool("bUseSpace", TRUE);
    m.m_opts.SetText(c.codeKey, "G9", 0);
    m.m_ctl.m_nMoveKind = 0;                                    // a rapid move selects sRTCode
    EXPECT_EQ(Repeat(m, c.word, 2), (V{"G9 ", ""})) << c.word;  // modal by default

    m.m_opts.SetBool(c.modalKey, FALSE);
    EXPECT_EQ(Repeat(m, c.word, 2), (V{"G9 ", "G9 "})) << c.word;
    // The keyword wins over the tuning, either way.
    std::string modal = std::string(c.word) + "[MODAL]";
    EXPECT_EQ(Repeat(m, modal.c_str(), 2), (V{"", ""})) << c.word;
    m.m_opts.SetBool(c.modalKey, TRUE);
    std::string nonModal = std::string(c.word) + "[nonmodal]";
    EXPECT_EQ(Repeat(m, nonModal.c_str(), 2), (V{"G9 ", "G9 "})) << c.word;
  }
}

TEST(DirectiveFlags, BlankSizeKeywords) {
  struct Case {
    const char* word;
    const char* out;
  } cases[] = {
      {"@BlankX", "12.34"},
      {"@BlankX[FACTOR(2),NDEC(1)]", "24.7"},
      {"@BlankX[NDEC,FACTOR(2)]", "25"},  // NDEC reads up to FACTOR's ")": 0 decimals
      {"@BlankX[NDEC]", "12.34"},
      {"@BlankY[factor(0.5)]", "3"},
  };
  for (const auto& c : cases) {
    CTavrinMgr m;
    m.m_ctl.m_bInches = FALSE;
    m.m_ctl.m_dBlankX = 12.34;
    m.m_ctl.m_dBlankY = 6.0;
    EXPECT_EQ(m.EvaluateDirective(c.word), c.out) << c.word;
  }
}

namespace {

// A metric tuning with one-letter addresses and blanks between words; the
// current element is elem, drawn and written without a transform.
void CoordSetup(CTavrinMgr& m, const CNCData& elem) {
  m.m_ctl.m_bInches = FALSE;
  m.m_opts.SetBool("bUseSpace", TRUE);
  for (const char* kv :
       {"sAx1Addr=X", "sAx2Addr=Y", "sCenAx1Addr=I", "sCenAx2Addr=J", "sRadArcAddr=R", "sSubArcAddr=A"}) {
    std::string s(kv);
    m.m_opts.SetText(CString(s.substr(0, s.find('='))), CString(s.substr(s.find('=') + 1)), 0);
  }
  CTrans t;
  m.m_ctl.SetCurItems(&m.m_opts, &elem, nullptr, t);
}

}  // namespace

TEST(DirectiveFlags, PointWordsAxesOrderAndModalDefault) {
  using V = std::vector<std::string>;
  const CNCLineData line(1, 0, 0.0, 0, 0, 10, 20, 0.0, 0);
  struct Case {
    const char* word;
    V twice;
  } cases[] = {
      {"@EndPtWords", {"X10.000 Y20.000 ", ""}},  // modal by bAxisDataModal's default
      {"@EndPtWords[]", {"X10.000 Y20.000 ", ""}},
      {"@EndPtWords[NONMODAL]", {"X10.000 Y20.000 ", "X10.000 Y20.000 "}},
      {"@EndPtWords[A1,NONMODAL]", {"X10.000 ", "X10.000 "}},
      {"@EndPtWords[A2,NONMODAL]", {"Y20.000 ", "Y20.000 "}},
      {"@EndPtWords[A1,A2,NONMODAL]", {"", ""}},
      {"@EndPtWords[DATA,NONMODAL]", {"10.000 20.000 ", "10.000 20.000 "}},
      {"@StartPtWords[NONMODAL]", {"X0.000 Y0.000 ", "X0.000 Y0.000 "}},
      {"@IncludePtWords", {"X0.000 Y0.000 ", ""}},
      // Incremental from the last position (0, 0); modal increments are never
      // suppressed by repetition.
      {"@EndPtWords[INC]", {"X10.000 Y20.000 ", "X10.000 Y20.000 "}},
      {"@EndPtWords[ABS,INC]", {"X10.000 Y20.000 ", "X10.000 Y20.000 "}},
  };
  for (const auto& c : cases) {
    CTavrinMgr m;
    CoordSetup(m, line);
    EXPECT_EQ(Repeat(m, c.word, 2), c.twice) << c.word;
  }
  CTavrinMgr m;
  CoordSetup(m, line);
  m.m_opts.SetBool("bAxisDataModal", FALSE);
  EXPECT_EQ(Repeat(m, "@EndPtWords", 2), (V{"X10.000 Y20.000 ", "X10.000 Y20.000 "}));
  // With the current mode incremental, a word without ABS/INC follows it.
  m.m_ctl.m_bAbsMode = FALSE;
  m.m_ctl.m_dLastX = 4;
  m.m_ctl.m_dLastY = 20;
  EXPECT_EQ(m.EvaluateDirective("@EndPtWords"), "X6.000 Y0.000 ");
  m.m_opts.SetBool("bAxisDataModal", TRUE);
  EXPECT_EQ(m.EvaluateDirective("@EndPtWords"), "X6.000 ");
}

TEST(DirectiveFlags, ArcDataFollowsTheTuningsArcForm) {
  using V = std::vector<std::string>;
  // Clockwise from (10, 0) to (0, 10) about (0, 0): the long way, 270 degrees.
  const CNCArcData arc(1, 0, 0.0, 10, 0, 0, 10, 0, 0, 10.0, 0.0, 0);

  CTavrinMgr byRadius;
  CoordSetup(byRadius, arc);
  byRadius.m_opts.SetBool("bArcByRad", TRUE);
  // Not modal unless asked; ABS drops the sign of the long arc. The radius
  // has the decimals of the length axis (2 in millimetres by default).
  EXPECT_EQ(Repeat(byRadius, "@ArcDataWords", 2), (V{"R-10.00 ", "R-10.00 "}));
  EXPECT_EQ(byRadius.EvaluateDirective("@ArcDataWords[ABS]"), "R10.00 ");
  EXPECT_EQ(Repeat(byRadius, "@ArcDataWords[ABS,MODAL]", 2), (V{"", ""}));  // repeats the last radius
  EXPECT_EQ(byRadius.EvaluateDirective("@Radius[DATA]"), "-10.00 ");

  CTavrinMgr bySub;
  CoordSetup(bySub, arc);
  bySub.m_opts.SetBool("bArcBySub", TRUE);
  EXPECT_EQ(Repeat(bySub, "@ArcDataWords", 2), (V{"A270.00 ", "A270.00 "}));
  EXPECT_EQ(Repeat(bySub, "@ArcDataWords[MODAL]", 2), (V{"", ""}));
  EXPECT_EQ(bySub.EvaluateDirective("@Subtended[DATA]"), "270.00 ");

  // Centre offsets from the start: (-10, 0); modal centre words leave out a
  // zero offset, and bArcDataModal gives the default.
  CTavrinMgr byCentre;
  CoordSetup(byCentre, arc);
  EXPECT_EQ(Repeat(byCentre, "@ArcDataWords", 2), (V{"I-10.000 ", "I-10.000 "}));
  EXPECT_EQ(byCentre.EvaluateDirective("@CenPtWords[NONMODAL]"), "I-10.000 J0.000 ");
  EXPECT_EQ(byCentre.EvaluateDirective("@CenPtWords[A1,NONMODAL]"), "I-10.000 ");
  byCentre.m_opts.SetBool("bArcDataModal", FALSE);
  EXPECT_EQ(byCentre.EvaluateDirective("@CenPtWords"), "I-10.000 J0.000 ");

  // On a line every arc form is empty.
  CTavrinMgr onLine;
  CoordSetup(onLine, CNCLineData(1, 0, 0.0, 0, 0, 1, 1, 0.0, 0));
  EXPECT_EQ(onLine.ExpandTemplateText("<@ArcDataWords><@Radius><@Subtended><@CenPtWords>"), "");
}
