// The run-time data road end to end: a definition file whose defaults are
// expressions, the host evaluating them, the definition re-read with the
// values, and the generation writing them through run-time data words.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "EntryApi.h"
#include "HostRun.h"
#include "TestUtil.h"
#include "platform/RecordStore.h"

namespace {

using nctest::ExamplePath;
using nctest::Posted;
using nctest::PostThroughHost;
using nctest::TestDataPath;

std::string Tuning() { return TestDataPath("data/rtd/rtd-words.tun"); }
std::string Definition() { return TestDataPath("data/rtd/board.rtd"); }

// Builds the whole expected program, so the tests compare each byte, CRLF line ends included.
// Values go in verbatim: an empty board gives "(BOARD  MM birch plywood)" with two spaces, which
// is how a missing value shows.
std::string Program(const std::string& number, const std::string& dataset, const std::string& board,
                    const std::string& material, const std::string& rule, const std::string& op) {
  return "%\r\nO" + number + "\r\n(DATASET " + dataset + ")\r\n(BOARD " + board + " MM " + material + ")\r\n(RULE " +
         rule + ")\r\n(OPERATOR " + op + ")\r\nM30\r\n%\r\n";
}

// Puts each message on an indented line of its own for failure output; an empty list gives an
// empty string.
std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& m : v) s += "\n  " + m;
  return s;
}

TEST(RunTimeDataRoad, HostEvaluatesTheExpressionsAndTheProgramCarriesTheValues) {
  // The text before the value is the expression as the definition spells it. thin_mm gets a value
  // too, although its 12 appears nowhere in the Default program.
  const Posted p = PostThroughHost({"--tuning", Tuning(), "--rtd", Definition(), "--expr", "board_mm*1.0=18.5",
                                    "--expr", "operator()=Ada Lovelace", "--expr", "thin_mm=12"});
  ASSERT_EQ(p.status, 0) << Joined(p.errors);
  EXPECT_TRUE(p.warnings.empty()) << Joined(p.warnings);
  ASSERT_EQ(p.texts.size(), 1u);
  EXPECT_EQ(p.texts[0], Program("4711", "Default", "18.5", "birch plywood", "0.71", "Ada Lovelace"));
}

TEST(RunTimeDataRoad, TheChosenDatasetGivesItsOwnValues) {
  // Same values as for Default but for the name, yet the board is now 12 from thin_mm, not 18.5.
  // Number, material and rule change with the dataset too, while operator() serves both.
  const Posted p = PostThroughHost({"--tuning", Tuning(), "--rtd", Definition(), "--dataset", "Thin board", "--expr",
                                    "board_mm*1.0=18.5", "--expr", "operator()=Jo", "--expr", "thin_mm=12"});
  ASSERT_EQ(p.status, 0) << Joined(p.errors);
  ASSERT_EQ(p.texts.size(), 1u);
  EXPECT_EQ(p.texts[0], Program("815", "Thin board", "12", "poplar", "0.53", "Jo"));
}

TEST(RunTimeDataRoad, AnExpressionWithoutAValueStaysEmpty) {
  const Posted p =
      PostThroughHost({"--tuning", Tuning(), "--rtd", Definition(), "--expr", "operator()=Jo", "--expr", "thin_mm=1"});
  ASSERT_EQ(p.status, 0) << Joined(p.errors);
  // Fatal, because the next line indexes the first warning. The missing value is no error: the
  // status stays 0 and the warning names the expression.
  ASSERT_EQ(p.warnings.size(), 1u) << Joined(p.warnings);
  EXPECT_NE(p.warnings[0].find("board_mm*1.0"), std::string::npos) << p.warnings[0];
  ASSERT_EQ(p.texts.size(), 1u);
  EXPECT_EQ(p.texts[0], Program("4711", "Default", "", "birch plywood", "0.71", "Jo"));
}

