// The sample host's job logic against a stand-in library that records every
// call, and the host program itself on the command line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "HostJob.h"
#include "TestUtil.h"
#include "platform/Bstr.h"

using namespace qmrhost;

namespace {

// ---- The stand-in library ----

struct Fake {
  std::vector<std::string> calls;  // every call with its arguments, as UTF-8
  // The program the library is to hand over: one inner list for a segment, its entries in the
  // order they are read. End copies it into unread and the reads pop from the copy, so a test may
  // run the same Fake twice without filling this again.
  std::vector<std::vector<std::wstring>> segments;
  int current = -1;  // index into segments, -1: none
  std::vector<std::deque<std::wstring>> unread;
  // Pairs of an expression and its isText flag. GetNextRTDExpr takes them off the front, so a
  // second run finds the list empty unless the test fills it again.
  std::deque<std::pair<std::wstring, int>> exprs;
  // The tuning editor: what happens while it is open, and the tuning it
  // gives back on OK.
  std::function<void()> whileEditing;
  // Two settings, each ended by a backspace character instead of a line end. The host turns them
  // into lines: kEditedFile below holds the same two, ended by LF.
  std::wstring edited = L"BOOL bUseSpace 1 \bTEXT sEdited yes \b";
  // The process ends (as if killed) when an entry of this segment is read.
  int killAtSegment = -1;
  // This read (counted from 1) hands over no string, as when the library's
  // allocation fails.
  int noStringAtRead = -1;
  // Counts the reads of GetOutputBuffer through all segments, not per segment. It is raised before
  // it is compared, so the first read is number 1 and the default of -1 in noStringAtRead never
  // matches.
  int reads = 0;
};
// The entry points are plain functions without a context argument, so they reach their state
// through this pointer. SetUp points it at the fixture's own fake; a later "fake = Fake()" assigns
// into the same object, so the pointer stays good.
Fake* g_fake = nullptr;

// A null argument is logged as empty text, so a test sees no difference between the two.
std::string U(const wchar_t* w) { return WideToUtf8(w ? w : L""); }
// The length is passed along, so an entry with a NUL inside keeps its tail. A new string is
// allocated for every hand-over; the table of FakeApi carries QmrBstrFree for the receiver to
// release it.
wchar_t* Bstr(const std::wstring& s) { return qmr::BstrAlloc(s.data(), s.size()); }
void Log(const std::string& s) { g_fake->calls.push_back(s); }
// With %g whole numbers are logged without a fraction, which is what the expected lists spell out:
// 100 gives "100", 50.5 gives "50.5" and a tile of -1 gives "-1". Integers and shorts come through
// the same way, converted to double.
std::string Num(double d) {
  CString s;
  s.Format("%g", d);
  return s.str();
}

// The comma logs the call first and then yields 0 as the status. The one-line entry points below
// are built alike, so none of them reports a failure to the job.
int ClearTuning() { return Log("ClearTuning"), 0; }
int AddToTunelineBuffer(const wchar_t* p) { return Log("AddToTunelineBuffer " + U(p)), 0; }
int ReadTuneLine(const wchar_t* l) { return Log("ReadTuneLine " + U(l)), 0; }
int ReadTuneLineIgnoreRTDDefs(const wchar_t* l) { return Log("ReadTuneLineIgnoreRTDDefs " + U(l)), 0; }
int ReadRTDDefFromFile(const wchar_t* p) { return Log("ReadRTDDefFromFile " + U(p)), 0; }
// The end of the list is told by an empty string, not by the status: 0 is returned either way. The
// empty string is allocated like the others, and isText is left untouched then.
int GetNextRTDExpr(wchar_t** e, int* isText) {
  if (g_fake->exprs.empty()) {
    *e = Bstr(L"");
    return 0;
  }
  *e = Bstr(g_fake->exprs.front().first);
  *isText = g_fake->exprs.front().second;
  g_fake->exprs.pop_front();
  return 0;
}
int SetRTDExprValue(const wchar_t* e, const wchar_t* v) { return Log("SetRTDExprValue " + U(e) + " = " + U(v)), 0; }
// Logged under the name of the entry point, which is longer than that of this function; the
// expected lists use the longer one.
int UpdateDefaults(const wchar_t* p) { return Log("UpdateDefaultValuesForExpressions " + U(p)), 0; }
int SetTuningFileName(const wchar_t* s) { return Log("SetTuningFileName " + U(s)), 0; }
int SetFileName(const wchar_t* s) { return Log("SetFileName " + U(s)), 0; }
int SetOutputName(const wchar_t* s) { return Log("SetOutputName " + U(s)), 0; }
int SetMaterialFile(const wchar_t* s) { return Log("SetMaterialFile " + U(s)), 0; }
int SetDataSetName(const wchar_t* s) { return Log("SetDataSetName " + U(s)), 0; }
int SetTuneMenuPick(const wchar_t* s) { return Log("SetTuneMenuPick " + U(s)), 0; }
int SetDate(const wchar_t* s) { return Log("SetDate " + U(s)), 0; }
int SetTime(const wchar_t* s) { return Log("SetTime " + U(s)), 0; }
int SetDateTime(const wchar_t* s) { return Log("SetDateTime " + U(s)), 0; }
int SetBlankSize(double x, double y) { return Log("SetBlankSize " + Num(x) + " " + Num(y)), 0; }
int SetAutoUnitsToInches(int i) { return Log("SetAutoUnitsToInches " + Num(i)), 0; }
int SetRotaryRadius(double r) { return Log("SetRotaryRadius " + Num(r)), 0; }
int SetTileToOutput(short t) { return Log("SetTileToOutput " + Num(t)), 0; }
int SetFinalPosition(double x, double y) { return Log("SetFinalPosition " + Num(x) + " " + Num(y)), 0; }
int SetNullFinalPos() { return Log("SetNullFinalPos"), 0; }
int OpenCF2File(const wchar_t* p) { return Log("OpenCF2File " + U(p)), 0; }
// Makes the segments readable and selects the last one, or none (-1) when there is no segment.
// With three segments current becomes 2, so a job that read on without SetCurBuffer(1) would start
// with the third.
int End() {
  Log("End");
  g_fake->unread.clear();
  // Copies the entries into deques of their own; what an earlier run left unread was dropped just
  // before, so a second End starts from the full program.
  for (const auto& s : g_fake->segments) g_fake->unread.emplace_back(s.begin(), s.end());
  g_fake->current = static_cast<int>(g_fake->segments.size()) - 1;
  return 0;
}
// Counts the segments as End set them up. Reading only shortens the inner deques, so the count
// stays the same while the job reads, and a segment of empty entries counts too.
int GetNumOfBuffers(short* n) { return *n = static_cast<short>(g_fake->unread.size()), 0; }
// Segments are numbered from 1 here and from 0 in current: SetCurBuffer(2) sets current to 1. A
// number out of range is logged and leaves the selection as it was, still with status 0.
int SetCurBuffer(short n) {
  Log("SetCurBuffer " + Num(n));
  if (n >= 1 && n <= static_cast<int>(g_fake->unread.size())) g_fake->current = n - 1;
  return 0;
}
// An entry counts as data even when its text is empty, so {L""} has more data once. The call
// leaves no line in the log, and neither do the reads and the count of buffers; the expected lists
// therefore hold however often the job asks.
int CurBufferHasMoreData(int* p) {
  *p = g_fake->current >= 0 && !g_fake->unread[static_cast<size_t>(g_fake->current)].empty();
  return 0;
}
int GetOutputBuffer(wchar_t** out) {
  // current + 1 is the segment's number counted from 1, and 0 when none is selected, so the
  // default of -1 never matches. SIGKILL cannot be caught, so nothing of the process gets to clean
  // up; a test that sets this has to run the job in a child.
  if (g_fake->current + 1 == g_fake->killAtSegment) ::raise(SIGKILL);
  // The entry is taken off the list although no text is handed over, so the next read goes on
  // behind it. The current segment must still hold an entry at this read, since the front is
  // popped without a look.
  if (++g_fake->reads == g_fake->noStringAtRead) {
    g_fake->unread[static_cast<size_t>(g_fake->current)].pop_front();
    *out = nullptr;
    return 0;
  }
  // Past the end of a segment an empty string is handed over, not a null pointer; null is kept for
  // the failed read above.
  std::wstring s;
  if (g_fake->current >= 0 && !g_fake->unread[static_cast<size_t>(g_fake->current)].empty()) {
    s = g_fake->unread[static_cast<size_t>(g_fake->current)].front();
    g_fake->unread[static_cast<size_t>(g_fake->current)].pop_front();
  }
  *out = Bstr(s);
  return 0;
}
// The text by which the job recognises dwell markers among the entries. The segments of the tests
// spell it out, alone or with a value behind it as in "IODWELL1.5]".
int GetIODwellStr(wchar_t** out) { return *out = Bstr(L"IODWELL"), 0; }
int Clear() { return Log("Clear"), 0; }
// What the user chose in the run-time data dialog ("" for Cancel).
std::wstring g_dialogAnswer;
// The brackets make an empty argument visible in the log: without a definition, with dataset A and
// prefix Job the line reads "DisplayRTDataDlg [] [A] [Job]".
int DisplayRTDataDlg(const wchar_t* def, const wchar_t* ds, const wchar_t* prefix, wchar_t** chosen) {
  Log("DisplayRTDataDlg [" + U(def) + "] [" + U(ds) + "] [" + U(prefix) + "]");
  *chosen = Bstr(g_dialogAnswer);
  return 0;
}

// The hook runs while the job waits for the dialog, so what it does to files happens after the job
// has read the tuning and before it writes it back. The answer is OK in every case.
int DisplayTuningDialog(int, const wchar_t*, int* ok) {
  Log("DisplayTuningDialog");
  if (g_fake->whileEditing) g_fake->whileEditing();
  *ok = 1;
  return 0;
}
// Gives the scripted text whatever tuning the job has loaded, so what a test finds in the edited
// file comes from edited and from the file the host had read.
int GetTuning(wchar_t** out) { return *out = Bstr(g_fake->edited), 0; }

QmrApi FakeApi() {
  QmrApi a;
  a.QmrBstrFree = &QmrBstrFree;
  a.QmrBstrLen = &QmrBstrLen;
  a.Qmr_ClearTuning = &ClearTuning;
  a.Qmr_AddToTunelineBuffer = &AddToTunelineBuffer;
  a.Qmr_ReadTuneLine = &ReadTuneLine;
  a.Qmr_ReadTuneLineIgnoreRTDDefs = &ReadTuneLineIgnoreRTDDefs;
  a.Qmr_ReadRTDDefFromFile = &ReadRTDDefFromFile;
  a.Qmr_GetNextRTDExpr = &GetNextRTDExpr;
  a.Qmr_SetRTDExprValue = &SetRTDExprValue;
  a.Qmr_UpdateDefaultValuesForExpressions = &UpdateDefaults;
  a.Qmr_SetTuningFileName = &SetTuningFileName;
  a.Qmr_SetFileName = &SetFileName;
  a.Qmr_SetOutputName = &SetOutputName;
  a.Qmr_SetMaterialFile = &SetMaterialFile;
  a.Qmr_SetDataSetName = &SetDataSetName;
  a.Qmr_SetTuneMenuPick = &SetTuneMenuPick;
  a.Qmr_SetDate = &SetDate;
  a.Qmr_SetTime = &SetTime;
  a.Qmr_SetDateTime = &SetDateTime;
  a.Qmr_SetBlankSize = &SetBlankSize;
  a.Qmr_SetAutoUnitsToInches = &SetAutoUnitsToInches;
  a.Qmr_SetRotaryRadius = &SetRotaryRadius;
  a.Qmr_SetTileToOutput = &SetTileToOutput;
  a.Qmr_SetFinalPosition = &SetFinalPosition;
  a.Qmr_SetNullFinalPos = &SetNullFinalPos;
  a.Qmr_OpenCF2File = &OpenCF2File;
  a.Qmr_End = &End;
  a.Qmr_GetNumOfBuffers = &GetNumOfBuffers;
  a.Qmr_SetCurBuffer = &SetCurBuffer;
  a.Qmr_CurBufferHasMoreData = &CurBufferHasMoreData;
  a.Qmr_GetOutputBuffer = &GetOutputBuffer;
  a.Qmr_GetIODwellStr = &GetIODwellStr;
  a.Qmr_Clear = &Clear;
  a.Qmr_DisplayRTDataDlg = &DisplayRTDataDlg;
  a.Qmr_DisplayTuningDialog = &DisplayTuningDialog;
  a.Qmr_GetTuning = &GetTuning;
  return a;
}

// Keeps the messages of a job by kind, in the order they came, so that a test can check their
// number as well as their text.
struct Captured {
  std::vector<std::string> errors, warnings, infos;
  // The three functions hold a pointer to this object, so it must outlive the job that reports to
  // it. Assigning a new Captured empties the lists in place and does not break them.
  Reporter Make() {
    return Reporter{[this](const std::string& m) { errors.push_back(m); },
                    [this](const std::string& m) { warnings.push_back(m); },
                    [this](const std::string& m) { infos.push_back(m); }};
  }
};

class HostJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fake = &fake;
    dir = qmrtest::MakeTempDir();
    tuning = dir + "/job.tun";
    // Mixes what SplitLines has to cope with: a CR LF, a LF, an empty line and a last line without
    // an end. That makes four tuning lines, the third of them empty.
    qmrtest::WriteFile(tuning, "BOOL bUseSpace 1 \r\nTEXT sOpenComment (\n\nlast-line-no-eol");
    cff2 = dir + "/layout.cf2";
    // One record is enough for the job to accept the file as a layout.
    qmrtest::WriteFile(cff2, "MAIN,x\n");
  }
  void TearDown() override { g_fake = nullptr; }

  // The fixed date and time keep the clock out of the log. The extra arguments come last, so an
  // --output among them takes the place of the one given here, on which OutputThatCannotBeWritten
  // relies.
  HostOptions Opts(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--tuning", tuning, "--output", dir + "/out.nc", "--date", "D", "--time", "T"};
    args.insert(args.end(), extra.begin(), extra.end());
    HostOptions o;
    std::string err;
    EXPECT_EQ(ParseArgs(args, o, err), ParseResult::Run) << err;
    return o;
  }
  // Makes a new job for each run, while the table, the fake and the captured messages carry over.
  // A test that runs twice has to reset what it counts.
  int Run(const HostOptions& o) { return HostJob(api, o, cap.Make()).Run(); }
  // Matches at the start of the line, so the choice of prefix matters: "SetDate " with its blank
  // leaves out SetDateTime, "SetDate" without it would not.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> r;
    for (const auto& c : fake.calls)
      if (c.rfind(prefix, 0) == 0) r.push_back(c);
    return r;
  }

  // The job run as a user without privileges, in a child process: its
  // status, errors, infos and the calls it made, a line each.
  struct Unprivileged {
    bool ran = false;
    std::string why;
    int status = -1;
    std::string report;
  };
  // The child works on its own copies of fake and cap, and the parent's stay as they were. What
  // the test wants to know has to come back as text, so callers look into report and not into cap
  // or fake.
  Unprivileged RunAsUser(const HostOptions& o) {
    Unprivileged u;
    std::string out;
    u.ran = qmrtest::RunUnprivileged(
        [&] {
          const int status = Run(o);
          // The status goes first on a line of its own, where the parent reads it back with atoi,
          // which stops at the line end. The kinds of line after it are told apart by their
          // prefix.
          std::string r = std::to_string(status) + "\n";
          for (const auto& e : cap.errors) r += "error: " + e + "\n";
          for (const auto& i : cap.infos) r += "info: " + i + "\n";
          for (const auto& c : fake.calls) r += "call: " + c + "\n";
          return r;
        },
        out, u.why);
    if (u.ran) {
      u.status = std::atoi(out.c_str());
      u.report = out;
    }
    return u;
  }
  // Gives the test folder to that user (when this process is root).
  void GiveToUser(const std::string& path) {
    const qmrtest::PlainUser user = qmrtest::UnprivilegedUser();
    // Changing the owner takes root. When the tests run as a plain user the files are that user's
    // own already and there is nothing to give.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(path.c_str(), user.uid, user.gid), 0) << path;
    }
  }

  Fake fake;
  // A copy for this test, so an entry can be set to null to play a library that lacks it.
  QmrApi api = FakeApi();
  Captured cap;
  std::string dir, tuning, cff2;
};

}  // namespace

