// The dialog entry points as a host meets them: the library loaded with
// dlopen, its dialog module loaded on the first dialog, real windows driven
// by real keys from outside the process, and no display at all.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestUtil.h"
#include "XInput.h"
#include "quillmar.h"

// POSIX leaves this declaration to the program; RunProgram reads the inherited environment through
// it.
extern char** environ;

namespace {

const std::string kSource = QMR_SOURCE_DIR;
const std::string kData = QMR_TEST_DATA_DIR;

// The status stays -1 when the program could not be started. Otherwise it is the exit code, or 128
// plus the signal number that ended the program: 139 for signal 11. The err text is everything it
// wrote to stderr.
struct Ran {
  int status = -1;
  std::string err;
};

// Runs a program (argv[0] a path); env entries "NAME=" remove the variable,
// others set it.
Ran RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  std::vector<std::string> all = args;
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    bool replaced = false;
    for (const std::string& x : env)
      if (v.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
    if (!replaced) envs.push_back(v);
  }
  for (const std::string& x : env)
    if (x.back() != '=') envs.push_back(x);
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string errPath = qmrtest::MakeTempDir() + "/stderr";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  Ran r;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
    // A program that hangs (a window nothing closes) is ended: the test then
    // fails in a minute, not at the suite's timeout.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int st = 0;
    while (waitpid(pid, &st, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &st, 0);
        ADD_FAILURE() << argv[0] << " was still running after 60 s: killed";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  posix_spawn_file_actions_destroy(&fa);
  r.err = qmrtest::ReadFile(errPath);
  return r;
}

// Puts the host's path in front as argv[0], then works as RunProgram does and blocks until the
// host has exited.
Ran RunHost(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  std::vector<std::string> all = {QMR_HOST_PATH};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(all, env);
}

// Keys sent to the window of a title once it is up, from a thread of its own.
// A window that the keys do not close is closed after a while, as its close
// button would, and the test fails: a failing test ends in seconds.
class KeysTo {
 public:
  KeysTo(std::string title, std::vector<std::string> keys) : m_title(std::move(title)) {
    m_thread = std::thread([this, keys = std::move(keys)] {
      xinput::Display x;
      if (!x.Ok()) return;
      const unsigned long w = x.WaitForWindow(m_title);
      m_found = w != 0;
      if (!w) return;
      for (const std::string& k : keys) x.Key(w, k.c_str());
      if (x.WaitGone(m_title, 10000)) return;
      m_leftOpen = true;
      for (int attempt = 0; attempt < 5 && !x.WindowGone(m_title); ++attempt) {
        x.Close(w);
        x.WaitGone(m_title, 2000);
      }
    });
  }
  ~KeysTo() { Join(); }
  // Whether the window came up; a window left open by the keys fails the test.
  bool Join() {
    if (m_thread.joinable()) m_thread.join();
    if (m_leftOpen && !m_reported) {
      m_reported = true;
      ADD_FAILURE() << "the window \"" << m_title << "\" was still open 10 s after the keys; it was closed";
    }
    return m_found;
  }

 private:
  std::string m_title;
  std::thread m_thread;
  bool m_found = false;
  bool m_leftOpen = false;
  bool m_reported = false;
};

// Whether a window of a title comes up while the code under test runs; one
// that does is closed with Escape, so that the code goes on.
class WindowWatch {
 public:
  explicit WindowWatch(std::string title) : m_title(std::move(title)) {
    m_thread = std::thread([this] {
      xinput::Display x;
      if (!x.Ok()) return;
      while (!m_stop) {
        if (const unsigned long w = x.WaitForWindow(m_title, 50)) {
          m_seen = true;
          x.Key(w, "Escape");
          x.WaitGone(m_title, 5000);
        }
      }
    });
  }
  ~WindowWatch() { Stop(); }
  // Ends the watch; whether the window came up.
  bool Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    return m_seen;
  }

 private:
  std::string m_title;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_seen{false};
};

// Compares whole lines, so blanks count: the tuning lines looked for end in a space, and a line
// without it is no match.
bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l))
    if (l == line) return true;
  return false;
}

const char* kTuning =
    "# A small tuning for the editor's tests\n"
    "# (kept at the top when the editor writes the file back)\n"
    "BOOL bUseSpace true \n"
    "TEXT sAx1Addr X \n";

// An empty DISPLAY counts as no display.
bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

}  // namespace

