#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <regex>
#include <set>
#include <string>

#include "TestUtil.h"
#include "platform/MessageBox.h"
#include "platform/Time.h"
#include "tuning/RTDRegistry.h"
#include "tuning/RunTimeDataDef.h"

namespace fs = std::filesystem;

namespace {

// Points the record store at a fresh folder inside a fresh parent for the
// lifetime of the object.
class ScopedStore {
 public:
  // m_store is built from m_parent, so m_parent has to stay declared first: members are
  // initialised in declaration order. Only the path is made here, not the store folder itself.
  ScopedStore() : m_parent(qmrtest::MakeTempDir()), m_store(m_parent + "/store") {
    const char* old = std::getenv("QUILLMAR_STORE_DIR");
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    m_old = old ? old : "";
    setenv("QUILLMAR_STORE_DIR", m_store.c_str(), 1);
  }
  ~ScopedStore() { setenv("QUILLMAR_STORE_DIR", m_old.c_str(), 1); }
  const std::string& Parent() const { return m_parent; }
  const std::string& Store() const { return m_store; }

 private:
  std::string m_parent, m_store, m_old;
};

// Answers every message box with answer and counts the questions.
class ScopedAnswer {
 public:
  explicit ScopedAnswer(int answer) {
    // The handler captures this, so the object must stay where it is and outlive every question.
    // The handler that was in force comes back as the return value and is kept for the destructor.
    m_prev = qmr::SetMessageBoxHandler([this, answer](const CString& text, UINT type) {
      ++asked;
      lastText = text;
      lastType = type;
      return answer;
    });
  }
  // Puts the earlier handler back, so scopes that follow one another each start from the default,
  // and nested ones must end in reverse order.
  ~ScopedAnswer() { qmr::SetMessageBoxHandler(m_prev); }
  int asked = 0;
  CString lastText;
  UINT lastType = 0;

