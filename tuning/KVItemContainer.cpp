/*
 * Keeps typed values under text keys and turns them into text lines and back. ParseLine splits a
 * line, builds an item and hands it to the map, while WriteLines walks the map in key order,
 * formats the items and merges them into a sorted listing. The map owns the items; a hash index
 * beside it and a small cache of recent lookups hold only borrowed pointers. So a change to the
 * map has to update the index and take a new version number, which makes the cached answers stale.
 */
#include "KVItemContainer.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Helpers.h"
#include "Vocabulary.h"
#include "platform/Numbers.h"
#include "platform/Serial.h"
#include "platform/TextFile.h"

// ---- Escapes ----

void EscapeSpaces(CString& text) {
  if (text.Find(' ') >= 0) text.Replace(" ", ESC_SP);
}

// An empty value would be no word at all in a line, and the words after it would move up one place
// when the line is split.
void EscapeEmpty(CString& text) {
  if (text.IsEmpty()) text = ESC_EMPTY;
}

void UnescapeSpaces(CString& text) { text.Replace(ESC_SP, " "); }

void UnescapeEmpty(CString& text) { text.Replace(ESC_EMPTY, ""); }

CString EscapeSpacesCopy(const CString& text) {
  CString r(text);
  EscapeSpaces(r);
  return r;
}

CString UnescapeSpacesCopy(const CString& text) {
  CString r(text);
  UnescapeSpaces(r);
  return r;
}

// Keeps a value on one line by writing these four bytes as chr(N): a tab between a and b gives
// achr(9)b. UnescapedValue does not turn the notation back, so a value read from a line still
// holds it. Text without such bytes is left untouched.
void EscapeLineBreakers(CString& text) {
  const std::string& s = text.str();
  size_t first = s.find_first_of("\t\r\n\b");
  if (first == std::string::npos) return;
  std::string out(s, 0, first);
  for (size_t i = first; i < s.size(); ++i) {
    char c = s[i];
    switch (c) {
      case '\t':
        out += "chr(9)";
        break;
      case '\r':
        out += "chr(13)";
        break;
      case '\n':
        out += "chr(10)";
        break;
      case '\b':
        out += "chr(8)";
        break;
      default:
        out += c;
    }
  }
  // s refers to the string inside text, so text may be replaced only now that the loop has
  // finished reading.
  text = CString(std::move(out));
}

namespace {

// The text of a value as the line form writes it.
CString EscapedValue(const CString& value) {
  // A blank, tab or line break left in the value would end its word early when ParseLine splits
  // the line.
  CString t(value);
  EscapeLineBreakers(t);
  EscapeSpaces(t);
  EscapeEmpty(t);
  return t;
}

CString UnescapedValue(const CString& word) {
  CString t(word);
  UnescapeSpaces(t);
  UnescapeEmpty(t);
  return t;
}

}  // namespace

// ---- Items ----

CString CBoolKVItem::GetValueString() const { return m_bValue ? BW_TRUE : BW_FALSE; }
std::unique_ptr<CKVItem> CBoolKVItem::Clone() const { return std::make_unique<CBoolKVItem>(m_bValue); }

CString CIntKVItem::GetValueString() const { return IntToString(m_nValue); }
std::unique_ptr<CKVItem> CIntKVItem::Clone() const { return std::make_unique<CIntKVItem>(m_nValue); }

// Six decimals, unlike the nine that FormatItem writes: 0.1234567 gives 0.123457 here and
// 0.123456700 in a line.
CString CRealKVItem::GetValueString() const {
  CString s;
  s.Format("%f", m_rValue);
  return s;
}
std::unique_ptr<CKVItem> CRealKVItem::Clone() const { return std::make_unique<CRealKVItem>(m_rValue); }

// Any kind other than the two expression kinds counts as plain text. ParseLine maps the three
// keywords back to the same kinds.
const CString& CTextKVItem::GetTypeKeyword() const {
  if (m_wKind == TEXTKIND_TEXT_EXPR) return TW_T_EXPR;
  if (m_wKind == TEXTKIND_REAL_EXPR) return TW_R_EXPR;
  return TW_TEXT;
}
std::unique_ptr<CKVItem> CTextKVItem::Clone() const { return std::make_unique<CTextKVItem>(m_sText, m_wKind); }

