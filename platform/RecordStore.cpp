#include "RecordStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qmr {
namespace {

constexpr char kValuesFile[] = "values";
constexpr char kNameFile[] = "name";
constexpr char kMagic[] = "QMRREC1\n";
// Escaped names longer than this are hashed, to stay within a folder entry.
constexpr size_t kMaxEscaped = 200;

// Folds ASCII letters only, whatever the locale, because the result decides folder names on disk
// and must not vary between processes. Bytes from 0x80 up keep their case.
std::string FoldCase(const std::string& s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool SameName(const std::string& a, const std::string& b) { return FoldCase(a) == FoldCase(b); }

// Expects folded text: "my key" becomes "my%20key". Since '%', '/' and '.' are escaped too,
// different names never give the same result and none can act as a path.
std::string EscapeFolded(const std::string& folded) {
  static const char hex[] = "0123456789ABCDEF";
  std::string r;
  r.reserve(folded.size());
  for (char ch : folded) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      r += ch;
    } else {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 0xF];
    }
  }
  return r;
}

// The seed alters the starting state, so two calls with different seeds give two different hashes
// of one name.
std::uint64_t Fnv1a(const std::string& s, std::uint64_t seed) {
  std::uint64_t h = 14695981039346656037ull ^ seed;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::string Hex64(std::uint64_t v) {
  static const char hex[] = "0123456789abcdef";
  std::string r(16, '0');
  // Fills from the last digit back, so leading zeros stay and the width is fixed at 16.
  for (int i = 15; i >= 0; --i, v >>= 4) r[static_cast<size_t>(i)] = hex[v & 0xF];
  return r;
}

bool IsHashedEntry(const std::string& entry) { return entry.rfind("h.", 0) == 0; }

enum class FileRead { Ok, Missing, NotAFile, TooLarge, Failed };

// Reads a stored file of the store. Only a regular file is read, and it is
// opened without blocking, so that a FIFO or a device planted in its place
// neither hangs the reader nor is read; one above kMaxRecordFile is not read.
FileRead ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileRead::Missing : errno == ELOOP ? FileRead::NotAFile : FileRead::Failed;
  struct stat st;
  FileRead result = FileRead::Ok;
  if (::fstat(fd, &st) != 0)
    result = FileRead::Failed;
  else if (!S_ISREG(st.st_mode))
    result = FileRead::NotAFile;
  else if (st.st_size > static_cast<off_t>(REC_MAX_FILE))
    result = FileRead::TooLarge;
  char buf[8192];
  while (result == FileRead::Ok) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      result = FileRead::Failed;
    } else if (n == 0) {
      break;
    } else if (out.size() + static_cast<size_t>(n) > REC_MAX_FILE) {
      result = FileRead::TooLarge;  // grown since the check
    } else {
      out.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (result != FileRead::Ok) out.clear();
  return result;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may accept only part of the data, so the loop goes on from where it stopped.
    done += static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Replaces dir/name with data: a new file is written, synced and renamed over
// the old one, so readers see the old content or the new, never a part.
bool ReplaceFileAtomically(const std::string& dir, const char* name, const std::string& data) {
  static std::atomic<unsigned> counter{0};
  // What the store would not read back is not written.
  if (data.size() > REC_MAX_FILE) return false;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = dir + "/" + name + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), (dir + "/" + name).c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(dir);
  return true;
}

// Each value is a line "type nameLength dataLength", then name and data as raw bytes and a
// newline. Type 1, name "ab" and data "xyz" give "1 2 3", a newline, "abxyz" and a newline. The
// lengths let names and data hold any byte, newlines included.
std::string Serialize(const std::vector<RecordValue>& values) {
  std::string s(kMagic);
  for (const auto& v : values) {
    s += std::to_string(v.type) + " " + std::to_string(v.name.GetLength()) + " " + std::to_string(v.data.size()) + "\n";
    s += v.name.str();
    s += v.data;
    s += '\n';
  }
  return s;
}

// Reads an unsigned decimal ended by term at pos; false when malformed.
bool ReadNumber(const std::string& s, size_t& pos, char term, std::uint64_t limit, std::uint64_t& out) {
  std::uint64_t v = 0;
  size_t start = pos;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    v = v * 10 + static_cast<std::uint64_t>(s[pos] - '0');
    // Checking after each digit keeps v small enough that the next multiplication cannot wrap with
    // the limits Parse passes.
    if (v > limit) return false;
    ++pos;
  }
  if (pos == start || pos >= s.size() || s[pos] != term) return false;
  ++pos;
  out = v;
  return true;
}