TEST_F(HostJobTest, WholeJobInHostOrderAndEverySegmentToItsFile) {
  fake.segments = {{L"%\r\n", L"N10 G00 X1\r\n"},
                   {L"N20 ", L"IODWELL1.5]", L"\r\n", L"", L"IODWELL", L"N30 M30\r\n"},
                   {L"", L"IODWELL"}};
  HostOptions o = Opts({"--cff2", cff2, "--rotary-radius", "2", "--inches", "--blank", "100,50.5", "--dataset", "Steel",
                        "--tune-menu-pick", "Pick", "--material", "mat", "--tile", "-1", "--no-final"});
  ASSERT_EQ(Run(o), kExitOk) << (cap.errors.empty() ? "" : cap.errors[0]);

  // The lists are compared whole, so a call that is added, dropped or moved fails the test. The
  // empty tuning line is passed on too, and so is the last one without a line end; Clear comes
  // after the last segment.
  const std::vector<std::string> expect = {
      "ClearTuning",
      "ReadTuneLine BOOL bUseSpace 1 ",
      "ReadTuneLine TEXT sOpenComment (",
      "ReadTuneLine ",
      "ReadTuneLine last-line-no-eol",
      "SetTuningFileName " + tuning,
      "SetFileName " + cff2,
      "SetOutputName " + dir + "/out.nc",
      "SetMaterialFile mat",
      "SetDataSetName Steel",
      "SetTuneMenuPick Pick",
      "SetDate D",
      "SetTime T",
      "SetAutoUnitsToInches 1",  // before the radius, which it converts
      "SetRotaryRadius 2",
      "SetBlankSize 100 50.5",
      "SetTileToOutput -1",
      "SetNullFinalPos",
      "OpenCF2File " + cff2,
      "End",
      "SetCurBuffer 1",
      "SetCurBuffer 2",
      "SetCurBuffer 3",
      "Clear",
  };
  EXPECT_EQ(fake.calls, expect);

  EXPECT_EQ(qmrtest::ReadFile(dir + "/out.nc"), "%\r\nN10 G00 X1\r\n");
  // "N20 " is an open line, so it is ended before the marker. The lone CR LF entry then ends the
  // marker's line and adds no empty one; the second marker, with no delimiter of its own, gets one
  // before N30.
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out-2.nc"), "N20 \r\nIODWELL1.5]\r\nIODWELL\r\nN30 M30\r\n");
  // Nothing follows this marker and nothing before it shows a delimiter, yet its line is ended,
  // with CR LF.
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out-3.nc"), "IODWELL\r\n");
  EXPECT_EQ(cap.infos.size(), 1u);
  EXPECT_NE(cap.infos[0].find("3 segments"), std::string::npos) << cap.infos[0];
  EXPECT_TRUE(cap.errors.empty());
}