TEST(DialogEntry, TheEditorFromTheHostWritesTheTuningBackOnOk) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  const std::string dir = qmrtest::MakeTempDir();
  const std::string path = dir + "/machine.tun";
  ASSERT_TRUE(qmrtest::WriteFile(path, kTuning));
  // Starts waiting now, as RunHost returns only when the editor has been closed.
  KeysTo keys("Edit machine", {"Return"});
  const Ran r = RunHost({"--tuning", path, "--edit-tuning", "--caption", "Edit machine"});
  EXPECT_TRUE(keys.Join()) << "the editor did not come up";
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string text = qmrtest::ReadFile(path);
  // rfind with position 0 can match only at the very start, so this checks that the comment is
  // still at the top.
  EXPECT_EQ(text.rfind("# A small tuning for the editor's tests\n# (kept", 0), 0u) << text;
  EXPECT_TRUE(HasLine(text, "BOOL bUseSpace true ")) << text;
  EXPECT_TRUE(HasLine(text, "TEXT sAx1Addr X ")) << text;
  // Opening the General page wrote its defaults.
  EXPECT_TRUE(HasLine(text, "BOOL bOutUnitsAuto true ")) << text;
  EXPECT_TRUE(HasLine(text, "INT  nMaxBytes 100000 ")) << text;
  // And the file reads back as a tuning.
  const Ran again = RunHost({"--tuning", path, "--output", dir + "/out.nc", "--quiet"});
  EXPECT_EQ(again.status, 0) << again.err;
}

TEST(DialogEntry, CancelLeavesTheTuningFileAsItWas) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  const std::string dir = qmrtest::MakeTempDir();
  const std::string path = dir + "/machine.tun";
  ASSERT_TRUE(qmrtest::WriteFile(path, kTuning));
  KeysTo keys("Tavrin Parameter Editor", {"Escape"});
  const Ran r = RunHost({"--tuning", path, "--edit-tuning", "--inch-display"});
  EXPECT_TRUE(keys.Join());
  // The host exits with 5 when a dialog ends in Cancel; the run-time data test and the test
  // without a display expect the same.
  EXPECT_EQ(r.status, 5) << r.err;
  EXPECT_EQ(qmrtest::ReadFile(path), kTuning);
}

TEST(DialogEntry, TheEditorMakesANewTuningFile) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  const std::string dir = qmrtest::MakeTempDir();
  // The folder is new and nothing is written to this path here, so the line checked at the end can
  // only come from the host's run.
  const std::string path = dir + "/new.tun";
  KeysTo keys("Tavrin Parameter Editor", {"Return"});
  const Ran r = RunHost({"--tuning", path, "--edit-tuning"});
  EXPECT_TRUE(keys.Join());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(HasLine(qmrtest::ReadFile(path), "TEXT sMainProgNum 1 "));
}

TEST(DialogEntry, TheSegmentChosenInTheDialogIsWritten) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  const std::string dir = qmrtest::MakeTempDir();
  const std::string tuning = kSource + "/examples/radius-inch.tun";
  const std::string layout = kSource + "/examples/mm-bottle-layout.cf2";
  const std::vector<std::string> job = {"--tuning",   tuning,   "--cff2",   layout,   "--date",
                                        "2024-01-02", "--time", "03:04:05", "--quiet"};
  std::vector<std::string> all = job;
  all.insert(all.end(), {"--output", dir + "/all.nc"});
  ASSERT_EQ(RunHost(all).status, 0);
  ASSERT_FALSE(qmrtest::ReadFile(dir + "/all-3.nc").empty()) << "the example gives at least three segments";
  // The dialog's edit holds "1": the text is replaced by 2, then OK.
  KeysTo keys("NC Output Load Segment", {"BackSpace", "2", "Return"});
  std::vector<std::string> chosen = job;
  chosen.insert(chosen.end(), {"--output", dir + "/chosen.nc", "--choose-segment"});
  const Ran r = RunHost(chosen);
  EXPECT_TRUE(keys.Join());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(qmrtest::ReadFile(dir + "/chosen.nc"), qmrtest::ReadFile(dir + "/all-2.nc"));
  EXPECT_TRUE(qmrtest::ReadFile(dir + "/chosen-2.nc").empty());
}

// The run-time data dialog as the host shows it at export time: OK makes the
// program with the dataset proposed and its values, Cancel writes nothing.
TEST(DialogEntry, TheRunTimeDataDialogFromTheHostMakesTheProgramOrNothing) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  const std::string dir = qmrtest::MakeTempDir();
  const std::vector<std::string> job = {"--tuning",      kData + "/data/rtd/rtd-words.tun",
                                        "--rtd",         kData + "/data/rtd/board.rtd",
                                        "--expr",        "board_mm*1.0=18.5",
                                        "--expr",        "operator()=Jo",
                                        "--expr",        "thin_mm=12",
                                        "--rtd-dialog",  "--dataset",
                                        "Thin board",    "--tune-menu-pick",
                                        "DialogEntry",   "--output",
                                        dir + "/out.nc", "--quiet"};
  {
    KeysTo keys("Run Time Data", {"Escape"});
    const Ran r = RunHost(job);
    EXPECT_TRUE(keys.Join()) << "the dialog did not come up";
    EXPECT_EQ(r.status, 5) << r.err;
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    EXPECT_TRUE(qmrtest::ReadFile(dir + "/out.nc").empty());
  }
  KeysTo keys("Run Time Data", {"Return"});
  const Ran r = RunHost(job);
  EXPECT_TRUE(keys.Join()) << "the dialog did not come up";
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      qmrtest::ReadFile(dir + "/out.nc"),
      "%\r\nO815\r\n(DATASET Thin board)\r\n(BOARD 12 MM poplar)\r\n(RULE 0.53)\r\n(OPERATOR Jo)\r\nM30\r\n%\r\n");
}