// Strict: a wrong header, a bad number or a short record fails the whole text. values may then
// hold the records read before the fault, so callers must not use it on false.
bool Parse(const std::string& s, std::vector<RecordValue>& values) {
  values.clear();
  const size_t magicLen = sizeof kMagic - 1;
  if (s.compare(0, magicLen, kMagic) != 0) return false;
  size_t pos = magicLen;
  while (pos < s.size()) {
    std::uint64_t type = 0, nameLen = 0, dataLen = 0;
    if (!ReadNumber(s, pos, ' ', 0xFFFFFFFFull, type) || !ReadNumber(s, pos, ' ', REC_MAX_NAME, nameLen) ||
        !ReadNumber(s, pos, '\n', s.size(), dataLen))
      return false;
    // The 1 is for the closing newline. Both lengths were bounded by ReadNumber, and this check
    // keeps the s[pos] below inside the text.
    if (s.size() - pos < nameLen + dataLen + 1) return false;
    RecordValue v;
    v.type = static_cast<DWORD>(type);
    v.name = CString(s.substr(pos, nameLen));
    pos += nameLen;
    v.data = s.substr(pos, dataLen);
    pos += dataLen;
    if (s[pos] != '\n') return false;
    ++pos;
    values.push_back(std::move(v));
  }
  return true;
}

// Creates dir and the missing folders above it up to base, private to the
// user; base itself must be a folder already (none when empty).
bool MakeFolders(const std::string& dir, const std::string& base) {
  if (dir.empty()) return false;
  struct stat st;
  if (!base.empty() && (::stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return false;
  for (size_t i = base.empty() ? 1 : base.size(); i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    std::string part = dir.substr(0, i);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The store's folder and the folder above it that must exist already: the
// store variable names a folder that is made with its parents, as asked; a
// configuration folder is made only in an existing parent (the home), so a
// home that does not exist is never made.
std::string StoreRoot(std::string* mustExist) {
  if (mustExist) mustExist->clear();
  const char* store = std::getenv("QUILLMAR_STORE_DIR");
  if (store && *store) return store;
  std::string config;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    std::string h = home && *home ? home : "";
    if (h.empty()) {
      if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) h = pw->pw_dir;
    }
    if (h.empty()) return std::string();
    config = h + "/.config";
  }
  if (mustExist) {
    std::string parent = config;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    const size_t slash = parent.rfind('/');
    *mustExist = slash == 0 || slash == std::string::npos ? std::string("/") : parent.substr(0, slash);
  }
  return config + "/quillmar";
}

long ReadValues(const std::string& dir, std::vector<RecordValue>& values) {
  std::string text;
  values.clear();
  switch (ReadWholeFile(dir + "/" + kValuesFile, text)) {
    case FileRead::Ok:
      break;
    case FileRead::Missing:
      return REC_SUCCESS;
    case FileRead::NotAFile:
    case FileRead::TooLarge:
      return REC_CORRUPT;
    case FileRead::Failed:
      return REC_IO_FAILED;
  }
  if (Parse(text, values)) return REC_SUCCESS;
  values.clear();
  return REC_CORRUPT;
}

}  // namespace

std::string RecordStoreRoot() { return StoreRoot(nullptr); }

std::string RecordKeyFolderName(const CString& name) {
  if (name.IsEmpty() || name.GetLength() > REC_MAX_NAME) return std::string();
  std::string folded = FoldCase(name.str());
  std::string escaped = EscapeFolded(folded);
  // The "k." and "h." marks keep the two forms apart, and neither can equal the "values" or "name"
  // file.
  if (escaped.size() <= kMaxEscaped) return "k." + escaped;
  return "h." + Hex64(Fnv1a(folded, 0)) + Hex64(Fnv1a(folded, 0x9E3779B97F4A7C15ull));
}

long RecordKey::OpenCurrentUser(RecordKey& out) {
  out.Close();
  std::string base;
  std::string root = StoreRoot(&base);
  if (root.empty()) return REC_ACCESS_DENIED;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (!MakeFolders(root, base)) return REC_ACCESS_DENIED;
  RecordKey top;
  top.m_dir = root;
  RecordKey software;
  long r = top.CreateKey("Software", software);
  if (r != REC_SUCCESS) return r;
  out = top;
  return REC_SUCCESS;
}

// An empty name stands for this key itself, which is why callers test name.IsEmpty() before
// looking at the name file.
long RecordKey::ChildFolder(const CString& name, std::string& folder) const {
  if (!IsOpen()) return REC_INVALID_NAME;
  if (name.IsEmpty()) {
    folder = m_dir;
    return REC_SUCCESS;
  }
  std::string entry = RecordKeyFolderName(name);
  if (entry.empty()) return REC_INVALID_NAME;
  folder = m_dir + "/" + entry;
  return REC_SUCCESS;
}

long RecordKey::OpenKey(const CString& name, RecordKey& out) const {
  out.Close();
  std::string folder;
  long r = ChildFolder(name, folder);
  if (r != REC_SUCCESS) return r;
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) return errno == ENOENT ? REC_NOT_FOUND : REC_ACCESS_DENIED;
  if (!S_ISDIR(st.st_mode)) return REC_ACCESS_DENIED;  // never follow a planted link
  if (!name.IsEmpty() && IsHashedEntry(RecordKeyFolderName(name))) {
    std::string stored;
    const FileRead read = ReadWholeFile(folder + "/" + kNameFile, stored);
    if (read == FileRead::Missing) return REC_NOT_FOUND;
    if (read != FileRead::Ok) return REC_IO_FAILED;
    if (stored != FoldCase(name.str())) return REC_ACCESS_DENIED;  // another name with the same hash
  }
  out.m_dir = folder;
  return REC_SUCCESS;
}