// Makes a deep copy and drops null entries, so the target can end up shorter than the source.
// Without the test for the same array, clear would destroy the lines about to be copied.
void CopyTemplateLines(const CTemplateLineArray& from, CTemplateLineArray& to) {
  if (&from == &to) return;
  to.clear();
  to.reserve(from.size());
  for (const auto& line : from)
    if (line) to.push_back(line->Clone());
}

// Joins the texts with nothing between them and leaves out the block-number modes, so the lines
// cannot be told apart in the result.
CString CMultiLineKVItem::GetValueString() const {
  CString s;
  for (const auto& line : m_Lines) s += line->m_sText;
  return s;
}

std::unique_ptr<CKVItem> CMultiLineKVItem::Clone() const { return std::make_unique<CMultiLineKVItem>(m_Lines); }

// ---- Map ----

namespace {

// True only for a key that goes on after the prefix; a key equal to the prefix does not count.
bool StartsLonger(const CString& key, const CString& prefix) {
  return key.GetLength() > prefix.GetLength() && key.view().substr(0, prefix.view().size()) == prefix.view();
}

}  // namespace

namespace {

// Versions of all maps come from one counter, so that a new map never
// repeats the version of one that was deleted.
unsigned long long NextMapVersion() { return qmr::NextSerial(); }

}  // namespace

// ---- Key index ----

namespace {

// Copying the bytes allows a read from any address; a cast pointer would need an aligned one.
inline uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Widened to 64 bits so that Hash can shift the second half up by 32 without losing it.
inline uint64_t Load4(const char* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// A multiplication carries differences only towards the high bits; the shift folds them back into
// the low ones before the next word comes in.
inline uint64_t Mix(uint64_t h, uint64_t w) {
  h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}

// Equal keys of equal size, compared a word at a time.
inline bool SameBytes(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    // The last word is compared apart, ending exactly at n, so nothing past the key is read. For
    // 13 bytes the words start at 0 and 5 and overlap by three bytes; for 8 bytes the loop does
    // not run at all.
    for (size_t i = 0; i + 8 < n; i += 8)
      if (Load8(a + i) != Load8(b + i)) return false;
    return Load8(a + n - 8) == Load8(b + n - 8);
  }
  if (n >= 4) return Load4(a) == Load4(b) && Load4(a + n - 4) == Load4(b + n - 4);
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

uint32_t CKVKeyIndex::Hash(std::string_view key) {
  // Eight bytes at a time, the last word overlapping the one before; keys
  // are short words, so this is a handful of multiplications.
  const char* p = key.data();
  const size_t n = key.size();
  // The length is part of the start value because overlapping words can hide it: aaaa and aaaaa
  // both load the same two four-byte words.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 < n; i += 8) h = Mix(h, Load8(p + i));
    h = Mix(h, Load8(p + n - 8));
  } else if (n >= 4) {
    h = Mix(h, Load4(p) | (Load4(p + n - 4) << 32));
  } else if (n > 0) {
    // First, middle and last byte cover every key of one to three bytes, some of them twice. The
    // casts keep a byte above 127 from being sign-extended over the other bits.
    h = Mix(h, static_cast<unsigned char>(p[0]) | (static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) |
                   (static_cast<uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16));
  }
  h *= 0x94D049BB133111EBull;
  // The upper half is kept because the product's high bits depend on the most input bits.
  return static_cast<uint32_t>(h >> 32);
}

// Gives the slot that holds the key, or the empty slot where it belongs. The number of slots must
// be a power of two for the mask to work, and at least one must be empty or the loop would not
// end. Callers therefore rule out a table without slots first.
size_t CKVKeyIndex::FindSlot(std::string_view key, uint32_t hash) const {
  const size_t mask = m_slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = m_slots[i];
    if (s.data == nullptr) return i;
    if (s.hash == hash && s.size == key.size() && SameBytes(s.data, key.data(), key.size())) return i;
  }
}

CKVItem* CKVKeyIndex::Find(std::string_view key) const {
  // Before the first Set and after Clear there are no slots, and FindSlot would compute its mask
  // from a size of zero.
  if (m_nCount == 0) return nullptr;
  const Slot& s = m_slots[FindSlot(key, Hash(key))];
  return s.data ? s.item : nullptr;
}