TEST_F(HostJobTest, LongLinesGoInPiecesAndJoinExactly) {
  qmrtest::WriteFile(tuning, "TEXT sName abcdefghijklmnop\nshort\n");
  HostOptions o = Opts({"--line-chunk", "8", "--ignore-rtd-defs"});
  ASSERT_EQ(Run(o), kExitOk);
  // The first line has 27 characters: with pieces of 8 that is 8 + 8 + 8 + 3. The full pieces go
  // to the buffer and the rest, "nop", goes with the reading call that completes the line; "short"
  // fits and needs no buffer.
  const std::vector<std::string> expect = {"AddToTunelineBuffer TEXT sNa", "AddToTunelineBuffer me abcde",
                                           "AddToTunelineBuffer fghijklm", "ReadTuneLineIgnoreRTDDefs nop",
                                           "ReadTuneLineIgnoreRTDDefs short"};
  std::vector<std::string> got;
  for (const auto& c : fake.calls)
    if (c.rfind("AddTo", 0) == 0 || c.rfind("ReadTune", 0) == 0) got.push_back(c);
  EXPECT_EQ(got, expect);
  // Exactly the chunk size: no piece of its own.
  qmrtest::WriteFile(tuning, "TEXT s 1\n");
  fake.calls.clear();
  ASSERT_EQ(Run(o), kExitOk);
  EXPECT_TRUE(CallsStartingWith("AddTo").empty());
  EXPECT_EQ(CallsStartingWith("ReadTune"), std::vector<std::string>{"ReadTuneLineIgnoreRTDDefs TEXT s 1"});
}

TEST_F(HostJobTest, TuningBytesAreWindows1252OrUtf8AsAsked) {
  qmrtest::WriteFile(tuning, "TEXT s \xE9\x80\n");
  ASSERT_EQ(Run(Opts({})), kExitOk);
  // The log is UTF-8 whatever the file's encoding: byte E9 is read as U+00E9 and logged as C3 A9,
  // byte 80 as the euro sign U+20AC and logged as E2 82 AC.
  EXPECT_EQ(CallsStartingWith("ReadTune"), std::vector<std::string>{"ReadTuneLine TEXT s \xC3\xA9\xE2\x82\xAC"});
  // The same text as UTF-8 with a byte order mark in front. The mark must not reach the library,
  // or the first type word would no longer be at the start of its line.
  qmrtest::WriteFile(tuning, "\xEF\xBB\xBFTEXT s \xC3\xA9\xE2\x82\xAC\n");
  fake.calls.clear();
  ASSERT_EQ(Run(Opts({"--encoding", "utf8"})), kExitOk);
  EXPECT_EQ(CallsStartingWith("ReadTune"), std::vector<std::string>{"ReadTuneLine TEXT s \xC3\xA9\xE2\x82\xAC"});
}

TEST_F(HostJobTest, RunTimeDataExpressionsFromTheCommandLine) {
  const std::string rtd = dir + "/def.rtd";
  qmrtest::WriteFile(rtd, "UPD 2020_01_01_00_00_00\n");
  fake.exprs = {{L"a*2", 0}, {L"who", 1}, {L"b", 0}};
  fake.segments = {{L"N1\r\n"}};
  // An argument is split at its first equals sign, so "who=x=y" gives who the value "x=y". No
  // value is given for b, and zzz is no expression of the definition; these two make the warnings
  // below.
  HostOptions o = Opts({"--rtd", rtd, "--expr", "a*2=4.5", "--expr", "who=x=y", "--expr", "zzz=1"});
  ASSERT_EQ(Run(o), kExitOk);
  // The values have to be set between the two calls on the definition file: the first makes its
  // expressions known, the second reads the file again with their values.
  const std::vector<std::string> expect = {"ReadRTDDefFromFile " + rtd, "SetRTDExprValue a*2 = 4.5",
                                           "SetRTDExprValue who = x=y", "UpdateDefaultValuesForExpressions " + rtd};
  std::vector<std::string> got;
  for (const auto& c : fake.calls)
    if (c.find("RTD") != std::string::npos || c.find("Expr") != std::string::npos) got.push_back(c);
  EXPECT_EQ(got, expect);
  ASSERT_EQ(cap.warnings.size(), 2u);
  EXPECT_NE(cap.warnings[0].find("'b'"), std::string::npos) << cap.warnings[0];
  EXPECT_NE(cap.warnings[1].find("zzz"), std::string::npos) << cap.warnings[1];
}

TEST_F(HostJobTest, DefaultsOfTheJobData) {
  HostOptions o;
  std::string err;
  ASSERT_EQ(ParseArgs({"-t", tuning, "-o", dir + "/o.nc", "--datetime", "2009-12-14 10:30", "-q"}, o, err),
            ParseResult::Run);
  ASSERT_EQ(Run(o), kExitOk);
  // Without a layout the file name is still sent, as empty text, so no name of an earlier job can
  // remain in the library.
  EXPECT_EQ(CallsStartingWith("SetFileName"), std::vector<std::string>{"SetFileName "});
  EXPECT_EQ(CallsStartingWith("SetDateTime"), std::vector<std::string>{"SetDateTime 2009-12-14 10:30"});
  // The blank at the end of the prefix keeps the SetDateTime call just checked from matching here.
  EXPECT_TRUE(CallsStartingWith("SetDate ").empty());
  EXPECT_TRUE(CallsStartingWith("OpenCF2File").empty());
  EXPECT_TRUE(CallsStartingWith("SetAutoUnits").empty());
  EXPECT_TRUE(cap.infos.empty());  // quiet
  // Without --date and --time the current local time is sent.
  fake.calls.clear();
  // The new HostOptions is assigned before the call, so the --datetime and -q of the first parse
  // do not linger in the second.
  ASSERT_EQ(ParseArgs({"-t", tuning, "-o", dir + "/o.nc"}, o = HostOptions(), err), ParseResult::Run);
  ASSERT_EQ(Run(o), kExitOk);
  ASSERT_EQ(CallsStartingWith("SetDate ").size(), 1u);
  // The date depends on the clock, so its length is checked and not its value.
  EXPECT_EQ(CallsStartingWith("SetDate ")[0].size(), std::string("SetDate YYYY-MM-DD").size());
}

// A job without output gives an empty file where there was none, and never
// takes the place of an earlier program.
TEST_F(HostJobTest, NoOutputGivesAnEmptyFileButNeverReplacesAnEarlierProgram) {
  // Nothing stands at the output path yet, so a job without output counts as done: it leaves an
  // empty file and a warning, and with no buffer to read it selects none.
  ASSERT_EQ(Run(Opts({})), kExitOk);
  EXPECT_TRUE(std::filesystem::exists(dir + "/out.nc"));
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out.nc"), "");
  ASSERT_EQ(cap.warnings.size(), 1u);
  EXPECT_NE(cap.warnings[0].find("wrote no output"), std::string::npos) << cap.warnings[0];
  EXPECT_TRUE(CallsStartingWith("SetCurBuffer").empty());

  // No buffer, or buffers of empty entries only, over an earlier program.
  for (const auto& segments : {std::vector<std::vector<std::wstring>>{}, {{L"", L""}, {L""}}}) {
    // The second round has two buffers, both made of empty entries. Their count is not zero, so
    // the job has to look at the text it got and not at the number of buffers to see that there is
    // no output.
    fake = Fake();
    fake.segments = segments;
    cap = Captured();
    qmrtest::WriteFile(dir + "/out.nc", "earlier 1");
    qmrtest::WriteFile(dir + "/out-2.nc", "earlier 2");
    EXPECT_EQ(Run(Opts({})), kExitInput);
    ASSERT_EQ(cap.errors.size(), 1u);
    EXPECT_NE(
        cap.errors[0].find("wrote no output; '" + dir + "/out.nc' holds an earlier program and is left as it was"),
        std::string::npos)
        << cap.errors[0];
    EXPECT_EQ(qmrtest::ReadFile(dir + "/out.nc"), "earlier 1");
    EXPECT_EQ(qmrtest::ReadFile(dir + "/out-2.nc"), "earlier 2");
    EXPECT_TRUE(cap.infos.empty());
    EXPECT_EQ(fake.calls.back(), "Clear");
  }
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"job.tun", "layout.cf2", "out-2.nc", "out.nc"}));
}

TEST_F(HostJobTest, EntriesWithNulCharactersAreWrittenWhole) {
  // The length is given because the constructor would stop at the NUL otherwise and leave one
  // character of the five.
  fake.segments = {{std::wstring(L"A\0B\r\n", 5)}};
  ASSERT_EQ(Run(Opts({})), kExitOk);
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out.nc"), std::string("A\0B\r\n", 5));
}

TEST_F(HostJobTest, MissingFilesAndMissingEntryPointsStopBeforeTheJob) {
  HostOptions o = Opts({"--cff2", dir + "/nope.cf2"});
  // The inputs are checked ahead of the first library call, hence the empty log below. The same
  // holds for a missing entry point, which has a status of its own.
  EXPECT_EQ(Run(o), kExitFile);
  ASSERT_EQ(cap.errors.size(), 1u);
  EXPECT_NE(cap.errors[0].find("nope.cf2"), std::string::npos);
  EXPECT_TRUE(fake.calls.empty());

  cap = Captured();
  o = Opts({"--rtd", dir});  // a directory
  EXPECT_EQ(Run(o), kExitFile);
  ASSERT_EQ(cap.errors.size(), 1u);
  EXPECT_NE(cap.errors[0].find("is a directory"), std::string::npos) << cap.errors[0];

  cap = Captured();
  // Both entries stay null to the end of the test. With a layout the error names the two together;
  // without one the job has no use for Qmr_OpenCF2File, and Qmr_End alone is missing.
  api.Qmr_OpenCF2File = nullptr;
  api.Qmr_End = nullptr;
  EXPECT_EQ(Run(Opts({"--cff2", cff2})), kExitLibrary);
  ASSERT_EQ(cap.errors.size(), 1u);
  EXPECT_NE(cap.errors[0].find("Qmr_OpenCF2File, Qmr_End"), std::string::npos) << cap.errors[0];
  EXPECT_TRUE(fake.calls.empty());
  // An entry point the job does not need may be missing.
  EXPECT_EQ(MissingEntryPoints(api, Opts({})), std::vector<std::string>{"Qmr_End"});
}

