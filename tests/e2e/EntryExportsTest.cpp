// What libquillmar.so exports: the entry points of the header and the string
// functions, nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// The names of the defined dynamic symbols, by nm.
std::set<std::string> DefinedDynamicSymbols(bool& ok) {
  std::set<std::string> names;
  // The command goes through the shell, so the single quotes keep a library path with spaces in
  // one argument. Messages of nm are dropped; a failure shows in its exit status instead.
  const std::string cmd = std::string("nm -D --defined-only '") + QMR_LIBRARY_PATH + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ok = p != nullptr;
  if (!p) return names;
  // A line longer than the buffer arrives in several pieces. They are joined in out and split into
  // lines only afterwards, so no name is cut in two.
  char buf[1024];
  std::string out;
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  // This replaces the first value of ok: the pipe may open although nm is absent or rejects the
  // file, and only the exit status tells. The output has to be read to its end before the pipe is
  // closed.
  ok = pclose(p) == 0;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    // "address type name"; the name is the last field.
    const auto sp = line.find_last_of(' ');
    // For "0000000000001139 T Qmr_End" the last space is the one before the name, so "Qmr_End" is
    // kept. A line without a space is passed over.
    if (sp != std::string::npos) names.insert(line.substr(sp + 1));
  }
  return names;
}

// Every function the header declares.
const std::set<std::string> kHeaderNames = {"QmrBstrAlloc",
                                            "QmrBstrFree",
                                            "QmrBstrLen",
                                            "Qmr_AddArc",
                                            "Qmr_AddInclude",
                                            "Qmr_AddLine",
                                            "Qmr_AddText",
                                            "Qmr_AddToTunelineBuffer",
                                            "Qmr_Clear",
                                            "Qmr_ClearRunTimeData",
                                            "Qmr_ClearTuning",
                                            "Qmr_CurBufferHasMoreData",
                                            "Qmr_DisplayLoadSegmentDialog",
                                            "Qmr_DisplayRTDataDlg",
                                            "Qmr_DisplayTuningDialog",
                                            "Qmr_End",
                                            "Qmr_GetIODwellStr",
                                            "Qmr_GetNameTuneFileForRTDDef",
                                            "Qmr_GetNextRTDExpr",
                                            "Qmr_GetNextTuneLine",
                                            "Qmr_GetNumOfBuffers",
                                            "Qmr_GetOutputBuffer",
                                            "Qmr_GetStartKey",
                                            "Qmr_GetTileToOutput",
                                            "Qmr_GetTuning",
                                            "Qmr_OpenCF2File",
                                            "Qmr_ReadRTDDefFromFile",
                                            "Qmr_ReadTuneLine",
                                            "Qmr_ReadTuneLineIgnoreRTDDefs",
                                            "Qmr_SetAutoUnitsToInches",
                                            "Qmr_SetBlankSize",
                                            "Qmr_SetCurBuffer",
                                            "Qmr_SetDataSetName",
                                            "Qmr_SetDate",
                                            "Qmr_SetDateTime",
                                            "Qmr_SetFileName",
                                            "Qmr_SetFinalPosition",
                                            "Qmr_SetMaterialFile",
                                            "Qmr_SetNullFinalPos",
                                            "Qmr_SetOutputName",
                                            "Qmr_SetRTDExprValue",
                                            "Qmr_SetRotaryRadius",
                                            "Qmr_SetTileToOutput",
                                            "Qmr_SetTime",
                                            "Qmr_SetTuneMenuPick",
                                            "Qmr_SetTuningFileName",
                                            "Qmr_StartMain",
                                            "Qmr_StartSub",
                                            "Qmr_UpdateDefaultValuesForExpressions"};