void CKVKeyIndex::Grow() {
  std::vector<Slot> old;
  old.swap(m_slots);
  // Starting at 64 and doubling keeps the size a power of two. The entries have to be placed anew
  // because the wider mask changes their home slots; their stored hashes save hashing the keys
  // again.
  m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot());
  for (const Slot& s : old)
    if (s.data) m_slots[FindSlot(std::string_view(s.data, s.size), s.hash)] = s;
}

// The slot borrows the bytes of key and does not copy them, so they must stay in place for as long
// as the entry exists. Setting a known key replaces its item and leaves the count alone. The
// growth test runs before the search: with 64 slots and 32 entries the next call doubles the
// table, even for a known key.
void CKVKeyIndex::Set(std::string_view key, CKVItem* item) {
  // At most half full, so a probe always meets an empty slot soon.
  if ((m_nCount + 1) * 2 > m_slots.size()) Grow();
  const uint32_t hash = Hash(key);
  Slot& s = m_slots[FindSlot(key, hash)];
  if (s.data == nullptr) ++m_nCount;
  s.data = key.data();
  s.size = static_cast<uint32_t>(key.size());
  s.hash = hash;
  s.item = item;
}

// Removes the entry without leaving a marker, so probes can go on stopping at the first empty
// slot.
void CKVKeyIndex::Erase(std::string_view key) {
  if (m_nCount == 0) return;
  const size_t mask = m_slots.size() - 1;
  size_t i = FindSlot(key, Hash(key));
  if (m_slots[i].data == nullptr) return;
  // Backward shift: move up every later entry of the run that may no longer
  // be found past the hole.
  for (size_t j = (i + 1) & mask; m_slots[j].data != nullptr; j = (j + 1) & mask) {
    // An entry may stay if its home lies after the hole and not beyond its own slot; the second
    // form covers a run that wraps past the end. Take slots 5, 6 and 7 with homes 5, 6 and 5, and
    // erase slot 5: slot 6 stays, slot 7 moves to 5, and the hole is then at 7.
    const size_t home = m_slots[j].hash & mask;
    const bool reachable = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (!reachable) {
      m_slots[i] = m_slots[j];
      i = j;
    }
  }
  m_slots[i] = Slot();
  --m_nCount;
}

void CKVKeyIndex::Clear() {
  m_slots.clear();
  m_nCount = 0;
}

// ---- Item map ----

CKVItemMapObj::CKVItemMapObj() : m_nVersion(NextMapVersion()) {}

// Cached answers hold raw item pointers and count only while their version matches, so one new
// number discards all of them at once. Any method that changes the map has to come through here.
void CKVItemMapObj::Touch() { m_nVersion = NextMapVersion(); }

// Tries the recent answers before the index. The cache is written although the method is const, so
// two threads may not look up in the same map at the same time.
CKVItem* CKVItemMapObj::Lookup(const CString& key) const {
  const std::string_view k = key.view();
  // A key too long for the text buffer of a cache entry bypasses the cache.
  if (k.size() > sizeof(CRecent::text)) return m_index.Find(k);
  if (!m_pRecent) m_pRecent.reset(new CRecent[kRecentSlots]);
  const uintptr_t a = reinterpret_cast<uintptr_t>(k.data());
  // The entry is picked by the address of the key's characters, so a caller asking again with the
  // same string finds it without hashing the text.
  CRecent& r = m_pRecent[((a >> 4) ^ (a >> 12)) % kRecentSlots];
  // The address alone proves nothing, since the same memory may hold other text by now; hence the
  // comparison with the saved copy. A key that was not found is remembered too, as a null item.
  if (r.data == k.data() && r.version == m_nVersion && r.size == k.size() && SameBytes(r.text, k.data(), k.size()))
    return r.item;
  CKVItem* item = m_index.Find(k);
  r.data = k.data();
  r.version = m_nVersion;
  r.item = item;
  r.size = static_cast<uint32_t>(k.size());
  if (!k.empty()) std::memcpy(r.text, k.data(), k.size());
  return item;
}

void CKVItemMapObj::Erase(Map::iterator it) {
  Touch();
  // The index entry must go first: it is found through the key bytes that belong to the map node,
  // and they vanish with the node.
  m_index.Erase(it->first.view());
  m_map.erase(it);
}

