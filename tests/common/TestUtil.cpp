#include "TestUtil.h"

#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace qmrtest {

std::string MakeTempDir() {
  std::string tmpl = "/tmp/qmrtest.XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a null.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) std::abort();
  return std::string(buf.data());
}

const std::string& StoreDir() {
  static const std::string dir = MakeTempDir();
  return dir;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool WriteFile(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary);
  f << data;
  return static_cast<bool>(f);
}

PlainUser UnprivilegedUser() {
  if (::geteuid() != 0) return {::geteuid(), ::getegid()};
  const passwd* pw = ::getpwnam("nobody");
  return pw ? PlainUser{pw->pw_uid, pw->pw_gid} : PlainUser{65534, 65534};
}

bool RunUnprivileged(const std::function<std::string()>& body, std::string& out, std::string& why, int timeoutSeconds) {
  out.clear();
  int fds[2];
  if (::pipe(fds) != 0) {
    why = "no pipe";
    return false;
  }
  const PlainUser user = UnprivilegedUser();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    why = "no child process";
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    std::string answer;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0 || ::geteuid() == 0)) {
      answer = std::string(1, '\x01') + "cannot become user " + std::to_string(user.uid);
    } else {
      answer = body();
    }
    for (size_t off = 0; off < answer.size();) {
      const ssize_t n = ::write(fds[1], answer.data() + off, answer.size() - off);
      if (n <= 0) break;
      off += static_cast<size_t>(n);
    }
    ::_exit(0);  // no test framework, no leak check of the copy
  }
  ::close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool timedOut = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) {
    why = "the child did not answer within " + std::to_string(timeoutSeconds) + " s";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = "the child died (status " + std::to_string(status) + ")";
    return false;
  }
  if (!out.empty() && out[0] == '\x01') {
    why = out.substr(1);
    return false;
  }
  return true;
}

std::string ReadUntilClosed(int fd, int seconds) {
  std::string got;
  bool seen = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[65536];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      got.append(buf, static_cast<size_t>(n));
      seen = true;
    } else if (n == 0 && seen) {
      break;  // the writer is done
    } else if (n == 0) {
      ::usleep(20000);  // no writer yet
    }
  }
  return got;
}

ScopedCommaLocale::ScopedCommaLocale() {
  const char* cur = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string.
  m_old = cur ? cur : "C";
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (std::setlocale(LC_ALL, name)) {
      m_active = true;
      return;
    }
  }
}

ScopedCommaLocale::~ScopedCommaLocale() { std::setlocale(LC_ALL, m_old.c_str()); }

}  // namespace qmrtest
