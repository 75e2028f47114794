/*
 * Moves whole files between disk and memory in binary mode, so the C library translates no line
 * ends and a CR is dropped by this code alone. The FILE is held by a unique_ptr that closes it on
 * any return.
 */
#include "TextFile.h"

#include <cstdio>
#include <memory>

namespace qmr {

bool ReadTextFileLines(const CString& path, std::list<CString>& lines) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return false;
  // Lines gather here first, so a read error halfway leaves the caller's list untouched.
  std::list<CString> read;
  std::string cur;
  char buf[65536];
  size_t n;
  bool any = false;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    for (size_t i = 0; i < n; ++i) {
      any = true;
      if (buf[i] == '\n') {
        if (!cur.empty() && cur.back() == '\r') cur.pop_back();
        read.emplace_back(std::move(cur));
        // A moved-from string has an unspecified value; the next line must start empty.
        cur.clear();
      } else {
        cur += buf[i];
      }
    }
  }
  if (std::ferror(f.get())) return false;
  // The last line may lack its LF: "a\nb" gives two lines, while "a\n" gives one and no empty line
  // after it.
  if (any && !cur.empty()) {
    if (cur.back() == '\r') cur.pop_back();
    read.emplace_back(std::move(cur));
  }
  lines.splice(lines.end(), read);
  return true;
}

bool ReadTextFile(const CString& path, std::string& data) {
  data.clear();
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) data.append(buf, n);
  if (std::ferror(f.get())) {
    data.clear();
    return false;
  }
  return true;
}

bool WriteTextFileLines(const CString& path, const std::list<CString>& lines) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  for (const CString& l : lines) {
    if (std::fwrite(l.c_str(), 1, static_cast<size_t>(l.GetLength()), f.get()) != static_cast<size_t>(l.GetLength()))
      return false;
    if (std::fputc('\n', f.get()) == EOF) return false;
  }
  // Buffered bytes may fail to reach the file only now, and the result of fclose is dropped.
  return std::fflush(f.get()) == 0;
}

}  // namespace qmr
