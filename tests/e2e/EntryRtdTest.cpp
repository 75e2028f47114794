// The run-time data entry points through the loaded library: the definition
// read from a file, the host evaluating its expressions, the file re-read with
// the results.
#include <string>
#include <vector>

#include "EntryApi.h"
#include "TestUtil.h"

namespace {

using qmrentry::EntryTest;

// One R_EXPR and one T_EXPR line wait for values from the host, while the TEXT line is final as it
// stands. The expected keys, flags and positions below are taken from these lines.
const char kDefinition[] =
    "UPD 2009_12_14_17_05_09\r\n"
    "ROW TEXT Punch\r\n"
    "COL TEXT Depth\r\n"
    "MSG TEXT Operator\r\n"
    "DATASETDEF Steel\r\n"
    "DSD Steel R_EXPR RTD(1,1) 2*3\r\n"
    "DSD Steel T_EXPR RTD(1) user()\r\n"
    "DSD Steel TEXT RTD(1,2) fixed\r\n";

// Each byte becomes one wide character, which is right for ASCII paths only. It does not decode
// UTF-8.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

class EntryRtdTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    dir = qmrtest::MakeTempDir();
    path = Widen(dir + "/def.rtd");
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs without its
    // definition file.
    ASSERT_TRUE(qmrtest::WriteFile(dir + "/def.rtd", kDefinition));
  }

  // The next pending expression and its flag (flag -7 when untouched).
  std::pair<std::wstring, int> NextExpr() {
    wchar_t* expr = nullptr;
    // The kinds are 0 and 1, so -7 shows that the call did not write the flag.
    int isText = -7;
    api.GetNextRTDExpr(&expr, &isText);
    return {qmrentry::Take(expr), isText};
  }
  // Matches a whole line, including its trailing blank. A line inside the text stands between two
  // 0x08, but the first has none before it, hence the second search, pinned to position 0.
  bool TuningHas(const std::wstring& line) {
    const std::wstring text = api.Tuning();
    return text.find(L"\x08" + line + L"\x08") != std::wstring::npos || text.rfind(line + L"\x08", 0) == 0;
  }
  std::wstring TuneFileName() {
    wchar_t* name = nullptr;
    api.GetNameTuneFileForRTDDef(&name);
    return qmrentry::Take(name);
  }

  std::string dir;
  std::wstring path;
};

TEST_F(EntryRtdTest, ExpressionRoadEndToEnd) {
  api.ReadRTDDefFromFile(path.c_str());
  EXPECT_TRUE(TuningHas(L"ROW TEXT Punch "));
  // The R_EXPR line of the file is listed as T_EXPR, with a placeholder until its value is known.
  EXPECT_TRUE(TuningHas(L"DSD Steel T_EXPR RTD(1,1) !#EMPTY#! "));
  EXPECT_TRUE(TuningHas(L"DSD Steel TEXT RTD(1,2) fixed "));

  // Pending expressions come in key order, each once, with its kind.
  EXPECT_EQ(NextExpr(), std::make_pair(std::wstring(L"2*3"), 0));
  EXPECT_EQ(NextExpr(), std::make_pair(std::wstring(L"user()"), 1));
  EXPECT_EQ(NextExpr(), std::make_pair(std::wstring(), -7));

  api.SetRTDExprValue(L"2*3", L"6");
  api.SetRTDExprValue(L"user()", L"Jo Lee");
  // The values must be set before this call, which reads the file again and puts them in place of
  // the expressions.
  api.UpdateDefaultValuesForExpressions(path.c_str());
  EXPECT_TRUE(TuningHas(L"DSD Steel T_EXPR RTD(1,1) 6 "));
  // A blank inside a value would split the line into more words, so "Jo Lee" is listed as
  // Jo!#SP#!Lee.
  EXPECT_TRUE(TuningHas(L"DSD Steel T_EXPR RTD(1) Jo!#SP#!Lee "));
  EXPECT_TRUE(TuningHas(L"DSD Steel TEXT RTD(1,2) fixed "));
  EXPECT_EQ(NextExpr().first, L"");  // the re-read queues nothing
  EXPECT_EQ(TuneFileName(), path);
}

TEST_F(EntryRtdTest, NoPendingExpressionLeavesTheFlag) {
  EXPECT_EQ(NextExpr(), std::make_pair(std::wstring(), -7));
  // A null flag pointer is not written either.
  api.ReadRTDDefFromFile(path.c_str());
  wchar_t* expr = nullptr;
  api.GetNextRTDExpr(&expr, nullptr);
  EXPECT_EQ(qmrentry::Take(expr), L"2*3");
}

TEST_F(EntryRtdTest, EmptyPathsChangeNoDefinition) {
  api.ReadRTDDefFromFile(path.c_str());
  api.SetRTDExprValue(L"2*3", L"6");
  api.UpdateDefaultValuesForExpressions(path.c_str());
  // Taken after the results are in, so the comparisons would also notice a lost value.
  const std::wstring before = api.Tuning();

  api.ReadRTDDefFromFile(L"");
  api.ReadRTDDefFromFile(nullptr);
  EXPECT_EQ(api.Tuning(), before);

  api.UpdateDefaultValuesForExpressions(L"");
  EXPECT_EQ(api.Tuning(), before);
  EXPECT_EQ(TuneFileName(), L"");  // the name is taken also when empty
}

TEST_F(EntryRtdTest, UnreadableFileLeavesTheDefinitionEmptied) {
  api.ReadRTDDefFromFile(path.c_str());
  const std::wstring missing = Widen(dir + "/none.rtd");
  api.ReadRTDDefFromFile(missing.c_str());
  // The earlier definition is gone although the new file gave nothing to replace it.
  EXPECT_FALSE(TuningHas(L"ROW TEXT Punch "));
  EXPECT_FALSE(TuningHas(L"DATASETDEF Steel"));
  EXPECT_EQ(NextExpr().first, L"");
}

TEST_F(EntryRtdTest, ClearRunTimeDataKeepsTheDefinitionAndForgetsTheFile) {
  api.ReadRTDDefFromFile(path.c_str());
  api.UpdateDefaultValuesForExpressions(path.c_str());
  // Without a name set here, the empty name after the clearing would prove nothing.
  ASSERT_EQ(TuneFileName(), path);
  const std::wstring before = api.Tuning();
  api.ClearRunTimeData();
  EXPECT_EQ(TuneFileName(), L"");
  EXPECT_EQ(api.Tuning(), before);
}

TEST_F(EntryRtdTest, DefinitionGoesWithTheManager) {
  api.ReadRTDDefFromFile(path.c_str());
  api.UpdateDefaultValuesForExpressions(path.c_str());
  api.Clear();
  EXPECT_FALSE(TuningHas(L"ROW TEXT Punch "));
  EXPECT_EQ(TuneFileName(), L"");
}

}  // namespace
