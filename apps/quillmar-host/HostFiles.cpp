#include "HostFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

#include "HostText.h"

namespace qmrhost {
namespace {

std::string Errno(int err) { return std::strerror(err); }

bool WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

constexpr char kTempEnd[] = ".tmp";
constexpr long kProcFileSystem = 0x9fa0;  // the f_type of /proc

// The temporary file of target number attempt: ".NAME.PID-N.tmp" beside it.
std::string TempName(const std::string& target, int attempt) {
  const std::string dir = FolderOf(target);
  std::string name = ".";
  name += NameOf(target);
  name += '.';
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(attempt);
  name += kTempEnd;
  return dir == "." && target.find('/') == std::string::npos ? name : dir + "/" + name;
}

bool AllDigits(std::string_view s) {
  if (s.empty() || s.size() > 18) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The name and process of one of our temporary files; false for any other.
bool ParseTempName(std::string_view entry, std::string_view& name, long long& pid) {
  const std::string_view end(kTempEnd);
  if (entry.size() < 1 + end.size() || entry.front() != '.' || entry.substr(entry.size() - end.size()) != end)
    return false;
  std::string_view middle = entry.substr(1, entry.size() - 1 - end.size());
  const size_t dot = middle.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view stamp = middle.substr(dot + 1);
  const size_t dash = stamp.find('-');
  if (dash == std::string_view::npos || !AllDigits(stamp.substr(0, dash)) || !AllDigits(stamp.substr(dash + 1)))
    return false;
  pid = std::stoll(std::string(stamp.substr(0, dash)));
  name = middle.substr(0, dot);
  return pid > 0 && pid <= INT_MAX;
}

bool ProcessRuns(long long pid) {
  if (pid == ::getpid()) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// Writes into an existing FIFO or device (or a file a process has open)
// with SIGPIPE held back, so that a reader that went away is an error to
// report, not the end of the process.
bool WriteInto(const std::string& target, std::string_view bytes, bool truncate, int& err) {
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  bool ok = false;
  // Opening a FIFO waits for its reader, as the shell's redirection does.
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (truncate ? O_TRUNC : 0));
  err = errno;
  if (fd >= 0) {
    ok = WriteFully(fd, bytes);
    err = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok) err = 0;
  }
  // A SIGPIPE raised by the write is taken, then the mask restored.
  if (!sigismember(&old, SIGPIPE)) {
    const timespec none{0, 0};
    while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ResolveLinks(const std::string& path, std::string& target, bool& opened, std::string& why) {
  std::string cur = path;
  opened = false;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(cur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    // A link of /proc (/dev/stdout, /dev/fd/N) names a file a process has
    // open, a pipe or a terminal as often as a file: it is opened, as the
    // shell's redirection opens it, never resolved by its text.
    struct statfs fs {};
    if (::statfs(FolderOf(cur).c_str(), &fs) == 0 && fs.f_type == kProcFileSystem) {
      opened = true;
      break;
    }
    if (hops == 40) {
      why = Errno(ELOOP);
      return false;
    }
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(cur.c_str(), buf.data(), buf.size());
    if (n < 0 || static_cast<size_t>(n) >= buf.size()) {
      why = Errno(n < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    const std::string link(buf.data(), static_cast<size_t>(n));
    if (!link.empty() && link[0] == '/')
      cur = link;
    else if (cur.find('/') == std::string::npos)
      cur = link;
    else
      cur = FolderOf(cur) + "/" + link;
  }
  target = cur;
  return true;
}

void RemoveStaleTemporaries(const std::string& dir, const std::function<bool(std::string_view name)>& ours) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d)) {
    std::string_view name;
    long long pid = 0;
    if (ParseTempName(e->d_name, name, pid) && ours(name) && !ProcessRuns(pid)) stale.emplace_back(e->d_name);
  }
  ::closedir(d);
  for (const std::string& s : stale) {
    const std::string path = dir + "/" + s;
    struct stat st {};
    // Only a file: what a killed run left is never a folder or a link.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
}

bool WriteNewFile(const std::vector<std::string>& names, std::string_view bytes, mode_t mode, std::string& made,
                  std::string& why) {
  why = "no name to write to";
  for (const std::string& name : names) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      why = Quote(name) + ": " + Errno(errno);
      continue;  // the next name, or another folder, may take it
    }
    bool ok = WriteFully(fd, bytes) && ::fsync(fd) == 0;
    const int err = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok) {
      made = name;
      return true;
    }
    why = Quote(name) + ": " + Errno(err);
    ::unlink(name.c_str());
  }
  return false;
}

FileSet::~FileSet() { Discard(); }

bool FileSet::Add(const std::string& path, std::string& why) {
  File f;
  f.path = path;
  bool opened = false;
  if (!ResolveLinks(path, f.target, opened, why)) return false;
  const std::string link = f.target == path ? std::string() : "it links to " + Quote(f.target) + ": ";
  struct stat st {};
  bool exists = false;
  if (::stat(f.target.c_str(), &st) == 0) {
    exists = true;
    std::string kind;
    if (S_ISDIR(st.st_mode))
      kind = "is a directory";
    else if (S_ISBLK(st.st_mode))
      kind = "is a block device";
    else if (S_ISSOCK(st.st_mode))
      kind = "is a socket";
    if (!kind.empty()) {
      why = link + kind;
      return false;
    }
    // As the shell's redirection: a file or device the user may not write
    // is refused, whatever its folder allows.
    if (::access(f.target.c_str(), W_OK) != 0) {
      why = link + Errno(errno);
      return false;
    }
    f.direct = opened || !S_ISREG(st.st_mode);
    f.truncate = opened && S_ISREG(st.st_mode);
  } else if (errno != ENOENT || opened) {
    why = link + Errno(errno);
    return false;
  }
  if (!f.direct) {
    // Beside its target, so that the rename stays on one file system; made
    // with O_EXCL, so that nothing is written through.
    for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
      f.temp = TempName(f.target, attempt);
      f.fd = ::open(f.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, exists ? 0600 : 0666);
      if (f.fd < 0 && errno != EEXIST) break;
    }
    if (f.fd < 0) {
      const int err = errno;
      why = link +
            (exists ? "no file can be made beside it in " + Quote(FolderOf(f.target)) + " to replace it: " : "") +
            Errno(err);
      return false;
    }
    // Closed until its bytes come: a program of thousands of segments holds
    // one file open at a time.
    ::close(f.fd);
    f.fd = -1;
    if (exists) {
      f.replaces = true;
      f.mode = st.st_mode & 07777;
      f.uid = st.st_uid;
      f.gid = st.st_gid;
    }
  }
  m_files.push_back(std::move(f));
  return true;
}

