// docs/tuning.md against the code: its tables of type words, templates,
// run-time data words, keys, directives and keywords name exactly what the
// vocabulary, the string table and the directive dispatcher hold, and the
// defaults it gives are the generator's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "generator/TavrinMgr.h"
#include "platform/StringTable.h"
#include "tuning/KVItemContainer.h"
#include "tuning/Vocabulary.h"

namespace {

struct Table {
  std::string section;  // the "## " heading above it
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '|') {
      const size_t b = cell.find_first_not_of(' ');
      const size_t e = cell.find_last_not_of(' ');
      cells.push_back(b == std::string::npos ? std::string() : cell.substr(b, e - b + 1));
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  return cells;
}

std::vector<std::string> DocLines() {
  std::ifstream in(std::string(QMR_SOURCE_DIR) + "/docs/tuning.md");
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<Table> Tables() {
  std::vector<Table> tables;
  std::string section;
  bool inTable = false;
  for (const std::string& line : DocLines()) {
    if (line.rfind("## ", 0) == 0) section = line.substr(3);
    if (line.rfind("|", 0) != 0) {
      inTable = false;
      continue;
    }
    if (!inTable) {
      tables.push_back({section, Cells(line), {}});
      inTable = true;
    } else if (line.rfind("|---", 0) != 0) {
      tables.back().rows.push_back(Cells(line));
    }
  }
  return tables;
}

// The rows of every table of a section with this header.
std::vector<std::vector<std::string>> Rows(const std::vector<Table>& tables, const std::string& section,
                                           const std::vector<std::string>& header) {
  std::vector<std::vector<std::string>> rows;
  for (const Table& t : tables)
    if (t.section == section && t.header == header) rows.insert(rows.end(), t.rows.begin(), t.rows.end());
  return rows;
}

// The text between the first pair of backticks of a cell.
std::string Code(const std::string& cell) {
  const size_t a = cell.find('`');
  const size_t b = a == std::string::npos ? a : cell.find('`', a + 1);
  return b == std::string::npos ? std::string() : cell.substr(a + 1, b - a - 1);
}

std::set<std::string> FirstColumn(const std::vector<std::vector<std::string>>& rows) {
  std::set<std::string> out;
  for (const auto& r : rows) out.insert(Code(r.at(0)));
  return out;
}

// The vocabulary's texts of one group, by the identifier's prefix.
std::set<std::string> Vocabulary(const std::string& group) {
  std::set<std::string> out;
  int count = 0;
  const qmr::VocabularyEntry* table = qmr::VocabularyTable(&count);
  for (int i = 0; i < count; ++i)
    if (std::string(table[i].name).rfind(group, 0) == 0) out.insert(table[i].value->str());
  return out;
}

std::string Missing(const std::set<std::string>& want, const std::set<std::string>& have) {
  std::string list;
  for (const std::string& s : want)
    if (!have.count(s)) list += " " + s;
  return list;
}

// Both directions at once, named.
void ExpectSameNames(const std::set<std::string>& doc, const std::set<std::string>& code, const char* what) {
  EXPECT_EQ(Missing(code, doc), "") << what << " that docs/tuning.md lacks";
  EXPECT_EQ(Missing(doc, code), "") << what << " in docs/tuning.md that the code lacks";
}

// The type word a key's type letter asks for: the first letter of its first
// part that begins in small letters.
std::string TypeOfKey(const std::string& key) {
  size_t pos = 0;
  while (pos < key.size()) {
    if (std::islower(static_cast<unsigned char>(key[pos]))) {
      switch (key[pos]) {
        case 'b':
          return "BOOL";
        case 'n':
          return "INT";
        case 'r':
          return "REAL";
        case 's':
          return "TEXT";
        case 't':
          return "MULTI";
      }
      return "?";
    }
    const size_t next = key.find('_', pos);
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  return "?";
}

const std::vector<std::string> kKeyHeader{"key", "type", "what it does", "default"};
const std::vector<std::string> kEditorHeader{"key", "type", "the generator reads instead"};

}  // namespace

TEST(TuningReference, TheTablesNameWhatTheCodeHolds) {
  const std::vector<Table> tables = Tables();
  ASSERT_GT(tables.size(), 10u) << "docs/tuning.md not found or without tables";

  // Type words: each one the reader takes, and no other word of the group.
  const auto typeRows = Rows(tables, "The line format", {"type word", "value"});
  const std::set<std::string> docTypes = FirstColumn(typeRows);
  std::set<std::string> taken;
  for (const std::string& w : Vocabulary("TW_")) {
    CKVItemContainer store;
    if (store.ParseLine(CString(w + " kKey value"))) taken.insert(w);
  }
  EXPECT_EQ(taken.size(), 7u);
  ExpectSameNames(docTypes, taken, "type words");

  ExpectSameNames(FirstColumn(Rows(tables, "Templates", {"template", "written"})), Vocabulary("TMPL_"), "templates");
  // A flag's cell is "name + `suffix`".
  std::set<std::string> docFlags;
  for (const auto& r : Rows(tables, "Templates", {"flag", "default", "when set"})) docFlags.insert(Code(r[0]));
  std::set<std::string> codeFlags;
  for (const std::string& s : Vocabulary("SUFFIX_b")) codeFlags.insert(s);
  ExpectSameNames(docFlags, codeFlags, "template flags");

  ExpectSameNames(FirstColumn(Rows(tables, "Run-time data", {"word", "line", "what it does"})), Vocabulary("RTDW_"),
                  "run-time data words");

  // Keys: every key of the vocabulary once, read by the generator or only by
  // the editor, with the type its name asks for.
  const auto keyRows = Rows(tables, "Keys the generator reads", kKeyHeader);
  const auto editorRows = Rows(tables, "Keys only the editor reads", kEditorHeader);
  std::map<std::string, int> seen;
  std::set<std::string> docKeys;
  for (const auto* rows : {&keyRows, &editorRows}) {
    for (const auto& r : *rows) {
      const std::string key = Code(r.at(0));
      ++seen[key];
      docKeys.insert(key);
      EXPECT_EQ(r.at(1), TypeOfKey(key)) << key;
    }
  }
  for (const auto& [key, n] : seen) EXPECT_EQ(n, 1) << key << " is in the tables " << n << " times";
  ExpectSameNames(docKeys, Vocabulary("KEY_"), "tuning keys");
  EXPECT_EQ(editorRows.size(), 23u);

  // Directives: the names of the string table, every one dispatched.
  const auto directiveRows = Rows(tables, "Directive words", {"directive", "keywords", "writes"});
  std::set<std::string> names;
  for (UINT id = 20201; id <= 20304; ++id) {
    const CString n = LoadResString(id);
    if (!n.IsEmpty() && n != " ") names.insert(n.str());
  }
  ASSERT_EQ(names.size(), 58u);
  const std::set<std::string> docDirectives = FirstColumn(directiveRows);
  ExpectSameNames(docDirectives, names, "directives");
  for (const std::string& d : docDirectives) EXPECT_NE(CTavrinMgr::FindDirectiveHandler(d), nullptr) << d;

  // Keywords: the string table's, and the directive table names no other.
  std::set<std::string> keywords;
  for (UINT id = 20501; id <= 20521; ++id) {
    const CString k = LoadResString(id);
    if (!k.IsEmpty()) keywords.insert(k.str());
  }
  ASSERT_EQ(keywords.size(), 19u);
  ExpectSameNames(FirstColumn(Rows(tables, "Directive words", {"keyword", "argument", "meaning"})), keywords,
                  "keywords");
  for (const auto& r : directiveRows) {
    std::istringstream words(r.at(1));
    std::string w;
    while (std::getline(words, w, ',')) {
      w.erase(0, w.find_first_not_of(' '));
      if (w == "none" || w == "any text" || w.rfind("those of", 0) == 0) continue;
      EXPECT_TRUE(keywords.count(w)) << r[0] << " names the keyword '" << w << "'";
    }
  }
}

namespace {

struct Job {
  std::string tuning, layout;
};

std::vector<std::string> TuningFileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Post(const std::vector<std::string>& tuning, const std::string& layout) {
  CTavrinMgr m;
  EXPECT_GE(gentest::LoadTuningLines(m, tuning), 0);
  m.m_ctl.m_strDate = "2024-05-02";
  m.m_ctl.m_strTime = "09:30:00";
  EXPECT_TRUE(m.ReadCF2File(layout.c_str()));
  return gentest::Generate(m);
}

// The tuning without any line for key, and with value for it at the end.
std::vector<std::string> WithKey(std::vector<std::string> lines, const std::string& type, const std::string& key,
                                 const std::string* value) {
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [&](const std::string& l) {
                               std::istringstream in(l);
                               std::string w0, w1;
                               in >> w0 >> w1;
                               return w1 == key;
                             }),
              lines.end());
  if (value) lines.push_back(type + " " + key + " " + *value);
  return lines;
}

// "" for equal programs, else their first different line.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return std::string();
  std::istringstream x(a), y(b);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool ha = static_cast<bool>(std::getline(x, la)), hb = static_cast<bool>(std::getline(y, lb));
    if (!ha || !hb || la != lb)
      return "line " + std::to_string(n) + ": \"" + (ha ? la : "(end)") + "\" against \"" + (hb ? lb : "(end)") + "\"";
  }
}

}  // namespace

