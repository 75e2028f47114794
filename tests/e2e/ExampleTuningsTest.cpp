// The example tunings of examples/: every comment line is ignored and every
// item line is taken, each key is one the system reads, each directive exists.
#include <gtest/gtest.h>

#include <algorithm>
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

// Each name is one test parameter. A new entry also needs its own name in the generator at the
// suite's instantiation below.
const char* const kTunings[] = {"iso-gcode.tun", "radius-inch.tun"};

// Blank lines are kept, so index i is line i + 1 of the file. A CR before the LF is dropped:
// "a\r\n\nb" gives a, an empty line and b.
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

// Splits at runs of white space, so no word is empty and the two blanks after INT do not count.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

bool IsComment(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  // A blank line counts as a comment too. The test for no words must come first, because w[0]
  // would not exist.
  return w.empty() || w[0][0] == '#';
}

// The quoted texts of the constants of a group of the vocabulary header.
std::set<std::string> Vocabulary(const std::string& group) {
  std::set<std::string> out;
  const std::string text = qmrtest::ReadFile(SourcePath("tuning/Vocabulary.h"));
  // Captures the text between the quotes of NAME{"text"} where NAME contains the group, so for the
  // group KEY_ a constant KEY_X{"abc"} gives abc. The pattern must stay a named object, because
  // the iterator keeps a pointer to it.
  const std::regex re(group + "[A-Za-z0-9_]*\\{\"([^\"]*)\"\\}");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1]);
  return out;
}

std::set<std::string> DirectiveNames() {
  std::set<std::string> out;
  const std::string text = qmrtest::ReadFile(SourcePath("resources/strings_directives.inc"));
  // Takes table entries numbered 20200 to 20399 whose text is an @ followed by letters and digits
  // only. Other strings in the file are passed over.
  const std::regex re("\\{20[23][0-9][0-9], \"(@[A-Za-z0-9]+)\"\\}");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1]);
  return out;
}

// EntryTest brings the googletest fixture and WithParamInterface adds only the parameter, so the
// class does not get a second fixture base.
class ExampleTuning : public qmrentry::EntryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExampleTuning, CommentsAreIgnoredAndEveryItemLineIsTaken) {
  const std::vector<std::string> lines = FileLines(ExamplePath(GetParam()));
  // A file that could not be read gives no lines. Stopping here keeps the loop from passing with
  // nothing checked and makes lines[0] below valid.
  ASSERT_GT(lines.size(), 20u);
  int items = 0, comments = 0;
  std::wstring before = api.Tuning();
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + lines[i]);
    // Byte by byte widening, which serves as long as the examples keep to ASCII.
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
    // Moves on with each line, so a change is charged to the line that made it and not to a later
    // one.
    before = after;
  }
  EXPECT_GT(comments, 10) << "the comment block at the top";
  EXPECT_TRUE(IsComment(lines[0]));

  // As many typed items as typed item lines: no key is given twice.
  int typed = 0;
  // Definition lines are left out of the count because the key walk does not list them.
  for (const std::string& l : lines)
    if (!IsComment(l) && Words(l)[0] != "MSG" && Words(l)[0] != "ROW" && Words(l)[0] != "COL" &&
        Words(l)[0] != "DATASETDEF" && Words(l)[0] != "DSD")
      ++typed;
  int listed = 0;
  // A key given twice with different values changes the tuning both times and passes the loop
  // above. It is listed only once, though, so the walk comes out one short.
  for (std::wstring key = api.StartKey(); !key.empty(); key = api.NextTuneLine(key.c_str()).second) ++listed;
  EXPECT_EQ(listed, typed);
}

