// The sample host's writer of its files on the paths a user or a script
// gives: links, FIFOs, devices, terminals, files and folders the user may not
// write, and the temporary files of a run that was killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "HostFiles.h"
#include "TestUtil.h"

namespace fs = std::filesystem;
using qmrhost::FileSet;

namespace {

// Writes files (path, bytes) as the host writes its segments; "" when all
// were put in place, else the reason.
std::string WriteThrough(const std::vector<std::pair<std::string, std::string>>& files) {
  FileSet set;
  std::string why;
  for (const auto& [path, bytes] : files)
    if (!set.Add(path, why)) return "cannot write '" + path + "': " + why;
  for (size_t i = 0; i < files.size(); ++i)
    if (!set.Write(i, files[i].second, why) || !set.Finish(i, why)) return why;
  size_t done = 0;
  return set.Commit(done, why) ? std::string() : why;
}

// The names in a folder, sorted: no temporary file may be left among them.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(HostFiles, ALinkIsWrittenThroughToItsTarget) {
  const std::string dir = qmrtest::MakeTempDir();
  fs::create_directory(dir + "/real");
  ASSERT_TRUE(qmrtest::WriteFile(dir + "/real/target.nc", "old"));
  ASSERT_EQ(::chmod((dir + "/real/target.nc").c_str(), 0640), 0);
  fs::create_symlink("real/target.nc", dir + "/out.nc");  // relative, as ln -s makes it
  fs::create_symlink(dir + "/out.nc", dir + "/chain.nc");
  fs::create_symlink("real/new.nc", dir + "/dangling.nc");
  const auto before = Names(dir);

  EXPECT_EQ(WriteThrough({{dir + "/out.nc", "A"}}), "");
  EXPECT_TRUE(S_ISLNK(ModeOf(dir + "/out.nc")));
  EXPECT_EQ(qmrtest::ReadFile(dir + "/real/target.nc"), "A");
  EXPECT_EQ(ModeOf(dir + "/real/target.nc") & 07777, 0640u);

  EXPECT_EQ(WriteThrough({{dir + "/chain.nc", "B"}}), "");
  EXPECT_TRUE(S_ISLNK(ModeOf(dir + "/chain.nc")));
  EXPECT_EQ(qmrtest::ReadFile(dir + "/real/target.nc"), "B");

  // A link to a file that does not exist yet makes that file.
  EXPECT_EQ(WriteThrough({{dir + "/dangling.nc", "C"}}), "");
  EXPECT_TRUE(S_ISLNK(ModeOf(dir + "/dangling.nc")));
  EXPECT_EQ(qmrtest::ReadFile(dir + "/real/new.nc"), "C");

  EXPECT_EQ(Names(dir), before);
  EXPECT_EQ(Names(dir + "/real"), (std::vector<std::string>{"new.nc", "target.nc"}));

  // Links that go round, and a link to a folder, are refused as they are.
  fs::create_symlink(dir + "/loop-b", dir + "/loop-a");
  fs::create_symlink(dir + "/loop-a", dir + "/loop-b");
  fs::create_directory_symlink(dir + "/real", dir + "/folder.nc");
  EXPECT_NE(WriteThrough({{dir + "/loop-a", "D"}}).find("Too many levels of symbolic links"), std::string::npos);
  EXPECT_EQ(WriteThrough({{dir + "/folder.nc", "D"}}),
            "cannot write '" + dir + "/folder.nc': it links to '" + dir + "/real': is a directory");
  EXPECT_TRUE(S_ISLNK(ModeOf(dir + "/folder.nc")));
  EXPECT_EQ(Names(dir + "/real"), (std::vector<std::string>{"new.nc", "target.nc"}));
}