// A null item removes the key, so the map never stores a null item through this method.
void CKVItemMapObj::SetAt(const CString& key, std::unique_ptr<CKVItem> item) {
  if (!item) {
    RemoveKey(key);
    return;
  }
  Touch();
  auto it = m_map.insert_or_assign(key, std::move(item)).first;
  // The index gets the map's own key, not the argument, whose bytes may not outlive the call. For
  // a known key the old item has just been destroyed, so the new pointer must replace it here.
  m_index.Set(it->first.view(), it->second.get());
}

BOOL CKVItemMapObj::RemoveKey(const CString& key) {
  auto it = m_map.find(key);
  if (it == m_map.end()) return FALSE;
  Erase(it);
  return TRUE;
}

void CKVItemMapObj::RemoveAll() {
  Touch();
  m_index.Clear();
  m_map.clear();
}

void CKVItemMapObj::RemoveKeysWithPrefix(const CString& prefix) {
  // Keys beginning with prefix form one run in key order, starting at prefix.
  auto it = m_map.lower_bound(prefix);
  while (it != m_map.end() && it->first.view().substr(0, prefix.view().size()) == prefix.view()) {
    // The key equal to the prefix itself stays. The iterator steps on before Erase destroys the
    // node it stood on.
    if (it->first.GetLength() > prefix.GetLength())
      Erase(it++);
    else
      ++it;
  }
}

// Replaces whatever was stored under to: with T1 and T2, the item at T1.D is cloned to T2.D, other
// longer T2 keys disappear, and T1 itself is not copied. Since the removal comes first, from must
// not itself begin with to, or its items are gone before they are read.
void CKVItemMapObj::CopyPrefixed(const CString& from, const CString& to) {
  RemoveKeysWithPrefix(to);
  // Collect first: the new keys may fall into the run being copied.
  std::vector<std::pair<CString, std::unique_ptr<CKVItem>>> copies;
  for (auto it = m_map.lower_bound(from); it != m_map.end(); ++it) {
    if (it->first.view().substr(0, from.view().size()) != from.view()) break;
    if (!StartsLonger(it->first, from)) continue;
    copies.emplace_back(to + it->first.Mid(from.GetLength()), it->second->Clone());
  }
  for (auto& c : copies) SetAt(c.first, std::move(c.second));
}

// ---- Store ----

CKVItem* CKVItemContainer::Lookup(const CString& key) const {
  // The observer is told of every lookup, also when the store has no map yet or the key is absent.
  if (s_pLookupObserver != nullptr) [[unlikely]]
    s_pLookupObserver->OnLookup(*this, key);
  return m_pMap ? m_pMap->Lookup(key) : nullptr;
}

namespace {

// The item as T when it is one. The item classes are final, so the exact
// type test answers as a dynamic_cast would, without walking the hierarchy.
template <class T>
const T* ItemAs(const CKVItem* item) {
  // The null test must come first, because typeid of a dereferenced null pointer throws.
  return item != nullptr && typeid(*item) == typeid(T) ? static_cast<const T*>(item) : nullptr;
}

}  // namespace

// A missing key and a key of another type both give FALSE and leave value as it was. Nothing is
// converted, here or in the getters below: GetReal fails for a key stored by SetInt.
BOOL CKVItemContainer::GetBool(const CString& key, BOOL& value) const {
  auto* item = ItemAs<CBoolKVItem>(Lookup(key));
  if (!item) return FALSE;
  value = item->GetValue();
  return TRUE;
}

BOOL CKVItemContainer::GetInt(const CString& key, int& value) const {
  auto* item = ItemAs<CIntKVItem>(Lookup(key));
  if (!item) return FALSE;
  value = item->GetValue();
  return TRUE;
}

BOOL CKVItemContainer::GetReal(const CString& key, double& value) const {
  auto* item = ItemAs<CRealKVItem>(Lookup(key));
  if (!item) return FALSE;
  value = item->GetValue();
  return TRUE;
}

BOOL CKVItemContainer::GetText(const CString& key, CString& value) const {
  auto* item = ItemAs<CTextKVItem>(Lookup(key));
  if (!item) return FALSE;
  value = item->GetText();
  return TRUE;
}

