// Helpers shared by the test suites.
#pragma once

#include <functional>
#include <string>

namespace qmrtest {

// The record-store folder of this test process (fresh, under /tmp).
const std::string& StoreDir();

// A new empty temporary folder.
std::string MakeTempDir();

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& data);

// A user without privileges for tests of what such a user may not do: nobody
// when this process is root, else this process's own user.
struct PlainUser {
  unsigned uid = 0, gid = 0;
};
PlainUser UnprivilegedUser();

// Runs body in a child process as UnprivilegedUser() and gives back what it
// returned. False, with the reason in why, when the child could not become
// that user, died or did not answer within timeoutSeconds (it is then
// killed): a test that fails never hangs.
bool RunUnprivileged(const std::function<std::string()>& body, std::string& out, std::string& why,
                     int timeoutSeconds = 60);

// Reads what a writer sends through fd (a FIFO or pipe opened without
// blocking) until the writer closes it, for at most seconds: a reader that
// is never written to gives up instead of waiting for ever.
std::string ReadUntilClosed(int fd, int seconds = 20);

// Switches LC_ALL to a locale with a decimal comma for the lifetime of the
// object. Active() is false when the machine has no such locale.
class ScopedCommaLocale {
 public:
  ScopedCommaLocale();
  ~ScopedCommaLocale();
  bool Active() const { return m_active; }

 private:
  bool m_active = false;
  std::string m_old;
};

}  // namespace qmrtest
