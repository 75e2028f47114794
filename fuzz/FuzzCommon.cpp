/*
 * Gives a fuzz process one temporary root folder, with the record store and the scratch folder
 * below it, plus line splitting, file writing and an aborting check. The first call that needs the
 * root creates it and registers its removal at exit. Both folder getters keep their path in a
 * function static, so later calls return the same folder.
 */
#include "FuzzCommon.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace qmrfuzz {
namespace {

std::string g_root;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

void RemoveRoot() {
  // FTW_DEPTH visits a folder's contents before the folder, since remove() needs it empty;
  // FTW_PHYS keeps the walk from following symbolic links.
  if (!g_root.empty()) ::nftw(g_root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

const std::string& Root() {
  if (g_root.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/qmr-fuzz-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    g_root = tmpl;
    std::atexit(RemoveRoot);
  }
  return g_root;
}

}  // namespace

CStringList SplitLines(const std::uint8_t* data, std::size_t size) {
  CStringList lines;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t pos = 0;
  // "a\r\n\nb" gives "a", "" and "b"; "a\n" gives just "a", because pos then equals the size.
  // Empty input gives no lines.
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(std::string(line));
    if (lf == std::string_view::npos) break;
    pos = lf + 1;
  }
  return lines;
}

CStringList SplitLines(const std::string& text) {
  return SplitLines(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

const std::string& UsePrivateStore() {
  static const std::string store = [] {
    std::string dir = Root() + "/store";
    ::mkdir(dir.c_str(), 0700);
    ::setenv("QUILLMAR_STORE_DIR", dir.c_str(), 1);
    return dir;
  }();
  return store;
}

const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string d = Root() + "/scratch";
    ::mkdir(d.c_str(), 0700);
    return d;
  }();
  return dir;
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose comes first in the condition so the file is closed even after a short write, and a
  // failed final flush still counts as an error.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

void Check(bool cond, const char* msg, const char* file, int line) {
  if (cond) return;
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, msg);
  std::abort();
}

}  // namespace qmrfuzz
