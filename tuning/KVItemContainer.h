// The typed key/value store behind the tuning, run-time data defaults and
// values, and the record of last-used values; with its one-line text form.
//
// Tuning line forms (every line ends with one blank):
//   BOOL key true|false
//   INT  key 5                 (two blanks after INT)
//   REAL key 0.000500000       (nine decimals)
//   TEXT|R_EXPR|T_EXPR key text-with-!#SP#!-for-blanks   (!#EMPTY#! for "")
//   MULTI key TAG text TAG text ...   TAG = NNUL | NBIG | NSM | NINIT<n>
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/Types.h"

// ---- Escapes of the text form ----

// Every blank becomes "!#SP#!".
void EscapeSpaces(CString& text);
// An empty text becomes "!#EMPTY#!".
void EscapeEmpty(CString& text);
// Every "!#SP#!" becomes a blank.
void UnescapeSpaces(CString& text);
// Every "!#EMPTY#!" is removed.
void UnescapeEmpty(CString& text);
CString EscapeSpacesCopy(const CString& text);
CString UnescapeSpacesCopy(const CString& text);
// The text form has no escape for tabs, line breaks or the 0x08 that
// separates lines of the whole-tuning text: they are written as chr(N), which
// the output expands back to the same byte, so a value can never split or add
// a tuning line.
void EscapeLineBreakers(CString& text);

// Text kinds of CTextKVItem.
enum : WORD { TEXTKIND_PLAIN = 0, TEXTKIND_REAL_EXPR = 1, TEXTKIND_TEXT_EXPR = 2 };
// Block-number modes of a template line.
enum : WORD { NWORD_NNUL = 0, NWORD_NBIG = 1, NWORD_NSM = 2, NWORD_NINIT = 3 };

// ---- Items ----

class CKVItem {
 public:
  virtual ~CKVItem() = default;
  // The value as display text.
  virtual CString GetValueString() const = 0;
  // A new item of the same class and value.
  virtual std::unique_ptr<CKVItem> Clone() const = 0;
};

class CBoolKVItem final : public CKVItem {
 public:
  explicit CBoolKVItem(BOOL value = FALSE) : m_bValue(value) {}
  BOOL GetValue() const { return m_bValue; }
  void SetValue(BOOL value) { m_bValue = value; }
  CString GetValueString() const override;
  std::unique_ptr<CKVItem> Clone() const override;

 private:
  BOOL m_bValue;
};

class CIntKVItem final : public CKVItem {
 public:
  explicit CIntKVItem(int value = 0) : m_nValue(value) {}
  int GetValue() const { return m_nValue; }
  void SetValue(int value) { m_nValue = value; }
  CString GetValueString() const override;
  std::unique_ptr<CKVItem> Clone() const override;

 private:
  int m_nValue;
};

class CRealKVItem final : public CKVItem {
 public:
  explicit CRealKVItem(double value = 0.0) : m_rValue(value) {}
  double GetValue() const { return m_rValue; }
  void SetValue(double value) { m_rValue = value; }
  CString GetValueString() const override;
  std::unique_ptr<CKVItem> Clone() const override;

 private:
  double m_rValue;
};

class CTextKVItem final : public CKVItem {
 public:
  CTextKVItem(const CString& text, WORD kind) : m_sText(text), m_wKind(kind) {}
  const CString& GetText() const { return m_sText; }
  WORD GetKind() const { return m_wKind; }
  void SetText(const CString& text) { m_sText = text; }
  void SetKind(WORD kind) { m_wKind = kind; }
  // "T_EXPR" for kind 2, "R_EXPR" for kind 1, "TEXT" otherwise.
  const CString& GetTypeKeyword() const;
  CString GetValueString() const override { return m_sText; }
  std::unique_ptr<CKVItem> Clone() const override;

 private:
  CString m_sText;
  WORD m_wKind;
};

// Block-number mode of one template line; stored, copied and written back.
class CNWordInfo {
 public:
  WORD m_nType = NWORD_NNUL;
  int m_nInitVal = 0;  // meaningful for NWORD_NINIT only
};

class CTemplateLine {
 public:
  CTemplateLine() = default;
  CTemplateLine(const CString& text, WORD type) : m_sText(text) { m_NWordInfo.m_nType = type; }
  std::unique_ptr<CTemplateLine> Clone() const { return std::make_unique<CTemplateLine>(*this); }

  CNWordInfo m_NWordInfo;
  CString m_sText;
};

using CTemplateLineArray = COwnedArray<CTemplateLine>;