// Checks one direction, that whatever is exported stands in the header list.
// EveryHeaderFunctionIsExported checks the other, and the two together make the sets equal. A new
// entry point therefore needs its name in kHeaderNames and new totals in both tests.
TEST(EntryExports, OnlyHeaderFunctionsAreExported) {
  // The set drops duplicates, so a name typed twice in the list gives 48 here instead of hiding
  // the one it displaced.
  ASSERT_EQ(kHeaderNames.size(), 49u);  // 46 entry points and 3 string functions
  bool ok = false;
  const auto names = DefinedDynamicSymbols(ok);
  ASSERT_TRUE(ok) << "nm failed on " << QMR_LIBRARY_PATH;
  // With no names the loop below would run zero times and the test would pass without checking
  // anything.
  ASSERT_FALSE(names.empty());
  for (const auto& n : names) {
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_TRUE(n.rfind("Qmr_", 0) == 0 || n.rfind("QmrBstr", 0) == 0) << "exported: " << n;
    // Stricter than the prefix test: a helper named with the Qmr_ prefix but not listed passes the
    // line above and fails here.
    EXPECT_TRUE(kHeaderNames.count(n)) << "not in the header: " << n;
  }
}

// Looks for 40 of the 49 names. The nine left out are the three dialogs, Qmr_End, and the five
// functions that read the output buffers and the dwell marker; EveryHeaderFunctionIsExported
// covers them too.
TEST(EntryExports, FrameEntryPointsAreThere) {
  bool ok = false;
  const auto names = DefinedDynamicSymbols(ok);
  // Stops here when nm failed, since an empty set would report all the names below as missing.
  ASSERT_TRUE(ok);
  for (const char* n : {"QmrBstrAlloc",
                        "QmrBstrFree",
                        "QmrBstrLen",
                        "Qmr_AddToTunelineBuffer",
                        "Qmr_ReadTuneLine",
                        "Qmr_ReadTuneLineIgnoreRTDDefs",
                        "Qmr_GetTuning",
                        "Qmr_GetStartKey",
                        "Qmr_GetNextTuneLine",
                        "Qmr_ClearTuning",
                        "Qmr_Clear",
                        "Qmr_SetTuningFileName",
                        "Qmr_SetFileName",
                        "Qmr_SetOutputName",
                        "Qmr_SetMaterialFile",
                        "Qmr_SetDataSetName",
                        "Qmr_SetTuneMenuPick",
                        "Qmr_SetDate",
                        "Qmr_SetTime",
                        "Qmr_SetDateTime",
                        "Qmr_SetBlankSize",
                        "Qmr_SetAutoUnitsToInches",
                        "Qmr_SetRotaryRadius",
                        "Qmr_SetTileToOutput",
                        "Qmr_GetTileToOutput",
                        "Qmr_SetFinalPosition",
                        "Qmr_SetNullFinalPos",
                        "Qmr_StartMain",
                        "Qmr_StartSub",
                        "Qmr_AddLine",
                        "Qmr_AddArc",
                        "Qmr_AddText",
                        "Qmr_AddInclude",
                        "Qmr_OpenCF2File",
                        "Qmr_ReadRTDDefFromFile",
                        "Qmr_GetNextRTDExpr",
                        "Qmr_SetRTDExprValue",
                        "Qmr_UpdateDefaultValuesForExpressions",
                        "Qmr_GetNameTuneFileForRTDDef",
                        "Qmr_ClearRunTimeData"})
    EXPECT_TRUE(names.count(n)) << "missing: " << n;
}

}  // namespace

namespace {

// All 46 entry points and the 3 string functions, the dialogs' included.
TEST(EntryExports, EveryHeaderFunctionIsExported) {
  bool ok = false;
  const auto names = DefinedDynamicSymbols(ok);
  ASSERT_TRUE(ok);
  int entryPoints = 0;
  for (const auto& n : kHeaderNames) {
    // A missing name does not end the loop, so one run lists all that are absent.
    EXPECT_TRUE(names.count(n)) << "missing: " << n;
    // The string functions begin with "QmrBstr", without the underscore, so they are not counted:
    // 49 names less 3 leave 46.
    if (n.rfind("Qmr_", 0) == 0 && names.count(n)) ++entryPoints;
  }
  EXPECT_EQ(entryPoints, 46);
}

}  // namespace