// A record of last-used values, as the run-time data dialog leaves it under
// the tune menu pick and the dataset.
void SaveRecord(const std::string& name, const std::string& date, const std::string& data) {
  // ASSERT macros need a function that returns void, and on failure they leave only this helper,
  // not the calling test.
  qmr::RecordKey user, key;
  ASSERT_EQ(qmr::RecordKey::OpenCurrentUser(user), qmr::REC_SUCCESS);
  ASSERT_EQ(user.CreateKey("Software", key), qmr::REC_SUCCESS);
  // Goes down one key per step, ending at Software, Velmor, Quillset and the record's name. The
  // child is opened into its own variable because the parent key is still in use during the call.
  for (const char* part : {"Velmor", "Quillset", name.c_str()}) {
    qmr::RecordKey next;
    ASSERT_EQ(key.CreateKey(part, next), qmr::REC_SUCCESS);
    key = next;
  }
  ASSERT_EQ(key.SetValues({{"Date", qmr::REC_SZ, date}, {"Data", qmr::REC_MULTI_SZ, data}}), qmr::REC_SUCCESS);
}

TEST(RunTimeDataRoad, RememberedValuesWinUnlessComputedHiddenOrOutdated) {
  // Judged by the expected programs, RTD(2) is the program number and RTD(1,2) the material, so
  // 1234 and oak come through. The remembered 99 loses to the computed 18.5, and 9.9 loses to the
  // hidden row's 0.71.
  const std::string data =
      "TEXT RTD(1) Remembered \r\nTEXT RTD(1,1) 99 \r\nTEXT RTD(1,2) oak \r\nTEXT RTD(2) 1234 \r\n"
      "TEXT RTD(2,1) 9.9 \r\n";
  // The name joins the tune menu pick and the dataset with a hyphen, so it must match the "Job"
  // passed below. The date must be later than the definition's last change for the record to
  // count.
  SaveRecord("Job-Default", "2031_01_01_00_00_00", data);
  const std::vector<std::string> args{"--tuning",          Tuning(), "--rtd",          Definition(), "--expr",
                                      "board_mm*1.0=18.5", "--expr", "operator()=Ada", "--expr",     "thin_mm=12"};
  std::vector<std::string> withPick = args;
  withPick.insert(withPick.end(), {"--tune-menu-pick", "Job"});
  Posted p = PostThroughHost(withPick);
  ASSERT_EQ(p.status, 0) << Joined(p.errors);
  ASSERT_EQ(p.texts.size(), 1u);
  // The expressions' values and the hidden row keep their defaults.
  EXPECT_EQ(p.texts[0], Program("1234", "Default", "18.5", "oak", "0.71", "Ada"));

  // Saved before the definition's last change: the defaults, without asking.
  SaveRecord("Job-Default", "2020_01_01_00_00_00", data);
  // Arguments and data are the same as before; only the record's date differs. So 1234 and oak
  // falling back to 4711 and birch plywood can come only from the date.
  p = PostThroughHost(withPick);
  ASSERT_EQ(p.texts.size(), 1u);
  EXPECT_EQ(p.texts[0], Program("4711", "Default", "18.5", "birch plywood", "0.71", "Ada"));
}

