// Narrow byte text (Windows-1252) with the operations the library uses.
// A thin class over std::string. Every index is clamped to the text (Mid,
// Left, Right, GetAt past the end give what is there, or nothing), so no text
// from a file or a host can index out of range.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

// Wraps one std::string, m_s, in a text class that uses int lengths and indices and whose inline
// code reads a null char pointer as empty text. Implicit constructors accept C strings,
// std::string, string_view and single characters, and a conversion to const char* lets the text go
// straight to C functions. The length is that of m_s, not the distance to a terminator, so bytes
// after an embedded NUL still count. The comparison operators and the hash at the end work on the
// same bytes, so case matters to both.
class CString {
 public:
  CString() = default;
  CString(const char* s) : m_s(s ? s : "") {}  // NOLINT: implicit, so literals pass as texts
  // Reads exactly n bytes, NULs included, so s must hold at least that many. A zero or negative n
  // gives empty text.
  CString(const char* s, int n) : m_s(s ? std::string(s, n > 0 ? static_cast<size_t>(n) : 0) : std::string()) {}
  CString(std::string s) : m_s(std::move(s)) {}  // NOLINT
  CString(std::string_view s) : m_s(s) {}        // NOLINT
  // A zero or negative repeat gives empty text: CString('-', 3) is "---", CString('-', 0) is "".
  CString(char ch, int repeat = 1) : m_s(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}

  // Access
  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  // A '\0' result means either past the end or a NUL stored in the text; compare with GetLength()
  // to tell them apart.
  char GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_s[static_cast<size_t>(i)] : '\0'; }
  // Writing outside the text is ignored; this never lengthens it.
  void SetAt(int i, char ch) {
    if (i >= 0 && i < GetLength()) m_s[static_cast<size_t>(i)] = ch;
  }
  char operator[](int i) const { return GetAt(i); }
  // The pointer belongs to m_s, so it is valid only until the text is changed or destroyed.
  operator const char*() const { return m_s.c_str(); }  // NOLINT: LPCTSTR conversion
  const char* c_str() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }
  std::string& str() { return m_s; }
  std::string_view view() const { return m_s; }

  // Assignment and concatenation
  CString& operator=(const char* s) {
    m_s = s ? s : "";
    return *this;
  }
  // Leaves exactly one character, so assigning '\0' gives a text of length 1, not an empty one.
  CString& operator=(char ch) {
    m_s.assign(1, ch);
    return *this;
  }
  CString& operator+=(const CString& s) {
    m_s += s.m_s;
    return *this;
  }
  CString& operator+=(const char* s) {
    if (s) m_s += s;
    return *this;
  }
  CString& operator+=(char ch) {
    m_s += ch;
    return *this;
  }
  CString& operator+=(std::string_view s) {
    m_s += s;
    return *this;
  }

  // Comparison
  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;

  // Extraction
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  // Searching; -1 when not found
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* set) const;

  // Changing
  int Replace(char oldCh, char newCh);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* s);
  int Delete(int index, int count = 1);
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& TrimLeft();
  CString& TrimLeft(char ch);
  CString& TrimLeft(const char* set);
  CString& TrimRight();
  CString& TrimRight(char ch);
  CString& TrimRight(const char* set);
  CString& Trim();

  // printf-style, always in the C locale
  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* fmt, va_list args);
  void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  // Null equals empty text here, in line with the constructor and assignment.
  friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
  friend bool operator==(const char* a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  // The order is by unsigned byte value, not alphabetical: "Z" sorts before "a", and bytes from
  // 0x80 up sort after ASCII.
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
  friend bool operator>(const CString& a, const CString& b) { return a.m_s > b.m_s; }
  friend bool operator<=(const CString& a, const CString& b) { return a.m_s <= b.m_s; }
  friend bool operator>=(const CString& a, const CString& b) { return a.m_s >= b.m_s; }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) {
    CString r(a);
    r += b;
    return r;
  }
  // Starting from CString(a) turns a null a into empty text before b is added.
  friend CString operator+(const char* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
  }
  friend CString operator+(const CString& a, char b) {
    CString r(a);
    r += b;
    return r;
  }
  friend CString operator+(char a, const CString& b) {
    CString r(a);
    r += b;
    return r;
  }

 private:
  std::string m_s;
};

// Lets CString be a key in unordered containers. It hashes the full content, so texts equal under
// operator== hash alike, and texts that differ only in case are different keys.
template <>
struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
