// The rules of the run-time data definition, of the choice between
// remembered values and defaults, and of the tuning stream, a case each:
// which lines act while the definition comes from a file, expressions queued
// twice, hidden rows and columns, record lines of another kind, empty
// records, dataset lookups, and hostile definition text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "platform/MessageBox.h"
#include "platform/RecordStore.h"
#include "tuning/RTDRegistry.h"
#include "tuning/RunTimeDataDef.h"
#include "tuning/TavrinOpts.h"

namespace {

CString ValueOf(const CRunTimeDataDef& d, const char* dataset, const char* ref, WORD* kind = nullptr) {
  CKVItemContainer* v = d.m_dataSets.GetDataSetValues(dataset);
  CString text("<none>");
  WORD k = 99;
  if (v && v->GetTextAndKind(ref, text, k) && kind) *kind = k;
  return text;
}

CString Text(const CKVItemContainer& v, const char* ref) {
  CString t("<none>");
  v.GetText(ref, t);
  return t;
}

TEST(RunTimeDataRules, StampAndDataSetLinesTakeEffectWhileTheDefinitionComesFromAFile) {
  CTavrinOpts o;
  EXPECT_TRUE(o.ParseTuneLine("UPD 2020_05_05_05_05_05", RTD_MODE_TUNING_IGNORE));
  EXPECT_EQ(o.m_rtdDef.m_timeUpdate, ParseTimeStamp("2020_05_05_05_05_05"));
  EXPECT_NE(o.m_rtdDef.m_timeUpdate.GetTime(), 0);
  EXPECT_TRUE(o.ParseTuneLine("DATASETDEF X", RTD_MODE_TUNING_IGNORE));
  EXPECT_EQ(o.m_rtdDef.m_dataSets.GetCount(), 1);
  // The other definition lines are recognised and dropped: they never reach
  // the typed-item reader.
  const char* dropped[] = {"ROW TEXT r", "COL TEXT c HIDE", "MSG TEXT m", "DSD X TEXT RTD(1) 5",
                           "DSD X R_EXPR RTD(2) a*2"};
  for (const char* line : dropped) EXPECT_TRUE(o.ParseTuneLine(line, RTD_MODE_TUNING_IGNORE)) << line;
  EXPECT_EQ(o.GetCount(), 0);
  EXPECT_TRUE(o.m_rtdDef.m_rows.empty());
  EXPECT_TRUE(o.m_rtdDef.m_columns.empty());
  EXPECT_TRUE(o.m_rtdDef.m_messages.empty());
  EXPECT_EQ(o.m_rtdDef.m_dataSets.GetValuesAt(0)->GetCount(), 0);
  EXPECT_EQ(o.m_rtdDef.m_pendingExprs.GetCount(), 0);
}

TEST(RunTimeDataRules, AnExpressionQueuedTwiceIsOneEntryOfTheLaterKind) {
  CRunTimeDataDef d;
  d.m_dataSets.AddDataSet("D");
  EXPECT_TRUE(d.ParseLine("DSD D R_EXPR RTD(1) w*2", RTD_MODE_FILE));
  EXPECT_TRUE(d.ParseLine("DSD D T_EXPR RTD(2) w*2", RTD_MODE_FILE));
  EXPECT_TRUE(d.ParseLine("DSD D T_EXPR RTD(3) !#EMPTY#!", RTD_MODE_FILE));  // empty: not queued
  EXPECT_EQ(d.m_pendingExprs.GetCount(), 1);
  CString expr;
  BOOL bText = FALSE;
  ASSERT_TRUE(d.GetNextExpression(expr, bText));
  EXPECT_EQ(expr, "w*2");
  EXPECT_EQ(bText, TRUE);
  EXPECT_FALSE(d.GetNextExpression(expr, bText));

  // In the tuning, a text expression without a host value keeps its own type.
  WORD kind = 99;
  EXPECT_TRUE(d.ParseLine("DSD D t_expr RTD(4) name!#SP#!x", RTD_MODE_TUNING));
  EXPECT_EQ(ValueOf(d, "D", "RTD(4)", &kind), "name x");
  EXPECT_EQ(kind, TEXTKIND_TEXT_EXPR);
  EXPECT_EQ(d.m_pendingExprs.GetCount(), 0);  // only a file read queues
  // A definition line written back carries the kind's type word.
  CStringList lines;
  d.WriteLines(lines);
  EXPECT_EQ(lines.back(), "DSD D T_EXPR RTD(4) name!#SP#!x ");
}

// The value choice leaves every cell of a hidden row or of a hidden column at
// its default, like a hidden message.
TEST(RunTimeDataRules, HiddenRowsAndColumnsKeepTheirDefaults) {
  CRunTimeDataDef d;
  d.AddRow("r1", FALSE);
  d.AddRow("r2", TRUE);
  d.AddColumn("c1", FALSE);
  d.AddColumn("c2", TRUE);
  d.m_dataSets.AddDataSet("D");
  CKVItemContainer* def = d.m_dataSets.GetDataSetValues("D");
  const char* refs[] = {"RTD(1,1)", "RTD(1,2)", "RTD(2,1)", "RTD(2,2)"};
  for (const char* ref : refs) def->SetText(ref, CString("def") + ref, TEXTKIND_PLAIN);
  d.m_timeUpdate = CTime(0);

  CKVItemContainer rec;
  for (const char* ref : refs) rec.SetText(ref, CString("rec") + ref, TEXTKIND_PLAIN);
  rec.SetInt("RTD(3,3)", 7);
  SaveRTDValuesToRegistry(MakeRTDRegistryName("D", "Hidden"), &rec);

  CKVItemContainer v;
  EXPECT_TRUE(d.LoadDataSetValues(&v, "D", "Hidden", ""));
  EXPECT_EQ(Text(v, "RTD(1,1)"), "recRTD(1,1)");
  EXPECT_EQ(Text(v, "RTD(1,2)"), "defRTD(1,2)");  // hidden column
  EXPECT_EQ(Text(v, "RTD(2,1)"), "defRTD(2,1)");  // hidden row
  EXPECT_EQ(Text(v, "RTD(2,2)"), "defRTD(2,2)");
  int n = 0;
  EXPECT_TRUE(v.GetInt("RTD(3,3)", n));  // a record line the dataset lacks stays as it was
  EXPECT_EQ(n, 7);
}

// A remembered value that is not text does not replace a default.
TEST(RunTimeDataRules, ARecordLineOfAnotherKindLeavesTheDefault) {
  CRunTimeDataDef d;
  d.m_dataSets.AddDataSet("D");
  d.m_dataSets.GetDataSetValues("D")->SetText("RTD(1)", "def", TEXTKIND_REAL_EXPR);
  CKVItemContainer rec;
  rec.SetInt("RTD(1)", 5);
  SaveRTDValuesToRegistry(MakeRTDRegistryName("D", "Kinds"), &rec);
  CKVItemContainer v;
  d.LoadDataSetValues(&v, "D", "Kinds", "");
  CString t;
  WORD kind = 99;
  ASSERT_TRUE(v.GetTextAndKind("RTD(1)", t, kind));
  EXPECT_EQ(t, "def");
  EXPECT_EQ(kind, TEXTKIND_PLAIN);  // stored as plain text whatever the default's kind
}

TEST(RunTimeDataRules, AnEmptyRecordIsFoundAndGivesNoLines) {
  CKVItemContainer none;
  SaveRTDValuesToRegistry("Empty-D", &none);
  qmr::RecordKey user, k1, k2, k3, rec;
  ASSERT_EQ(qmr::RecordKey::OpenCurrentUser(user), qmr::REC_SUCCESS);
  ASSERT_EQ(user.OpenKey("Software", k1), qmr::REC_SUCCESS);
  ASSERT_EQ(k1.OpenKey("Velmor", k2), qmr::REC_SUCCESS);
  ASSERT_EQ(k2.OpenKey("Quillset", k3), qmr::REC_SUCCESS);
  ASSERT_EQ(k3.OpenKey("Empty-D", rec), qmr::REC_SUCCESS);
  DWORD type = 0;
  std::string data("x");
  ASSERT_EQ(rec.QueryValue("Data", &type, &data), qmr::REC_SUCCESS);
  EXPECT_EQ(type, qmr::REC_MULTI_SZ);
  EXPECT_TRUE(data.empty());

  CKVItemContainer v;
  v.SetInt("stale", 1);
  CString date;
  EXPECT_TRUE(LoadRTDValuesFromRegistry("Empty-D", &v, date));
  EXPECT_EQ(v.GetCount(), 0);
  EXPECT_NE(ParseTimeStamp(date).GetTime(), 0);
}

}  // namespace