TEST_F(HostJobTest, OutputThatCannotBeWritten) {
  fake.segments = {{L"X\r\n"}};
  HostOptions o = Opts({"--output", dir + "/no/such/dir/out.nc"});
  // The folder is found missing after the library has been put to work, unlike the faults of the
  // inputs, so the job must still clear the library on its way out.
  EXPECT_EQ(Run(o), kExitFile);
  ASSERT_EQ(cap.errors.size(), 1u);
  EXPECT_NE(cap.errors[0].find("cannot write"), std::string::npos);
  EXPECT_EQ(fake.calls.back(), "Clear");  // the library is still cleared
}

// A wrong file given as the tuning or the layout is refused before the
// library sees anything, and the program of an earlier run stays.
TEST_F(HostJobTest, InputsThatHoldNothingToPostAreRefused) {
  const std::string goodTuning = "BOOL bUseSpace 1 \r\n";
  const std::string layout = "$BOF\r\nV2\r\nMAIN,x\r\nUM\r\nL,2,1,0,0,0,10,0,0,0\r\n$EOF\r\n";
  // The length is passed because the bytes contain NULs. The literal is split after \x7f because a
  // hex escape takes in all hex digits that follow, and the E of "ELF" is one.
  const std::string binary(
      "\x7f"
      "ELF\x02\x01\x01\0\0\0\xff\xfe\x00\x10",
      15);
  struct Case {
    const char* what;
    // These are the contents written to the two files, not their paths; inside the struct they
    // hide the fixture's members of the same names.
    std::string tuning, cff2;
    const char* message;  // what the error says of the file
    bool tuningAtFault;
  } cases[] = {
      {"empty layout", goodTuning, "", "is empty", false},
      {"binary layout", goodTuning, binary, "holds no CFF2 record", false},
      {"tuning as the layout", goodTuning, goodTuning + "TEXT sAx1Addr X\n", "holds no CFF2 record", false},
      {"empty tuning", "", layout, "is empty", true},
      {"comments only", "# iso-gcode.tun\n\n   \n", layout, "holds no tuning line", true},
      {"layout as the tuning", layout, layout, "holds no tuning line", true},
      {"binary tuning", binary, layout, "holds no tuning line", true},
      {"type word without a value", "BOOL bUseSpace\nTEXT\n", layout, "holds no tuning line", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake = Fake();
    // The library would have output to give, so it is the check of the inputs that keeps the
    // earlier out.nc in place, and not a lack of segments.
    fake.segments = {{L"N10\r\n"}};
    cap = Captured();
    qmrtest::WriteFile(tuning, c.tuning);
    qmrtest::WriteFile(cff2, c.cff2);
    qmrtest::WriteFile(dir + "/out.nc", "earlier run");
    EXPECT_EQ(Run(Opts({"--cff2", cff2})), kExitInput);
    ASSERT_EQ(cap.errors.size(), 1u);
    EXPECT_NE(cap.errors[0].find(c.message), std::string::npos) << cap.errors[0];
    // With two input files the error has to name the one at fault.
    EXPECT_NE(cap.errors[0].find(c.tuningAtFault ? tuning : cff2), std::string::npos) << cap.errors[0];
    EXPECT_NE(cap.errors[0].find("no NC program written"), std::string::npos) << cap.errors[0];
    // The streamed part is evaluated when the check fails, that is when calls is not empty, so
    // front() has an element to give.
    EXPECT_TRUE(fake.calls.empty()) << fake.calls.front();
    EXPECT_EQ(qmrtest::ReadFile(dir + "/out.nc"), "earlier run");
    EXPECT_TRUE(cap.infos.empty());
  }
  // The same files in their right places post.
  fake = Fake();
  fake.segments = {{L"N10\r\n"}};
  cap = Captured();
  qmrtest::WriteFile(tuning, goodTuning);
  qmrtest::WriteFile(cff2, layout);
  EXPECT_EQ(Run(Opts({"--cff2", cff2})), kExitOk);
}

TEST(HostInputs, WhatCountsAsATuningLineAndAsACff2Record) {
  // A comment line in front does not hide the tuning line after it; one such line is enough for
  // the file.
  EXPECT_TRUE(HoldsTuningLine("#\nMULTI Line_tTmpl NNUL L\n"));
  EXPECT_TRUE(HoldsTuningLine("  T_EXPR\tsName x\n"));
  EXPECT_TRUE(HoldsTuningLine("MSG TEXT Operator\n"));  // a definition alone
  EXPECT_TRUE(HoldsTuningLine("UPD 2020_01_01_00_00_00"));
  EXPECT_FALSE(HoldsTuningLine("bool bUseSubs true\n"));  // the type words are upper case
  // The type word must match as a whole, so BOOLEAN does not pass as BOOL. UPD without anything
  // behind it does not count either.
  EXPECT_FALSE(HoldsTuningLine("BOOLEAN bUseSubs true\n"));
  EXPECT_FALSE(HoldsTuningLine("UPD\n"));
  // Record names are taken in either case, unlike the type words of the tuning.
  EXPECT_TRUE(HoldsCff2Record("main,x\n"));
  EXPECT_TRUE(HoldsCff2Record("A,0,43,0,1,1,1,1,1,0,1,0,0\n"));
  EXPECT_TRUE(HoldsCff2Record("C,Sub,0,0,90,1,1\n"));
  EXPECT_FALSE(HoldsCff2Record("$BOF\nV2\nORDER\nEND\n"));
  // LINE begins with the letter of an L record, but the name has to end where the comma comes.
  EXPECT_FALSE(HoldsCff2Record("LINE,1,2\nTEXT sAx1Addr X\n"));
}

TEST(IsGenerationMessage, EveryMessageOfTheCatalogueAndNothingShortOfIt) {
  // Each message as the generation writes it (fields filled, inside the
  // comment brackets), and the same with a piece cut short.
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"Could not evaluate: @Nmae", L"Could not evaluat: @Nmae"},
      {L"ERROR: BLOCK NUM NOT SET", L"ERROR: BLOCK NUM NOT"},
      {L"WARNING: Short arc being treated as short line", L"WARNING: Short arc being treated as short lin"},
      {L"WARNING: zero radius arc being treated as zero length line", L"WARNING: zero radius arc"},
      {L"WARNING: Text is not supported.", L"WARNING: Text is not supported"},
      {L"WARNING: type 12 maps to tool 0.  Line ignored.", L"WARNING: type 12 maps to tool 0.  Line ignore"},
      {L"WARNING: type 3 maps to tool 0.  Arc ignored.", L"WARNING: type 3 maps to tool 0. Arc ignored."},
      {L"Text ignored in incremental mode", L"Text ignored in incremental"},
      {L"maxratio: 1.500000  ratio: 0.250000", L"maxratio: 1.500000 ratio: 0.250000"},
      {L"Warning: Applying tool offsets. This will not be correct if this subprogram is called with a mirror or a "
       L"rotation.",
       L"Warning: Applying tool offsets."},
  };
  // Some cut forms lack a single character. "tool 0. Arc" has one blank where the message has two,
  // and so has the cut maxratio line: the fixed parts must match exactly, while the fields between
  // them may hold other values.
  for (const auto& [message, cut] : cases) {
    EXPECT_TRUE(IsGenerationMessage(message)) << Show(message);
    EXPECT_TRUE(IsGenerationMessage(L"(" + message + L")\r\n")) << Show(message);
    EXPECT_FALSE(IsGenerationMessage(L"(" + cut + L")\r\n")) << Show(cut);
  }
  // The pieces in another order are no message.
  EXPECT_FALSE(IsGenerationMessage(L"ratio: 1.0  maxratio: 2.0"));
  EXPECT_FALSE(IsGenerationMessage(L""));
  EXPECT_FALSE(IsGenerationMessage(L"N10 G01 X12.5 Y-3. F3000 \r\n"));
}

TEST(IsGenerationMessage, MessagesFoundAtEveryPlaceOfEntriesOfEveryLength) {
  // Each message (and the same cut short) behind 0 to 40 characters of NC
  // words and in front of 0 to 20: the search that passes over characters in
  // steps must find each start wherever it falls.
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"ERROR: BLOCK NUM NOT SET", L"ERROR: BLOCK NUM NOT"},
      {L"WARNING: Text is not supported.", L"WARNING: Text is not supported"},
      {L"Text ignored in incremental mode", L"Text ignored in incremental"},
      {L"maxratio: 1.5  ratio: 0.25", L"maxratio: 1.5 ratio: 0.25"},
      {L"Could not evaluate: @X", L"Could not evaluat: @X"},
  };
  // Contains the letters C, E, W, T and m with which the messages below begin, so the search meets
  // false starts on its way. At 65 characters it is long enough for the 40 taken from it.
  const std::wstring words = L"N10 G01 X12.5 Y-3. F3000 T1 M06 (CUT) Z-1. I4.0 J-2.5 E7 W8 m9 C ";
  // Without the characters that would complete a cut message.
  const std::wstring rest = L" Z1 E7 W8 m9 C X12 Y3 F3000 T1 M06";
  // Five messages at 41 distances from the start and 21 from the end make 4305 texts, each tried
  // whole and cut.
  for (const auto& [message, cut] : cases)
    for (size_t before = 0; before <= 40; ++before)
      for (size_t after = 0; after <= 20; ++after) {
        const std::wstring head = words.substr(0, before), tail = rest.substr(0, after);
        EXPECT_TRUE(IsGenerationMessage(head + message + tail)) << Show(head + message + tail);
        EXPECT_FALSE(IsGenerationMessage(head + cut + tail)) << Show(head + cut + tail);
      }
  // NC words alone of every length, with a character beyond ASCII in them.
  for (size_t n = 0; n <= words.size(); ++n) {
    std::wstring text = words.substr(0, n);
    EXPECT_FALSE(IsGenerationMessage(text)) << Show(text);
    // The low 16 bits of 0x10043 are 0x43, the letter C with which "Could not evaluate" begins. A
    // search that narrowed the characters before comparing them would take this one for a C.
    if (n > 0) text[n / 2] = static_cast<wchar_t>(0x10043);
    EXPECT_FALSE(IsGenerationMessage(text)) << Show(text);
  }
}