// A FIFO gets the program through it, as a reader at its other end expects,
// and stays a FIFO.
TEST(HostFiles, AFifoIsWrittenIntoNotReplaced) {
  const std::string dir = qmrtest::MakeTempDir();
  const std::string fifo = dir + "/out.nc";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::string program;
  for (int i = 0; i < 20000; ++i) program += "N" + std::to_string(i) + " G01 X1.5\r\n";  // more than a pipe holds
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string got;
  std::thread read([&] { got = qmrtest::ReadUntilClosed(reader); });
  const std::string result = WriteThrough({{fifo, program}});
  read.join();
  ::close(reader);
  EXPECT_EQ(result, "");
  EXPECT_EQ(got.size(), program.size());
  EXPECT_TRUE(got == program);
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
  EXPECT_EQ(Names(dir), std::vector<std::string>{"out.nc"});
}

// A reader that goes away is an error to report, not the end of the host.
TEST(HostFiles, AFifoWhoseReaderLeavesIsAnError) {
  const std::string dir = qmrtest::MakeTempDir();
  const std::string fifo = dir + "/out.nc";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::thread read([&] {
    // Opens, takes a little, and leaves.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char buf[16];
    while (std::chrono::steady_clock::now() < deadline && ::read(fd, buf, sizeof buf) <= 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::close(fd);
  });
  const std::string result = WriteThrough({{fifo, std::string(4 << 20, 'X')}});
  read.join();
  EXPECT_NE(result.find("Broken pipe"), std::string::npos) << result;
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
}

TEST(HostFiles, ACharacterDeviceAndATerminalAreWrittenInto) {
  const std::string dir = qmrtest::MakeTempDir();
  // A node of the null device of our own, so that nothing of the system's
  // is at stake.
  const std::string null = dir + "/null";
  if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    const int fd = ::open(null.c_str(), O_WRONLY);
    if (fd >= 0) {
      ::close(fd);
      EXPECT_EQ(WriteThrough({{null, "N10\r\n"}}), "");
      EXPECT_TRUE(S_ISCHR(ModeOf(null)));
      EXPECT_EQ(Names(dir), std::vector<std::string>{"null"});
    }
  }

  // The other side of a pseudo terminal reads what the host wrote.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string tty = ::ptsname(master);
  const int slave = ::open(tty.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios raw{};
  ASSERT_EQ(::tcgetattr(slave, &raw), 0);
  ::cfmakeraw(&raw);
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
  const std::string program = "%\r\nN10 G00 X0 Y0\r\nM30\r\n%\r\n";
  EXPECT_EQ(WriteThrough({{tty, program}}), "");
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (got.size() < program.size() && std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<size_t>(n));
  }
  EXPECT_EQ(got, program);
  EXPECT_TRUE(S_ISCHR(ModeOf(tty)));
  ::close(slave);
  ::close(master);
}

// /dev/stdout and /dev/fd/N name what the process has open: a pipe gets the
// program, a file is written from its start, as the shell writes them.
TEST(HostFiles, WhatTheProcessHasOpenIsWrittenInto) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(WriteThrough({{"/dev/fd/" + std::to_string(fds[1]), "N10\r\n"}}), "");
  ::close(fds[1]);
  EXPECT_EQ(qmrtest::ReadUntilClosed(fds[0], 5), "N10\r\n");
  ::close(fds[0]);

  const std::string dir = qmrtest::MakeTempDir();
  const std::string path = dir + "/open.nc";
  ASSERT_TRUE(qmrtest::WriteFile(path, std::string(100, 'o')));
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(WriteThrough({{"/proc/self/fd/" + std::to_string(fd), "N10\r\n"}}), "");
  ::close(fd);
  EXPECT_EQ(qmrtest::ReadFile(path), "N10\r\n");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"open.nc"});
}

