// The keyword list of one directive word: the part between "[" and "]" after
// its name, with the keyword tests and the argument readers.
#pragma once

#include <cstdint>

#include "platform/CString.h"
#include "platform/Types.h"

// String-table identifiers of the keywords.
enum : UINT {
  IDS_KW_A1 = 20501,
  IDS_KW_A2 = 20502,
  IDS_KW_WORD = 20504,
  IDS_KW_DATA = 20505,
  IDS_KW_ABS = 20506,
  IDS_KW_INC = 20507,
  IDS_KW_MODAL = 20508,
  IDS_KW_NONMODAL = 20509,
  IDS_KW_INCBY = 20510,
  IDS_KW_SETTO = 20511,
  IDS_KW_NORMAL = 20512,
  IDS_KW_SPECIAL = 20513,
  IDS_KW_MOVETO = 20514,
  IDS_KW_NDEC = 20516,
  IDS_KW_FACTOR = 20517,
  IDS_KW_COS = 20518,
  IDS_KW_SIN = 20519,
  IDS_KW_RADIAL = 20520,
  IDS_KW_SILENT = 20521,
};

class CAtDirKeywords {
 public:
  // Fills the keyword and argument texts from word and cuts word before its
  // first "[".
  explicit CAtDirKeywords(CString& word);
  virtual ~CAtDirKeywords() = default;

  // Answered from the remembered bits when the keyword was asked for before
  // (or the list is empty); the tests below are asked for every word.
  BOOL HasKeyword(UINT id) const {
    if (id >= IDS_KW_A1 && id <= IDS_KW_SILENT) {
      const uint32_t bit = uint32_t(1) << (id - IDS_KW_A1);
      if (m_nAsked & bit) return (m_nFound & bit) ? TRUE : FALSE;
    }
    return FindKeyword(id);
  }
  BOOL IsNormal(BOOL def) const { return HasKeyword(IDS_KW_NORMAL) ? TRUE : def; }
  BOOL IsSpecial(BOOL def) const { return HasKeyword(IDS_KW_SPECIAL) ? TRUE : def; }
  BOOL IsCos(BOOL def) const { return HasKeyword(IDS_KW_COS) ? TRUE : def; }
  BOOL IsSin(BOOL def) const { return HasKeyword(IDS_KW_SIN) ? TRUE : def; }
  BOOL HasIncBy(BOOL def) const { return HasKeyword(IDS_KW_INCBY) ? TRUE : def; }
  BOOL HasSetTo(BOOL def) const { return HasKeyword(IDS_KW_SETTO) ? TRUE : def; }
  BOOL IsMoveTo(BOOL def) const { return HasKeyword(IDS_KW_MOVETO) ? TRUE : def; }
  BOOL IsModal(BOOL def) const {
    if (HasKeyword(IDS_KW_MODAL)) return TRUE;
    if (HasKeyword(IDS_KW_NONMODAL)) return FALSE;
    return def;
  }
  BOOL IsAbs(BOOL def) const {
    if (HasKeyword(IDS_KW_INC)) return FALSE;
    if (HasKeyword(IDS_KW_ABS)) return TRUE;
    return def;
  }
  BOOL UseWord(BOOL def) const {
    if (HasKeyword(IDS_KW_WORD)) return TRUE;
    if (HasKeyword(IDS_KW_DATA)) return FALSE;
    return def;
  }
  BOOL UseAxis1(BOOL def) const { return HasKeyword(IDS_KW_A2) ? FALSE : def; }
  BOOL UseAxis2(BOOL def) const { return HasKeyword(IDS_KW_A1) ? FALSE : def; }
  int GetIntArg(const CString& name, int def) const;
  double GetRealArg(const CString& name, double def) const;
  int GetNDec(int def) const;
  int GetIncBy(int def) const;
  double GetFactor(double def) const;
  double GetSetTo(double def) const;
  CString GetArgs() const { return m_strArgs; }
  const CString& GetKeywords() const { return m_strKeywords; }

 private:
  // The text between the keyword name and the first ")" after it; false when
  // the name or the ")" is missing.
  bool FindArgText(const CString& name, CString& value) const;
  // HasKeyword when the answer is not remembered yet.
  BOOL FindKeyword(UINT id) const;

  CString m_strKeywords;
  CString m_strArgs;
  // The answers of HasKeyword for the keywords above, by bit from IDS_KW_A1:
  // a keyword list is asked the same questions at every use of its word.
  mutable uint32_t m_nAsked = 0;
  mutable uint32_t m_nFound = 0;
};
