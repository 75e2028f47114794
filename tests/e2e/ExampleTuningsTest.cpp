// The example tunings of examples/: every comment line is ignored and every
// item line is taken, each key is one the system reads, each directive exists.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EntryApi.h"
#include "HostRun.h"
#include "TestUtil.h"

namespace {

using nctest::ExamplePath;
using nctest::SourcePath;

const char* const kTunings[] = {"iso-gcode.tun", "radius-inch.tun"};

std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(qmrtest::ReadFile(path));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

bool IsComment(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  return w.empty() || w[0][0] == '#';
}

// The quoted texts of the constants of a group of the vocabulary header.
std::set<std::string> Vocabulary(const std::string& group) {
  std::set<std::string> out;
  const std::string text = qmrtest::ReadFile(SourcePath("tuning/Vocabulary.h"));
  const std::regex re(group + "[A-Za-z0-9_]*\\{\"([^\"]*)\"\\}");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1]);
  return out;
}

std::set<std::string> DirectiveNames() {
  std::set<std::string> out;
  const std::string text = qmrtest::ReadFile(SourcePath("resources/strings_directives.inc"));
  const std::regex re("\\{20[23][0-9][0-9], \"(@[A-Za-z0-9]+)\"\\}");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1]);
  return out;
}

class ExampleTuning : public qmrentry::EntryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExampleTuning, CommentsAreIgnoredAndEveryItemLineIsTaken) {
  const std::vector<std::string> lines = FileLines(ExamplePath(GetParam()));
  ASSERT_GT(lines.size(), 20u);
  int items = 0, comments = 0;
  std::wstring before = api.Tuning();
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + lines[i]);
    api.ReadTuneLine(std::wstring(lines[i].begin(), lines[i].end()).c_str());
    const std::wstring after = api.Tuning();
    if (IsComment(lines[i])) {
      ++comments;
      EXPECT_EQ(after, before) << "a comment line changed the tuning";
    } else {
      ++items;
      // Also catches an item given twice with the same value.
      EXPECT_NE(after, before) << "an item line was not taken";
    }
    before = after;
  }
  EXPECT_GT(comments, 10) << "the comment block at the top";
  EXPECT_TRUE(IsComment(lines[0]));

  // As many typed items as typed item lines: no key is given twice.
  int typed = 0;
  for (const std::string& l : lines)
    if (!IsComment(l) && Words(l)[0] != "MSG" && Words(l)[0] != "ROW" && Words(l)[0] != "COL" &&
        Words(l)[0] != "DATASETDEF" && Words(l)[0] != "DSD")
      ++typed;
  int listed = 0;
  for (std::wstring key = api.StartKey(); !key.empty(); key = api.NextTuneLine(key.c_str()).second) ++listed;
  EXPECT_EQ(listed, typed);
}

TEST_P(ExampleTuning, KeysAndDirectivesAreOnesTheGeneratorKnows) {
  const std::set<std::string> keys = Vocabulary("KEY_");
  const std::set<std::string> templates = Vocabulary("TMPL_");
  const std::set<std::string> directives = DirectiveNames();
  ASSERT_GT(keys.size(), 150u);
  ASSERT_EQ(templates.size(), 21u);
  ASSERT_EQ(directives.size(), 58u);
  const std::set<std::string> typeWords{"BOOL", "INT", "REAL", "TEXT", "T_EXPR", "R_EXPR", "MULTI"};
  const std::regex toolPrefix("^T[0-9]*_");
  const std::regex directive("<(@[A-Za-z0-9]+)");

  for (const std::string& line : FileLines(ExamplePath(GetParam()))) {
    if (IsComment(line)) continue;
    SCOPED_TRACE(line);
    const std::vector<std::string> w = Words(line);
    if (!typeWords.count(w[0])) continue;  // run-time data definition
    ASSERT_GE(w.size(), 3u);
    std::string key = w[1];
    const std::string bare = std::regex_replace(key, toolPrefix, "");
    bool known = keys.count(key) || keys.count(bare);
    for (const std::string& t : templates)
      for (const char* suffix : {"tTmpl", "bTerminiate", "bClearSpeed", "bClearAbsInc", "bClearInterp"})
        known = known || key == t + suffix || bare == t + suffix;
    EXPECT_TRUE(known) << "unknown key " << key;

    if (w[0] == "MULTI") {
      EXPECT_EQ(w.size() % 2, 0u) << "a template line without its tag";
      for (size_t i = 2; i < w.size(); i += 2) EXPECT_EQ(w[i], "NNUL");
      EXPECT_TRUE(key.size() > 5 && key.substr(key.size() - 5) == "tTmpl") << key;
    } else {
      EXPECT_EQ(w.size(), 3u) << "words after the value are ignored";
    }
    for (auto it = std::sregex_iterator(line.begin(), line.end(), directive); it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(directives.count((*it)[1])) << "unknown directive " << (*it)[1];
    // Typed by the first letter of its first part in small letters.
    char kind = '?';
    for (size_t pos = 0; pos < key.size(); pos = key.find('_', pos) + 1) {
      if (std::islower(static_cast<unsigned char>(key[pos]))) {
        kind = key[pos];
        break;
      }
      if (key.find('_', pos) == std::string::npos) break;
    }
    const std::string kinds = w[0] == "BOOL"    ? "b"
                              : w[0] == "INT"   ? "n"
                              : w[0] == "REAL"  ? "r"
                              : w[0] == "MULTI" ? "t"
                                                : "s";
    EXPECT_EQ(std::string(1, kind), kinds) << "the key's type letter and the type word differ";
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleTuning, ::testing::ValuesIn(kTunings),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, 3) == "iso" ? "IsoGcode" : "RadiusInch";
                         });

TEST(ExampleDefinition, EveryLineIsACommentOrADefinitionLine) {
  const std::set<std::string> words{"UPD", "ROW", "COL", "MSG", "DATASETDEF", "DSD"};
  int defs = 0;
  for (const std::string& line : FileLines(ExamplePath("job.rtd"))) {
    if (IsComment(line)) continue;
    EXPECT_TRUE(words.count(Words(line)[0])) << line;
    ++defs;
  }
  EXPECT_GT(defs, 4);
}

}  // namespace
