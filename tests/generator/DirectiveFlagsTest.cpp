// The flags and defaults the dispatcher hands to the word builders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"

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