TEST_P(ExampleTuning, KeysAndDirectivesAreOnesTheGeneratorKnows) {
  const std::set<std::string> keys = Vocabulary("KEY_");
  const std::set<std::string> templates = Vocabulary("TMPL_");
  const std::set<std::string> directives = DirectiveNames();
  // These counts guard the patterns: if the source files change their form, the sets shrink and
  // the checks below would lose their ground. The two exact counts must be adjusted when a
  // template or a directive is added.
  ASSERT_GT(keys.size(), 150u);
  ASSERT_EQ(templates.size(), 21u);
  ASSERT_EQ(directives.size(), 58u);
  const std::set<std::string> typeWords{"BOOL", "INT", "REAL", "TEXT", "T_EXPR", "R_EXPR", "MULTI"};
  // A tool prefix is cut off before the lookup: T12_sName is looked up as sName, and T_sName
  // likewise.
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
    // The key is tried with and without its prefix, as some listed keys may themselves begin like
    // one.
    bool known = keys.count(key) || keys.count(bare);
    // Template keys are put together from a prefix and one of these suffixes, so they are compared
    // with the joined text rather than looked up.
    for (const std::string& t : templates)
      for (const char* suffix : {"tTmpl", "bTerminiate", "bClearSpeed", "bClearAbsInc", "bClearInterp"})
        known = known || key == t + suffix || bare == t + suffix;
    EXPECT_TRUE(known) << "unknown key " << key;

    if (w[0] == "MULTI") {
      // The type word and the key are followed by pairs of tag and line, so the count is even:
      // "MULTI Line_tTmpl NNUL L" has four words, with the tag at index 2.
      EXPECT_EQ(w.size() % 2, 0u) << "a template line without its tag";
      for (size_t i = 2; i < w.size(); i += 2) EXPECT_EQ(w[i], "NNUL");
      // The length is tested first because size() - 5 would wrap around for a shorter key.
      EXPECT_TRUE(key.size() > 5 && key.substr(key.size() - 5) == "tTmpl") << key;
    } else {
      EXPECT_EQ(w.size(), 3u) << "words after the value are ignored";
    }
    for (auto it = std::sregex_iterator(line.begin(), line.end(), directive); it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(directives.count((*it)[1])) << "unknown directive " << (*it)[1];
    // Typed by the first letter of its first part in small letters.
    char kind = '?';
    // Looks only at the start of each part between underscores. T1_sName begins with T, so the
    // search goes to index 3 and finds s.
    for (size_t pos = 0; pos < key.size(); pos = key.find('_', pos) + 1) {
      if (std::islower(static_cast<unsigned char>(key[pos]))) {
        kind = key[pos];
        break;
      }
      // Without this exit, npos + 1 would wrap to 0 and the loop would begin again at the first
      // part.
      if (key.find('_', pos) == std::string::npos) break;
    }
    // TEXT and both expression types fall through to s.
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
                           // Test names may hold only letters, digits and underscores, so the file
                           // names cannot serve. All names not beginning with "iso" give
                           // RadiusInch, so a third tuning needs a case of its own.
                           return std::string(info.param).substr(0, 3) == "iso" ? "IsoGcode" : "RadiusInch";
                         });

// The program an example tuning shows in its comment: the lines of the
// block under "# What the program of examples/LAYOUT looks like", code in
// the columns before 40, "..." for lines left out.
struct ShownProgram {
  std::string layout;
  std::vector<std::string> code;
  // Faults are collected instead of reported at once, so the parser can itself be tested with a
  // faulty block.
  std::vector<std::string> problems;
};

ShownProgram ProgramInComment(const std::vector<std::string>& lines) {
  constexpr size_t kExplanationColumn = 40;
  const std::string head = "# What the program of examples/";
  ShownProgram shown;
  size_t i = 0;
  while (i < lines.size() && lines[i].rfind(head, 0) != 0) ++i;
  if (i == lines.size()) {
    shown.problems.push_back("no line beginning \"" + head + "\"");
    return shown;
  }
  // The search starts behind the fixed words, and a missing " looks like" makes the rest of the
  // line the layout name.
  const size_t end = lines[i].find(" looks like", head.size());
  shown.layout = lines[i].substr(head.size(), end == std::string::npos ? std::string::npos : end - head.size());
  // The header may run on over a few comment lines; the program starts at
  // the first line indented by three blanks.
  while (i < lines.size() && lines[i].rfind("#   ", 0) != 0) ++i;
  // The block ends at the first line without the three-blank indent, so an ordinary comment or an
  // item line closes it.
  for (; i < lines.size() && lines[i].rfind("#   ", 0) == 0; ++i) {
    const std::string& l = lines[i];
    // Takes columns 4 to 39, counted from 0, which is 36 characters at most. A shorter line simply
    // gives less.
    std::string code = l.substr(4, kExplanationColumn - 4);
    // On a line longer than 40 characters the code part is full, so its last character is column
    // 39, which must be the gap before the explanation.
    if (l.size() > kExplanationColumn && code.back() != ' ')
      shown.problems.push_back("code runs into the explanation: " + l);
    // For a part of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so all of it is
    // erased. Such a line carries explanation only and is left out.
    code.erase(code.find_last_not_of(' ') + 1);
    if (!code.empty()) shown.code.push_back(code);
  }
  return shown;
}

