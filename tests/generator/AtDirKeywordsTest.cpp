/*
 * Checks the string table texts for ids 20201 to 20304, and how CAtDirKeywords takes the bracketed
 * list off an @ word and answers questions about it. The constructor shortens the string it is
 * given, and the getters then work on an upper-case form of the list. Getters such as GetNDec take
 * a default that comes back when the keyword is absent, so many cases pass a default unlike the
 * expected value to show that the list decided.
 */
#include <gtest/gtest.h>

#include "generator/templates/AtDirKeywords.h"
#include "platform/StringTable.h"

namespace qmr {
int StringTableSize();
bool StringTableHasDuplicates();
}  // namespace qmr

TEST(StringTable, DirectiveNamesAndSeparators) {
  EXPECT_FALSE(qmr::StringTableHasDuplicates());
  int names = 0, separators = 0;
  // Both ends are included, so 104 ids are read: 58 names and 10 separators leave 36 that must be
  // empty.
  for (UINT id = 20201; id <= 20304; ++id) {
    CString s = LoadResString(id);
    if (s == " ")
      ++separators;
    else if (!s.IsEmpty()) {
      EXPECT_EQ(s.GetAt(0), '@') << id;
      ++names;
    }
  }
  EXPECT_EQ(names, 58);
  EXPECT_EQ(separators, 10);
  EXPECT_EQ(LoadResString(20503), "");
  EXPECT_EQ(LoadResString(20515), "");
  EXPECT_EQ(LoadResString(99999), "");
}

TEST(AtDirKeywords, BuildsKeywordAndArgumentTexts) {
  CString word("@StartPtWords[a1, ndec(3)]");
  CAtDirKeywords kw(word);
  EXPECT_EQ(word, "@StartPtWords");
  // The brackets and the comma each become one blank and the blank after the comma stays, hence
  // two blanks between A1 and NDEC. The keyword text blanks the parentheses as well.
  EXPECT_EQ(kw.GetArgs(), " A1  NDEC(3) ");
  EXPECT_EQ(kw.GetKeywords(), " A1  NDEC 3  ");
  EXPECT_EQ(kw.GetNDec(2), 3);
  // A1 in the list switches axis 2 off, against the default TRUE.
  EXPECT_FALSE(kw.UseAxis2(TRUE));
  EXPECT_TRUE(kw.UseAxis1(TRUE));

  CString plain("@StartPtWords");
  CAtDirKeywords none(plain);
  EXPECT_EQ(plain, "@StartPtWords");
  EXPECT_EQ(none.GetArgs(), "");
  EXPECT_EQ(none.GetKeywords(), "");
  EXPECT_TRUE(none.IsAbs(TRUE));
  EXPECT_EQ(none.GetNDec(7), 7);
}

TEST(AtDirKeywords, KeywordPrecedenceAndArguments) {
  struct Case {
    const char* word;
    BOOL abs, modal, useWord;
  } cases[] = {
      {"@X[ABS,INC]", FALSE, FALSE, FALSE},  {"@X[MODAL,NONMODAL]", FALSE, TRUE, FALSE},
      {"@X[WORD,DATA]", FALSE, FALSE, TRUE}, {"@X[abs]", TRUE, FALSE, FALSE},
      {"@X[ABS", FALSE, FALSE, FALSE},  // the list lost its last keyword without "]"
  };
  // MODAL wins over NONMODAL and WORD over DATA, as TRUE comes back against the default FALSE. ABS
  // together with INC gives FALSE, although abs alone gives TRUE.
  for (const auto& c : cases) {
    // The constructor cuts the list off its argument, so each case needs a string of its own that
    // can be changed.
    CString w(c.word);
    CAtDirKeywords kw(w);
    EXPECT_EQ(kw.IsAbs(FALSE), c.abs) << c.word;
    EXPECT_EQ(kw.IsModal(FALSE), c.modal) << c.word;
    EXPECT_EQ(kw.UseWord(FALSE), c.useWord) << c.word;
  }
  CString w1("@CurProgNum[incby(2)]");
  EXPECT_EQ(CAtDirKeywords(w1).GetIncBy(1), 2);
  CString w2("@BlankX[NDEC,FACTOR(2)]");
  CAtDirKeywords k2(w2);
  // NDEC has no value of its own here, but the ")" of FACTOR(2) follows it, so the text in between
  // is read as a number and gives 0. In the next case no ")" follows and the default 3 comes back.
  EXPECT_EQ(k2.GetNDec(3), 0);
  EXPECT_DOUBLE_EQ(k2.GetFactor(1.0), 2.0);
  CString w3("@BlankX[NDEC]");
  EXPECT_EQ(CAtDirKeywords(w3).GetNDec(3), 3);
  CString w4("@BlankX[NDEC()]");
  EXPECT_EQ(CAtDirKeywords(w4).GetNDec(3), 0);
  CString w5("@X[A1,A2]");
  CAtDirKeywords k5(w5);
  // With both axes listed each one switches the other off, so neither default TRUE survives.
  EXPECT_FALSE(k5.UseAxis1(TRUE));
  EXPECT_FALSE(k5.UseAxis2(TRUE));
  CString w6("@NBlockOn[SETTO(95.7)]");
  CAtDirKeywords k6(w6);
  EXPECT_TRUE(k6.HasSetTo(FALSE));
  EXPECT_DOUBLE_EQ(k6.GetSetTo(0.0), 95.7);
  CString w7("@X[NDEC)]");  // the ")" stands before the value would start
  EXPECT_EQ(CAtDirKeywords(w7).GetNDec(5), 0);
}