// In this process: the library and its dialogs as a host that is no toolkit
// program loads them, three editors one after the other.
TEST(DialogEntry, ASecondAndThirdEditorInOneProcess) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  // RTLD_NOW resolves the library's symbols at once, so an unresolved function fails here and not
  // in the middle of a dialog.
  void* lib = dlopen(QMR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  // decltype takes the function's type from the header without using the function itself, so the
  // test gets the real signature but calls only what dlsym found.
  auto show = reinterpret_cast<decltype(&Qmr_DisplayTuningDialog)>(dlsym(lib, "Qmr_DisplayTuningDialog"));
  ASSERT_NE(show, nullptr);
  for (const char* key : {"Return", "Escape", "Return"}) {
    KeysTo keys("Round", {key});
    // Neither of the two values expected below, so a call that leaves ok untouched fails the test.
    // The return value is 0 for Escape as well; only ok tells the two keys apart.
    int ok = -1;
    EXPECT_EQ(show(0, L"Round", &ok), 0);
    EXPECT_TRUE(keys.Join());
    EXPECT_EQ(ok, std::string(key) == "Return" ? 1 : 0) << key;
  }
}

// The load-segment entry point asks only when the job gave several segments:
// with none or one it shows nothing.
TEST(DialogEntry, TheLoadSegmentDialogComesUpOnlyForSeveralSegments) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  void* lib = dlopen(QMR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto clearTuning = reinterpret_cast<decltype(&Qmr_ClearTuning)>(dlsym(lib, "Qmr_ClearTuning"));
  auto clear = reinterpret_cast<decltype(&Qmr_Clear)>(dlsym(lib, "Qmr_Clear"));
  auto read = reinterpret_cast<decltype(&Qmr_ReadTuneLine)>(dlsym(lib, "Qmr_ReadTuneLine"));
  auto open = reinterpret_cast<decltype(&Qmr_OpenCF2File)>(dlsym(lib, "Qmr_OpenCF2File"));
  auto end = reinterpret_cast<decltype(&Qmr_End)>(dlsym(lib, "Qmr_End"));
  auto count = reinterpret_cast<decltype(&Qmr_GetNumOfBuffers)>(dlsym(lib, "Qmr_GetNumOfBuffers"));
  auto segment = reinterpret_cast<decltype(&Qmr_DisplayLoadSegmentDialog)>(dlsym(lib, "Qmr_DisplayLoadSegmentDialog"));
  ASSERT_TRUE(clearTuning && clear && read && open && end && count && segment);
  struct Case {
    const char* tuning;  // nullptr: no job at all
    const char* layout;
    int segments;  // 0: more than one
  };
  for (const Case& c : {Case{nullptr, nullptr, 1}, Case{"iso-gcode.tun", "mm-tray-layout.cf2", 1},
                        Case{"radius-inch.tun", "mm-bottle-layout.cf2", 0}}) {
    SCOPED_TRACE(c.tuning ? c.tuning : "no job");
    clear();
    clearTuning();
    if (c.tuning) {
      std::ifstream tun(kSource + "/examples/" + c.tuning);
      std::string line;
      while (std::getline(tun, line)) read(std::wstring(line.begin(), line.end()).c_str());
      const std::string layout = kSource + "/examples/" + c.layout;
      open(std::wstring(layout.begin(), layout.end()).c_str());
      end();
    }
    short n = 0;
    count(&n);
    if (c.segments)
      EXPECT_LE(n, c.segments);
    else
      EXPECT_GT(n, 1);
    WindowWatch watch("NC Output Load Segment");
    segment();
    EXPECT_EQ(watch.Stop(), n > 1) << n << " segments";
  }
  clear();
  clearTuning();
}