 private:
  qmr::MessageBoxHandler m_prev;
};

// Walks down with OpenKey rather than CreateKey, so the checks fail if saving did not make the
// whole path. EXPECT is used because the ASSERT macros return without a value and cannot stand in
// a function that returns one.
qmr::RecordKey OpenRecord(const CString& name) {
  qmr::RecordKey user, k1, k2, k3, rec;
  EXPECT_EQ(qmr::RecordKey::OpenCurrentUser(user), qmr::REC_SUCCESS);
  EXPECT_EQ(user.OpenKey("Software", k1), qmr::REC_SUCCESS);
  EXPECT_EQ(k1.OpenKey("Velmor", k2), qmr::REC_SUCCESS);
  EXPECT_EQ(k2.OpenKey("Quillset", k3), qmr::REC_SUCCESS);
  EXPECT_EQ(k3.OpenKey(name, rec), qmr::REC_SUCCESS) << name.c_str();
  return rec;
}

// The marker text survives when the item is missing, which tells a missing item from one that
// holds empty text.
CString Text(const CKVItemContainer& v, const char* ref) {
  CString t("<none>");
  v.GetText(ref, t);
  return t;
}

TEST(TuningRegistry, RecordNameAndDataBytes) {
  ScopedStore store;
  // The dataset is the first argument but the last part of the name: "Default" and "Job" give
  // "Job-Default".
  EXPECT_EQ(MakeRTDRegistryName("Default", "Job"), "Job-Default");
  CKVItemContainer values;
  // RTD(1,1) is set first, yet RTD(1) leads in the expected bytes below, so the written order does
  // not follow the order of insertion.
  values.SetText("RTD(1,1)", "12.5", TEXTKIND_PLAIN);
  values.SetText("RTD(1)", "42", TEXTKIND_PLAIN);
  std::int64_t before = CTime::GetCurrentTime().GetTime();
  SaveRTDValuesToRegistry(MakeRTDRegistryName("Default", "Job"), &values);

  qmr::RecordKey rec = OpenRecord("Job-Default");
  DWORD type = 0;
  std::string data;
  ASSERT_EQ(rec.QueryValue("Data", &type, &data), qmr::REC_SUCCESS);
  EXPECT_EQ(type, qmr::REC_MULTI_SZ);
  EXPECT_EQ(data, "TEXT RTD(1) 42 \r\nTEXT RTD(1,1) 12.5 \r\n");
  // The first line takes 17 bytes and the second 21, each counting its blank before CR LF, which
  // makes 38. No terminating NUL is stored, as the next check confirms.
  EXPECT_EQ(data.size(), 38u);
  EXPECT_EQ(data.find('\0'), std::string::npos);
  std::string date;
  ASSERT_EQ(rec.QueryValue("Date", &type, &date), qmr::REC_SUCCESS);
  EXPECT_EQ(type, qmr::REC_SZ);
  // Four digits for the year and five more fields of an underscore and two digits: 4 + 5 * 3 = 19.
  EXPECT_EQ(date.size(), 19u);
  EXPECT_EQ(date.find('\0'), std::string::npos);
  // The date text holds whole seconds only; the check allows it to lie one second before the time
  // taken ahead of the save.
  EXPECT_GE(ParseTimeStamp(date).GetTime(), before - 1);

  CKVItemContainer loaded;
  // Loading replaces the container's contents. If this item survived, the count below would be 3
  // instead of 2.
  loaded.SetInt("stale", 1);
  CString d("unchanged");
  EXPECT_TRUE(LoadRTDValuesFromRegistry("Job-Default", &loaded, d));
  EXPECT_EQ(d, CString(date));
  EXPECT_EQ(loaded.GetCount(), 2);
  EXPECT_EQ(Text(loaded, "RTD(1)"), "42");

  CString d2("unchanged");
  // A missing record still empties the container, but the date argument keeps its old text.
  EXPECT_FALSE(LoadRTDValuesFromRegistry("Job-Other", &loaded, d2));
  EXPECT_EQ(loaded.GetCount(), 0);
  EXPECT_EQ(d2, "unchanged");
}

TEST(TuningRegistry, StringAndListEncodings) {
  ScopedStore store;
  qmr::RecordKey user, key;
  ASSERT_EQ(qmr::RecordKey::OpenCurrentUser(user), qmr::REC_SUCCESS);
  ASSERT_EQ(user.CreateKey("T", key), qmr::REC_SUCCESS);

  // The list type is held as text with CR LF between lines, not as NUL-separated strings, so an
  // empty line in the middle can be kept.
  ASSERT_EQ(key.SetValue("L", qmr::REC_MULTI_SZ, std::string("a\r\n\r\nb")), qmr::REC_SUCCESS);
  CStringList lines;
  EXPECT_EQ(ExchangeRegStringList(lines, "L", key, FALSE), qmr::REC_SUCCESS);
  EXPECT_EQ(lines, (CStringList{"a", "", "b"}));

  lines.clear();
  key.SetValue("L", qmr::REC_MULTI_SZ, "x\r\ny\r\n");
  ExchangeRegStringList(lines, "L", key, FALSE);
  EXPECT_EQ(lines, (CStringList{"x", "y"}));  // the final CR LF adds no line

  lines.clear();
  // A value that exists but is empty reads as no lines with success; only a missing value gives
  // REC_NOT_FOUND.
  key.SetValue("L", qmr::REC_MULTI_SZ, "");
  EXPECT_EQ(ExchangeRegStringList(lines, "L", key, FALSE), qmr::REC_SUCCESS);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(ExchangeRegStringList(lines, "missing", key, FALSE), qmr::REC_NOT_FOUND);

  // Writing puts CR LF after the last line too. Since reading does not count that final break as a
  // line, a list keeps its length through a write and a read.
  CStringList out{"one", "", "two"};
  ExchangeRegStringList(out, "W", key, TRUE);
  std::string raw;
  DWORD type = 0;
  key.QueryValue("W", &type, &raw);
  EXPECT_EQ(raw, "one\r\n\r\ntwo\r\n");
  EXPECT_EQ(type, qmr::REC_MULTI_SZ);

  // Strings: up to the first NUL, never past the stored bytes; an empty or
  // missing value leaves the text as it was.
  key.SetValue("S", qmr::REC_BINARY, std::string("abc\0def", 7));
  CString s("old");
  EXPECT_EQ(ExchangeRegString(s, "S", key, FALSE), qmr::REC_SUCCESS);
  EXPECT_EQ(s, "abc");
  key.SetValue("S", qmr::REC_SZ, "whole");
  ExchangeRegString(s, "s", key, FALSE);  // value names ignore case
  EXPECT_EQ(s, "whole");
  key.SetValue("S", qmr::REC_SZ, "");
  ExchangeRegString(s, "S", key, FALSE);
  EXPECT_EQ(s, "whole");
  EXPECT_EQ(ExchangeRegString(s, "none", key, FALSE), qmr::REC_NOT_FOUND);
  EXPECT_EQ(s, "whole");
  CString w("written");
  ExchangeRegString(w, "S", key, TRUE);
  key.QueryValue("S", &type, &raw);
  // The comparison covers the length as well, so it also proves that no NUL is written after the
  // text.
  EXPECT_EQ(raw, "written");
  EXPECT_EQ(type, qmr::REC_SZ);
}

// A definition with one dataset D: RTD(1) plain, RTD(2) computed (kind 2),
// RTD(3) hidden message, RTD(1,1) a cell, RTD(1,2) with no record line.
void MakeDefinition(CRunTimeDataDef& d, std::int64_t stamp) {
  // References count from 1 in the order of these calls: RTD(3) is the third message, hence
  // hidden, and RTD(1,2) is row 1, column 2. Changing the order changes what the tests below mean.
  d.AddMessage("m1", FALSE);
  d.AddMessage("m2", FALSE);
  d.AddMessage("m3", TRUE);
  d.AddRow("r", FALSE);
  d.AddColumn("c1", FALSE);
  d.AddColumn("c2", FALSE);
  d.m_dataSets.AddDataSet("D");
  CKVItemContainer* v = d.m_dataSets.GetDataSetValues("D");
  v->SetText("RTD(1)", "def1", TEXTKIND_PLAIN);
  // This kind is what keeps the record's text out. The other expression kind, given to RTD(1,1)
  // below, does not: that cell takes the record's value.
  v->SetText("RTD(2)", "def2", TEXTKIND_TEXT_EXPR);
  v->SetText("RTD(3)", "def3", TEXTKIND_PLAIN);
  v->SetText("RTD(1,1)", "def11", TEXTKIND_REAL_EXPR);
  v->SetText("RTD(1,2)", "def12", TEXTKIND_PLAIN);
  v->SetInt("RTD(9)", 5);  // not a text item: skipped
  d.m_timeUpdate = CTime(stamp);
}

// Saves under the current time, which the tests compare with the definition's stamp. The kinds
// differ from the definition's on purpose of the checks, and RTD(7) has no counterpart there.
void SaveRecord(const char* prefix, const char* dataset) {
  CKVItemContainer rec;
  rec.SetText("RTD(1)", "rec1", TEXTKIND_PLAIN);
  rec.SetText("RTD(2)", "rec2", TEXTKIND_PLAIN);
  rec.SetText("RTD(3)", "rec3", TEXTKIND_PLAIN);
  rec.SetText("RTD(1,1)", "rec11", TEXTKIND_TEXT_EXPR);
  rec.SetText("RTD(7)", "extra", TEXTKIND_REAL_EXPR);
  SaveRTDValuesToRegistry(MakeRTDRegistryName(dataset, prefix), &rec);
}

TEST(TuningRegistry, CurrentRecordIsUsedWithoutAQuestion) {
  ScopedStore store;
  CRunTimeDataDef d;
  // The definition was last changed an hour before the save, so the record counts as current.
  MakeDefinition(d, CTime::GetCurrentTime().GetTime() - 3600);
  SaveRecord("Job", "D");
  // With No as the answer, a question asked by mistake would show up twice: in the count and as
  // "def1" instead of "rec1".
  ScopedAnswer answer(IDNO);
  CKVItemContainer v;
  v.SetText("junk", "x", 0);
  EXPECT_TRUE(d.LoadDataSetValues(&v, "D", "Job", "Use them?"));
  EXPECT_EQ(answer.asked, 0);
  EXPECT_EQ(Text(v, "RTD(1)"), "rec1");
  EXPECT_EQ(Text(v, "RTD(2)"), "def2");  // computed from an expression
  EXPECT_EQ(Text(v, "RTD(3)"), "def3");  // hidden
  EXPECT_EQ(Text(v, "RTD(1,1)"), "rec11");
  EXPECT_EQ(Text(v, "RTD(1,2)"), "def12");  // no line in the record
  EXPECT_EQ(Text(v, "RTD(7)"), "extra");    // kept as the record gave it
  EXPECT_EQ(Text(v, "junk"), "<none>");
  int n = 0;
  // The integer item of the definition is not carried into the result.
  EXPECT_FALSE(v.GetInt("RTD(9)", n));
  CString t;
  // Starts at a number that neither check expects, so a lookup that fails to set the kind is
  // noticed.
  WORD kind = 9;
  v.GetTextAndKind("RTD(1,1)", t, kind);
  // The definition held this cell as a real expression and the record as a text expression, yet
  // the merged item is plain: a value taken over for a defined reference loses both kinds.
  EXPECT_EQ(kind, TEXTKIND_PLAIN);
  v.GetTextAndKind("RTD(7)", t, kind);
  EXPECT_EQ(kind, TEXTKIND_REAL_EXPR);
}

TEST(TuningRegistry, OutdatedRecordOnlyOnYes) {
  ScopedStore store;
  CRunTimeDataDef d;
  MakeDefinition(d, CTime::GetCurrentTime().GetTime() + 3600);  // changed after the save
  SaveRecord("Job", "D");
  {
    ScopedAnswer answer(IDYES);
    CKVItemContainer v;
    d.LoadDataSetValues(&v, "D", "Job", "Use them?");
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(answer.lastText, "Use them?");
    // The mask keeps only the bits that select the buttons, so icon or default-button flags do not
    // disturb the comparison.
    EXPECT_EQ(answer.lastType & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(Text(v, "RTD(1)"), "rec1");
    // Yes accepts the record as a whole but does not lift the rule for hidden references.
    EXPECT_EQ(Text(v, "RTD(3)"), "def3");
  }
  {
    ScopedAnswer answer(IDNO);
    CKVItemContainer v;
    d.LoadDataSetValues(&v, "D", "Job", "Use them?");
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(Text(v, "RTD(1)"), "def1");
    EXPECT_EQ(Text(v, "RTD(1,1)"), "def11");
  }
  {
    // Yes is the answer that would bring in "rec1", so the default value below proves that the
    // record was passed over without asking.
    ScopedAnswer answer(IDYES);
    CKVItemContainer v;
    d.LoadDataSetValues(&v, "D", "Job", "");  // generation: defaults, silently
    EXPECT_EQ(answer.asked, 0);
    EXPECT_EQ(Text(v, "RTD(1)"), "def1");
  }
  {
    // The default handler (no window) answers No.
    CKVItemContainer v;
    d.LoadDataSetValues(&v, "D", "Job", "Use them?");
    EXPECT_EQ(Text(v, "RTD(1)"), "def1");
  }
}

TEST(TuningRegistry, RecordsWithoutDateOrWithoutDefinition) {
  ScopedStore store;
  // A record key without values: found, and current only for stamp 0.
  qmr::RecordKey user, k1, k2, k3, rec;
  qmr::RecordKey::OpenCurrentUser(user);
  // Software is only opened, so a fresh store must already have it under the current user; the
  // levels below it are created here.
  user.OpenKey("Software", k1);
  k1.CreateKey("Velmor", k2);
  k2.CreateKey("Quillset", k3);
  k3.CreateKey("P-D", rec);
  rec.SetValue("Data", qmr::REC_MULTI_SZ, "TEXT RTD(1) fromrec \r\n");
  CRunTimeDataDef d;
  MakeDefinition(d, 0);
  ScopedAnswer answer(IDNO);
  CKVItemContainer v;
  d.LoadDataSetValues(&v, "D", "P", "?");
  EXPECT_EQ(answer.asked, 0);
  EXPECT_EQ(Text(v, "RTD(1)"), "fromrec");

  // With no Date the record's time is 0, so a stamp of 1 already makes it outdated. The question
  // is asked, the answer is No, and the defaults return.
  d.m_timeUpdate = CTime(1);
  d.LoadDataSetValues(&v, "D", "P", "?");
  EXPECT_EQ(answer.asked, 1);
  EXPECT_EQ(Text(v, "RTD(1)"), "def1");

  // A thirteenth month counts as time 0.
  rec.SetValue("Date", qmr::REC_SZ, "2009_13_01_00_00_00");
  d.m_timeUpdate = CTime(0);
  d.LoadDataSetValues(&v, "D", "P", "?");
  EXPECT_EQ(Text(v, "RTD(1)"), "fromrec");
  // The count runs on through the whole test, so 1 here means that no second question was asked.
  EXPECT_EQ(answer.asked, 1);

  // A dataset the definition lacks: exactly the record's lines.
  d.LoadDataSetValues(&v, "X", "P", "?");
  // No record P-X exists yet, so there are neither defaults nor lines, and the values of the
  // previous load are cleared.
  EXPECT_EQ(v.GetCount(), 0);
  rec.Close();
  k3.CreateKey("P-X", rec);
  // Without a definition to match against, the integer line is kept as well, which gives two
  // items.
  rec.SetValue("Data", qmr::REC_MULTI_SZ, "TEXT RTD(5) five \r\nINT  n 3 \r\n");
  d.LoadDataSetValues(&v, "X", "P", "?");
  EXPECT_EQ(v.GetCount(), 2);
  EXPECT_EQ(Text(v, "RTD(5)"), "five");
  // A null container is accepted and the call still reports success.
  EXPECT_TRUE(d.LoadDataSetValues(nullptr, "X", "P", "?"));
}

// The values file of a saved record, to be put out of shape by a test.
std::string ValuesFileOf(const CString& recordName) {
  qmr::RecordKey rec = OpenRecord(recordName);
  return rec.Folder() + "/values";
}

// Loads the record of dataset D under prefix P within a few seconds; a load
// that waits on the FIFO at fifo fails the test and is let go by opening
// it for writing.
struct Loaded {
  bool found = false;
  int asked = 0;
  CString rtd1;
};
Loaded LoadWithin(const CRunTimeDataDef& d, const std::string& fifo) {
  auto load = std::async(std::launch::async, [&d] {
    ScopedAnswer answer(IDYES);
    Loaded r;
    CKVItemContainer v;
    CString date;
    r.found = LoadRTDValuesFromRegistry("P-D", &v, date) != FALSE;
    d.LoadDataSetValues(&v, "D", "P", "Use them?");
    r.asked = answer.asked;
    r.rtd1 = Text(v, "RTD(1)");
    return r;
  });
  if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the record store waits on " << fifo;
    // Every open that waits for a writer gets one, until the load is done.
    while (load.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  }
  return load.get();
}

// A record whose file is not the store's own counts as none: the defaults,
// without the question for an outdated record, and nothing that waits.
TEST(TuningRegistry, ARecordThatIsNoFileOrTooLargeOrGarbledCountsAsNone) {
  ScopedStore store;
  CRunTimeDataDef d;
  MakeDefinition(d, CTime::GetCurrentTime().GetTime() + 3600);  // every record is outdated
  SaveRecord("P", "D");
  const std::string values = ValuesFileOf("P-D");
  const std::string saved = qmrtest::ReadFile(values);
  ASSERT_FALSE(saved.empty());
  {
    // As saved: found, and asked about.
    const Loaded r = LoadWithin(d, values);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.asked, 1);
    EXPECT_EQ(r.rtd1, "rec1");
  }
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(values.c_str(), 0600), 0); }},
      {"a folder", [&] { fs::create_directory(values); }},
      {"a link to the saved record",
       [&] {
         qmrtest::WriteFile(store.Parent() + "/elsewhere", saved);
         fs::create_symlink(store.Parent() + "/elsewhere", values);
       }},
      {"far above any run-time data",
       [&] {
         // The saved record, then 50 MB of NULs in a value's place.
         qmrtest::WriteFile(values, saved);
         ASSERT_EQ(::truncate(values.c_str(), 50 << 20), 0);
       }},
      {"garbled", [&] { qmrtest::WriteFile(values, "QMRREC1\n1 4 999\nDate2024"); }},
      {"no record at all",
       [&] {
         qmrtest::WriteFile(values,
                            "\x7f"
                            "ELF\x02\x01\x01");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(values);
    c.make();
    const auto start = std::chrono::steady_clock::now();
    const Loaded r = LoadWithin(d, values);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.asked, 0);
    EXPECT_EQ(r.rtd1, "def1");
  }
  // A save replaces what was there with a record again.
  fs::remove_all(values);
  ASSERT_EQ(::mkfifo(values.c_str(), 0600), 0);
  SaveRecord("P", "D");
  struct stat st {};
  ASSERT_EQ(::lstat(values.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_TRUE(LoadWithin(d, values).found);
}

// The store writes no record that it would not read back: values beyond its
// size limit leave the record saved before.
TEST(TuningRegistry, ValuesAboveTheSizeLimitAreNotSaved) {
  ScopedStore store;
  SaveRecord("P", "D");
  CKVItemContainer huge;
  huge.SetText("RTD(1)", CString(std::string(qmr::REC_MAX_FILE, 'x')), TEXTKIND_PLAIN);
  SaveRTDValuesToRegistry("P-D", &huge);
  CKVItemContainer back;
  CString date;
  ASSERT_TRUE(LoadRTDValuesFromRegistry("P-D", &back, date));
  EXPECT_EQ(Text(back, "RTD(1)"), "rec1");
}

// Each name is saved and read back at once, before the next save. That matters for "A" and "a",
// which share a record: the later one overwrites the earlier.
TEST(TuningRegistry, HostileNamesStayInsideTheStore) {
  ScopedStore store;
  const char* names[] = {"..",          "../../escape", "/etc/passwd", "a b", "\xE9t\xE9 \xFF", "", "x/../..", ".",
                         "C:\\temp\\x", "%41",          "A",           "a"};
  int i = 0;
  for (const char* ds : names) {
    for (const char* prefix : {"Job", "../..", "/tmp", "p q", "\x80\x81"}) {
      CKVItemContainer v;
      // The running number makes every stored text different, so a name that led to another pair's
      // record would return the wrong text.
      v.SetText("RTD(1)", CString("v") + std::to_string(i++).c_str(), TEXTKIND_PLAIN);
      CString recordName = MakeRTDRegistryName(ds, prefix);
      SaveRTDValuesToRegistry(recordName, &v);
      CKVItemContainer back;
      CString date;
      ASSERT_TRUE(LoadRTDValuesFromRegistry(recordName, &back, date)) << recordName.c_str();
      EXPECT_EQ(Text(back, "RTD(1)"), Text(v, "RTD(1)")) << recordName.c_str();
    }
  }
  // A name with NUL and one at the name limit are records of their own too.
  CKVItemContainer v;
  v.SetText("RTD(1)", "nul", 0);
  // Built piece by piece because a literal would end at the NUL. The lookup of "a" further down
  // must fail, which shows that the name is not cut off there.
  CString withNul("a");
  withNul += '\0';
  withNul += "b";
  SaveRTDValuesToRegistry(withNul, &v);
  // These 255 bytes exceed the 202 characters allowed for a folder name below, so the name cannot
  // appear on disk as it stands.
  CString longName(std::string(255, '\xE4'));
  v.SetText("RTD(1)", "long", 0);
  SaveRTDValuesToRegistry(longName, &v);
  CKVItemContainer back;
  CString date;
  ASSERT_TRUE(LoadRTDValuesFromRegistry(withNul, &back, date));
  EXPECT_EQ(Text(back, "RTD(1)"), "nul");
  EXPECT_FALSE(LoadRTDValuesFromRegistry("a", &back, date));
  ASSERT_TRUE(LoadRTDValuesFromRegistry(longName, &back, date));
  EXPECT_EQ(Text(back, "RTD(1)"), "long");

  // The parent holds only the store; every entry of the store's tree is a key
  // folder, a values file or a hashed key's name file.
  std::set<std::string> top;
  // A record path that climbed one level out of the store would appear here as a second entry.
  for (const auto& e : fs::directory_iterator(store.Parent())) top.insert(e.path().filename().string());
  EXPECT_EQ(top, (std::set<std::string>{"store"}));
  // The match covers the whole name, so separators, blanks, bytes above ASCII and capitals beyond
  // F cannot occur in a folder name.
  const std::regex keyFolder("(k\\.[a-z0-9_%A-F-]+|h\\.[0-9a-f]{32})");
  int folders = 0;
  for (const auto& e : fs::recursive_directory_iterator(store.Store())) {
    std::string n = e.path().filename().string();
    EXPECT_FALSE(e.is_symlink()) << e.path();
    if (e.is_directory()) {
      ++folders;
      EXPECT_TRUE(std::regex_match(n, keyFolder)) << e.path();
      EXPECT_LE(n.size(), 202u);
    } else {
      EXPECT_TRUE(n == "values" || n == "name") << e.path();
    }
  }
  // software, velmor, quillset and the records ("A" and "a" are one record,
  // as the registry matches names without case).
  EXPECT_GT(folders, 3 + 50);
}

}  // namespace