TEST(HostFiles, FoldersBlockDevicesAndSocketsAreRefused) {
  const std::string dir = qmrtest::MakeTempDir();
  fs::create_directory(dir + "/folder.nc");
  const std::string sock = dir + "/socket.nc";
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(sock.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, sock.c_str(), sock.size() + 1);
  ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  struct Case {
    std::string path, reason;
  };
  std::vector<Case> cases = {{dir + "/folder.nc", "is a directory"}, {sock, "is a socket"}};
  // Never opened: refused on what it is.
  if (::mknod((dir + "/disk.nc").c_str(), S_IFBLK | 0600, makedev(7, 200)) == 0)
    cases.push_back({dir + "/disk.nc", "is a block device"});
  ASSERT_TRUE(qmrtest::WriteFile(dir + "/first.nc", "earlier"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto before = Names(dir);
    // Refused before the file in front of it is replaced.
    EXPECT_EQ(WriteThrough({{dir + "/first.nc", "new"}, {c.path, "N10"}}),
              "cannot write '" + c.path + "': " + c.reason);
    EXPECT_EQ(qmrtest::ReadFile(dir + "/first.nc"), "earlier");
    EXPECT_EQ(Names(dir), before);
  }
  ::close(s);
}

// A file keeps its mode, and its owner where the user may give it away.
TEST(HostFiles, AReplacedFileKeepsItsModeAndOwner) {
  const std::string dir = qmrtest::MakeTempDir();
  const std::string path = dir + "/out.nc";
  ASSERT_TRUE(qmrtest::WriteFile(path, "old"));
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  const bool root = ::geteuid() == 0;
  const qmrtest::PlainUser other = qmrtest::UnprivilegedUser();
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), other.uid, other.gid), 0);
  }
  EXPECT_EQ(WriteThrough({{path, "new"}}), "");
  EXPECT_EQ(qmrtest::ReadFile(path), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  if (root) {
    EXPECT_EQ(st.st_uid, other.uid);
    EXPECT_EQ(st.st_gid, other.gid);
  }
  // A new file gets the mode the umask leaves.
  const mode_t mask = ::umask(022);
  EXPECT_EQ(WriteThrough({{dir + "/new.nc", "n"}}), "");
  ::umask(mask);
  EXPECT_EQ(ModeOf(dir + "/new.nc") & 07777, 0644u);
}

// What a user may not write is refused, as the shell's redirection refuses
// it, before anything is replaced; run as a user without privileges.
TEST(HostFiles, WhatTheUserMayNotWriteIsRefusedBeforeAnythingIsReplaced) {
  const std::string dir = qmrtest::MakeTempDir();
  const qmrtest::PlainUser user = qmrtest::UnprivilegedUser();
  auto make = [&](const std::string& path, const std::string& text, mode_t mode, bool theirs) {
    ASSERT_TRUE(qmrtest::WriteFile(path, text));
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    if (theirs && ::geteuid() == 0) {
      ASSERT_EQ(::chown(path.c_str(), user.uid, user.gid), 0);
    }
  };
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(dir.c_str(), user.uid, user.gid), 0);
  }
  make(dir + "/rw.nc", "rw", 0644, true);
  make(dir + "/ro.nc", "ro", 0444, true);
  fs::create_directory(dir + "/locked");
  make(dir + "/locked/rw.nc", "locked", 0644, true);
  if (root) {
    ASSERT_EQ(::chown((dir + "/locked").c_str(), user.uid, user.gid), 0);
  }
  ASSERT_EQ(::chmod((dir + "/locked").c_str(), 0555), 0);
  if (root) make(dir + "/roots.nc", "root's", 0644, false);  // in the user's folder, but not theirs

  std::string out, why;
  const bool ran = qmrtest::RunUnprivileged(
      [&] {
        std::string r;
        r += WriteThrough({{dir + "/rw.nc", "new"}, {dir + "/ro.nc", "new"}}) + "\n";
        r += WriteThrough({{dir + "/locked/rw.nc", "new"}}) + "\n";
        r += WriteThrough({{dir + "/locked/new.nc", "new"}}) + "\n";
        if (root) r += WriteThrough({{dir + "/roots.nc", "new"}}) + "\n";
        r += WriteThrough({{dir + "/rw.nc", "new"}}) + "\n";
        return r;
      },
      out, why);
  ::chmod((dir + "/locked").c_str(), 0755);
  if (!ran && why.rfind("cannot become", 0) == 0) GTEST_SKIP() << why;
  ASSERT_TRUE(ran) << why;
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(out.substr(at, nl - at));
  ASSERT_EQ(lines.size(), root ? 5u : 4u) << out;
  EXPECT_EQ(lines[0], "cannot write '" + dir + "/ro.nc': Permission denied");
  EXPECT_EQ(lines[1], "cannot write '" + dir + "/locked/rw.nc': no file can be made beside it in '" + dir +
                          "/locked' to replace it: Permission denied");
  EXPECT_EQ(lines[2], "cannot write '" + dir + "/locked/new.nc': Permission denied");
  if (root) {
    EXPECT_EQ(lines[3], "cannot write '" + dir + "/roots.nc': Permission denied");
  }
  EXPECT_EQ(lines.back(), "");  // a file the user may write is written

  EXPECT_EQ(qmrtest::ReadFile(dir + "/ro.nc"), "ro");
  EXPECT_EQ(ModeOf(dir + "/ro.nc") & 07777, 0444u);
  EXPECT_EQ(qmrtest::ReadFile(dir + "/locked/rw.nc"), "locked");
  EXPECT_FALSE(fs::exists(dir + "/locked/new.nc"));
  if (root) {
    EXPECT_EQ(qmrtest::ReadFile(dir + "/roots.nc"), "root's");
  }
  EXPECT_EQ(qmrtest::ReadFile(dir + "/rw.nc"), "new");  // only by the last write
  EXPECT_EQ(Names(dir), root ? (std::vector<std::string>{"locked", "ro.nc", "roots.nc", "rw.nc"})
                             : (std::vector<std::string>{"locked", "ro.nc", "rw.nc"}));
  EXPECT_EQ(Names(dir + "/locked"), std::vector<std::string>{"rw.nc"});
}