// What the generation wrote as messages reaches standard error too, with
// the file it is in and the count.
TEST_F(HostJobTest, MessagesOfTheGenerationAreReportedWithTheirCount) {
  fake.segments = {{L"%\r\n", L"(Could not evaluate: @EndPtWordz)\r\n", L"N10 G01 X1 (cut)\r\n"},
                   {L"[WARNING: type 7 maps to tool 0.  Line ignored.]\r\n", L"N20 M30\r\n"}};
  // Messages do not change the exit status: the program is written and the warnings tell of them.
  ASSERT_EQ(Run(Opts({})), kExitOk);
  // One line with the count and one for each message. "(cut)" is an ordinary comment and is not
  // counted; the messages keep their brackets, round or square, and lose their line end.
  ASSERT_EQ(cap.warnings.size(), 3u) << cap.warnings[0];
  EXPECT_EQ(cap.warnings[0], "the generation reported 2 messages, written into the program as comments:");
  EXPECT_EQ(cap.warnings[1], "  " + dir + "/out.nc: (Could not evaluate: @EndPtWordz)");
  EXPECT_EQ(cap.warnings[2], "  " + dir + "/out-2.nc: [WARNING: type 7 maps to tool 0.  Line ignored.]");
  // Blocks that only look alike are no messages.
  EXPECT_FALSE(IsGenerationMessage(L"N10 (WARNING: check the board)\r\n"));
  EXPECT_FALSE(IsGenerationMessage(L"(type 7 maps to tool 0)\r\n"));
  EXPECT_TRUE(IsGenerationMessage(L"{maxratio: 10.000000  ratio: 45.000000}"));

  // The same message many times: once, with its count; many messages: the
  // first ones and how many others.
  fake = Fake();
  cap = Captured();
  fake.segments.resize(1);
  for (int i = 0; i < 25; ++i) fake.segments[0].push_back(L"(WARNING: Text is not supported.)\r\n");
  // Together with the repeated message this makes 50 messages but 26 different ones, and the
  // repeated one comes first.
  for (int i = 0; i < 25; ++i) fake.segments[0].push_back(L"(Could not evaluate: @W" + std::to_wstring(i) + L")\r\n");
  ASSERT_EQ(Run(Opts({})), kExitOk);
  // One line for the count, 20 for different messages, one for the rest and one for the file left
  // over. The 20 are the repeated message and W0 to W18, which puts W18 at index 20; W19 to W24
  // are the 6 others.
  ASSERT_EQ(cap.warnings.size(), 23u);
  EXPECT_EQ(cap.warnings[0], "the generation reported 50 messages, written into the program as comments:");
  EXPECT_EQ(cap.warnings[1], "  " + dir + "/out.nc: (WARNING: Text is not supported.) (25 times)");
  EXPECT_EQ(cap.warnings[2], "  " + dir + "/out.nc: (Could not evaluate: @W0)");
  EXPECT_EQ(cap.warnings[20], "  " + dir + "/out.nc: (Could not evaluate: @W18)");
  EXPECT_EQ(cap.warnings[21], "  ... and 6 other messages");
  // The second segment of the first run is not one of this run.
  EXPECT_NE(cap.warnings[22].find("out-2.nc is left from an earlier run"), std::string::npos) << cap.warnings[22];
}

// Every segment goes to a temporary file first; only when all are written
// are they renamed into place.
TEST_F(HostJobTest, ASegmentThatCannotBeWrittenLeavesTheEarlierRunAsItWas) {
  qmrtest::WriteFile(dir + "/out.nc", "earlier 1");
  qmrtest::WriteFile(dir + "/out-2.nc", "earlier 2");
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();

  // The second segment is larger than the process may write.
  fake.segments = {{L"N10\r\n"}, {std::wstring(200000, L'X') + L"\r\n"}, {L"N30\r\n"}};
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going beyond the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails instead, and the job can report it.
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Room for the first segment of 5 bytes but not for the second of 200002. Only the soft limit is
  // lowered, so it can be raised again afterwards.
  small.rlim_cur = 65536;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The status is kept and checked later, so that the limit and the handler, which hold for the
  // whole test process, are put back before an assertion can leave the test.
  const int status = Run(Opts({}));
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(status, kExitFile);
  ASSERT_EQ(cap.errors.size(), 1u);
  EXPECT_NE(cap.errors[0].find("cannot write '" + dir + "/out-2.nc'"), std::string::npos) << cap.errors[0];
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out.nc"), "earlier 1");
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out-2.nc"), "earlier 2");
  EXPECT_EQ(listing(), before);  // no temporary file left
  EXPECT_TRUE(cap.infos.empty());
  EXPECT_EQ(fake.calls.back(), "Clear");

  // A folder in the place of the third: found before anything is renamed.
  std::filesystem::create_directory(dir + "/out-3.nc");
  // The limit is back to normal here, so the folder is the one thing that can stop this run. That
  // it is the third path shows that the paths are checked before the first two files are replaced.
  fake = Fake();
  cap = Captured();
  fake.segments = {{L"N10\r\n"}, {L"N20\r\n"}, {L"N30\r\n"}};
  EXPECT_EQ(Run(Opts({})), kExitFile);
  ASSERT_EQ(cap.errors.size(), 1u);
  EXPECT_NE(cap.errors[0].find("out-3.nc': is a directory"), std::string::npos) << cap.errors[0];
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out.nc"), "earlier 1");
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out-2.nc"), "earlier 2");
  std::filesystem::remove(dir + "/out-3.nc");
  EXPECT_EQ(listing(), before);
}

TEST_F(HostJobTest, AnEntryTheLibraryCouldNotHandOverFailsTheRun) {
  // The program would lack a block without a word: the run fails and the
  // earlier program stays.
  qmrtest::WriteFile(dir + "/out.nc", "earlier 1");
  qmrtest::WriteFile(dir + "/out-2.nc", "earlier 2");
  fake.segments = {{L"N10\r\n", L"N20\r\n"}, {L"N30\r\n"}};
  // The first read gives N10; the second gives a null pointer in place of N20, which is lost. Both
  // belong to segment 1, the number the error has to name.
  fake.noStringAtRead = 2;
  EXPECT_EQ(Run(Opts({})), kExitFile);
  ASSERT_EQ(cap.errors.size(), 1u);
  EXPECT_NE(cap.errors[0].find("segment 1 of the program: the library handed over no text"), std::string::npos)
      << cap.errors[0];
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out.nc"), "earlier 1");
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out-2.nc"), "earlier 2");
  EXPECT_TRUE(cap.infos.empty());
  EXPECT_EQ(fake.calls.back(), "Clear");
}

TEST_F(HostJobTest, OnlyTheFilesOfThisRunAreListed) {
  // Three files of an earlier run, of which this run replaces two. The third keeps its content and
  // is named in a warning, so that nobody takes it for a part of the new program.
  for (const char* name : {"/out.nc", "/out-2.nc", "/out-3.nc"}) qmrtest::WriteFile(dir + name, "earlier");
  fake.segments = {{L"N10\r\n"}, {L"N20\r\n"}};
  ASSERT_EQ(Run(Opts({})), kExitOk);
  EXPECT_EQ(cap.infos, std::vector<std::string>{"wrote 2 segments: " + dir + "/out.nc, " + dir + "/out-2.nc"});
  ASSERT_EQ(cap.warnings.size(), 1u);
  EXPECT_EQ(cap.warnings[0], "the file " + dir + "/out-3.nc is left from an earlier run and not part of this program");
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out-2.nc"), "N20\r\n");
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out-3.nc"), "earlier");

  cap = Captured();
  fake = Fake();
  fake.segments = {{L"N10\r\n"}};
  HostOptions o = Opts({});
  // The job gets a name here, unlike in Run(), because it is asked for its files after it has run.
  HostJob one(api, o, cap.Make());
  ASSERT_EQ(one.Run(), kExitOk);
  EXPECT_EQ(one.FilesWritten(), std::vector<std::string>{dir + "/out.nc"});
  EXPECT_EQ(cap.infos, std::vector<std::string>{"wrote " + dir + "/out.nc"});
  // The out-2.nc that the first run wrote is itself a leftover now, next to out-3.nc, and the
  // sentence changes to the plural.
  ASSERT_EQ(cap.warnings.size(), 1u);
  EXPECT_EQ(cap.warnings[0], "the files " + dir + "/out-2.nc, " + dir +
                                 "/out-3.nc are left from an earlier run and not part of this program");
}

// Sorted because a folder is listed in no fixed order. Names that begin with a dot are included,
// so a temporary file left behind shows up in the comparison.
std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Uses lstat, so a link is reported as a link and not as its target. A path that does not exist
// gives 0, for which none of the S_IS tests hold.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// A macro and not a function, because GTEST_SKIP and ASSERT_TRUE return from the function they
// stand in and have to leave the test itself. A run that could not change its user is skipped;
// another failure to run fails the test.
#define SKIP_UNLESS_RAN(u)                                                           \
  do {                                                                               \
    if (!(u).ran && (u).why.rfind("cannot become", 0) == 0) GTEST_SKIP() << (u).why; \
    ASSERT_TRUE((u).ran) << (u).why;                                                 \
  } while (0)

