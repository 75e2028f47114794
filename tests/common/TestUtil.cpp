/*
 * Gives the tests temporary folders, whole-file access and a locale switch that undoes itself,
 * with StoreDir keeping the one folder it makes on its first call for the rest of the process.
 */
#include "TestUtil.h"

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