// A program of thousands of segments is written with one file open at a
// time.
TEST(HostFiles, ThousandsOfFilesWithFewFileDescriptors) {
  const std::string dir = qmrtest::MakeTempDir();
  std::vector<std::pair<std::string, std::string>> files;
  for (int n = 1; n <= 3000; ++n) files.push_back({dir + "/out-" + std::to_string(n) + ".nc", std::to_string(n)});
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  struct rlimit few = old;
  few.rlim_cur = 128;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
  const std::string result = WriteThrough(files);
  ::setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(result, "");
  EXPECT_EQ(Names(dir).size(), 3000u);
  EXPECT_EQ(qmrtest::ReadFile(dir + "/out-2999.nc"), "2999");
}

// The temporary files of processes that have ended go; those of a running
// process, and those of other files, stay.
TEST(HostFiles, TemporaryFilesOfEndedProcessesAreRemoved) {
  const std::string dir = qmrtest::MakeTempDir();
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string gone = std::to_string(ended);
  for (const std::string& name :
       {".out.nc." + gone + "-0.tmp", ".out-2.nc." + gone + "-3.tmp",
        std::string(".out.nc.1-0.tmp"),  // init runs
        ".other.nc." + gone + "-0.tmp", ".out.nc." + gone + ".tmp", "out.nc." + gone + "-0.tmp"})
    ASSERT_TRUE(qmrtest::WriteFile(dir + "/" + name, "x"));
  fs::create_directory(dir + "/.out.nc." + gone + "-1.tmp");  // not a file: never removed
  qmrhost::RemoveStaleTemporaries(dir, [](std::string_view name) { return name == "out.nc" || name == "out-2.nc"; });
  std::vector<std::string> kept = {".other.nc." + gone + "-0.tmp", ".out.nc." + gone + "-1.tmp",
                                   ".out.nc." + gone + ".tmp", ".out.nc.1-0.tmp", "out.nc." + gone + "-0.tmp"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Names(dir), kept);
}

}  // namespace