// A segment's path that is a link is written through; one that is a FIFO
// is written into, for the reader at its other end.
TEST_F(HostJobTest, SegmentsGoThroughLinksAndIntoFifos) {
  std::filesystem::create_directory(dir + "/real");
  qmrtest::WriteFile(dir + "/real/program.nc", "earlier");
  std::filesystem::create_symlink("real/program.nc", dir + "/out.nc");
  const std::string fifo = dir + "/out-2.nc";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Opened before the job starts so that the FIFO has a reader when the host comes to write.
  // Without O_NONBLOCK this open would wait for a writer that does not exist yet.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string got;
  std::thread read([&] { got = qmrtest::ReadUntilClosed(reader, 10); });
  fake.segments = {{L"N10\r\n"}, {L"N20\r\n"}};
  // Kept and checked after the join: an assertion that left the test with the thread still running
  // would end the whole program. The join also makes sure that got is complete before it is read.
  const int status = Run(Opts({}));
  read.join();
  ::close(reader);
  EXPECT_EQ(status, kExitOk);
  EXPECT_TRUE(cap.errors.empty()) << cap.errors.front();
  EXPECT_TRUE(S_ISLNK(ModeOf(dir + "/out.nc")));
  EXPECT_EQ(qmrtest::ReadFile(dir + "/real/program.nc"), "N10\r\n");
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
  EXPECT_EQ(got, "N20\r\n");
  EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"job.tun", "layout.cf2", "out-2.nc", "out.nc", "real"}));
  EXPECT_EQ(NamesIn(dir + "/real"), std::vector<std::string>{"program.nc"});
}

// A segment file the user may not write stops the job before any segment is
// replaced, as the shell's redirection would refuse it.
TEST_F(HostJobTest, AReadOnlySegmentIsRefusedBeforeAnyIsReplaced) {
  qmrtest::WriteFile(dir + "/out.nc", "earlier 1");
  qmrtest::WriteFile(dir + "/out-2.nc", "earlier 2");
  ::chmod((dir + "/out-2.nc").c_str(), 0444);
  // The empty name stands for the folder itself. The user owns it and may put a new file in the
  // place of out-2.nc there, so it is the mode of the file, 0444, that the host has to respect.
  for (const char* name : {"", "/out.nc", "/out-2.nc", "/job.tun", "/layout.cf2"}) GiveToUser(dir + name);
  const auto before = NamesIn(dir);
  fake.segments = {{L"N10\r\n"}, {L"N20\r\n"}};
  const Unprivileged u = RunAsUser(Opts({}));
  SKIP_UNLESS_RAN(u);
  EXPECT_EQ(u.status, kExitFile) << u.report;
  EXPECT_NE(u.report.find("error: cannot write '" + dir + "/out-2.nc': Permission denied\n"), std::string::npos)
      << u.report;
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out.nc"), "earlier 1");
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out-2.nc"), "earlier 2");
  EXPECT_EQ(ModeOf(dir + "/out-2.nc") & 07777, 0444u);
  EXPECT_EQ(NamesIn(dir), before);
}

// A run killed while it writes leaves the earlier program and its own
// temporary files; the next run on that output removes them.
TEST_F(HostJobTest, AKilledRunLeavesTheEarlierProgramAndTheNextRunRemovesItsTemporaryFiles) {
  qmrtest::WriteFile(dir + "/out.nc", "earlier 1");
  qmrtest::WriteFile(dir + "/out-2.nc", "earlier 2");
  const auto before = NamesIn(dir);
  fake.segments = {{L"N10\r\n"}, {L"N20\r\n"}, {L"N30\r\n"}};
  // Killed at the first read of the third segment, when the first two have been read and none has
  // been put in place.
  fake.killAtSegment = 3;
  const HostOptions o = Opts({});
  // The child gets a copy of the output buffers. Emptied first, they hold nothing that could be
  // printed a second time.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // The signal ends the child inside this call. Should the job return all the same, the child
    // exits normally and the check for SIGKILL below fails.
    Run(o);
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  int wstatus = 0;
  // This also reaps the child. Its process number then belongs to no process, which is how the
  // next run can tell that the files with that number are left over.
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  ASSERT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL) << wstatus;
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out.nc"), "earlier 1");
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out-2.nc"), "earlier 2");
  std::vector<std::string> left;
  for (const std::string& n : NamesIn(dir))
    if (std::find(before.begin(), before.end(), n) == before.end()) left.push_back(n);
  ASSERT_GE(left.size(), 2u) << "the killed run left no temporary files";
  for (const std::string& n : left) EXPECT_NE(n.find("." + std::to_string(child) + "-"), std::string::npos) << n;
  // A temporary file of a process that runs (init) and one of another file.
  qmrtest::WriteFile(dir + "/.out.nc.1-0.tmp", "running");
  qmrtest::WriteFile(dir + "/.other.nc." + std::to_string(child) + "-0.tmp", "not ours");

  // The child was killed in its own copy, so the parent's script still says to kill at segment 3;
  // a new Fake drops that before the job runs in this process.
  fake = Fake();
  fake.segments = {{L"N10\r\n"}};
  ASSERT_EQ(Run(Opts({})), kExitOk);
  std::vector<std::string> after = before;
  // Two files outlast the cleanup: one carries the number of a running process, the other belongs
  // to an output of another name. The earlier out-2.nc is among the names in before and stays as
  // well.
  after.insert(after.end(), {".other.nc." + std::to_string(child) + "-0.tmp", ".out.nc.1-0.tmp"});
  std::sort(after.begin(), after.end());
  EXPECT_EQ(NamesIn(dir), after);
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out.nc"), "N10\r\n");
}

// ---- The tuning editor ----

