/*
 * Checks the vocabulary table as a whole and a few of its constants by their exact text. The first
 * test walks the table once, collecting names and texts in sets so that a repeat shows as a failed
 * insert, and counts two name families by prefix. The second pins spellings that must stay as they
 * are, and shows keys being built by joining parts.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tuning/Vocabulary.h"

namespace {

TEST(TuningVocabulary, AllConstantsDefinedOnceWithDistinctTexts) {
  int count = 0;
  const qmr::VocabularyEntry* table = qmr::VocabularyTable(&count);
  ASSERT_EQ(count, 256);
  std::set<std::string> names, texts;
  int keys = 0, templates = 0;
  for (int i = 0; i < count; ++i) {
    ASSERT_NE(table[i].value, nullptr);
    EXPECT_FALSE(table[i].value->IsEmpty()) << table[i].name;
    EXPECT_TRUE(names.insert(table[i].name).second) << table[i].name;
    EXPECT_TRUE(texts.insert(table[i].value->str()).second) << table[i].name;
    std::string n = table[i].name;
    // A result of 0 from rfind with start 0 means the name begins with the prefix.
    if (n.rfind("KEY_", 0) == 0) {
      ++keys;
      EXPECT_EQ(n.substr(4), table[i].value->str()) << "a key's identifier spells the key";
    }
    if (n.rfind("TMPL_", 0) == 0) {
      ++templates;
      EXPECT_EQ(n.substr(5), table[i].value->str());
    }
  }
  EXPECT_EQ(keys, 196);
  EXPECT_EQ(templates, 21);
}

TEST(TuningVocabulary, StoredSpellingsAndComposition) {
  EXPECT_EQ(SUFFIX_bTerminiate, "bTerminiate");
  EXPECT_EQ(KEY_Fly_bForPreceeding, "Fly_bForPreceeding");
  EXPECT_EQ(ESC_SP, "!#SP#!");
  EXPECT_EQ(ESC_EMPTY, "!#EMPTY#!");
  EXPECT_EQ(STR_DEFAULT_BLOCK_DELIM, "chr(13)chr(10)");
  EXPECT_EQ(TMPL_Line_ + SUFFIX_tTmpl, "Line_tTmpl");
  EXPECT_EQ(CString("MM_AX1_") + SUFFIX_nNDec, KEY_MM_AX1_nNDec);
  CString prefix;
  prefix.Format(FMT_TOOL_PREFIX.c_str(), 3);
  EXPECT_EQ(prefix + KEY_bTangential, "T3_bTangential");
}

}  // namespace
