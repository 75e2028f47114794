/*
 * Edits, searches and formats narrow text held in the std::string m_s, with int positions and -1
 * for not found. Positions and counts out of range are clamped, or give an empty text or -1, so
 * the std::string calls do not throw for them. The extracting methods return new strings, while
 * the editing ones change m_s in place and return the new length, the number of changes or the
 * string itself for chaining. Case and white space are decided by the small ASCII helpers here,
 * independent of the locale.
 */
#include "CString.h"

#include <algorithm>
#include <cstring>

#include "Numbers.h"

namespace {

// Bytes from 0x80 up pass unchanged, so CompareNoCase treats an accented capital and its small
// letter as different.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// Both sides end at their first NUL, so text after an embedded NUL does not count.
int CString::Compare(const char* s) const { return std::strcmp(m_s.c_str(), s ? s : ""); }

int CString::CompareNoCase(const char* s) const {
  if (s == nullptr) s = "";
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(s);
  for (;; ++a, ++b) {
    // Compared as unsigned bytes, so characters from 0x80 up sort after ASCII, as in Compare.
    int ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
    int cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
    // A shorter text meets its NUL first and sorts lower: "ab" against "ABC" gives 0 - 99 = -99.
    if (ca != cb || ca == 0) return ca - cb;
  }
}

CString CString::Mid(int first) const { return Mid(first, GetLength() - (first < 0 ? 0 : first)); }

// A negative first moves to 0 without shortening count: Mid(-2, 3) of "ABCDE" is "ABC".
CString CString::Mid(int first, int count) const {
  int len = GetLength();
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first >= len) return CString();
  // Compared by subtraction, because first + count could overflow for a huge count.
  if (count > len - first) count = len - first;
  return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  if (count >= GetLength()) return *this;
  return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  if (count >= GetLength()) return *this;
  return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* set) const {
  if (!set) return CString();
  return Left(static_cast<int>(std::strspn(m_s.c_str(), set)));
}

CString CString::SpanExcluding(const char* set) const {
  if (!set) return *this;
  return Left(static_cast<int>(std::strcspn(m_s.c_str(), set)));
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  if (start >= GetLength()) return -1;
  size_t p = m_s.find(ch, static_cast<size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const {
  if (!sub) return -1;
  if (start < 0) start = 0;
  // Unlike the search for a character, start may equal the length: an empty sub is found there.
  if (start > GetLength()) return -1;
  size_t p = m_s.find(sub, static_cast<size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const {
  size_t p = m_s.rfind(ch);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* set) const {
  if (!set) return -1;
  size_t p = m_s.find_first_of(set);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(char oldCh, char newCh) {
  int n = 0;
  for (char& c : m_s)
    if (c == oldCh) {
      c = newCh;
      ++n;
    }
  return n;
}

int CString::Replace(const char* oldText, const char* newText) {
  // An empty search text would match without moving pos on, and the loop would never end.
  if (!oldText || !*oldText) return 0;
  if (!newText) newText = "";
  size_t oldLen = std::strlen(oldText);
  size_t newLen = std::strlen(newText);
  int n = 0;
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t hit = m_s.find(oldText, pos, oldLen);
    if (hit == std::string::npos) break;
    if (n == 0) out.reserve(m_s.size());
    out.append(m_s, pos, hit - pos);
    out.append(newText, newLen);
    // The search goes on behind the match in the old text, so inserted text is not searched again:
    // "a" to "aa" turns "aba" into "aabaa" and returns 2.
    pos = hit + oldLen;
    ++n;
  }
  if (n == 0) return 0;
  out.append(m_s, pos, std::string::npos);
  m_s.swap(out);
  return n;
}

int CString::Remove(char ch) {
  size_t before = m_s.size();
  m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
  return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char ch) {
  index = std::clamp(index, 0, GetLength());
  m_s.insert(static_cast<size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* s) {
  if (s) {
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), s);
  }
  return GetLength();
}

int CString::Delete(int index, int count) {
  // As in Mid, count keeps its full size when a negative index moves to 0.
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) {
    if (count > GetLength() - index) count = GetLength() - index;
    m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  }
  return GetLength();
}

CString& CString::MakeUpper() {
  for (char& c : m_s) c = AsciiUpper(c);
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : m_s) c = AsciiLower(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_s.begin(), m_s.end());
  return *this;
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_s.size() && IsSpace(m_s[i])) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(char ch) {
  size_t i = 0;
  while (i < m_s.size() && m_s[i] == ch) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(const char* set) {
  if (!set) return *this;
  // The set is a choice of characters, not a prefix; a text made only of them becomes empty.
  size_t i = m_s.find_first_not_of(set);
  m_s.erase(0, i == std::string::npos ? m_s.size() : i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = m_s.size();
  while (n > 0 && IsSpace(m_s[n - 1])) --n;
  m_s.resize(n);
  return *this;
}

CString& CString::TrimRight(char ch) {
  size_t n = m_s.size();
  while (n > 0 && m_s[n - 1] == ch) --n;
  m_s.resize(n);
  return *this;
}

CString& CString::TrimRight(const char* set) {
  if (!set) return *this;
  size_t i = m_s.find_last_not_of(set);
  m_s.resize(i == std::string::npos ? 0 : i + 1);
  return *this;
}

CString& CString::Trim() {
  // The right end goes first, leaving TrimLeft fewer characters to shift.
  TrimRight();
  return TrimLeft();
}

void CString::FormatV(const char* fmt, va_list args) { m_s = qmr::VFormatC(fmt, args); }

void CString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  // The text is formatted before m_s changes, so an argument may point into this same string.
  m_s = qmr::VFormatC(fmt, args);
  va_end(args);
}

void CString::AppendFormat(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  m_s += qmr::VFormatC(fmt, args);
  va_end(args);
}