BOOL CKVItemContainer::GetTextAndKind(const CString& key, CString& value, WORD& kind) const {
  auto* item = ItemAs<CTextKVItem>(Lookup(key));
  if (!item) return FALSE;
  value = item->GetText();
  kind = item->GetKind();
  return TRUE;
}

BOOL CKVItemContainer::GetMulti(const CString& key, CTemplateLineArray& lines) const {
  auto* item = ItemAs<CMultiLineKVItem>(Lookup(key));
  if (!item) return FALSE;
  item->GetLines(lines);
  return TRUE;
}

// Gives the item's own lines without copying; the pointer is good only until the key is set again
// or removed.
const CTemplateLineArray* CKVItemContainer::LookupMulti(const CString& key) const {
  auto* item = ItemAs<CMultiLineKVItem>(Lookup(key));
  return item ? &item->Lines() : nullptr;
}

// The map is made on first use by a writing method. Reading methods test m_pMap instead, so that
// an unused store stays without one.
CKVItemMapObj* CKVItemContainer::GetMap() {
  if (!m_pMap) m_pMap = std::make_unique<CKVItemMapObj>();
  return m_pMap.get();
}

void CKVItemContainer::SetItem(const CString& key, std::unique_ptr<CKVItem> item) {
  GetMap()->SetAt(key, std::move(item));
}

void CKVItemContainer::SetBool(const CString& key, BOOL value) { SetItem(key, std::make_unique<CBoolKVItem>(value)); }
void CKVItemContainer::SetInt(const CString& key, int value) { SetItem(key, std::make_unique<CIntKVItem>(value)); }
void CKVItemContainer::SetReal(const CString& key, double value) { SetItem(key, std::make_unique<CRealKVItem>(value)); }
void CKVItemContainer::SetText(const CString& key, const CString& text, WORD kind) {
  SetItem(key, std::make_unique<CTextKVItem>(text, kind));
}
void CKVItemContainer::SetMulti(const CString& key, const CTemplateLineArray& lines) {
  SetItem(key, std::make_unique<CMultiLineKVItem>(lines));
}

BOOL CKVItemContainer::RemoveKey(const CString& key) { return m_pMap ? m_pMap->RemoveKey(key) : FALSE; }

void CKVItemContainer::RemoveKeysWithPrefix(const CString& prefix) {
  if (m_pMap) m_pMap->RemoveKeysWithPrefix(prefix);
}

void CKVItemContainer::CopyPrefixed(const CString& from, const CString& to) { GetMap()->CopyPrefixed(from, to); }

// A store without items gives the empty position, so a loop that runs while the position is set
// does not start.
CKVItemContainer::POSITION CKVItemContainer::GetStartPosition() const {
  if (!m_pMap || m_pMap->IsEmpty()) return POSITION();
  const auto& items = m_pMap->GetItems();
  return POSITION(&items, items.begin());
}

const CKVItem* CKVItemContainer::GetNextAssoc(POSITION& pos, CString& key) const {
  if (!pos) return nullptr;
  auto it = pos.m_it;
  key = it->first;
  const CKVItem* item = it->second.get();
  ++it;
  // The position already stands on the next entry when the item is returned, and becomes empty
  // after the last one.
  pos = it == pos.m_map->end() ? POSITION() : POSITION(pos.m_map, it);
  return item;
}

// Searches the ordered map rather than the index because a position needs an iterator, from which
// GetNextAssoc goes on in key order.
CKVItemContainer::POSITION CKVItemContainer::FindPosition(const CString& key) const {
  if (!m_pMap) return POSITION();
  const auto& items = m_pMap->GetItems();
  auto it = items.find(key);
  return it == items.end() ? POSITION() : POSITION(&items, it);
}

CString CKVItemContainer::GetKeyAt(const POSITION& pos) const { return pos ? pos.m_it->first : CString(); }

// The items are cloned, so the two stores share none. The test for the same store comes before
// RemoveAll, which would otherwise empty the source.
CKVItemContainer* CKVItemContainer::Copy(const CKVItemContainer* src) {
  if (src == this) return this;
  RemoveAll();
  if (!src || !src->m_pMap) return this;
  CKVItemMapObj* map = GetMap();
  for (const auto& [key, item] : src->m_pMap->GetItems()) map->SetAt(key, item->Clone());
  return this;
}