bool FileSet::Open(File& f, std::string& why) {
  if (f.fd >= 0) return true;
  if (f.finished) {
    why = Errno(EBADF);
    return false;
  }
  f.fd = ::open(f.temp.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (f.fd < 0) why = Errno(errno);
  return f.fd >= 0;
}

bool FileSet::Write(size_t i, std::string_view bytes, std::string& why) {
  File& f = m_files[i];
  m_bytes += bytes.size();
  if (f.direct) {
    f.held.append(bytes);
    return true;
  }
  if (!Open(f, why)) return false;
  if (WriteFully(f.fd, bytes)) return true;
  why = Errno(errno);
  return false;
}

bool FileSet::Finish(size_t i, std::string& why) {
  File& f = m_files[i];
  if (f.direct || f.finished) return true;
  if (!Open(f, why)) return false;
  if (f.replaces) {
    // The file keeps its owner where the user may give it, and its mode.
    if (f.uid != ::geteuid() || f.gid != ::getegid()) {
      if (::fchown(f.fd, f.uid, f.gid) != 0) (void)::fchown(f.fd, static_cast<uid_t>(-1), f.gid);
    }
    ::fchmod(f.fd, f.mode);
  }
  bool ok = ::fsync(f.fd) == 0;
  int err = errno;
  if (::close(f.fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  f.fd = -1;
  f.finished = true;
  if (!ok) why = Errno(err);
  return ok;
}

bool FileSet::Commit(size_t& done, std::string& why) {
  done = 0;
  for (File& f : m_files) {
    if (!f.direct) continue;
    int err = 0;
    if (!WriteInto(f.target, f.held, f.truncate, err)) {
      why = "cannot write " + Quote(f.path) + ": " +
            (f.target == f.path ? "" : "it links to " + Quote(f.target) + ": ") + Errno(err);
      Discard();
      return false;
    }
    f.held.clear();
  }
  std::set<std::string> folders;
  for (size_t i = 0; i < m_files.size(); ++i) {
    File& f = m_files[i];
    if (!f.direct) {
      std::string failed;
      if (!Finish(i, failed)) {
        why = "cannot write " + Quote(f.path) + ": " + failed;
        Discard();
        return false;
      }
      if (std::rename(f.temp.c_str(), f.target.c_str()) != 0) {
        why = "cannot write " + Quote(f.path) + ": " + Errno(errno);
        Discard();
        return false;
      }
      f.temp.clear();
      folders.insert(FolderOf(f.target));
    }
    ++done;
  }
  for (const std::string& dir : folders) SyncFolder(dir);
  m_files.clear();
  return true;
}

void FileSet::Discard() {
  for (File& f : m_files) {
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    if (!f.temp.empty()) ::unlink(f.temp.c_str());
    f.temp.clear();
  }
  m_files.clear();
}

}  // namespace qmrhost