// A record that is a FIFO, garbled or far too large counts as none: the job
// is made with the defaults and nothing waits.
TEST(RunTimeDataRoad, ARecordThatIsNoFileOrGarbledGivesTheDefaultsAndNothingWaits) {
  // Saving through the store first creates the folder and the values file, which each case below
  // then replaces.
  SaveRecord("Odd-Default", "2031_01_01_00_00_00", "TEXT RTD(2) 1234 \r\n");
  qmr::RecordKey user, key;
  ASSERT_EQ(qmr::RecordKey::OpenCurrentUser(user), qmr::REC_SUCCESS);
  // Rebuilds the path of the record on disk, with each key name turned into its folder name. The
  // names must stay the same as those SaveRecord uses.
  std::string values = user.Folder();
  for (const char* part : {"Software", "Velmor", "Quillset", "Odd-Default"})
    values += "/" + qmr::RecordKeyFolderName(part);
  values += "/values";
  // Proves that the path is the one the store writes. With a wrong path the odd files would lie
  // where the host never looks, and the defaults would come out for the wrong reason.
  ASSERT_TRUE(std::filesystem::exists(values));
  const std::vector<std::string> args{"--tuning",          Tuning(), "--rtd",          Definition(), "--expr",
                                      "board_mm*1.0=18.5", "--expr", "operator()=Ada", "--expr",     "thin_mm=12",
                                      "--tune-menu-pick",  "Odd"};
  const std::string defaults = Program("4711", "Default", "18.5", "birch plywood", "0.71", "Ada");
  // The lambdas capture nothing, so they convert to plain function pointers; each makes its file
  // at the path it is given.
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
  } cases[] = {{"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
               {"garbled", [](const std::string& path) { qmrtest::WriteFile(path, "QMRREC1\n7 4 30000\nData"); }},
               {"50 MB", [](const std::string& path) {
                  qmrtest::WriteFile(path, "QMRREC1\n");
                  // Extends the file to 50 * 1048576 = 52428800 bytes. The header written before
                  // stays, and the added part reads as zeros.
                  ASSERT_EQ(::truncate(path.c_str(), 50 << 20), 0);
                }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The path must be free first: mkfifo fails on an existing name, and opening a leftover FIFO
    // for writing would wait for a reader.
    std::filesystem::remove(values);
    c.make(values);
    // Runs the job on its own thread so that this one can time it. The lambda refers to args,
    // which outlives the future.
    auto post = std::async(std::launch::async, [&] { return PostThroughHost(args); });
    if (post.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      // Not fatal on purpose: leaving here would destroy the future, whose destructor waits for
      // the stuck job.
      ADD_FAILURE() << "the job waits on the record";
      while (post.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // Opening a FIFO for reading blocks until a writer appears. A non-blocking open for
        // writing fails while no reader is there; once it succeeds, the close gives the reader end
        // of file. The loop repeats this until the job has finished, however often it opens the
        // record.
        const int fd = ::open(values.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    }
    const Posted p = post.get();
    ASSERT_EQ(p.status, 0) << Joined(p.errors);
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts[0], defaults);
  }
  std::filesystem::remove(values);
}

// With a home that does not exist, the host makes no home (and remembers
// nothing); the job is made all the same.
TEST(RunTimeDataRoad, AHomeThatDoesNotExistIsNotMade) {
  const std::string dir = qmrtest::MakeTempDir();
  const std::string out = dir + "/out.nc";
  // Both variables are removed so that none inherited from the test's environment can name another
  // place for the store. The single quotes keep the shell from expanding the * and from parsing
  // the parentheses.
  const std::string cmd = "env -u QUILLMAR_STORE_DIR -u XDG_CONFIG_HOME HOME='" + dir + "/no-home' '" + QMR_HOST_PATH +
                          "' --tuning '" + Tuning() + "' --rtd '" + Definition() +
                          "' --expr 'board_mm*1.0=18.5' --expr 'operator()=Ada' --expr thin_mm=12 "
                          "--tune-menu-pick Job --quiet --output '" +
                          out + "' 2>'" + dir + "/err.txt'";
  const int rc = std::system(cmd.c_str());
  EXPECT_EQ(rc, 0) << qmrtest::ReadFile(dir + "/err.txt");
  EXPECT_EQ(qmrtest::ReadFile(out), Program("4711", "Default", "18.5", "birch plywood", "0.71", "Ada"));
  // The pick on the command line gives the host something to remember, so this checks that doing
  // so did not create the missing home.
  EXPECT_FALSE(std::filesystem::exists(dir + "/no-home"));
}

// The same road through the entry points, as a host that evaluates the
// expressions itself drives it.
class RunTimeDataEntries : public qmrentry::EntryTest {};

// The order of calls matters: tuning lines, definition, expressions out, values in, definition
// updated, dataset chosen, and then the end call that generates the output to be collected.
TEST_F(RunTimeDataEntries, ExpressionsOutValuesInGenerationWritesThem) {
  auto readLine = QMR_ENTRY(Qmr_ReadTuneLine);
  auto setDataSet = QMR_ENTRY(Qmr_SetDataSetName);
  auto end = QMR_ENTRY(Qmr_End);
  auto numBuffers = QMR_ENTRY(Qmr_GetNumOfBuffers);
  auto hasMore = QMR_ENTRY(Qmr_CurBufferHasMoreData);
  auto getOutput = QMR_ENTRY(Qmr_GetOutputBuffer);

  std::string tuning = qmrtest::ReadFile(Tuning());
  ASSERT_FALSE(tuning.empty());
  size_t start = 0;
  while (start < tuning.size()) {
    size_t nl = tuning.find('\n', start);
    // A last line without a newline runs to the end of the text. For "a\nb" the second pass takes
    // "b" and sets start to 4, past the size of 3, which ends the loop.
    if (nl == std::string::npos) nl = tuning.size();
    const std::string line = tuning.substr(start, nl - start);
    readLine(std::wstring(line.begin(), line.end()).c_str());
    start = nl + 1;
  }
  const std::string def = Definition();
  const std::wstring path(def.begin(), def.end());
  api.ReadRTDDefFromFile(path.c_str());

  std::set<std::pair<std::wstring, int>> pending;
  // Three expressions need four calls, the last returning an empty one. The limit of ten keeps a
  // list that never ends from hanging the test.
  for (int guard = 0; guard < 10; ++guard) {
    wchar_t* expr = nullptr;
    // Starts at a value that is neither kind, so a call that leaves it unset fails the comparison
    // below.
    int isText = -1;
    api.GetNextRTDExpr(&expr, &isText);
    const std::wstring e = qmrentry::Take(expr);
    if (e.empty()) break;
    pending.insert({e, isText});
  }
  // Each distinct expression once, with its kind: operator() is shared by
  // both datasets.
  EXPECT_EQ(pending,
            (std::set<std::pair<std::wstring, int>>{{L"board_mm*1.0", 0}, {L"operator()", 1}, {L"thin_mm", 0}}));
  api.SetRTDExprValue(L"board_mm*1.0", L"18.5");
  api.SetRTDExprValue(L"operator()", L"Grace");
  api.SetRTDExprValue(L"thin_mm", L"9");
  // Reads the same definition again, now that each expression has its value, so the defaults
  // become 18.5, Grace and 9.
  api.UpdateDefaultValuesForExpressions(path.c_str());
  setDataSet(L"Thin board");
  end();

  short count = 0;
  numBuffers(&count);
  ASSERT_EQ(count, 1);
  std::wstring text;
  for (;;) {
    // Zero beforehand, so the loop also ends if the call writes nothing. The program arrives in
    // pieces, and only the joined text is compared.
    int more = 0;
    hasMore(&more);
    if (!more) break;
    wchar_t* entry = nullptr;
    getOutput(&entry);
    text += qmrentry::Take(entry);
  }
  const std::string want = Program("815", "Thin board", "9", "poplar", "0.53", "Grace");
  EXPECT_EQ(text, std::wstring(want.begin(), want.end()));

  // Cleared values come back from the definition at the next generation.
  api.ClearRunTimeData();
  // No value, definition or dataset is given again, so the second generation must find 9, Grace
  // and Thin board by itself.
  end();
  // Without this the second program would be appended to the first.
  text.clear();
  for (;;) {
    int more = 0;
    hasMore(&more);
    if (!more) break;
    wchar_t* entry = nullptr;
    getOutput(&entry);
    text += qmrentry::Take(entry);
  }
  EXPECT_EQ(text, std::wstring(want.begin(), want.end()));
}

// The example tuning carries defaults of its own; examples/job.rtd replaces
// them with the host's values.
TEST(RunTimeDataRoad, ExampleTuningWithItsDefinitionFile) {
  const std::string cf2 = TestDataPath("data/cff2/inch-arcs.cf2");
  Posted p = PostThroughHost({"--tuning", ExamplePath("iso-gcode.tun"), "--cff2", cf2});
  ASSERT_EQ(p.status, 0) << Joined(p.errors);
  ASSERT_EQ(p.texts.size(), 1u);
  // The line breaks in the search text make both comments match as whole, adjacent lines. This run
  // has no definition file, so nobody and 18 are the tuning's own defaults.
  EXPECT_NE(p.texts[0].find("\r\n(OPERATOR nobody)\r\n(BOARD 18 MM)\r\n"), std::string::npos);

  p = PostThroughHost({"--tuning", ExamplePath("iso-gcode.tun"), "--cff2", cf2, "--rtd", ExamplePath("job.rtd"),
                       "--expr", "operator()=Ada Lovelace", "--expr", "board_mm=23.8"});
  ASSERT_EQ(p.status, 0) << Joined(p.errors);
  EXPECT_TRUE(p.warnings.empty()) << Joined(p.warnings);
  ASSERT_EQ(p.texts.size(), 1u);
  EXPECT_NE(p.texts[0].find("\r\n(OPERATOR Ada Lovelace)\r\n(BOARD 23.8 MM)\r\n"), std::string::npos)
      << p.texts[0].substr(0, 200);
}

}  // namespace