// ---- Text form ----

namespace {

enum class LineType { Bool, Int, Real, Text, TExpr, RExpr, Multi, None };

LineType TypeOfWord(const CString& w) {
  if (w == TW_BOOL) return LineType::Bool;
  if (w == TW_INT) return LineType::Int;
  if (w == TW_REAL) return LineType::Real;
  if (w == TW_TEXT) return LineType::Text;
  if (w == TW_T_EXPR) return LineType::TExpr;
  if (w == TW_R_EXPR) return LineType::RExpr;
  if (w == TW_MULTI) return LineType::Multi;
  return LineType::None;
}

// The block-number mode of a tag; false for a tag that is none.
bool ParseTag(const CString& tag, CNWordInfo& info) {
  if (tag == TAG_NNUL) {
    info.m_nType = NWORD_NNUL;
  } else if (tag == TAG_NBIG) {
    info.m_nType = NWORD_NBIG;
  } else if (tag == TAG_NSM) {
    info.m_nType = NWORD_NSM;
  } else if (tag.GetLength() >= TAG_NINIT.GetLength() && tag.Left(TAG_NINIT.GetLength()) == TAG_NINIT) {
    // The start value is joined to the tag without a blank: the tag followed by 100 gives 100.
    // Only this mode sets m_nInitVal.
    info.m_nType = NWORD_NINIT;
    info.m_nInitVal = qmr::Atoi(tag.c_str() + TAG_NINIT.GetLength());
  } else {
    return false;
  }
  return true;
}

}  // namespace

BOOL CKVItemContainer::ParseLine(const CString& line) {
  CStringArray words;
  // Quotes are ordinary characters here, as blanks inside values are written as escapes and need
  // no quoting.
  SplitWords(line, words, FALSE);
  if (words.size() < 3) return FALSE;
  LineType type = TypeOfWord(words[0]);
  if (type == LineType::None) return FALSE;
  const CString& key = words[1];
  const CString& value = words[2];
  switch (type) {
    case LineType::Bool:
      // Any word other than the true word, compared without regard to case, is stored as FALSE.
      SetBool(key, value.CompareNoCase(BW_TRUE) == 0 ? TRUE : FALSE);
      break;
    case LineType::Int:
      // Saturates: a number beyond the int range, or NaN, cannot wrap.
      SetInt(key, qmr::SaturateToInt(qmr::Atof(value.c_str())));
      break;
    case LineType::Real: {
      // nan, inf and what overflows (1e309) are no value a program can hold:
      // the line is not taken, and the key keeps what it had.
      const double v = qmr::Atof(value.c_str());
      if (!std::isfinite(v)) return FALSE;
      SetReal(key, v);
      break;
    }
    case LineType::Text:
      SetText(key, UnescapedValue(value), TEXTKIND_PLAIN);
      break;
    case LineType::RExpr:
      SetText(key, UnescapedValue(value), TEXTKIND_REAL_EXPR);
      break;
    case LineType::TExpr:
      SetText(key, UnescapedValue(value), TEXTKIND_TEXT_EXPR);
      break;
    case LineType::Multi: {
      CTemplateLineArray lines;
      // Tags and texts come in pairs from the third word on. With five words only the pair at 2 is
      // read, and the lone tag at 4 is ignored. An unknown tag drops its text with it.
      for (size_t i = 2; i + 1 < words.size(); i += 2) {
        auto tl = std::make_unique<CTemplateLine>();
        if (!ParseTag(words[i], tl->m_NWordInfo)) continue;
        tl->m_sText = UnescapedValue(words[i + 1]);
        lines.push_back(std::move(tl));
      }
      // The item is stored even if no pair was accepted; the key then holds an item without lines.
      SetItem(key, std::make_unique<CMultiLineKVItem>(std::move(lines)));
      break;
    }
    case LineType::None:
      return FALSE;
  }
  return TRUE;
}

