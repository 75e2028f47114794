/*
 * Exercises a store that keeps typed items (flags, integers, reals, texts and multi-line
 * templates) under case-sensitive keys and exchanges them with a text form of one line per item.
 * Setters replace whatever a key held, getters answer only for the matching kind, and ParseLine
 * and WriteLines carry items in and out of the text form. Many tests therefore write a store, read
 * the lines into a second one and compare the two. Others cover ownership of templates, merging
 * into lines that already exist, operations on key prefixes and walking by position. Random tests
 * use fixed seeds so that failures repeat.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "StoreCompare.h"
#include "TestUtil.h"
#include "tuning/Helpers.h"
#include "tuning/KVItemContainer.h"
#include "tuning/Vocabulary.h"

namespace {

// Starts from an empty list because WriteLines merges into the lines it is given; the result is
// then the store's own listing in sorted order.
std::vector<CString> Listing(const CKVItemContainer& s) {
  CStringList lines;
  EXPECT_EQ(s.WriteLines(lines), TRUE);
  return {lines.begin(), lines.end()};
}

// Returns a marker text when the count is not one, so a comparison fails with a readable message
// and v[0] is not touched on an empty listing.
CString OnlyLine(const CKVItemContainer& s) {
  auto v = Listing(s);
  return v.size() == 1 ? v[0] : CString("<not one line>");
}

TEST(TuningStore, TypedAccessAnswersOnlyForItsKind) {
  CKVItemContainer s;
  // Unusual starting values, 7 for a BOOL among them, show whether a getter that returns false has
  // written to its output anyway.
  BOOL b = 7;
  int n = 9;
  double r = 1.5;
  CString t("keep");
  WORD kind = 42;
  CTemplateLineArray lines;
  lines.push_back(std::make_unique<CTemplateLine>("untouched", NWORD_NSM));
  // No map yet: readers must not create one.
  EXPECT_FALSE(s.GetBool("k", b));
  // The map is created by the first write, so a store that was only read still has none.
  EXPECT_EQ(s.FindMap(), nullptr);
  EXPECT_FALSE(s.GetStartPosition());

  s.SetInt("k", 5);
  EXPECT_FALSE(s.GetBool("k", b));
  EXPECT_FALSE(s.GetReal("k", r));
  EXPECT_FALSE(s.GetText("k", t));
  EXPECT_FALSE(s.GetTextAndKind("k", t, kind));
  EXPECT_FALSE(s.GetMulti("k", lines));
  EXPECT_FALSE(s.GetInt("K", n));  // case-sensitive
  EXPECT_EQ(b, 7);
  EXPECT_EQ(r, 1.5);
  EXPECT_EQ(t, "keep");
  EXPECT_EQ(kind, 42);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->m_sText, "untouched");
  EXPECT_TRUE(s.GetInt("k", n));
  EXPECT_EQ(n, 5);

  s.SetText("k", "G01 X", TEXTKIND_TEXT_EXPR);
  EXPECT_FALSE(s.GetInt("k", n));
  EXPECT_TRUE(s.GetTextAndKind("k", t, kind));
  EXPECT_EQ(t, "G01 X");
  EXPECT_EQ(kind, TEXTKIND_TEXT_EXPR);
  // The text took the place of the integer under the same key; a key never holds two kinds at
  // once.
  EXPECT_EQ(s.GetCount(), 1);
}

TEST(TuningStore, TemplatesAreCopiedDeeply) {
  CKVItemContainer s;
  CTemplateLineArray in;
  in.push_back(std::make_unique<CTemplateLine>("G90", NWORD_NNUL));
  in.push_back(std::make_unique<CTemplateLine>("", NWORD_NINIT));
  in[1]->m_NWordInfo.m_nInitVal = 10;
  s.SetMulti("Line_tTmpl", in);
  // Changed after SetMulti, so the check for "G90" further down fails if the store shares line
  // objects with the caller.
  in[0]->m_sText = "changed";  // the caller keeps its lines

  CTemplateLineArray out;
  // A successful GetMulti replaces the contents of the array, so two lines are expected and not
  // three.
  out.push_back(std::make_unique<CTemplateLine>("stale", NWORD_NBIG));
  ASSERT_TRUE(s.GetMulti("Line_tTmpl", out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0]->m_sText, "G90");
  EXPECT_EQ(out[1]->m_NWordInfo.m_nType, NWORD_NINIT);
  EXPECT_EQ(out[1]->m_NWordInfo.m_nInitVal, 10);
  // The opposite direction: what GetMulti hands out is a copy too, and editing it must not reach
  // the store.
  out[0]->m_sText = "mine";
  ASSERT_NE(s.LookupMulti("Line_tTmpl"), nullptr);
  EXPECT_EQ((*s.LookupMulti("Line_tTmpl"))[0]->m_sText, "G90");

  auto clone = s.Lookup("Line_tTmpl")->Clone();
  EXPECT_TRUE(qmrtest::ItemsEqual("Line_tTmpl", clone.get(), s.Lookup("Line_tTmpl")));
  // Equal contents are not enough; the addresses must differ, or the clone and the stored item
  // would own the same lines. The reference casts throw if either item is of another kind.
  EXPECT_NE(&dynamic_cast<CMultiLineKVItem&>(*clone).Lines()[0],
            &dynamic_cast<CMultiLineKVItem&>(*s.Lookup("Line_tTmpl")).Lines()[0]);
  // The value string joins the line texts without separator or type word: "G90" and an empty text
  // give "G90".
  EXPECT_EQ(clone->GetValueString(), "G90");

  // An integer stored over the template deletes it.
  s.SetInt("Line_tTmpl", 1);
  out.clear();
  out.push_back(std::make_unique<CTemplateLine>("kept", NWORD_NNUL));
  // On failure the array keeps its contents, unlike the successful call above that dropped the old
  // line.
  EXPECT_FALSE(s.GetMulti("Line_tTmpl", out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->m_sText, "kept");
  EXPECT_EQ(s.LookupMulti("Line_tTmpl"), nullptr);
}

TEST(TuningStore, ValueStrings) {
  EXPECT_EQ(CBoolKVItem(2).GetValueString(), "true");
  EXPECT_EQ(CBoolKVItem(0).GetValueString(), "false");
  EXPECT_EQ(CIntKVItem(-7).GetValueString(), "-7");
  // Six decimals here, while the line form of a real has nine, so this string is not a substitute
  // for the written line.
  EXPECT_EQ(CRealKVItem(0.5).GetValueString(), "0.500000");
  EXPECT_EQ(CTextKVItem("a b", 1).GetValueString(), "a b");
  EXPECT_EQ(CTextKVItem("x", 0).GetTypeKeyword(), "TEXT");
  EXPECT_EQ(CTextKVItem("x", 1).GetTypeKeyword(), "R_EXPR");
  EXPECT_EQ(CTextKVItem("x", 2).GetTypeKeyword(), "T_EXPR");
  // An unknown kind falls back to the keyword for plain text.
  EXPECT_EQ(CTextKVItem("x", 9).GetTypeKeyword(), "TEXT");
  CTemplateLineArray l;
  l.push_back(std::make_unique<CTemplateLine>("A", 0));
  l.push_back(std::make_unique<CTemplateLine>("B", 0));
  EXPECT_EQ(CMultiLineKVItem(l).GetValueString(), "AB");
}

// A line read into an empty store, and the line it is written back as.
struct LineCase {
  const char* in;
  // Whether ParseLine accepts the line. A line can be accepted with its value altered, for example
  // cut to an int.
  BOOL taken;
  const char* out;  // the listing of the store afterwards ("" for none)
};

// Spacing is free on input and fixed on output: words may be separated by tabs or several blanks,
// while a written line has one blank at its end and INT is followed by two.
TEST(TuningStore, LinesReadAndWrittenBack) {
  // Keywords are case-sensitive, but the word true is not, and another word such as 1 means false.
  // An INT is read as a real, cut toward zero and limited to the int range: 3.9 gives 3, 1e300
  // gives 2147483647, nan gives 0. A text value is one word, so blanks are coded as !#SP#! and an
  // empty text as !#EMPTY#!. A template is a run of type and text pairs: a pair with an unknown
  // type is skipped, a last type without text is dropped, and NINIT carries its number attached, 0
  // if none can be read.
  const LineCase cases[] = {
      {"BOOL bUseSubs true ", TRUE, "BOOL bUseSubs true "},
      {"BOOL bUseSubs TRUE", TRUE, "BOOL bUseSubs true "},
      {"BOOL bUseSubs 1", TRUE, "BOOL bUseSubs false "},
      {"bool bUseSubs true", FALSE, ""},
      {"INT  nMaxBytes 5 ", TRUE, "INT  nMaxBytes 5 "},
      {"INT nNumOfTools 3.9", TRUE, "INT  nNumOfTools 3 "},
      {"INT nNumOfTools -3.9", TRUE, "INT  nNumOfTools -3 "},
      {"INT nNumOfTools abc", TRUE, "INT  nNumOfTools 0 "},
      {"INT nNumOfTools", FALSE, ""},
      {"INT k 1e300", TRUE, "INT  k 2147483647 "},
      {"INT k -1e20", TRUE, "INT  k -2147483648 "},
      {"INT k nan", TRUE, "INT  k 0 "},
      {"REAL rFacetTolMM 0.0005", TRUE, "REAL rFacetTolMM 0.000500000 "},
      {"REAL r -2.5", TRUE, "REAL r -2.500000000 "},
      // No value a program can hold: refused when read.
      {"REAL k nan", FALSE, ""},
      {"REAL k inf", FALSE, ""},
      {"REAL k -inf", FALSE, ""},
      {"REAL k 1e309", FALSE, ""},
      {"REAL k -NAN(0x7)", FALSE, ""},
      {"REAL k 1e308", TRUE,
       "REAL k "
       "100000000000000001097906362944045541740492309677311846336810682903157585404911491537163328978494688899061249669"
       "721172515611590283743140088328307009198146046031271664502933027185697489699588559043338384466165001178426897626"
       "212945177628091195786707458122783970171784415105291802893207873272974885715430223118336.000000000 "},
      {"TEXT sRTCode G01!#SP#!X ", TRUE, "TEXT sRTCode G01!#SP#!X "},
      {"TEXT sOpenComment !#EMPTY#! ", TRUE, "TEXT sOpenComment !#EMPTY#! "},
      {"TEXT sMirrorX M21 more words", TRUE, "TEXT sMirrorX M21 "},
      {"\tTEXT\tsMirrorX\tM21\t", TRUE, "TEXT sMirrorX M21 "},
      {"R_EXPR rE 1+2 ", TRUE, "R_EXPR rE 1+2 "},
      {"T_EXPR sE a!#SP#!b ", TRUE, "T_EXPR sE a!#SP#!b "},
      {"TEXT s a!#EMPTY#!b!#SP#!!#EMPTY#! ", TRUE, "TEXT s ab!#SP#! "},
      {"MULTI K NNUL G90 NBIG !#EMPTY#! ", TRUE, "MULTI K NNUL G90 NBIG !#EMPTY#! "},
      {"MULTI K NNUL G1 XYZ G2 NINIT7 G3 NBIG", TRUE, "MULTI K NNUL G1 NINIT7 G3 "},
      {"MULTI K NSM a NINIT b NINIT-4 c ninit5 d", TRUE, "MULTI K NSM a NINIT0 b NINIT-4 c "},
      {"MULTI K NINITx y", TRUE, "MULTI K NINIT0 y "},
      {"MULTI K XYZ a", TRUE, ""},  // taken, but an empty template is written as two words
      {"MULTI K ", FALSE, ""},
      {"END", FALSE, ""},
      {"", FALSE, ""},
      {"   \t  ", FALSE, ""},
      {"UPD 2009_02_31_10_00_00", FALSE, ""},
      {"ROW 1 \"a b\" HIDE", FALSE, ""},
  };
  for (const auto& c : cases) {
    // A new store for each case, so the listing shows the effect of this line alone.
    CKVItemContainer s;
    EXPECT_EQ(s.ParseLine(c.in), c.taken) << c.in;
    auto v = Listing(s);
    if (*c.out) {
      ASSERT_EQ(v.size(), 1u) << c.in;
      EXPECT_EQ(v[0], c.out) << c.in;
      // Written back, the line reads as the same item.
      CKVItemContainer again;
      // The written form, not the input, is read again: "INT nNumOfTools 3.9" could not come back
      // as 3.9, but "INT  nNumOfTools 3 " must give the same item.
      EXPECT_TRUE(again.ParseLine(v[0]));
      EXPECT_TRUE(qmrtest::StoresEqual(s, again)) << c.in;
    } else {
      // With no line expected, a refused input must leave the store empty. Only an accepted one
      // may list something, as "MULTI K XYZ a" does with its empty template.
      EXPECT_TRUE(v.empty() || c.taken) << c.in;
    }
  }
}

TEST(TuningStore, EmptyTemplateIsWrittenAsTwoWordsAndLostOnReading) {
  CKVItemContainer s;
  s.SetMulti("K", {});
  EXPECT_EQ(OnlyLine(s), "MULTI K ");
  CKVItemContainer again;
  // A line needs a third word to be accepted, and an empty template has none to write, so the key
  // disappears on a round trip.
  EXPECT_FALSE(again.ParseLine(OnlyLine(s)));
  EXPECT_EQ(again.GetCount(), 0);
}

TEST(TuningStore, LineNotTakenChangesNothing) {
  CKVItemContainer s;
  s.SetInt("nNumOfTools", 4);
  // The missing value is noticed before the store is touched, so the old 4 survives.
  EXPECT_FALSE(s.ParseLine("INT nNumOfTools"));
  int n = 0;
  EXPECT_TRUE(s.GetInt("nNumOfTools", n));
  EXPECT_EQ(n, 4);
  EXPECT_TRUE(s.ParseLine("BOOL nNumOfTools true"));  // another kind replaces it
  EXPECT_FALSE(s.GetInt("nNumOfTools", n));
}

TEST(TuningStore, WritingExamples) {
  CKVItemContainer s;
  s.SetText(KEY_sRTCode, "G01 X", TEXTKIND_PLAIN);
  // FormatItem takes the key as an argument because the item itself is asked only for its value;
  // it builds one line without sorting or merging.
  EXPECT_EQ(s.FormatItem(KEY_sRTCode, s.Lookup(KEY_sRTCode)), "TEXT sRTCode G01!#SP#!X ");
  s.SetText(KEY_sOpenComment, "", TEXTKIND_PLAIN);
  EXPECT_EQ(s.FormatItem(KEY_sOpenComment, s.Lookup(KEY_sOpenComment)), "TEXT sOpenComment !#EMPTY#! ");
  s.SetInt(KEY_nMaxBytes, 5);
  EXPECT_EQ(s.FormatItem(KEY_nMaxBytes, s.Lookup(KEY_nMaxBytes)), "INT  nMaxBytes 5 ");
  s.SetReal("r", 0.0005);
  EXPECT_EQ(s.FormatItem("r", s.Lookup("r")), "REAL r 0.000500000 ");
  s.SetReal("n", -1.25);
  EXPECT_EQ(s.FormatItem("n", s.Lookup("n")), "REAL n -1.250000000 ");
  s.SetBool("b", 5);
  EXPECT_EQ(s.FormatItem("b", s.Lookup("b")), "BOOL b true ");
  CTemplateLineArray l;
  l.push_back(std::make_unique<CTemplateLine>("G90", NWORD_NNUL));
  l.push_back(std::make_unique<CTemplateLine>("", NWORD_NBIG));
  l.push_back(std::make_unique<CTemplateLine>("N X", NWORD_NINIT));
  // The start value is written only for the NINIT type, joined to the type word as NINIT10.
  l.back()->m_NWordInfo.m_nInitVal = 10;
  l.push_back(std::make_unique<CTemplateLine>("s", NWORD_NSM));
  // A type number without a word of its own is written as NNUL, so the pair keeps its place but
  // reads back with another type.
  l.push_back(std::make_unique<CTemplateLine>("odd", 77));
  s.SetMulti("K", l);
  EXPECT_EQ(s.FormatItem("K", s.Lookup("K")), "MULTI K NNUL G90 NBIG !#EMPTY#! NINIT10 N!#SP#!X NSM s NNUL odd ");
  // A null item gives an empty string, so the result of a failed Lookup can be passed on directly.
  EXPECT_EQ(s.FormatItem("x", nullptr), "");
}

TEST(TuningStore, TabsAndLineBreaksInValuesCannotSplitALine) {
  CKVItemContainer s;
  // Written raw, the break would end the line, and the rest would be read as a separate BOOL item.
  // Control characters are therefore written as chr(n) and blanks as !#SP#!, which leaves the
  // value a single word.
  s.SetText("s", "a\tb\r\nBOOL injected true", TEXTKIND_PLAIN);
  CTemplateLineArray l;
  l.push_back(std::make_unique<CTemplateLine>("x\ty", NWORD_NNUL));
  l.push_back(std::make_unique<CTemplateLine>("z\b", NWORD_NNUL));
  s.SetMulti("t", l);
  auto v = Listing(s);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], "TEXT s achr(9)bchr(13)chr(10)BOOL!#SP#!injected!#SP#!true ");
  EXPECT_EQ(v[1], "MULTI t NNUL xchr(9)y NNUL zchr(8) ");
  CKVItemContainer again;
  for (const auto& line : v) EXPECT_TRUE(again.ParseLine(line));
  // Two lines in and two items back: no value has spilled into a further key.
  EXPECT_EQ(again.GetCount(), 2);
  ASSERT_NE(again.LookupMulti("t"), nullptr);
  EXPECT_EQ(again.LookupMulti("t")->size(), 2u);
}

TEST(TuningStore, ListingIsSortedByKeyIgnoringCase) {
  CKVItemContainer s;
  s.SetBool(KEY_bUseSubs, TRUE);
  s.SetText(KEY_TextData_sAddr, "T", TEXTKIND_PLAIN);
  s.SetBool("T_bTangential", FALSE);
  s.SetInt(KEY_IN_AX1_nNDec, 4);
  // These keys fix the order of '_'. It sorts after digits, so T10_x comes before T1_x, but before
  // letters, so T_bTangential comes before TextData_sAddr. That holds only if letters are compared
  // in lower case, because '_' lies between the upper and lower case ranges in ASCII.
  s.SetInt("T1_x", 1);
  s.SetInt("T10_x", 1);
  s.SetInt("t2_x", 1);
  auto v = Listing(s);
  ASSERT_EQ(v.size(), 7u);
  EXPECT_EQ(v[0], "BOOL bUseSubs true ");
  EXPECT_EQ(v[1], "INT  IN_AX1_nNDec 4 ");
  EXPECT_EQ(v[2], "INT  T10_x 1 ");
  EXPECT_EQ(v[3], "INT  T1_x 1 ");  // '_' after the digits
  EXPECT_EQ(v[4], "INT  t2_x 1 ");
  EXPECT_EQ(v[5], "BOOL T_bTangential false ");
  EXPECT_EQ(v[6], "TEXT TextData_sAddr T ");
}

TEST(TuningStore, ListingMergesIntoExistingLines) {
  CKVItemContainer s;
  s.SetInt("b", 1);
  s.SetInt("d", 1);
  s.SetInt("zz", 1);
  s.SetInt("A", 1);
  // These lines are not sorted by their second word (c, 1, a), and they must keep their order
  // relative to one another.
  CStringList lines{"ROW c x", "MSG 1 \"m\"", "COL a y"};
  ASSERT_TRUE(s.WriteLines(lines));
  std::vector<CString> v(lines.begin(), lines.end());
  // Walk from the head: before the first line whose second word is greater.
  // "ROW c": A and b go before it; "1" and "a" are less than d and zz.
  std::vector<CString> expected{"INT  A 1 ", "INT  b 1 ", "ROW c x",   "MSG 1 \"m\"",
                                "COL a y",   "INT  d 1 ", "INT  zz 1 "};
  EXPECT_EQ(v, expected);
}

TEST(TuningStore, MergeMatchesTheWalkFromTheHead) {
  // The fast merge gives exactly the line-by-line insertion it stands for.
  std::mt19937 rng(7);
  // The rng() % 11 below has to match the length of this list. The keys mix case, digits, '_' and
  // a quoted word with a blank, the spots where two ways of comparing could disagree.
  const char* keys[] = {"a", "B", "b", "c", "a_", "a1", "A0", "zz", "_", "9", "\"q r\""};
  for (int round = 0; round < 300; ++round) {
    CStringList existing, fresh;
    // Up to 5 existing and 7 new lines, with zero possible for both, so empty lists are covered as
    // well.
    int ne = static_cast<int>(rng() % 6), nf = static_cast<int>(rng() % 8);
    for (int i = 0; i < ne; ++i) existing.push_back(CString("E ") + keys[rng() % 11] + " " + IntToString(i));
    // The running number makes lines with equal keys distinguishable, so a wrong order among them
    // is noticed. Neither list is sorted beforehand.
    for (int i = 0; i < nf; ++i) fresh.push_back(CString("N ") + keys[rng() % 11] + " " + IntToString(i));
    CStringList walk = existing;
    // The reference is built slowly: each new line goes before the first line with a strictly
    // greater key, so among equal keys it lands after those already present.
    for (const auto& line : fresh) {
      std::string k = ListingSortKey(line);
      auto it = walk.begin();
      while (it != walk.end() && !(ListingSortKey(*it) > k)) ++it;
      walk.insert(it, line);
    }
    MergeSortedLines(existing, fresh);
    ASSERT_EQ(existing, walk);
  }
}

TEST(TuningStore, PrefixRemovalAndCopyKeepToolsApart) {
  CKVItemContainer s;
  s.SetBool("T1_bTangential", TRUE);
  s.SetReal("T1_rLiftAngDEG", 12.5);
  // A key that is nothing but the prefix, for which both copying and removing make an exception.
  s.SetBool("T1_", TRUE);
  // Shares "T1" but not "T1_". The underscore in the prefix is what keeps tool 10 out of an
  // operation on tool 1.
  s.SetBool("T10_bTangential", TRUE);
  s.SetBool("T2_bTangential", FALSE);
  s.SetInt("T2_nOnlyTwo", 3);

  // Keys under the target prefix are removed first and the source keys copied afterwards, so the
  // target ends up with the source's settings and none of its own.
  s.CopyPrefixed("T1_", "T2_");
  BOOL b = FALSE;
  double r = 0;
  int n = 0;
  EXPECT_TRUE(s.GetBool("T2_bTangential", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(s.GetReal("T2_rLiftAngDEG", r));
  EXPECT_EQ(r, 12.5);
  EXPECT_FALSE(s.GetInt("T2_nOnlyTwo", n));  // replaced by the copy
  EXPECT_EQ(s.Lookup("T2_"), nullptr);       // the bare prefix is not copied
  EXPECT_NE(s.Lookup("T10_bTangential"), nullptr);
  EXPECT_EQ(s.Lookup("T20_bTangential"), nullptr);
  // Three keys with T1_ including the bare one, one with T10_ and two copied to T2_.
  EXPECT_EQ(s.GetCount(), 6);

  s.RemoveKeysWithPrefix("T1_");
  EXPECT_EQ(s.Lookup("T1_bTangential"), nullptr);
  EXPECT_EQ(s.Lookup("T1_rLiftAngDEG"), nullptr);
  EXPECT_NE(s.Lookup("T1_"), nullptr);
  EXPECT_NE(s.Lookup("T10_bTangential"), nullptr);
  EXPECT_NE(s.Lookup("T2_bTangential"), nullptr);

  // Onto itself: only removes.
  s.CopyPrefixed("T2_", "T2_");
  EXPECT_EQ(s.Lookup("T2_bTangential"), nullptr);
  // A target inside the source run does not feed itself.
  CKVItemContainer t;
  t.SetInt("Ta", 1);
  t.SetInt("Tb", 2);
  // The new keys Tca and Tcb begin with "T" as well. If the copy picked up its own results it
  // would go on to Tcca and further; the count of 4 shows that it does not.
  t.CopyPrefixed("T", "Tc");
  EXPECT_EQ(t.GetCount(), 4);
  EXPECT_NE(t.Lookup("Tca"), nullptr);
  EXPECT_NE(t.Lookup("Tcb"), nullptr);
}

TEST(TuningStore, EnumerationAndKeyWalk) {
  CKVItemContainer s;
  s.SetInt("b", 2);
  s.SetInt("a", 1);
  s.SetInt("c", 3);
  std::vector<CString> keys;
  auto pos = s.GetStartPosition();
  CString key;
  while (pos != nullptr) {
    // Returns the item at the position and moves on to the next; after the last item the position
    // becomes null, which ends the loop.
    const CKVItem* item = s.GetNextAssoc(pos, key);
    ASSERT_NE(item, nullptr);
    keys.push_back(key);
  }
  // The walk follows key order, not the order b, a, c in which the keys were set.
  EXPECT_EQ(keys, (std::vector<CString>{"a", "b", "c"}));
  // Positions compare with and are assigned from NULL, as callers test them.
  CKVItemContainer::POSITION p = NULL;
  EXPECT_TRUE(p == NULL);
  p = s.GetStartPosition();
  EXPECT_TRUE(p != NULL);

  pos = s.FindPosition("b");
  ASSERT_TRUE(pos);
  EXPECT_EQ(s.GetKeyAt(pos), "b");
  EXPECT_EQ(s.GetNextAssoc(pos, key)->GetValueString(), "2");
  // The position already points to the next item after GetNextAssoc, so the key returned and
  // GetKeyAt(pos) differ.
  EXPECT_EQ(s.GetKeyAt(pos), "c");
  s.GetNextAssoc(pos, key);
  EXPECT_FALSE(pos);
  EXPECT_EQ(s.GetKeyAt(pos), "");
  EXPECT_FALSE(s.FindPosition("B"));
  // A null position is accepted and gives no item, so stepping past the end is harmless.
  EXPECT_EQ(s.GetNextAssoc(pos, key), nullptr);
}

TEST(TuningStore, CopyAndRemove) {
  CKVItemContainer a, b;
  a.SetInt("x", 1);
  a.SetText("y", "t", 1);
  b.SetBool("old", TRUE);
  // Copy replaces the old contents, so the key "old" is gone, and returns the target itself.
  EXPECT_EQ(b.Copy(&a), &b);
  EXPECT_TRUE(qmrtest::StoresEqual(a, b));
  EXPECT_EQ(b.Lookup("old"), nullptr);
  b.SetInt("x", 2);  // a deep copy
  int n = 0;
  a.GetInt("x", n);
  EXPECT_EQ(n, 1);
  // Clearing the target first would lose everything here; copying a store onto itself must keep
  // both items.
  b.Copy(&b);
  EXPECT_EQ(b.GetCount(), 2);
  // A null source counts as an empty store.
  b.Copy(nullptr);
  EXPECT_EQ(b.GetCount(), 0);
  EXPECT_TRUE(a.RemoveKey("x"));
  EXPECT_FALSE(a.RemoveKey("x"));
  a.RemoveAll();
  // RemoveAll discards the map as well as the items, which brings the store back to its state
  // before the first write.
  EXPECT_EQ(a.FindMap(), nullptr);
  a.SetInt("z", 1);  // the next write makes a new map
  EXPECT_EQ(a.GetCount(), 1);
}

TEST(TuningStore, RoundTripThroughTheTextForm) {
  CKVItemContainer a;
  a.SetBool("bA", TRUE);
  a.SetBool("bB", FALSE);
  a.SetInt("nA", -123456);
  a.SetInt("nMax", INT_MAX);
  a.SetReal("rA", 3.25);
  // The smallest step that nine decimals can show. A smaller value would be written as zero and
  // could not come back equal.
  a.SetReal("rB", -0.000000001);
  a.SetText("sA", "", TEXTKIND_PLAIN);
  // Two blanks in a row must both survive, so each needs its own !#SP#!; the line reader treats a
  // run of raw blanks as one separator.
  a.SetText("sB", "two words  and more", TEXTKIND_REAL_EXPR);
  a.SetText("sC", "\"quoted\" 'x'", TEXTKIND_TEXT_EXPR);
  // Bytes above 127 are negative where char is signed, so code that classifies or compares
  // characters must not mistake them for blanks or control characters.
  a.SetText("sHigh", "\xE4\xF6\xFC \x80", TEXTKIND_PLAIN);
  CTemplateLineArray l;
  // Runs through the type values 0 to 3, with an empty text for the odd ones, so the !#EMPTY#!
  // code is used inside a template too. Only the last has a start value other than 0.
  for (WORD t = 0; t < 4; ++t) {
    l.push_back(std::make_unique<CTemplateLine>(t % 2 ? "" : "G0 <@StartPtWords>", t));
    l.back()->m_NWordInfo.m_nInitVal = t == 3 ? -15 : 0;
  }
  a.SetMulti("Line_tTmpl", l);
  CStringList lines;
  a.WriteLines(lines);
  CKVItemContainer b;
  b.ParseLines(lines);
  EXPECT_TRUE(qmrtest::StoresEqual(a, b));
  CStringList again;
  b.WriteLines(again);
  // Writing what was read gives identical lines, so saving again without changes leaves the text
  // as it was.
  EXPECT_EQ(lines, again);

  // The same through a file.
  std::string dir = qmrtest::MakeTempDir();
  std::string text;
  for (const auto& line : lines) text += line.str() + "\r\n";
  ASSERT_TRUE(qmrtest::WriteFile(dir + "/t.tun", text));
  CKVItemContainer c;
  EXPECT_TRUE(c.ReadFromFile((dir + "/t.tun").c_str()));
  EXPECT_TRUE(qmrtest::StoresEqual(a, c));
  // A file that cannot be opened is reported by the return value.
  EXPECT_FALSE(c.ReadFromFile((dir + "/missing.tun").c_str()));
}

TEST(TuningStore, NumbersUnderADecimalCommaLocale) {
  qmrtest::ScopedCommaLocale loc;
  if (!loc.Active()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  CKVItemContainer s;
  // A conversion that follows the locale would stop at the point and return 1, which is why 1.5 is
  // checked and not a whole number.
  EXPECT_TRUE(s.ParseLine("REAL r 1.5"));
  EXPECT_TRUE(s.ParseLine("INT n 2.9"));
  double r = 0;
  int n = 0;
  EXPECT_TRUE(s.GetReal("r", r));
  EXPECT_EQ(r, 1.5);
  EXPECT_TRUE(s.GetInt("n", n));
  EXPECT_EQ(n, 2);
  auto v = Listing(s);
  ASSERT_EQ(v.size(), 2u);
  // The output needs the same independence: a comma here would give a line that reads back
  // differently under another locale. The integer's line comes first because n sorts before r.
  EXPECT_EQ(v[1], "REAL r 1.500000000 ");
  EXPECT_EQ(CRealKVItem(0.25).GetValueString(), "0.250000");
}

TEST(TuningStore, ArbitraryBytesNeverCrash) {
  std::mt19937 rng(1234);
  const char* starts[] = {"BOOL ", "INT ", "REAL ", "TEXT ", "T_EXPR ", "R_EXPR ", "MULTI ", "", "END "};
  // Fragments that the reader or writer treats specially. Mixed into random bytes, they reach the
  // decoding steps far more often than bytes alone would. The divisors 9 and 10 below must match
  // the two lists.
  const char* pieces[] = {"!#SP#!", "!#EMPTY#!", "NINIT", "\t", " ", "chr(", "\"", "1e999", "-", "NBIG"};
  CKVItemContainer s;
  for (int i = 0; i < 3000; ++i) {
    std::string line = starts[rng() % 9];
    int len = static_cast<int>(rng() % 40);
    for (int j = 0; j < len; ++j) {
      if (rng() % 4 == 0)
        line += pieces[rng() % 10];
      else
        line += static_cast<char>(rng() % 256);
    }
    // The result is ignored because acceptance does not matter here. One store takes all the
    // lines, so later ones also overwrite items left by earlier ones.
    s.ParseLine(CString(line));
  }
  CStringList lines;
  s.WriteLines(lines);
  CKVItemContainer again;
  again.ParseLines(lines);
  CStringList lines2;
  again.WriteLines(lines2);
  // Only templates whose pairs were all skipped are lost (written as two words).
  EXPECT_LE(lines2.size(), lines.size());
  // Ensures that some random lines were accepted; with an empty store the comparison above would
  // hold without testing anything.
  EXPECT_GT(lines2.size(), 0u);
}

}  // namespace
