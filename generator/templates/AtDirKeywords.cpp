/*
 * Splits the bracketed list off a directive word and answers questions about it. The constructor
 * makes two upper-case texts: one with blanks for parentheses, searched for whole keywords, and
 * one that keeps them, from which the argument readers cut values. Keyword answers are remembered
 * as bits, so a repeated question costs no search.
 */
#include "generator/templates/AtDirKeywords.h"

#include <string>
#include <vector>

#include "platform/Numbers.h"
#include "platform/StringTable.h"

CAtDirKeywords::CAtDirKeywords(CString& word) {
  int open = word.Find('[');
  if (open < 0) {
    // No list: every keyword test answers no.
    m_nAsked = ~uint32_t(0);
    return;
  }
  CString args = word.Mid(open + 1);
  args.Replace(',', ' ');
  args.Replace(']', ' ');
  // With the blank put for "]", this lets the first and last keywords match as padded words too.
  // "[a,b(3)]" gives " A B(3) " for arguments and " A B 3  " for keywords.
  args.Insert(0, ' ');
  args.MakeUpper();
  m_strArgs = args;
  args.Replace('(', ' ');
  args.Replace(')', ' ');
  m_strKeywords = args;
  word = word.Left(open);
}

namespace {

// " KEYWORD " of a string-table entry; the keywords' own entries are made
// once, the words are tested for every directive with a keyword list.
std::string PaddedKeyword(UINT id) {
  const char* kw = qmr::FindResString(id);
  std::string padded(" ");
  padded += kw ? kw : "";
  padded += ' ';
  return padded;
}

// The identifiers from first to last, gaps included, must fit the 32 bits of m_nAsked and
// m_nFound; now they take 21.
constexpr UINT kFirstKeyword = IDS_KW_A1;
constexpr UINT kLastKeyword = IDS_KW_SILENT;

const std::string& KnownPaddedKeyword(UINT id) {
  static const auto table = [] {
    std::vector<std::string> t;
    for (UINT i = kFirstKeyword; i <= kLastKeyword; ++i) t.push_back(PaddedKeyword(i));
    return t;
  }();
  return table[id - kFirstKeyword];
}

}  // namespace

BOOL CAtDirKeywords::FindKeyword(UINT id) const {
  if (m_strKeywords.IsEmpty()) return FALSE;
  if (id >= kFirstKeyword && id <= kLastKeyword) {
    const uint32_t bit = uint32_t(1) << (id - kFirstKeyword);
    if (!(m_nAsked & bit)) {
      m_nAsked |= bit;
      if (m_strKeywords.str().find(KnownPaddedKeyword(id)) != std::string::npos) m_nFound |= bit;
    }
    return (m_nFound & bit) ? TRUE : FALSE;
  }
  // Identifiers outside the range have no bit, so they are searched for at every call.
  return m_strKeywords.str().find(PaddedKeyword(id)) != std::string::npos ? TRUE : FALSE;
}

bool CAtDirKeywords::FindArgText(const CString& name, CString& value) const {
  int p = m_strArgs.Find(name.c_str());
  if (p < 0) return false;
  int q = m_strArgs.Find(')', p);
  if (q < 0) return false;
  // The extra one steps over the "(": for B in " A B(3) ", p is 3, q is 6 and from is 5, which
  // leaves "3".
  int from = p + name.GetLength() + 1;
  value = m_strArgs.Mid(from, q - from);
  return true;
}

int CAtDirKeywords::GetIntArg(const CString& name, int def) const {
  CString v;
  // The default stands in for a missing name or ")" only; text that is found is converted whatever
  // it holds.
  if (!FindArgText(name, v)) return def;
  return qmr::Atoi(v.c_str());
}

double CAtDirKeywords::GetRealArg(const CString& name, double def) const {
  CString v;
  if (!FindArgText(name, v)) return def;
  return qmr::Atof(v.c_str());
}

int CAtDirKeywords::GetNDec(int def) const { return GetIntArg(LoadResString(IDS_KW_NDEC), def); }
int CAtDirKeywords::GetIncBy(int def) const { return GetIntArg(LoadResString(IDS_KW_INCBY), def); }
double CAtDirKeywords::GetFactor(double def) const { return GetRealArg(LoadResString(IDS_KW_FACTOR), def); }
double CAtDirKeywords::GetSetTo(double def) const { return GetRealArg(LoadResString(IDS_KW_SETTO), def); }