TEST(AtDirKeywords, PresenceKeywordsAreWholeWords) {
  struct Case {
    const char* word;
    UINT id;
    BOOL present;
  } cases[] = {
      {"@X[NONMODAL]", IDS_KW_MODAL, FALSE},  {"@X[NONMODAL]", IDS_KW_NONMODAL, TRUE},
      {"@X[A10]", IDS_KW_A1, FALSE},          {"@X[ A1 ]", IDS_KW_A1, TRUE},
      {"@X[cos,Sin]", IDS_KW_COS, TRUE},      {"@X[cos,Sin]", IDS_KW_SIN, TRUE},
      {"@X[RADIAL(2)]", IDS_KW_RADIAL, TRUE}, {"@X[SILENT]", IDS_KW_SILENT, TRUE},
      {"@X[MOVETO", IDS_KW_MOVETO, FALSE},    {"@X[MOVETO]", IDS_KW_MOVETO, TRUE},
      {"@X[[INC]]", IDS_KW_INC, FALSE},                                        // a second "[" stays
      {"@X[ABSX]", IDS_KW_ABS, FALSE},        {"@X(ABS)", IDS_KW_ABS, FALSE},  // no list without "["
  };
  // Blanks bound a word: NONMODAL does not count as MODAL nor A10 as A1, while RADIAL(2) counts as
  // RADIAL because its parentheses became blanks.
  for (const auto& c : cases) {
    CString w(c.word);
    EXPECT_EQ(CAtDirKeywords(w).HasKeyword(c.id), c.present) << c.word << " " << c.id;
  }
  CString w("@X[MOVETO,normal,special,incby(1),setto(2)]");
  CAtDirKeywords kw(w);
  EXPECT_TRUE(kw.IsMoveTo(FALSE) && kw.IsNormal(FALSE) && kw.IsSpecial(FALSE) && kw.HasIncBy(FALSE) &&
              kw.HasSetTo(FALSE));
  EXPECT_FALSE(kw.IsCos(FALSE) || kw.IsSin(FALSE));
  EXPECT_TRUE(kw.IsCos(TRUE));  // absent: the default
}

TEST(AtDirKeywords, ArgumentsArePlainSubstrings) {
  struct Case {
    const char* word;
    int ndec;      // GetNDec(-1)
    double setto;  // GetSetTo(-1)
  } cases[] = {
      {"@X[XNDEC(4)]", 4, -1},  // found inside another word
      {"@X[NDEC(-2),SETTO(-7.5)]", -2, -7.5},
      {"@X[SETTO(1.5e1)]", -1, 15},
      {"@X[NDEC( 3 )]", 3, -1},
      {"@X[NDEC(3x)]", 3, -1},  // atoi prefix
      {"@X[NDEC(abc)]", 0, -1},
      {"@X[NDEC[7]]", -1, -1},  // no ")" after NDEC
      {"@X[NDEC(9)", 9, -1},    // the ")" is enough, "]" is not needed
  };
  for (const auto& c : cases) {
    CString w(c.word);
    CAtDirKeywords kw(w);
    // The default -1 stands for "no argument found", which 0 could not do, since NDEC(abc) also
    // reads as 0.
    EXPECT_EQ(kw.GetNDec(-1), c.ndec) << c.word;
    EXPECT_DOUBLE_EQ(kw.GetSetTo(-1), c.setto) << c.word;
  }
}