namespace {

// Definitions with many datasets read in time proportional to their length:
// each dataset line finds its dataset without walking all the others.
TEST(RunTimeDataRules, ManyDataSetsReadInLinearTime) {
  const int kSets = 20000;
  std::string text = "UPD 2020_01_01_00_00_00\nMSG TEXT m\n";
  for (int i = 0; i < kSets; ++i) text += "DATASETDEF Set" + std::to_string(i) + "\n";
  for (int i = 0; i < kSets; ++i) {
    text += "DSD Set" + std::to_string(i) + " TEXT RTD(1) v" + std::to_string(i) + "\n";
    text += "DSD Set" + std::to_string(kSets - 1 - i) + " TEXT RTD(2) w" + std::to_string(i) + "\n";
  }
  std::string path = qmrtest::MakeTempDir() + "/many.rtd";
  ASSERT_TRUE(qmrtest::WriteFile(path, text));
  CRunTimeDataDef d;
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(d.ReadFromFile(path.c_str(), RTD_MODE_FILE));
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(d.m_dataSets.GetCount(), kSets);
  EXPECT_EQ(d.m_dataSets.GetNameAt(123), "Set123");
  EXPECT_EQ(ValueOf(d, "Set123", "RTD(1)"), "v123");
  EXPECT_EQ(ValueOf(d, "Set123", "RTD(2)"), "w" + std::to_string(kSets - 1 - 123));
  EXPECT_LT(secs, 10.0);
}

// Lookups stay right whatever happened to the list before them.
TEST(RunTimeDataRules, DataSetLookupFollowsEveryChangeOfTheList) {
  CDataSetContainer c;
  for (const char* n : {"a", "b", "c", "d"}) ASSERT_TRUE(c.AddDataSet(n));
  EXPECT_FALSE(c.AddDataSet("c"));
  ASSERT_TRUE(c.RemoveDataSet("b"));
  EXPECT_EQ(c.FindDataSet("b"), nullptr);
  ASSERT_NE(c.FindDataSet("d"), nullptr);
  EXPECT_EQ(c.FindDataSet("d")->m_strName, "d");
  EXPECT_EQ(c.FindDataSet("c"), c.m_items[1].get());
  EXPECT_TRUE(c.AddDataSet("b"));
  EXPECT_EQ(c.FindDataSet("b"), c.m_items[3].get());

  // The list is public: datasets moved or added by hand are found too.
  std::swap(c.m_items[0], c.m_items[2]);
  EXPECT_EQ(c.FindDataSet("a"), c.m_items[2].get());
  EXPECT_EQ(c.FindDataSet("d"), c.m_items[0].get());
  c.m_items.push_back(std::make_unique<CDataSetItem>("e"));
  EXPECT_EQ(c.FindDataSet("e"), c.m_items[4].get());
  EXPECT_FALSE(c.AddDataSet("e"));
  c.m_items.erase(c.m_items.begin());
  EXPECT_EQ(c.FindDataSet("d"), nullptr);
  EXPECT_EQ(c.FindDataSet("e"), c.m_items[3].get());

  CDataSetContainer copy;
  copy.AddDataSet("old");
  copy.Copy(c);
  EXPECT_EQ(copy.FindDataSet("old"), nullptr);
  ASSERT_NE(copy.FindDataSet("a"), nullptr);
  EXPECT_NE(copy.FindDataSet("a"), c.FindDataSet("a"));
  EXPECT_EQ(copy.GetDataSetValues("e"), &copy.m_items[3]->m_values);
  copy.RemoveAll();
  EXPECT_EQ(copy.FindDataSet("a"), nullptr);
  EXPECT_TRUE(copy.AddDataSet("a"));
  EXPECT_EQ(copy.GetCount(), 1);
}

}  // namespace

