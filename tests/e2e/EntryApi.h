// libquillmar.so loaded the way a host loads it (dlopen, names looked up with
// dlsym), for tests that see the library only through include/quillmar.h.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "quillmar.h"

namespace qmrentry {

// The library, loaded once per process (it cannot be unloaded anyway).
inline void* Library() {
  static void* handle = dlopen(QMR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  return handle;
}

// The entry point name with the type the header gives it; fails the test
// (and gives null) when the library lacks it.
template <class Fn>
Fn Entry(const char* name) {
  void* lib = Library();
  EXPECT_NE(lib, nullptr) << dlerror();
  void* sym = lib ? dlsym(lib, name) : nullptr;
  EXPECT_NE(sym, nullptr) << "missing entry point " << name;
  return reinterpret_cast<Fn>(sym);
}

#define QMR_ENTRY(name) ::qmrentry::Entry<decltype(&::name)>(#name)

// A returned BSTR as a wide string, freed; checks the length prefix against
// the NUL-terminated length.
inline std::wstring Take(wchar_t* bstr) {
  static auto bstrLen = QMR_ENTRY(QmrBstrLen);
  static auto bstrFree = QMR_ENTRY(QmrBstrFree);
  if (!bstr) return std::wstring();
  std::wstring text(bstr, bstrLen(bstr));
  EXPECT_EQ(text.size(), std::wcslen(bstr)) << "length prefix and NUL disagree";
  bstrFree(bstr);
  return text;
}

// Every entry point the tests call, looked up once.
struct Api {
  decltype(&::Qmr_AddToTunelineBuffer) AddToTunelineBuffer = QMR_ENTRY(Qmr_AddToTunelineBuffer);
  decltype(&::Qmr_ReadTuneLine) ReadTuneLine = QMR_ENTRY(Qmr_ReadTuneLine);
  decltype(&::Qmr_ReadTuneLineIgnoreRTDDefs) ReadTuneLineIgnoreRTDDefs = QMR_ENTRY(Qmr_ReadTuneLineIgnoreRTDDefs);
  decltype(&::Qmr_GetTuning) GetTuning = QMR_ENTRY(Qmr_GetTuning);
  decltype(&::Qmr_GetStartKey) GetStartKey = QMR_ENTRY(Qmr_GetStartKey);
  decltype(&::Qmr_GetNextTuneLine) GetNextTuneLine = QMR_ENTRY(Qmr_GetNextTuneLine);
  decltype(&::Qmr_ClearTuning) ClearTuning = QMR_ENTRY(Qmr_ClearTuning);
  decltype(&::Qmr_Clear) Clear = QMR_ENTRY(Qmr_Clear);
  decltype(&::Qmr_SetDate) SetDate = QMR_ENTRY(Qmr_SetDate);
  decltype(&::Qmr_GetTileToOutput) GetTileToOutput = QMR_ENTRY(Qmr_GetTileToOutput);
  decltype(&::Qmr_SetTileToOutput) SetTileToOutput = QMR_ENTRY(Qmr_SetTileToOutput);
  decltype(&::Qmr_ReadRTDDefFromFile) ReadRTDDefFromFile = QMR_ENTRY(Qmr_ReadRTDDefFromFile);
  decltype(&::Qmr_GetNextRTDExpr) GetNextRTDExpr = QMR_ENTRY(Qmr_GetNextRTDExpr);
  decltype(&::Qmr_SetRTDExprValue) SetRTDExprValue = QMR_ENTRY(Qmr_SetRTDExprValue);
  decltype(&::Qmr_UpdateDefaultValuesForExpressions) UpdateDefaultValuesForExpressions =
      QMR_ENTRY(Qmr_UpdateDefaultValuesForExpressions);
  decltype(&::Qmr_GetNameTuneFileForRTDDef) GetNameTuneFileForRTDDef = QMR_ENTRY(Qmr_GetNameTuneFileForRTDDef);
  decltype(&::Qmr_ClearRunTimeData) ClearRunTimeData = QMR_ENTRY(Qmr_ClearRunTimeData);

  // The whole tuning text.
  std::wstring Tuning() const {
    wchar_t* text = nullptr;
    GetTuning(&text);
    return Take(text);
  }
  std::wstring StartKey() const {
    wchar_t* key = nullptr;
    GetStartKey(&key);
    return Take(key);
  }
  // The line of key and the key after it.
  std::pair<std::wstring, std::wstring> NextTuneLine(const wchar_t* key) const {
    wchar_t* line = nullptr;
    wchar_t* next = nullptr;
    GetNextTuneLine(key, &line, &next);
    std::wstring l = Take(line);
    return {l, Take(next)};
  }
};

// A fresh library state for each test: no manager, no pending line text.
class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Library(), nullptr) << dlerror();
    // A read takes any pending text, and the clear removes what it read.
    api.ReadTuneLine(L"");
    api.Clear();
  }
  void TearDown() override { api.Clear(); }

  Api api;
};

}  // namespace qmrentry