// Without a display: nothing is shown, Cancel is reported, nothing changes
// and the toolkit is never loaded.
TEST(DialogEntry, WithoutADisplayTheDialogsReportCancel) {
  const std::string dir = qmrtest::MakeTempDir();
  const std::string path = dir + "/machine.tun";
  ASSERT_TRUE(qmrtest::WriteFile(path, kTuning));
  const Ran host = RunHost({"--tuning", path, "--edit-tuning"}, {"DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(host.status, 5);
  EXPECT_NE(host.err.find("needs a display"), std::string::npos) << host.err;
  EXPECT_EQ(qmrtest::ReadFile(path), kTuning);

  // The entry points themselves, in a fresh process without a display.
  const Ran child = RunProgram({"/proc/self/exe", "--gtest_filter=DialogEntry.NoDisplayChild"},
                               {"DISPLAY=", "WAYLAND_DISPLAY=", "QMR_DIALOG_CHILD=1"});
  EXPECT_EQ(child.status, 0) << child.err;
}

// Run by the test above in a process of its own.
TEST(DialogEntry, NoDisplayChild) {
  // The variable is set only by the parent test, so an ordinary run of the suite skips this one.
  if (!std::getenv("QMR_DIALOG_CHILD")) GTEST_SKIP() << "run by WithoutADisplayTheDialogsReportCancel";
  ASSERT_EQ(std::getenv("DISPLAY"), nullptr);
  void* lib = dlopen(QMR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto show = reinterpret_cast<decltype(&Qmr_DisplayTuningDialog)>(dlsym(lib, "Qmr_DisplayTuningDialog"));
  auto segment = reinterpret_cast<decltype(&Qmr_DisplayLoadSegmentDialog)>(dlsym(lib, "Qmr_DisplayLoadSegmentDialog"));
  auto read = reinterpret_cast<decltype(&Qmr_ReadTuneLine)>(dlsym(lib, "Qmr_ReadTuneLine"));
  auto count = reinterpret_cast<decltype(&Qmr_GetNumOfBuffers)>(dlsym(lib, "Qmr_GetNumOfBuffers"));
  auto end = reinterpret_cast<decltype(&Qmr_End)>(dlsym(lib, "Qmr_End"));
  ASSERT_TRUE(show && segment && read && count && end);
  auto open = reinterpret_cast<decltype(&Qmr_OpenCF2File)>(dlsym(lib, "Qmr_OpenCF2File"));
  ASSERT_NE(open, nullptr);
  // A job of several segments: the inch example cuts its program into pieces.
  std::ifstream tun(kSource + "/examples/radius-inch.tun");
  std::string tline;
  while (std::getline(tun, tline)) read(std::wstring(tline.begin(), tline.end()).c_str());
  const std::string layout = kSource + "/examples/mm-bottle-layout.cf2";
  // The path is widened char by char, which keeps the text as it is for ASCII.
  open(std::wstring(layout.begin(), layout.end()).c_str());
  // 7 is no answer the dialog gives, so the 0 expected below must have been written by the call.
  int ok = 7;
  show(1, L"x", &ok);
  EXPECT_EQ(ok, 0);
  end();
  short n = 0;
  count(&n);
  // More than one buffer must exist before segment() is called, or there would be nothing to
  // choose between. That call reports nothing back; the test only needs it to return.
  EXPECT_GT(n, 1);
  segment();
  auto rtd = reinterpret_cast<decltype(&Qmr_DisplayRTDataDlg)>(dlsym(lib, "Qmr_DisplayRTDataDlg"));
  auto bstrFree = reinterpret_cast<decltype(&QmrBstrFree)>(dlsym(lib, "QmrBstrFree"));
  ASSERT_TRUE(rtd && bstrFree);
  read(L"DATASETDEF Default");
  // Starts as null so that Cancel's answer, an empty string that was really allocated, differs
  // from an argument left alone. The string is given back through the library's own QmrBstrFree.
  wchar_t* chosen = nullptr;
  rtd(L"", L"Default", L"NoDisplay", &chosen);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(std::wstring(chosen), L"");
  bstrFree(chosen);
  // No toolkit library came into the process.
  std::ifstream maps("/proc/self/maps");
  // Read last, after all three dialog calls, so that a toolkit loaded by any of them would still
  // show up as a mapped file.
  std::string line;
  while (std::getline(maps, line)) {
    EXPECT_EQ(line.find("libgtk-3"), std::string::npos) << line;
    EXPECT_EQ(line.find("libwx_"), std::string::npos) << line;
  }
}

TEST(DialogEntry, TheLibraryNeedsNoToolkitLibrary) {
  FILE* p = popen(("objdump -p '" + std::string(QMR_LIBRARY_PATH) + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  ASSERT_NE(out.find("NEEDED"), std::string::npos) << "objdump gave nothing";
  for (const char* toolkit : {"gtk", "gdk", "wx_", "glib", "X11"})
    EXPECT_EQ(out.find(toolkit), std::string::npos) << toolkit;
}