class ScopedDisplay {
 public:
  ScopedDisplay() {
    const char* d = std::getenv("DISPLAY");
    // Whether the variable was there is kept apart from its value, since a variable set to empty
    // text is not the same as one that is not set.
    m_had = d != nullptr;
    if (d) m_old = d;
    setenv("DISPLAY", ":stand-in", 1);
  }
  // Runs also when an assertion leaves the test early, so the changed environment does not reach
  // the next test.
  ~ScopedDisplay() {
    if (m_had)
      setenv("DISPLAY", m_old.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }

 private:
  bool m_had = false;
  std::string m_old;
};

const char kTuningFile[] = "# my machine\nBOOL bUseSpace 1 \n";
// What the host is to make of kTuningFile and the text in Fake::edited: the comment line stays
// from the file, and the settings come from the editor.
const char kEditedFile[] = "# my machine\nBOOL bUseSpace 1 \nTEXT sEdited yes \n";

// Editing makes no program, so no --output is needed and Opts, which adds one, is not used.
HostOptions EditOpts(const std::string& path) {
  HostOptions o;
  std::string err;
  EXPECT_EQ(ParseArgs({"--tuning", path, "--edit-tuning"}, o, err), ParseResult::Run) << err;
  return o;
}

TEST_F(HostJobTest, TheEditedTuningGoesThroughALinkAndKeepsItsMode) {
  ScopedDisplay display;
  std::filesystem::create_directory(dir + "/machines");
  const std::string real = dir + "/machines/real.tun";
  qmrtest::WriteFile(real, kTuningFile);
  ::chmod(real.c_str(), 0600);
  std::filesystem::create_symlink("machines/real.tun", dir + "/my.tun");
  // What an editor killed while it wrote left beside the file.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  // Once it is reaped, the number is that of an ended process, so a temporary file that carries it
  // counts as left over.
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  // Named after the target and put in the target's folder, not beside the link: the file is
  // replaced where it really is, and the cleanup has to look there too.
  qmrtest::WriteFile(dir + "/machines/.real.tun." + std::to_string(ended) + "-0.tmp", "half");
  ASSERT_EQ(Run(EditOpts(dir + "/my.tun")), kExitOk) << (cap.errors.empty() ? "" : cap.errors[0]);
  EXPECT_TRUE(S_ISLNK(ModeOf(dir + "/my.tun")));
  EXPECT_EQ(qmrtest::ReadFile(real), kEditedFile);
  EXPECT_EQ(ModeOf(real) & 07777, 0600u);
  EXPECT_EQ(NamesIn(dir + "/machines"), std::vector<std::string>{"real.tun"});
}

// A change made to the file while the editor was open (a second editor, a
// script) stays; the edited tuning is written beside it.
TEST_F(HostJobTest, ATuningChangedWhileTheEditorWasOpenIsNotOverwritten) {
  ScopedDisplay display;
  const std::string path = dir + "/my.tun";
  qmrtest::WriteFile(path, kTuningFile);
  // Runs inside the dialog, after the host has read the file. The edited copy still starts with "#
  // my machine", so it is built on the text read then and not on the new one.
  fake.whileEditing = [&] { qmrtest::WriteFile(path, "# the other editor's\nBOOL bUseSubs 1 \n"); };
  EXPECT_EQ(Run(EditOpts(path)), kExitFile);
  EXPECT_EQ(qmrtest::ReadFile(path), "# the other editor's\nBOOL bUseSubs 1 \n");
  // The copy gets ".edited" in front of the extension; when that name is taken, as in the second
  // round, the next one is ".edited-2".
  EXPECT_EQ(qmrtest::ReadFile(dir + "/my.edited.tun"), kEditedFile);
  ASSERT_EQ(cap.errors.size(), 1u);
  EXPECT_EQ(cap.errors[0], "the tuning file '" + path +
                               "' changed on disk while the editor was open; it is left as it is, and the edited "
                               "tuning is written to '" +
                               dir + "/my.edited.tun'");
  // Again: the copy beside it is not replaced either.
  fake = Fake();
  fake.whileEditing = [&] { qmrtest::WriteFile(path, "# a third\nBOOL bUseSubs 0 \n"); };
  cap = Captured();
  EXPECT_EQ(Run(EditOpts(path)), kExitFile);
  EXPECT_EQ(qmrtest::ReadFile(dir + "/my.edited.tun"), kEditedFile);
  // The comment line is that of the file as this round found it, not "# a third", which was
  // written while the editor was open. The bUseSubs line is gone because the editor's text does
  // not contain it.
  EXPECT_EQ(qmrtest::ReadFile(dir + "/my.edited-2.tun"),
            "# the other editor's\nBOOL bUseSpace 1 \nTEXT sEdited yes \n");
}

// A tuning that could not be written back is refused before the editor
// opens, so that no edit is made in vain; as a user without privileges.
TEST_F(HostJobTest, ATuningThatCannotBeWrittenBackIsRefusedBeforeTheEditorOpens) {
  ScopedDisplay display;
  std::filesystem::create_directory(dir + "/locked");
  const std::string readOnly = dir + "/read-only.tun", inLocked = dir + "/locked/my.tun";
  qmrtest::WriteFile(readOnly, kTuningFile);
  qmrtest::WriteFile(inLocked, kTuningFile);
  for (const std::string& p : {dir, readOnly, dir + "/locked", inLocked}) GiveToUser(p);
  ::chmod(readOnly.c_str(), 0444);
  ::chmod((dir + "/locked").c_str(), 0555);
  // Three ways to fail: the file is read-only; the file may be written but its folder takes no new
  // file to replace it with; the file does not exist and the folder takes none.
  struct Case {
    std::string path, why;
  } cases[] = {
      {readOnly, "cannot write the tuning file '" + readOnly + "': Permission denied; the editor is not opened"},
      {inLocked, "cannot write the tuning file '" + inLocked + "': no file can be made beside it in '" + dir +
                     "/locked' to replace it: Permission denied; the editor is not opened"},
      {dir + "/locked/new.tun",
       "cannot write the tuning file '" + dir + "/locked/new.tun': Permission denied; the editor is not opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fake = Fake();
    cap = Captured();
    const Unprivileged u = RunAsUser(EditOpts(c.path));
    SKIP_UNLESS_RAN(u);
    EXPECT_EQ(u.status, kExitFile) << u.report;
    EXPECT_NE(u.report.find("error: " + c.why + "\n"), std::string::npos) << u.report;
    // The log of the child must not show the dialog: the refusal has to come before the user
    // starts to edit.
    EXPECT_EQ(u.report.find("DisplayTuningDialog"), std::string::npos) << u.report;
  }
  ::chmod((dir + "/locked").c_str(), 0755);
  EXPECT_EQ(qmrtest::ReadFile(readOnly), kTuningFile);
  EXPECT_EQ(qmrtest::ReadFile(inLocked), kTuningFile);
  EXPECT_EQ(NamesIn(dir + "/locked"), std::vector<std::string>{"my.tun"});
}

// Writing fails after OK all the same: the edited tuning is saved where the
// host says, never dropped.
TEST_F(HostJobTest, EditsAreSavedWhereTheHostSaysWhenTheTuningCannotBeWritten) {
  ScopedDisplay display;
  std::filesystem::create_directory(dir + "/machines");
  std::filesystem::create_directory(dir + "/tmp");
  const std::string path = dir + "/machines/my.tun";
  qmrtest::WriteFile(path, kTuningFile);
  // The user must own the machines folder for the hook to change its mode from the child, and must
  // be able to write into tmp for the edits to be saved there.
  for (const std::string& p : {dir, dir + "/machines", path, dir + "/tmp"}) GiveToUser(p);
  const char* oldTmp = std::getenv("TMPDIR");
  // Copied, because setenv may replace the text to which getenv points.
  const std::string keptTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
  // The folder becomes read-only while the editor is open.
  fake.whileEditing = [&] { ::chmod((dir + "/machines").c_str(), 0555); };
  const Unprivileged u = RunAsUser(EditOpts(path));
  ::chmod((dir + "/machines").c_str(), 0755);
  SKIP_UNLESS_RAN(u);
  EXPECT_EQ(u.status, kExitFile) << u.report;
  EXPECT_EQ(qmrtest::ReadFile(path), kTuningFile);
  // The name of the saved file is not fixed, so the test takes the one name found there and then
  // expects the error message to give that path.
  const auto saved = NamesIn(dir + "/tmp");
  ASSERT_EQ(saved.size(), 1u) << u.report;
  EXPECT_EQ(qmrtest::ReadFile(dir + "/tmp/" + saved[0]), kEditedFile);
  EXPECT_NE(u.report.find("error: cannot write the tuning file '" + path + "': no file can be made beside it"),
            std::string::npos)
      << u.report;
  EXPECT_NE(
      u.report.find("; it is unchanged, and the edited tuning is written to '" + dir + "/tmp/" + saved[0] + "'\n"),
      std::string::npos)
      << u.report;

  // Nowhere to save it: the folder has gone and so has the temporary folder;
  // the tuning is given on the host's output.
  fake = Fake();
  cap = Captured();
  setenv("TMPDIR", (dir + "/no-such-folder").c_str(), 1);
  // This round runs in the test process itself and needs no other user: folders that do not exist
  // stop root as well.
  fake.whileEditing = [&] { std::filesystem::remove_all(dir + "/machines"); };
  EXPECT_EQ(Run(EditOpts(path)), kExitFile);
  // Put back before the first fatal assertion, so a failure here does not leave later tests with a
  // temporary folder that does not exist.
  if (oldTmp)
    setenv("TMPDIR", keptTmp.c_str(), 1);
  else
    unsetenv("TMPDIR");
  ASSERT_EQ(cap.errors.size(), 1u);
  EXPECT_NE(cap.errors[0].find("the edited tuning could not be saved either"), std::string::npos) << cap.errors[0];
  EXPECT_EQ(cap.infos, std::vector<std::string>{kEditedFile});
}

// ---- Pieces ----

struct WriterCase {
  // The entries as the library hands them over, and the bytes the segment's file must hold in the
  // end.
  std::vector<std::wstring> entries;
  std::string bytes;
};

TEST(SegmentWriter, DwellMarkersOnLinesOfTheirOwn) {
  const WriterCase cases[] = {
      {{L"N10 G00\r\n", L"N20 ", L"IODWELL1.5]", L"\r\n", L"N30\r\n"}, "N10 G00\r\nN20 \r\nIODWELL1.5]\r\nN30\r\n"},
      {{L"", L"IODWELL", L"N40\r\n"}, "IODWELL\r\nN40\r\n"},
      {{L"A\r\n", L"", L"IODWELL"}, "A\r\nIODWELL\r\n"},
      {{L"IODWELL1]", L" X10\r\n"}, "IODWELL1]\r\n X10\r\n"},
      // A program with LF delimiters gets LF after its markers.
      {{L"A\n", L"", L"IODWELL", L"\n", L"B\n"}, "A\nIODWELL\nB\n"},
      {{L"A\n", L"", L"IODWELL"}, "A\nIODWELL\n"},
      // Two markers in a row; a block without delimiter.
      {{L"IODWELL", L"IODWELL2]", L"tail"}, "IODWELL\r\nIODWELL2]\r\ntail"},
      {{L"iodwell\r\n"}, "iodwell\r\n"},
      {{}, ""},
  };
  for (const WriterCase& c : cases) {
    SegmentWriter w(L"IODWELL", Encoding::Cp1252);
    // An entry that begins with the marker text stands on a line of its own, with an open line
    // before it ended first. The comparison heeds case, so "iodwell" passes as plain text, and a
    // last entry without delimiter, such as "tail", is given none.
    for (const auto& e : c.entries) w.Put(e);
    w.Finish();
    EXPECT_EQ(w.Bytes(), c.bytes) << (c.entries.empty() ? "" : WideToUtf8(c.entries[0]));
  }
}

TEST(SegmentWriter, Encodings) {
  SegmentWriter a(L"IODWELL", Encoding::Cp1252);
  a.Put(L"\u00e9\u20ac\u2603\r\n");
  // The first two characters have a place in Windows-1252, as E9 and 80. U+2603 has none and
  // becomes a question mark, so one character still gives one byte.
  EXPECT_EQ(a.Bytes(), "\xE9\x80?\r\n");
  SegmentWriter b(L"IODWELL", Encoding::Utf8);
  b.Put(L"\u00e9\u20ac\r\n");
  EXPECT_EQ(b.Bytes(), "\xC3\xA9\xE2\x82\xAC\r\n");
}

TEST(HostText, LongTextsNarrowAsTheirCharactersDoOneByOne) {
  // Texts of every length up to 80 with a character that is not ASCII (or a
  // negative one) at every place, against the characters narrowed alone.
  const wchar_t others[] = {0x80, 0xE9, 0x20AC, 0x2603, 0x7F, -1, 0x110000, 0};
  // A conversion that takes several characters in one step must give the same bytes wherever the
  // odd character falls in a step, and for the rest that fills none.
  for (size_t n = 0; n <= 80; ++n)
    for (wchar_t other : others)
      for (size_t at = 0; at <= n; ++at) {
        std::wstring text;
        // Runs through characters from '0' to 'z' (0x30 to 0x30 + 74 = 0x7A). Neighbours differ,
        // so a character that is lost or moved shows.
        for (size_t i = 0; i < n; ++i) text += static_cast<wchar_t>(L'0' + (i * 7) % 75);
        // The last round of the loop, with at equal to n, leaves the text as it is and so covers
        // pure ASCII, the empty text among it.
        if (at < n) text[at] = other;
        std::string oneByOne;
        for (wchar_t c : text) oneByOne += WideToCp1252(std::wstring_view(&c, 1));
        ASSERT_EQ(WideToCp1252(text), oneByOne) << n << " " << at << " " << static_cast<long>(other);
        // Begins with a character of its own to show that EncodeAppend adds to the text and does
        // not replace it.
        std::string appended = "x";
        EncodeAppend(appended, text, Encoding::Cp1252);
        ASSERT_EQ(appended, "x" + oneByOne);
      }
}

TEST(HostText, RoundTripsAndFallbacks) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(WideToCp1252(Cp1252ToWide(all)), all);
  // Byte 81 has no character in Windows-1252 and is read as U+0081, the code of the same number.
  // That is what lets all 256 byte values come back unchanged in the check above.
  EXPECT_EQ(Cp1252ToWide("\x80\x81"), std::wstring(L"\u20ac\u0081"));
  EXPECT_EQ(Utf8ToWide("a\xC3\xA9z"), L"a\u00e9z");
  // Invalid UTF-8 bytes read as Windows-1252; overlong forms are invalid.
  EXPECT_EQ(Utf8ToWide("\xE9t\xC0\xAF"), L"\u00e9t\u00c0\u00af");
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_EQ(ArgToWide("\xE9"), L"\u00e9");
  // 0x110000 is the first value past the last code point, U+10FFFF, so no UTF-8 form exists for
  // it.
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "?");
  EXPECT_EQ(WideToUtf8(L"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(HostFiles, SegmentPathsAndLines) {
  EXPECT_EQ(SegmentPath("out.nc", 1), "out.nc");
  EXPECT_EQ(SegmentPath("out.nc", 2), "out-2.nc");
  // The dot in "b.c" belongs to a folder and is no extension, so the number goes to the end of the
  // name. With two dots in the file name itself, the last one counts.
  EXPECT_EQ(SegmentPath("/a/b.c/out", 12), "/a/b.c/out-12");
  EXPECT_EQ(SegmentPath("dir/out.tar.nc", 3), "dir/out.tar-3.nc");
  // A line end closes a line and does not open another, so "x\n" is one line and empty text is
  // none, while a line end alone gives one empty line.
  EXPECT_EQ(SplitLines("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
  EXPECT_EQ(SplitLines("x\n"), std::vector<std::string>{"x"});
  EXPECT_EQ(SplitLines("\r\n"), std::vector<std::string>{""});
}

TEST(HostOptions, BadCommandLines) {
  // From the fourth row on the tuning and the output are both given, so the option behind them is
  // what has to be refused. 40000 is a number but does not fit the short in which a tile is
  // passed, which ends at 32767.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"-t", "x"},
      {"-o", "x"},
      {"-t", "x", "-o", "y", "--bogus"},
      {"-t", "x", "-o", "y", "stray"},
      {"-t", "x", "-o"},
      {"-t", "x", "-o", "y", "--blank", "1"},
      {"-t", "x", "-o", "y", "--blank", "1,zz"},
      {"-t", "x", "-o", "y", "--rotary-radius", "nan"},
      {"-t", "x", "-o", "y", "--tile", "40000"},
      {"-t", "x", "-o", "y", "--expr", "a=1"},  // no --rtd
      {"-t", "x", "-o", "y", "--rtd", "r", "--expr", "=1"},
      {"-t", "x", "-o", "y", "--datetime", "a-b", "--date", "c"},
      {"-t", "x", "-o", "y", "--final", "1,2", "--no-final"},
      {"-t", "x", "-o", "y", "--encoding", "latin9"},
      {"-t", "x", "-o", "y", "--line-chunk", "0"},
      {"-t", "x", "-o", "y", "--quiet=1"},
  };
  for (const auto& args : bad) {
    HostOptions o;
    std::string err;
    EXPECT_EQ(ParseArgs(args, o, err), ParseResult::Error) << ::testing::PrintToString(args);
    EXPECT_FALSE(err.empty());
  }
  HostOptions o;
  std::string err;
  // Help is given although the output is missing: asking for it goes before the check for what a
  // job needs.
  EXPECT_EQ(ParseArgs({"-t", "x", "--help"}, o, err), ParseResult::Help);
  // A value that begins with a minus sign is taken both behind an equals sign and as the next
  // argument, "--tile -3", and is not mistaken for an option. 2e1 is read as 20.
  ASSERT_EQ(ParseArgs({"--tuning=x", "-o", "y", "--final=-1.5,2e1", "--tile", "-3", "--mm"}, o, err), ParseResult::Run)
      << err;
  EXPECT_EQ(o.tuningPath, "x");
  EXPECT_DOUBLE_EQ(o.finalPos->x, -1.5);
  EXPECT_DOUBLE_EQ(o.finalPos->y, 20.0);
  EXPECT_EQ(*o.tile, -3);
  // The option is set and its value is false. That is not the same as an option left out, for
  // which no SetAutoUnitsToInches call is made.
  EXPECT_EQ(*o.inches, false);
}

TEST(HostOptions, NumbersReadInTheCLocale) {
  qmrtest::ScopedCommaLocale comma;
  HostOptions o;
  std::string err;
  ASSERT_EQ(ParseArgs({"-t", "x", "-o", "y", "--rotary-radius", "1.25"}, o, err), ParseResult::Run) << err;
  // Read by the rules of a locale with a decimal comma, "1.25" would end at the point and give 1.
  EXPECT_DOUBLE_EQ(*o.rotaryRadius, 1.25);
}

// ---- The program ----

namespace {

struct ProcResult {
  int status;
  std::string err;
};

// The arguments go to the shell as they are, so callers put quotes around their paths. Both
// outputs go to files in a new folder, and the error text is read back from there.
ProcResult RunProgram(const std::string& args) {
  const std::string dir = qmrtest::MakeTempDir();
  const std::string cmd =
      std::string("'") + QMR_HOST_PATH + "' " + args + " >" + dir + "/out.txt 2>" + dir + "/err.txt";
  const int rc = std::system(cmd.c_str());
  // std::system gives a wait status and not the exit status itself. A program ended by a signal
  // has no exit status and is reported as -1, which none of the expected values match.
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, qmrtest::ReadFile(dir + "/err.txt")};
}

}  // namespace

TEST(HostProgram, ExitStatusAndMessages) {
  const std::string dir = qmrtest::MakeTempDir();
  const std::string tun = dir + "/t.tun";
  qmrtest::WriteFile(tun, "BOOL bUseSpace 1 \n");
  const std::string out = " -o '" + dir + "/o.nc'";

  EXPECT_EQ(RunProgram("--help").status, 0);
  ProcResult r = RunProgram("--frobnicate");
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_NE(r.err.find("unknown option --frobnicate"), std::string::npos) << r.err;

  r = RunProgram("-t '" + dir + "/missing.tun'" + out);
  EXPECT_EQ(r.status, kExitFile);
  EXPECT_NE(r.err.find("missing.tun"), std::string::npos) << r.err;

  // A file that is no library, and a library without the entry points.
  r = RunProgram("-t '" + tun + "'" + out + " --library '" + tun + "'");
  EXPECT_EQ(r.status, kExitLibrary);
  EXPECT_NE(r.err.find("cannot load the library"), std::string::npos) << r.err;
  // A real library that loads but has none of the entry points, so the run gets past loading and
  // stops at the first name it misses.
  r = RunProgram("-t '" + tun + "'" + out + " --library libm.so.6");
  EXPECT_EQ(r.status, kExitLibrary);
  EXPECT_NE(r.err.find("lacks the entry point(s) QmrBstrFree"), std::string::npos) << r.err;

  // A layout that is none: a clear message, status 4 and no program.
  const std::string notLayout = dir + "/t-as-layout.cf2";
  qmrtest::WriteFile(notLayout, "BOOL bUseSpace 1 \n");
  r = RunProgram("-t '" + tun + "' -c '" + notLayout + "'" + out);
  EXPECT_EQ(r.status, kExitInput);
  EXPECT_NE(r.err.find("error: the CFF2 file '" + notLayout + "' holds no CFF2 record"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/o.nc"));

  // The default library is found beside the program.
  r = RunProgram("-t '" + tun + "'" + out);
  EXPECT_EQ(r.err.find("cannot find"), std::string::npos) << r.err;
  // Either status will do here; the point is that the message "cannot find" does not appear.
  EXPECT_TRUE(r.status == kExitOk || r.status == kExitLibrary) << r.err;
}

// The dialog comes after the definition is read again with the expression
// values, on the tuning's own definition, with the tune menu pick as the
// prefix of its records; its dataset is the one the program is made with.
TEST_F(HostJobTest, RunTimeDataDialogChoosesTheDatasetOrStopsTheJob) {
  const std::string rtd = dir + "/job.rtd";
  qmrtest::WriteFile(rtd, "DATASETDEF A\n");
  fake.segments = {{L"O1\r\n"}};
  fake.exprs = {{L"x", 0}};
  struct Case {
    std::wstring answer;
    int status;
  };
  for (const Case& c : {Case{L"Thin board", kExitOk}, Case{L"", kExitDialog}}) {
    SCOPED_TRACE(WideToUtf8(c.answer));
    fake.calls.clear();
    // The first round has taken the expression off the list, so it is put back for the second.
    fake.exprs = {{L"x", 0}};
    cap = Captured();
    // The answer is a global and not part of Fake, so neither SetUp nor a new Fake resets it; the
    // test empties it at its end.
    g_dialogAnswer = c.answer;
    HostOptions o = Opts({"--rtd", rtd, "--expr", "x=2", "--rtd-dialog", "--dataset", "A", "--tune-menu-pick", "Job"});
    ASSERT_EQ(Run(o), c.status);
    const auto& calls = fake.calls;
    // Gives the place of the first call that matches the whole line, or -1 when there is none, so
    // that the order of two calls can be compared as numbers.
    auto at = [&](const std::string& call) {
      for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == call) return static_cast<int>(i);
      return -1;
    };
    const int dialog = at("DisplayRTDataDlg [] [A] [Job]");
    ASSERT_GE(dialog, 0);
    EXPECT_LT(at("UpdateDefaultValuesForExpressions " + rtd), dialog);
    if (c.status == kExitOk) {
      // The dataset of the command line is sent first and serves as the dialog's starting choice.
      // The one chosen there is sent after it and before End, so it is the one in force when the
      // program is made.
      EXPECT_EQ(CallsStartingWith("SetDataSetName"),
                (std::vector<std::string>{"SetDataSetName A", "SetDataSetName Thin board"}));
      EXPECT_GT(at("End"), at("SetDataSetName Thin board"));
      EXPECT_EQ(qmrtest::ReadFile(dir + "/out.nc"), "O1\r\n");
    } else {
      EXPECT_EQ(at("End"), -1);
      ASSERT_EQ(cap.errors.size(), 1u);
      EXPECT_NE(cap.errors[0].find("nothing written"), std::string::npos) << cap.errors[0];
      // Cancel stops the job before End, yet the library is still cleared, as the last call.
      EXPECT_EQ(at("Clear"), static_cast<int>(calls.size()) - 1);
    }
    // Removes the program of the first round so that the second starts with no file at the output
    // path.
    std::remove((dir + "/out.nc").c_str());
  }
  g_dialogAnswer.clear();
}