// Every run of shown lines between "..." is a run of lines of the real
// program, in order; a block that does not begin or end with "..." shows the
// program's first or last lines.
std::string FirstMismatch(const std::vector<std::string>& shown, const std::vector<std::string>& program) {
  // Starts with one empty run. A leading "..." leaves that first run empty, and a trailing one
  // leaves the last run empty, which switches off the check of that end.
  std::vector<std::vector<std::string>> runs(1);
  for (const std::string& c : shown) {
    if (c == "...")
      runs.emplace_back();
    else
      runs.back().push_back(c);
  }
  size_t at = 0;
  for (size_t r = 0; r < runs.size(); ++r) {
    const auto& run = runs[r];
    if (run.empty()) continue;
    // Only lines shown before the first "..." are tied to the start of the program.
    const bool anchored = r == 0;
    size_t found = std::string::npos;
    // Takes the earliest fit at or after the end of the previous run, which keeps the runs in
    // order and without overlap.
    for (size_t start = at; start + run.size() <= program.size(); ++start) {
      if (std::equal(run.begin(), run.end(), program.begin() + static_cast<std::ptrdiff_t>(start))) {
        found = start;
        break;
      }
      if (anchored) break;
    }
    if (found == std::string::npos) {
      // Name the first line of the run that is not where it should be.
      size_t k = 0;
      const size_t from = anchored ? 0 : at;
      while (k < run.size() && from + k < program.size() && program[from + k] == run[k]) ++k;
      return "shown \"" + run[std::min(k, run.size() - 1)] + "\" is not in the program " +
             (anchored ? "at its start" : "after the lines shown before it");
    }
    // The next run may begin only behind this one.
    at = found + run.size();
  }
  // For the program % A B C D E % and the shown lines %, A, ..., D, the last run ends at 5 of 7,
  // so the message says that 2 more follow.
  if (!runs.back().empty() && at != program.size())
    return "the last lines shown are not the program's last lines (" + std::to_string(program.size() - at) +
           " more follow)";
  return std::string();
}

TEST(ExampleComments, TheProgramEachTuningShowsIsItsRealOutput) {
  struct Case {
    const char* tuning;
    const char* layout;
  } cases[] = {{"iso-gcode.tun", "mm-tray-layout.cf2"}, {"radius-inch.tun", "mm-tray-layout.cf2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tuning);
    const ShownProgram shown = ProgramInComment(FileLines(ExamplePath(c.tuning)));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(shown.problems.empty()) << shown.problems.front();
    EXPECT_EQ(shown.layout, c.layout);
    ASSERT_GT(shown.code.size(), 20u);
    const nctest::Posted p =
        nctest::PostThroughHost({"--tuning", ExamplePath(c.tuning), "--cff2", ExamplePath(c.layout)});
    ASSERT_EQ(p.status, 0);
    std::vector<std::string> program;
    for (const std::string& text : p.texts) {
      std::istringstream in(text);
      std::string line;
      while (std::getline(in, line)) {
        // The shown code has lost its trailing blanks, so the real lines must lose theirs, and the
        // CR, before they are compared.
        line.erase(line.find_last_not_of(" \r") + 1);
        program.push_back(line);
      }
    }
    EXPECT_EQ(FirstMismatch(shown.code, program), "");
  }
}

TEST(ExampleComments, TheComparisonFindsWhatDiffers) {
  const std::vector<std::string> program = {"%", "A", "B", "C", "D", "E", "%"};
  const struct {
    std::vector<std::string> shown;
    bool ok;
  } cases[] = {
      {{"%", "A", "...", "D", "E", "%"}, true},
      {{"%", "A", "B", "C", "D", "E", "%"}, true},
      {{"...", "C", "..."}, true},
      {{"A", "...", "%"}, false},                     // not the start
      {{"%", "A", "...", "D"}, false},                // not the end
      {{"%", "B", "...", "%"}, false},                // a line left out without "..."
      {{"%", "...", "D", "...", "B", "..."}, false},  // out of order
      {{"%", "...", "X", "...", "%"}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstMismatch(c.shown, program).empty(), c.ok) << ::testing::PrintToString(c.shown);
  const ShownProgram s = ProgramInComment({"# x", "# What the program of examples/a.cf2 looks like",
                                           "# (notes):", "#   N10 G00                             explanation",
                                           "#                                       more explanation",
                                           "#   N20 G01 X10. Y20. Z30. A40. B50. C60. D70.", "# after"});
  EXPECT_EQ(s.layout, "a.cf2");
  // The third line is cut after 36 characters, in the middle of "C60.", so its last character is
  // not a blank. That is the one problem counted below.
  EXPECT_EQ(s.code, (std::vector<std::string>{"N10 G00", "N20 G01 X10. Y20. Z30. A40. B50. C60"}));
  EXPECT_EQ(s.problems.size(), 1u);  // the code runs into the explanation
}

TEST(ExampleDefinition, EveryLineIsACommentOrADefinitionLine) {
  const std::set<std::string> words{"UPD", "ROW", "COL", "MSG", "DATASETDEF", "DSD"};
  int defs = 0;
  for (const std::string& line : FileLines(ExamplePath("job.rtd"))) {
    if (IsComment(line)) continue;
    EXPECT_TRUE(words.count(Words(line)[0])) << line;
    ++defs;
  }
  // Keeps the test from passing on a missing file or on one that holds comments alone.
  EXPECT_GT(defs, 4);
}

}  // namespace
