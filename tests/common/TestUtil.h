// Helpers shared by the test suites.
#pragma once

#include <string>

namespace qmrtest {

// The record-store folder of this test process (fresh, under /tmp).
const std::string& StoreDir();

// A new empty temporary folder.
std::string MakeTempDir();

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& data);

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