CString CKVItemContainer::FormatItem(const CString& key, const CKVItem* item) const {
  // Built by concatenation so that every byte of the key is written as it is.
  CString line;
  if (item == nullptr) return line;
  auto head = [&](const CString& typeWord, const char* gap) {
    line = typeWord;
    line += gap;
    line += key;
    line += ' ';
  };
  if (auto* b = dynamic_cast<const CBoolKVItem*>(item)) {
    head(TW_BOOL, " ");
    line += b->GetValue() ? BW_TRUE : BW_FALSE;
    line += ' ';
  } else if (auto* t = dynamic_cast<const CTextKVItem*>(item)) {
    head(t->GetTypeKeyword(), " ");
    line += EscapedValue(t->GetText());
    line += ' ';
  } else if (auto* r = dynamic_cast<const CRealKVItem*>(item)) {
    head(TW_REAL, " ");
    line += std::string_view(qmr::FormatC("%.9f ", r->GetValue()));
  } else if (auto* n = dynamic_cast<const CIntKVItem*>(item)) {
    head(TW_INT, "  ");
    line += IntToString(n->GetValue());
    line += ' ';
  } else if (auto* m = dynamic_cast<const CMultiLineKVItem*>(item)) {
    head(TW_MULTI, " ");
    for (const auto& tl : m->Lines()) {
      // These tags are the counterpart of ParseTag, so a new mode has to be added in both places.
      // An unlisted mode is written with the NWORD_NNUL tag and reads back as that mode.
      switch (tl->m_NWordInfo.m_nType) {
        case NWORD_NBIG:
          line += TAG_NBIG;
          break;
        case NWORD_NSM:
          line += TAG_NSM;
          break;
        case NWORD_NINIT:
          line += TAG_NINIT;
          line += IntToString(tl->m_NWordInfo.m_nInitVal);
          break;
        default:
          line += TAG_NNUL;
      }
      line += ' ';
      line += EscapedValue(tl->m_sText);
      line += ' ';
    }
  }
  return line;
}

// Adds to what the store already holds and replaces only keys that occur in the file. If the file
// cannot be read, the store is unchanged.
BOOL CKVItemContainer::ReadFromFile(const CString& path) {
  CStringList lines;
  if (!qmr::ReadTextFileLines(path, lines)) return FALSE;
  ParseLines(lines);
  return TRUE;
}

// Lines that ParseLine refuses are skipped without a report, and the result is TRUE regardless.
// When a key occurs twice, the later accepted line wins.
BOOL CKVItemContainer::ParseLines(const CStringList& lines) {
  for (const auto& line : lines) ParseLine(line);
  return TRUE;
}

// The key is the second word of the line with A to Z lowered, so ToolNo sorts as toolno; other
// bytes stay as they are, whatever the locale. A line with fewer than two words gets the empty key
// and sorts first.
std::string ListingSortKey(const CString& line) {
  std::string k = GetNthWord(line, 2, TRUE).str();
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return k;
}

void MergeSortedLines(CStringList& lines, const CStringList& newLines) {
  // A new line goes before the first line whose key is greater. That line is
  // also the first whose running maximum of keys is greater, and the running
  // maximum never decreases along the list; an insertion keeps that, since the
  // new line's maximum is its own key. So the list is kept as a multimap from
  // running maximum to line, whose insertion at the upper bound of equal keys
  // is exactly the walk from the head.
  std::multimap<std::string, CString> merged;
  std::string runningMax;
  bool first = true;
  for (const auto& line : lines) {
    std::string k = ListingSortKey(line);
    // Existing lines with keys b, a, d are filed under b, b, d. A new line c then lands before d,
    // and a new line b after the old a, while the old lines keep their order.
    if (first || k > runningMax) runningMax = std::move(k);
    first = false;
    merged.emplace_hint(merged.end(), runningMax, line);
  }
  // A new line goes behind those already filed under an equal key, so new lines with equal keys
  // keep the order in which they came.
  for (const auto& line : newLines) merged.emplace(ListingSortKey(line), line);
  lines.clear();
  for (auto& entry : merged) lines.push_back(std::move(entry.second));
}

// Adds the store's lines to those already in the list; an existing line for the same key is kept,
// not replaced. An item that FormatItem gives no text for is left out.
BOOL CKVItemContainer::WriteLines(CStringList& lines) const {
  CStringList made;
  POSITION pos = GetStartPosition();
  CString key;
  while (pos) {
    const CKVItem* item = GetNextAssoc(pos, key);
    CString line = FormatItem(key, item);
    if (!line.IsEmpty()) made.push_back(std::move(line));
  }
  MergeSortedLines(lines, made);
  return TRUE;
}