long RecordKey::CreateKey(const CString& name, RecordKey& out) const {
  out.Close();
  std::string folder;
  long r = ChildFolder(name, folder);
  if (r != REC_SUCCESS) return r;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return REC_ACCESS_DENIED;
  if (!name.IsEmpty() && IsHashedEntry(RecordKeyFolderName(name))) {
    std::string stored;
    const FileRead read = ReadWholeFile(folder + "/" + kNameFile, stored);
    if (read != FileRead::Ok) {
      if (read != FileRead::Missing || !ReplaceFileAtomically(folder, kNameFile, FoldCase(name.str())))
        return REC_IO_FAILED;
    }
  }
  return OpenKey(name, out);
}

long RecordKey::QueryAllValues(std::vector<RecordValue>& values) const {
  if (!IsOpen()) return REC_INVALID_NAME;
  return ReadValues(m_dir, values);
}

// type and data may each be null when the caller does not need them.
long RecordKey::QueryValue(const CString& name, DWORD* type, std::string* data) const {
  std::vector<RecordValue> values;
  long r = QueryAllValues(values);
  if (r != REC_SUCCESS) return r;
  for (const auto& v : values) {
    if (SameName(v.name.str(), name.str())) {
      if (type) *type = v.type;
      if (data) *data = v.data;
      return REC_SUCCESS;
    }
  }
  return REC_NOT_FOUND;
}

long RecordKey::SetValue(const CString& name, DWORD type, const std::string& data) const {
  return SetValues({RecordValue{name, type, data}});
}

namespace {

// changes applied to values: a value of the same name (any case) is
// replaced, others are appended.
void MergeValues(std::vector<RecordValue>& values, const std::vector<RecordValue>& changes) {
  for (const auto& c : changes) {
    bool replaced = false;
    for (auto& v : values) {
      if (SameName(v.name.str(), c.name.str())) {
        // Takes over the new spelling of the name too. Of two changes "A" and "a", the later one
        // remains.
        v = c;
        replaced = true;
        break;
      }
    }
    if (!replaced) values.push_back(c);
  }
}

// Parse rejects longer names, so writing one would make the whole values file unreadable.
bool NamesFit(const std::vector<RecordValue>& values) {
  for (const auto& v : values)
    if (v.name.GetLength() > REC_MAX_NAME) return false;
  return true;
}

}  // namespace

long RecordKey::SetValues(const std::vector<RecordValue>& changes) const {
  if (!IsOpen()) return REC_INVALID_NAME;
  if (!NamesFit(changes)) return REC_INVALID_NAME;
  std::vector<RecordValue> values;
  // Values that cannot be read are replaced: there is nothing to keep.
  if (ReadValues(m_dir, values) != REC_SUCCESS) values.clear();
  MergeValues(values, changes);
  return ReplaceFileAtomically(m_dir, kValuesFile, Serialize(values)) ? REC_SUCCESS : REC_IO_FAILED;
}

// Sets the values in an existing key, or makes a new one that appears with all its values at once,
// so no reader finds it half filled.
long RecordKey::CreateKeyWithValues(const CString& name, const std::vector<RecordValue>& values, RecordKey& out) const {
  out.Close();
  if (name.IsEmpty()) {
    out = *this;
    return SetValues(values);
  }
  long r = OpenKey(name, out);
  if (r == REC_SUCCESS) return out.SetValues(values);
  if (r != REC_NOT_FOUND) return r;
  if (!NamesFit(values)) return REC_INVALID_NAME;
  std::string folder;
  r = ChildFolder(name, folder);
  if (r != REC_SUCCESS) return r;

  // Build the key under a name no key has ("t." is no key mark), then move it
  // into place in one rename.
  static std::atomic<unsigned> counter{0};
  const std::string tmp = m_dir + "/t." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  if (::mkdir(tmp.c_str(), 0700) != 0) return REC_ACCESS_DENIED;
  std::vector<RecordValue> merged;
  MergeValues(merged, values);
  const bool hashed = IsHashedEntry(RecordKeyFolderName(name));
  // Both files are complete before the rename makes the key visible.
  bool ok = (!hashed || ReplaceFileAtomically(tmp, kNameFile, FoldCase(name.str()))) &&
            ReplaceFileAtomically(tmp, kValuesFile, Serialize(merged));
  if (ok && ::rename(tmp.c_str(), folder.c_str()) == 0) {
    SyncFolder(m_dir);
    return OpenKey(name, out);
  }
  // Saved first because the cleanup calls below may overwrite errno.
  const int err = errno;
  ::unlink((tmp + "/" + kValuesFile).c_str());
  ::unlink((tmp + "/" + kNameFile).c_str());
  ::rmdir(tmp.c_str());
  // Another process made the key in the meantime: set the values in it.
  if (ok && (err == EEXIST || err == ENOTEMPTY) && OpenKey(name, out) == REC_SUCCESS) return out.SetValues(values);
  return REC_IO_FAILED;
}

}  // namespace qmr