// Deep copy of an array of template lines.
void CopyTemplateLines(const CTemplateLineArray& from, CTemplateLineArray& to);

class CMultiLineKVItem final : public CKVItem {
 public:
  CMultiLineKVItem() = default;
  explicit CMultiLineKVItem(const CTemplateLineArray& lines) { CopyTemplateLines(lines, m_Lines); }
  explicit CMultiLineKVItem(CTemplateLineArray&& lines) : m_Lines(std::move(lines)) {}
  // lines emptied, then filled with deep copies.
  void GetLines(CTemplateLineArray& lines) const { CopyTemplateLines(m_Lines, lines); }
  // The lines themselves, for readers that need no copy.
  const CTemplateLineArray& Lines() const { return m_Lines; }
  // Texts of all lines joined with no separator.
  CString GetValueString() const override;
  std::unique_ptr<CKVItem> Clone() const override;

 private:
  CTemplateLineArray m_Lines;
};

// ---- The item map ----

// Keys to items by hashing: open addressing with linear probing over a
// power-of-two table. The keys are views of strings owned elsewhere.
class CKVKeyIndex {
 public:
  CKVItem* Find(std::string_view key) const;
  // Stores item under key, replacing the item there.
  void Set(std::string_view key, CKVItem* item);
  void Erase(std::string_view key);
  void Clear();

 private:
  struct Slot {
    const char* data = nullptr;  // null: empty
    uint32_t size = 0;
    uint32_t hash = 0;
    CKVItem* item = nullptr;
  };
  static uint32_t Hash(std::string_view key);
  size_t FindSlot(std::string_view key, uint32_t hash) const;  // the slot of key, or the empty one to fill
  void Grow();

  std::vector<Slot> m_slots;
  size_t m_nCount = 0;
};

class CKVItemMapObj {
 public:
  CKVItemMapObj();

  // Ordered by key (bytewise), so enumeration is deterministic and the key
  // after a key is found without a walk.
  using Map = std::map<CString, std::unique_ptr<CKVItem>>;

  // Items are changed only by storing new ones (SetAt), never in place.
  CKVItem* Lookup(const CString& key) const;
  // Deletes any item under key, then stores item (nothing when item is null).
  void SetAt(const CString& key, std::unique_ptr<CKVItem> item);
  BOOL RemoveKey(const CString& key);
  // Removes every key strictly longer than prefix that begins with it.
  void RemoveKeysWithPrefix(const CString& prefix);
  void RemoveAll();
  // RemoveKeysWithPrefix(to), then a clone of every key strictly longer than
  // from that begins with it, stored under to + the rest of the key.
  void CopyPrefixed(const CString& from, const CString& to);

  int GetCount() const { return static_cast<int>(m_map.size()); }
  bool IsEmpty() const { return m_map.empty(); }
  const Map& GetItems() const { return m_map; }
  // Changes with every change of the map, and no two maps ever share one, so
  // a value worked out from the items stays good while the version is equal.
  unsigned long long GetVersion() const { return m_nVersion; }

 private:
  void Erase(Map::iterator it);
  void Touch();

  Map m_map;
  unsigned long long m_nVersion = 0;

  // The answers of recent lookups by the address of the key's text: the
  // generator asks with the same key objects (the vocabulary's constants)
  // again and again. A hit needs the same address, the same text and an
  // unchanged map, so a key object reused for another text is never
  // mistaken for the one before.
  struct CRecent {
    const char* data = nullptr;
    unsigned long long version = 0;
    CKVItem* item = nullptr;
    uint32_t size = 0;
    char text[36] = {};
  };
  static constexpr size_t kRecentSlots = 256;
  mutable std::unique_ptr<CRecent[]> m_pRecent;
  // The same items by key for lookups, which the generator makes by the
  // million; the keys are views of the map's own keys (its nodes never move).
  CKVKeyIndex m_index;
};

// ---- The store ----

class CKVItemContainer;

// Told of every key a store is asked for: Lookup, and every typed read, which
// goes through it. For tests that list the keys a generation reads; nothing
// sets one otherwise.
class CKVLookupObserver {
 public:
  virtual ~CKVLookupObserver() = default;
  virtual void OnLookup(const CKVItemContainer& store, const CString& key) = 0;
};

class CKVItemContainer {
 public:
  // Enumeration position; false (null) after the last item. It points into
  // the store, so it is invalid once the store changes.
  class POSITION {
   public:
    POSITION() = default;
    POSITION(std::nullptr_t) {}  // NOLINT: compare and assign like a null position
    explicit operator bool() const { return m_map != nullptr; }
    friend bool operator==(const POSITION& p, std::nullptr_t) { return !p; }
    friend bool operator!=(const POSITION& p, std::nullptr_t) { return static_cast<bool>(p); }