namespace {

// Random definition lines in every mode, random references and stamps: the
// readers take what they understand and nothing misbehaves (the sanitizer
// build checks the rest). What is written back reads back to the same lines.
TEST(RunTimeDataRules, HostileDefinitionTextNeverMisbehaves) {
  std::mt19937 rng(2024);
  const char* firsts[] = {"UPD", "ROW", "COL", "MSG", "DATASETDEF", "DSD", "row", "BOOL", "\"DSD\"", ""};
  const char* pieces[] = {"!#SP#!", "!#EMPTY#!", "HIDE", "TEXT", "R_EXPR", "t_expr", "RTD(",        ")", ",",
                          "_",      "\"",        "'",    "\t",   " ",      "-1",     "99999999999", "D", "2009"};
  CTavrinOpts o;
  o.m_rtdDef.m_dataSets.AddDataSet("D");
  o.m_rtdDef.SetExpressionValue("D", "val");
  for (int i = 0; i < 4000; ++i) {
    std::string line = firsts[rng() % 10];
    int n = static_cast<int>(rng() % 12);
    for (int j = 0; j < n; ++j) {
      if (rng() % 2 == 0) line += ' ';
      if (rng() % 5 == 0)
        line += static_cast<char>(rng() % 256);
      else
        line += pieces[rng() % 18];
    }
    o.ParseTuneLine(CString(line), static_cast<int>(rng() % 4));
    if (rng() % 50 == 0) {
      CString expr;
      BOOL bText = FALSE;
      o.m_rtdDef.GetNextExpression(expr, bText);
    }
    o.m_rtdDef.IsReferenceHidden(CString(line).Mid(static_cast<int>(rng() % 8)));
    ParseTimeStamp(CString(line));
  }
  CStringList lines;
  o.WriteLines(lines);
  CTavrinOpts again;
  for (const auto& line : lines) again.ParseTuneLine(line, RTD_MODE_TUNING);
  CStringList lines2;
  again.WriteLines(lines2);
  EXPECT_EQ(lines, lines2);

  CKVItemContainer v;
  for (int i = 0; i < again.m_rtdDef.m_dataSets.GetCount(); ++i)
    again.m_rtdDef.LoadDataSetValues(&v, again.m_rtdDef.m_dataSets.GetNameAt(i), "Hostile", "");
}

}  // namespace