// A tuning without a key and one that sets it to the default the reference
// gives write the same programs (a wrong default changes one where the
// example jobs use the key); the keys only the editor reads change nothing
// whatever they hold.
TEST(TuningReference, TheDefaultsAreTheGenerators) {
  const std::vector<Table> tables = Tables();
  const std::string src = QMR_SOURCE_DIR;
  const std::vector<Job> jobs = {{src + "/examples/iso-gcode.tun", src + "/examples/mm-tray-layout.cf2"},
                                 {src + "/examples/radius-inch.tun", src + "/examples/mm-tray-layout.cf2"},
                                 {src + "/examples/iso-gcode.tun", src + "/tests/data/cff2/inch-arcs.cf2"}};
  std::vector<std::vector<std::string>> tunings;
  std::vector<std::string> baselines;
  for (const Job& j : jobs) {
    tunings.push_back(TuningFileLines(j.tuning));
    baselines.push_back(Post(tunings.back(), j.layout));
    ASSERT_GT(baselines.back().size(), 1000u) << j.tuning << " " << j.layout;
  }

  int checked = 0;
  auto check = [&](const std::string& type, const std::string& key, const std::string& value, bool perTool,
                   const char* what) {
    const std::vector<std::string> prefixes =
        perTool ? std::vector<std::string>{"T1_", "T2_", "T_"} : std::vector<std::string>{""};
    for (size_t j = 0; j < jobs.size(); ++j) {
      std::vector<std::string> without = tunings[j], with = tunings[j];
      for (const std::string& p : prefixes) {
        without = WithKey(without, type, p + key, nullptr);
        with = WithKey(with, type, p + key, &value);
      }
      // A key the example tuning does not set: the program without it is the
      // example's own.
      const std::string plain = without == tunings[j] ? baselines[j] : Post(without, jobs[j].layout);
      EXPECT_EQ(FirstDifference(plain, Post(with, jobs[j].layout)), "")
          << key << " " << what << " " << value << ": " << jobs[j].tuning << " with " << jobs[j].layout;
    }
    ++checked;
  };

  for (const auto& r : Rows(tables, "Keys the generator reads", kKeyHeader)) {
    const std::string key = Code(r[0]);
    const std::string& type = r[1];
    std::string def = r[3];
    if (def == "empty") def = "!#EMPTY#!";
    if (type == "TEXT" && def != "!#EMPTY#!") continue;
    const bool literal = def == "true" || def == "false" || def == "!#EMPTY#!" ||
                         def.find_first_not_of("-+0123456789.e") == std::string::npos;
    if (!literal) continue;  // a default that depends (on the tool, on the word)
    check(type, key, def, r[2].rfind("tool:", 0) == 0, "set to its default");
  }
  EXPECT_GT(checked, 120);

  checked = 0;
  for (const auto& r : Rows(tables, "Keys only the editor reads", kEditorHeader)) {
    const std::string key = Code(r[0]);
    const std::string& type = r[1];
    for (const std::string& value :
         type == "BOOL" ? std::vector<std::string>{"true", "false"} : std::vector<std::string>{"4545", "0", "-7.25"})
      check(type, key, value, key == "bToolTool", "set to");
  }
  EXPECT_EQ(checked, 23 * 2 + 2);
}