   private:
    friend class CKVItemContainer;
    POSITION(const CKVItemMapObj::Map* map, CKVItemMapObj::Map::const_iterator it) : m_map(map), m_it(it) {}
    const CKVItemMapObj::Map* m_map = nullptr;
    CKVItemMapObj::Map::const_iterator m_it{};
  };

  CKVItemContainer() = default;
  virtual ~CKVItemContainer() = default;
  CKVItemContainer(const CKVItemContainer&) = delete;
  CKVItemContainer& operator=(const CKVItemContainer&) = delete;

  // Typed reads: TRUE and value set when key holds that kind; else FALSE and
  // value untouched (callers preset their default).
  BOOL GetBool(const CString& key, BOOL& value) const;
  BOOL GetInt(const CString& key, int& value) const;
  BOOL GetReal(const CString& key, double& value) const;
  BOOL GetText(const CString& key, CString& value) const;
  BOOL GetTextAndKind(const CString& key, CString& value, WORD& kind) const;
  // lines emptied and filled with deep copies when key holds a template.
  BOOL GetMulti(const CString& key, CTemplateLineArray& lines) const;
  // The template's lines without a copy; null when key holds no template.
  const CTemplateLineArray* LookupMulti(const CString& key) const;
  // The item under key (any kind), or null.
  CKVItem* Lookup(const CString& key) const;

  // The observer of the lookups of every store (null: none); the caller
  // keeps it alive while it is set.
  static void SetLookupObserver(CKVLookupObserver* observer) { s_pLookupObserver = observer; }
  static CKVLookupObserver* GetLookupObserver() { return s_pLookupObserver; }

  // Setters replace whatever key held.
  void SetBool(const CString& key, BOOL value);
  void SetInt(const CString& key, int value);
  void SetReal(const CString& key, double value);
  void SetText(const CString& key, const CString& text, WORD kind);
  void SetMulti(const CString& key, const CTemplateLineArray& lines);
  void SetItem(const CString& key, std::unique_ptr<CKVItem> item);

  BOOL RemoveKey(const CString& key);
  void RemoveKeysWithPrefix(const CString& prefix);
  void CopyPrefixed(const CString& from, const CString& to);

  // Enumeration in ascending key order.
  POSITION GetStartPosition() const;
  const CKVItem* GetNextAssoc(POSITION& pos, CString& key) const;
  // The position of key (it comes next from GetNextAssoc); null when absent.
  POSITION FindPosition(const CString& key) const;
  // The key GetNextAssoc would give next at pos; "" for a null position.
  CString GetKeyAt(const POSITION& pos) const;
  int GetCount() const { return m_pMap ? m_pMap->GetCount() : 0; }

  // The map, created when there is none yet; readers use FindMap.
  CKVItemMapObj* GetMap();
  const CKVItemMapObj* FindMap() const { return m_pMap.get(); }
  // The map's version (CKVItemMapObj::GetVersion); 0 while there is no map.
  unsigned long long GetVersion() const { return m_pMap ? m_pMap->GetVersion() : 0; }
  void DeleteMap() { m_pMap.reset(); }

  // RemoveAll (virtual), then a clone of every item of src. Copying a store
  // onto itself changes nothing.
  CKVItemContainer* Copy(const CKVItemContainer* src);

  // One tuning line into the store; TRUE when taken.
  virtual BOOL ParseLine(const CString& line);
  // The tuning line of one item; "" for null or unknown items.
  virtual CString FormatItem(const CString& key, const CKVItem* item) const;
  // Every line of a text file through ParseLines; FALSE when it cannot be read.
  virtual BOOL ReadFromFile(const CString& path);
  // The sorted listing of all items, merged into lines (see the .cpp).
  virtual BOOL WriteLines(CStringList& lines) const;
  virtual void RemoveAll() { DeleteMap(); }

  // ParseLine on every line in order; TRUE.
  BOOL ParseLines(const CStringList& lines);

 private:
  std::unique_ptr<CKVItemMapObj> m_pMap;
  static inline CKVLookupObserver* s_pLookupObserver = nullptr;
};

// The sort key of a listing line: its second word (quotes kept together),
// ASCII letters lowered.
std::string ListingSortKey(const CString& line);
// Inserts each new line before the first line of lines whose sort key is
// greater; equal keys keep their insertion order.
void MergeSortedLines(CStringList& lines, const CStringList& newLines);
