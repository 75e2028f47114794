// The string table. Entries live in the .inc files beside this one, grouped by
// the part of the library that owns them; an identifier appears once.
#include <algorithm>
#include <vector>

#include "../platform/StringTable.h"

namespace {

struct Entry {
  UINT id;
  const char* text;
};

constexpr Entry kEntries[] = {
#include "strings_messages.inc"
#include "strings_directives.inc"
#include "strings_templates.inc"
#include "strings_ui.inc"
    {0, ""},
};

const std::vector<Entry>& SortedEntries() {
  static const std::vector<Entry> sorted = [] {
    std::vector<Entry> v(std::begin(kEntries), std::end(kEntries) - 1);
    std::stable_sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    return v;
  }();
  return sorted;
}

}  // namespace

namespace qmr {

const char* FindResString(UINT id) {
  const auto& v = SortedEntries();
  auto it = std::lower_bound(v.begin(), v.end(), id, [](const Entry& e, UINT i) { return e.id < i; });
  if (it == v.end() || it->id != id) return nullptr;
  return it->text;
}

// For tests: number of entries and whether an identifier is defined twice.
int StringTableSize() { return static_cast<int>(SortedEntries().size()); }

bool StringTableHasDuplicates() {
  const auto& v = SortedEntries();
  for (size_t i = 1; i < v.size(); ++i)
    if (v[i].id == v[i - 1].id) return true;
  return false;
}

}  // namespace qmr

CString LoadResString(UINT id) {
  const char* t = qmr::FindResString(id);
  return t ? CString(t) : CString();
}
