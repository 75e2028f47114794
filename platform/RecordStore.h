// The per-user record store: keys below keys, each holding named values with
// a type, in the shape of the registry calls the library makes.
//
// Layout: the store is a folder ($QUILLMAR_STORE_DIR, else
// $XDG_CONFIG_HOME/quillmar, else ~/.config/quillmar); every key is a folder
// below its parent's, and all values of a key live in one file "values" in
// its folder. Key names are matched without regard to ASCII case, as the
// registry does, and escaped so that no name ("/", "..", NUL, blanks, bytes
// above 127) can reach outside the store: the folder of a key is "k." plus
// the name with every byte but a-z, 0-9, "-" and "_" written %XX; a name too
// long for that gets "h." plus a hash of the name, with the name kept beside
// it and checked on every open. Every write replaces the values file through
// a temporary file that is synced and renamed into place, so a crash leaves
// the old values or the new ones.
//
// What is read is only trusted as far as it is the store's own: a values or
// name file that is not a regular file (a FIFO, a device, a link) is never
// opened in a way that waits, and counts as garbled, as does one larger than
// REC_MAX_FILE or one that does not parse. The store's folder is made with
// its parents when the store variable names it; below the configuration
// folder only when that folder's parent (the home) exists.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "CString.h"
#include "Types.h"

namespace qmr {

// Result codes, numbered as the registry's.
inline constexpr long REC_SUCCESS = 0;
inline constexpr long REC_NOT_FOUND = 2;
inline constexpr long REC_ACCESS_DENIED = 5;
inline constexpr long REC_INVALID_NAME = 87;
inline constexpr long REC_CORRUPT = 1015;
inline constexpr long REC_IO_FAILED = 1016;

// Value types, numbered as the registry's.
inline constexpr DWORD REC_SZ = 1;
inline constexpr DWORD REC_BINARY = 3;
inline constexpr DWORD REC_MULTI_SZ = 7;

// The longest key or value name, in bytes.
inline constexpr int REC_MAX_NAME = 255;
// The largest values file the store reads or writes: 4 MiB, far above the
// few kilobytes that the run-time data of a large definition take.
inline constexpr size_t REC_MAX_FILE = 4u << 20;

struct RecordValue {
  CString name;
  DWORD type = REC_SZ;
  std::string data;
};

// The store's folder for this process's environment; "" when no folder can
// be found (no store variable, configuration folder or home).
std::string RecordStoreRoot();

// The folder entry a key name is kept under (for tests and diagnostics).
std::string RecordKeyFolderName(const CString& name);

// An open key. Copies refer to the same key; closing is dropping it.
class RecordKey {
 public:
  RecordKey() = default;
  bool IsOpen() const { return !m_dir.empty(); }
  void Close() { m_dir.clear(); }
  const std::string& Folder() const { return m_dir; }

  // The current user's top key (it always has a "Software" key).
  static long OpenCurrentUser(RecordKey& out);

  // The key name below this one; REC_NOT_FOUND when it does not exist. An
  // empty name opens this key again.
  long OpenKey(const CString& name, RecordKey& out) const;
  // Opens the key, creating it when it does not exist.
  long CreateKey(const CString& name, RecordKey& out) const;
  // Opens the key and sets values in it (SetValues). A key that does not
  // exist yet is made together with its values: no reader, and no crash in
  // between, ever leaves it without them.
  long CreateKeyWithValues(const CString& name, const std::vector<RecordValue>& values, RecordKey& out) const;

  // REC_NOT_FOUND when the key has no such value; REC_CORRUPT when its
  // values file is garbled, too large or not a file.
  long QueryValue(const CString& name, DWORD* type, std::string* data) const;
  long SetValue(const CString& name, DWORD type, const std::string& data) const;
  // Several values in one replacement of the values file: all or none.
  long SetValues(const std::vector<RecordValue>& values) const;
  // Every value of the key, in stored order.
  long QueryAllValues(std::vector<RecordValue>& values) const;

 private:
  long ChildFolder(const CString& name, std::string& folder) const;
  std::string m_dir;
};

}  // namespace qmr
