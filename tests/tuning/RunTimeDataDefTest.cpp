/*
 * Checks how a run-time data definition is parsed from text lines, held in rows, columns, messages
 * and datasets, and written back as text. Most tests feed lines to ParseLine or a file to
 * ReadFromFile, inspect the public members, then compare what WriteLines gives, often after
 * reading it into a second object. The mode passed with a line decides whether it acts at all and
 * whether an expression is queued, looked up or kept as text. Expressions need a fixed order: a
 * first read queues them, the host fetches them and sets their values, and a second read fills
 * those in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "StoreCompare.h"
#include "TestUtil.h"
#include "tuning/RunTimeDataDef.h"

namespace {

// Sets TZ for the lifetime of the object.
class ScopedTZ {
 public:
  // The old value is copied into a string before setenv, because the pointer from getenv may no
  // longer hold it afterwards. The C library takes up the new zone at tzset.
  explicit ScopedTZ(const char* tz) {
    const char* old = std::getenv("TZ");
    // Kept apart from the text so that a TZ that was unset is removed again at the end, not left
    // behind as an empty string, which can mean another zone.
    m_had = old != nullptr;
    if (old) m_old = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTZ() {
    if (m_had)
      setenv("TZ", m_old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool m_had = false;
  std::string m_old;
};

// The list starts empty, so it holds just what this definition writes. A failed write is reported
// but does not stop the calling test.
std::vector<CString> Lines(const CRunTimeDataDef& d) {
  CStringList l;
  EXPECT_TRUE(d.WriteLines(l));
  return {l.begin(), l.end()};
}

CString ValueOf(const CRunTimeDataDef& d, const char* dataset, const char* ref, WORD* kind = nullptr) {
  CKVItemContainer* v = d.m_dataSets.GetDataSetValues(dataset);
  CString text("<none>");
  WORD k = 99;
  if (v && v->GetTextAndKind(ref, text, k) && kind) *kind = k;
  return text;
}

TEST(TuningRunTimeData, ExampleDefinitionWritesItsSevenLines) {
  ScopedTZ tz("UTC0");
  // These lines are already in the order and form the writer uses, so input and output can be
  // compared directly. Blanks inside a text are coded as !#SP#!, an empty text as !#EMPTY#!, and
  // an entry that is not hidden ends in a blank where HIDE would stand.
  const char* in[] = {
      "UPD 2009_12_14_17_05_09",
      "ROW TEXT Sheet!#SP#!width HIDE",
      "COL TEXT Value ",
      "MSG TEXT Order ",
      "DATASETDEF Default",
      "DSD Default T_EXPR RTD(1) !#EMPTY#! ",
      "DSD Default TEXT RTD(1,1) 12.5 ",
  };
  CRunTimeDataDef d;
  for (const char* line : in) EXPECT_TRUE(d.ParseLine(line, RTD_MODE_TUNING)) << line;
  auto out = Lines(d);
  ASSERT_EQ(out.size(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(out[i], in[i]) << i;
  ASSERT_EQ(d.m_rows.size(), 1u);
  EXPECT_EQ(d.m_rows[0]->m_strText, "Sheet width");
  EXPECT_TRUE(d.m_rows[0]->m_bHidden);
}

// The counts are totals after the line, including the dataset the test adds first. A null ref
// skips the value check, and kind counts only when a value is expected.
struct DefCase {
  const char* line;
  WORD mode;
  BOOL result;
  // Expected afterwards: rows / dataset count, or a value check.
  int rows;
  int datasets;
  const char* ref;  // value under dataset "Default", or null
  const char* value;
  int kind;
};

TEST(TuningRunTimeData, EdgeCaseTable) {
  // TRUE means the line was recognised, not that it changed something: "ROW TEXT" and a value for
  // the unknown dataset "Other" are both taken without effect. First words are matched with case,
  // type words without. The same r_expr line gives "a*2" of kind 1 in mode 2, but an empty text of
  // kind 2 in modes 0 and 1, where no value has been set for it. In mode 3 a DATASETDEF still
  // acts, while rows and values are dropped.
  const DefCase cases[] = {
      {"ROW TEXT Width HIDE", 0, TRUE, 1, 1, nullptr, nullptr, 0},
      {"ROW TEXT Width hide", 0, TRUE, 1, 1, nullptr, nullptr, 0},
      {"ROW TEXT", 0, TRUE, 0, 1, nullptr, nullptr, 0},
      {"row TEXT Width", 0, FALSE, 0, 1, nullptr, nullptr, 0},
      {"ROW", 0, FALSE, 0, 1, nullptr, nullptr, 0},
      {"DATASETDEF Default", 0, TRUE, 0, 1, nullptr, nullptr, 0},  // already there
      {"DATASETDEF Other", 3, TRUE, 0, 2, nullptr, nullptr, 0},
      {"DSD Default INT RTD(1) 5", 0, TRUE, 0, 1, "RTD(1)", "5", 0},
      {"DSD Default TEXT RTD(1)", 0, TRUE, 0, 1, "RTD(1)", "<none>", 0},
      {"DSD Other TEXT RTD(1) 5", 0, TRUE, 0, 1, "RTD(1)", "<none>", 0},
      {"DSD Default r_expr RTD(2) a*2", 0, TRUE, 0, 1, "RTD(2)", "", 2},
      {"DSD Default r_expr RTD(2) a*2", 2, TRUE, 0, 1, "RTD(2)", "a*2", 1},
      {"DSD Default t_expr RTD(2) a!#SP#!b", 2, TRUE, 0, 1, "RTD(2)", "a b", 2},
      {"DSD Default r_expr RTD(2) a*2", 1, TRUE, 0, 1, "RTD(2)", "", 2},
      {"DSD Default TEXT RTD(3) !#EMPTY#!", 0, TRUE, 0, 1, "RTD(3)", "", 0},
      {"DSD Default TEXT RTD(3) x", 3, TRUE, 0, 1, "RTD(3)", "<none>", 0},
      {"ROW TEXT Width", 3, TRUE, 0, 1, nullptr, nullptr, 0},
      {"ROW TEXT \"Sheet width\"", 0, TRUE, 1, 1, nullptr, nullptr, 0},
      {"BOOL bUseSubs true", 2, FALSE, 0, 1, nullptr, nullptr, 0},
  };
  for (const auto& c : cases) {
    CRunTimeDataDef d;
    // Value lines do not create their dataset, so without this one the DSD cases would have
    // nowhere to store anything. It also makes 1 the starting count in the table.
    d.m_dataSets.AddDataSet("Default");
    EXPECT_EQ(d.ParseLine(c.line, c.mode), c.result) << c.line;
    EXPECT_EQ(static_cast<int>(d.m_rows.size()), c.rows) << c.line;
    EXPECT_EQ(d.m_dataSets.GetCount(), c.datasets) << c.line;
    if (c.ref) {
      WORD kind = 99;
      EXPECT_EQ(ValueOf(d, "Default", c.ref, &kind), c.value) << c.line;
      // For a value that is not there ValueOf leaves kind at 99, so comparing it would fail for no
      // reason.
      if (CString(c.value) != "<none>") {
        EXPECT_EQ(kind, c.kind) << c.line;
      }
    }
  }
}

// HIDE counts only in capitals. Quotes hold a text with blanks together as one word but stay part
// of it, whereas !#SP#! turns into a plain blank.
TEST(TuningRunTimeData, RowFlagsAndQuotedDescriptions) {
  CRunTimeDataDef d;
  d.ParseLine("ROW TEXT Width HIDE", 0);
  d.ParseLine("ROW TEXT Width hide", 0);
  d.ParseLine("ROW TEXT \"Sheet width\" HIDE", 0);
  d.ParseLine("ROW TEXT Sheet!#SP#!width", 0);
  ASSERT_EQ(d.m_rows.size(), 4u);
  EXPECT_TRUE(d.m_rows[0]->m_bHidden);
  EXPECT_FALSE(d.m_rows[1]->m_bHidden);
  EXPECT_EQ(d.m_rows[2]->m_strText, "\"Sheet width\"");
  EXPECT_TRUE(d.m_rows[2]->m_bHidden);
  auto out = Lines(d);
  // One UPD line comes first, then the four rows.
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[4], "ROW TEXT Sheet!#SP#!width ");
}

TEST(TuningRunTimeData, DataSetNamesWithBlanks) {
  CRunTimeDataDef d;
  EXPECT_TRUE(d.ParseLine("DATASETDEF Sheet!#SP#!A", 0));
  // Naming a dataset again is accepted and adds nothing, which the count of 1 below confirms.
  // AddDataSet itself returns FALSE for such a repeat.
  EXPECT_TRUE(d.ParseLine("DATASETDEF Sheet!#SP#!A", 0));
  EXPECT_TRUE(d.ParseLine("DSD Sheet!#SP#!A TEXT RTD(1) x!#SP#!y", 0));
  ASSERT_EQ(d.m_dataSets.GetCount(), 1);
  EXPECT_EQ(d.m_dataSets.GetNameAt(0), "Sheet A");
  EXPECT_EQ(ValueOf(d, "Sheet A", "RTD(1)"), "x y");
  auto out = Lines(d);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1], "DATASETDEF Sheet!#SP#!A");
  EXPECT_EQ(out[2], "DSD Sheet!#SP#!A TEXT RTD(1) x!#SP#!y ");
}

// A quote that nothing closes is part of the word: the dataset is named as
// written, its values line keeps all its words, and the listing reads back
// (found by the definition fuzz target, which lost the value line).
TEST(TuningRunTimeData, AnUnclosedQuoteStaysInItsWordAndNoLineIsLost) {
  CRunTimeDataDef d;
  EXPECT_TRUE(d.ParseLine("DATASETDEF 'A", 2));
  EXPECT_TRUE(d.ParseLine("DSD 'A TEXT RTD(1) v", 2));
  EXPECT_TRUE(d.ParseLine("ROW TEXT \"Sheet width HIDE", 2));
  ASSERT_EQ(d.m_dataSets.GetCount(), 1);
  EXPECT_EQ(d.m_dataSets.GetNameAt(0), "'A");
  EXPECT_EQ(ValueOf(d, "'A", "RTD(1)"), "v");
  ASSERT_EQ(d.m_rows.size(), 1u);
  EXPECT_EQ(d.m_rows[0]->m_strText, "\"Sheet");
  EXPECT_FALSE(d.m_rows[0]->m_bHidden);  // the fourth word is "width"
  const auto out = Lines(d);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[1], "ROW TEXT \"Sheet ");
  EXPECT_EQ(out[2], "DATASETDEF 'A");
  EXPECT_EQ(out[3], "DSD 'A TEXT RTD(1) v ");
  // Reading the listing into a fresh object and writing it again must give the same lines, so
  // nothing is lost or altered by one more round.
  CRunTimeDataDef back;
  for (const auto& line : out) back.ParseLine(line, 2);
  EXPECT_EQ(Lines(back), out);
}

// Follows expressions through both file reads: queued by the first, answered with
// SetExpressionValue, and filled in by the second.
TEST(TuningRunTimeData, ExpressionRoad) {
  std::string dir = qmrtest::MakeTempDir();
  std::string path = dir + "/def.rtd";
  ASSERT_TRUE(qmrtest::WriteFile(path,
                                 "UPD 2020_01_01_00_00_00\r\n"
                                 "MSG TEXT Order\r\n"
                                 "DATASETDEF D\r\n"
                                 "DSD D R_EXPR RTD(1) a*2\r\n"
                                 "DSD D T_EXPR RTD(2) name\r\n"
                                 "DSD D R_EXPR RTD(3) a*2\r\n"
                                 "DSD D R_EXPR RTD(4) !#EMPTY#!\r\n"
                                 "DSD D TEXT RTD(5) plain\r\n"
                                 "garbage line\r\n"));
  CRunTimeDataDef d;
  d.SetExpressionValue("stale", "1");
  ASSERT_TRUE(d.ReadFromFile(path.c_str(), RTD_MODE_FILE));
  EXPECT_EQ(d.m_exprValues.GetCount(), 0);  // emptied by a mode-0 read
  // Four expression lines leave two entries: a*2 occurs twice but is queued once, name is the
  // other, and the empty one is not queued.
  EXPECT_EQ(d.m_pendingExprs.GetCount(), 2);
  WORD kind = 0;
  EXPECT_EQ(ValueOf(d, "D", "RTD(1)", &kind), "");
  EXPECT_EQ(kind, TEXTKIND_TEXT_EXPR);
  EXPECT_EQ(ValueOf(d, "D", "RTD(5)", &kind), "plain");

  std::vector<std::pair<CString, BOOL>> got;
  CString expr("untouched");
  // 7 is neither TRUE nor FALSE, so a call that finds the queue empty can be seen to leave it
  // alone.
  BOOL bText = 7;
  while (d.GetNextExpression(expr, bText)) got.emplace_back(expr, bText);
  // The call that ended the loop returned FALSE and left the last expression in place.
  EXPECT_EQ(expr, got.back().first);
  CString expr2("untouched");
  BOOL bText2 = 7;
  EXPECT_FALSE(d.GetNextExpression(expr2, bText2));
  EXPECT_EQ(expr2, "untouched");
  EXPECT_EQ(bText2, 7);
  ASSERT_EQ(got.size(), 2u);
  for (const auto& [e, t] : got) {
    // Looked up by expression, so the test does not depend on the order in which the queue hands
    // them out.
    EXPECT_EQ(t, e == "name" ? TRUE : FALSE) << e.c_str();
  }
  d.SetExpressionValue("a*2", "8");
  d.SetExpressionValue("a*2", "9");  // replaces

  ASSERT_TRUE(d.ReadFromFile(path.c_str(), RTD_MODE_FILE_EVALUATED));
  EXPECT_EQ(d.m_pendingExprs.GetCount(), 0);
  EXPECT_EQ(ValueOf(d, "D", "RTD(1)", &kind), "9");
  EXPECT_EQ(kind, TEXTKIND_TEXT_EXPR);
  EXPECT_EQ(ValueOf(d, "D", "RTD(3)"), "9");
  EXPECT_EQ(ValueOf(d, "D", "RTD(2)"), "");  // the host gave none
  // Still one message after two reads of the same file, since a read empties the old content
  // before it adds the new.
  EXPECT_EQ(d.m_messages.size(), 1u);

  // Tuning lines afterwards look up the same values.
  EXPECT_TRUE(d.ParseLine("DSD D R_EXPR RTD(6) a*2", RTD_MODE_TUNING));
  EXPECT_EQ(ValueOf(d, "D", "RTD(6)", &kind), "9");
  // The line says R_EXPR, but a value found for the expression is stored as text. Without a value,
  // tuning mode keeps the expression and its own kind.
  EXPECT_EQ(kind, TEXTKIND_TEXT_EXPR);

  // An empty path changes nothing; a missing file empties (stamp kept).
  CTime stamp = d.m_timeUpdate;
  EXPECT_TRUE(d.ReadFromFile("", RTD_MODE_FILE));
  EXPECT_EQ(d.m_dataSets.GetCount(), 1);
  EXPECT_FALSE(d.ReadFromFile((dir + "/missing").c_str(), RTD_MODE_FILE_EVALUATED));
  EXPECT_EQ(d.m_dataSets.GetCount(), 0);
  EXPECT_EQ(d.m_messages.size(), 0u);
  EXPECT_EQ(d.m_timeUpdate, stamp);
  // The one entry is a*2, whose second value replaced the first.
  EXPECT_EQ(d.m_exprValues.GetCount(), 1);  // kept in mode 1
  EXPECT_FALSE(d.ReadFromFile((dir + "/missing").c_str(), RTD_MODE_FILE));
  EXPECT_EQ(d.m_exprValues.GetCount(), 0);
}

TEST(TuningRunTimeData, TimeStamps) {
  ScopedTZ tz("CET-1CEST,M3.5.0,M10.5.0/3");
  CTime t = ParseTimeStamp("2009_02_31_10_00_00");
  // February 2009 has 28 days, so day 31 runs three days into March. Days up to 31 are accepted
  // for any month and carried over; day 32 is refused.
  EXPECT_EQ(t, CTime(2009, 3, 3, 10, 0, 0));
  EXPECT_EQ(FormatTimeStamp(t), "2009_03_03_10_00_00");
  EXPECT_EQ(t.GetTime(), 1236070800);  // 09:00 UTC
  // Month 0 and day 0 are refused too, unlike the negative hours, minutes and seconds further
  // down, which are carried back.
  const char* invalid[] = {"2009_13_01_10_00_00", "x",
                           "1960_01_01_00_00_00", "1899_01_01_00_00_00",
                           "2009_00_01_10_00_00", "2009_01_32_10_00_00",
                           "2009_01_00_10_00_00", "2009_01_01_24_00_00",
                           "2009_01_01_10_60_00", "2009_01_01_10_00_60",
                           "2009_01_01_10_00",    ""};
  ParseTimeStamp("99999999999_1_1_0_0_0");  // far beyond any real stamp: no crash
  for (const char* s : invalid) EXPECT_EQ(ParseTimeStamp(s).GetTime(), 0) << s;
  // Fields below their range are carried back as mktime does; only those
  // above it make the stamp 0.
  EXPECT_EQ(ParseTimeStamp("2009_03_04_-1_00_00"), CTime(2009, 3, 3, 23, 0, 0));
  // 10:00 less 30 minutes is 09:30:00, and 5 seconds less is 09:29:55.
  EXPECT_EQ(ParseTimeStamp("2009_03_04_10_-30_-5"), CTime(2009, 3, 4, 9, 29, 55));
  EXPECT_EQ(ParseTimeStamp("2009_03_04_-2147483648_00_00").GetTime(), 0);  // long before 1970
  // Summer time is decided by the system's rules for that date.
  EXPECT_EQ(ParseTimeStamp("2021_07_01_12_00_00").GetTime(), 1625133600);   // 10:00 UTC
  EXPECT_EQ(ParseTimeStamp("\"2021\"_07_01_12_00_00_extra").GetTime(), 0);  // quotes kept: not a number
  EXPECT_EQ(ParseTimeStamp("2021_07_01_12_00_00_extra").GetTime(), 1625133600);

  // Stamp 0 writes the local epoch, which reads back as 0.
  CRunTimeDataDef d;
  auto lines = Lines(d);
  ASSERT_EQ(lines.size(), 1u);
  // Instant 0 is midnight UTC, which is 01:00 in this zone.
  EXPECT_EQ(lines[0], "UPD 1970_01_01_01_00_00");
  CRunTimeDataDef e;
  e.ParseLine(lines[0], RTD_MODE_TUNING);
  EXPECT_EQ(e.m_timeUpdate.GetTime(), 0);
}

TEST(TuningRunTimeData, StampSurvivesWriteAndReadAcrossTimeZones) {
  // In this notation a positive offset lies west of Greenwich, so JST-9 is nine hours ahead of
  // UTC. The last zone has its summer time across the turn of the year.
  const char* zones[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "JST-9", "NZST-12NZDT,M9.5.0,M4.1.0/3"};
  // The third stamp, read as UTC, is one second past what a signed 32-bit time can hold, and the
  // last lies far beyond it.
  const char* stamps[] = {"2009_12_14_17_05_09", "2021_07_01_12_00_00", "2038_01_19_03_14_08", "2100_02_28_23_59_59"};
  for (const char* zone : zones) {
    ScopedTZ tz(zone);
    for (const char* stamp : stamps) {
      CRunTimeDataDef d;
      ASSERT_TRUE(d.ParseLine(CString("UPD ") + stamp, RTD_MODE_TUNING));
      // 0 is what a refused stamp gives, and two zeros would pass the comparison below.
      ASSERT_NE(d.m_timeUpdate.GetTime(), 0) << zone << " " << stamp;
      auto lines = Lines(d);
      EXPECT_EQ(lines[0], CString("UPD ") + stamp) << zone;
      CRunTimeDataDef e;
      e.ParseLine(lines[0], RTD_MODE_TUNING);
      EXPECT_EQ(e.m_timeUpdate, d.m_timeUpdate) << zone << " " << stamp;
    }
  }
  // The same instant written in one zone names another instant in another:
  // local time is what the text holds.
  std::int64_t utcValue, tokyoValue;
  {
    ScopedTZ tz("UTC0");
    utcValue = ParseTimeStamp("2009_12_14_17_05_09").GetTime();
  }
  {
    ScopedTZ tz("JST-9");
    tokyoValue = ParseTimeStamp("2009_12_14_17_05_09").GetTime();
  }
  // A clock nine hours ahead reaches the same reading nine hours earlier, so the UTC value is
  // larger by 32400 seconds.
  EXPECT_EQ(utcValue - tokyoValue, 9 * 3600);
}

// Row 2, column 3 and message 2 are hidden. One number in a reference is a message, two are row
// and column, counted from 1, and the word in front does not matter. A cell is hidden if either
// its row or its column is, but only when both exist: RTD(0,3) and RTD(4,1) are not.
TEST(TuningRunTimeData, HiddenReferences) {
  CRunTimeDataDef d;
  d.AddRow("r1", FALSE);
  d.AddRow("r2", TRUE);
  d.AddRow("r3", FALSE);
  d.AddColumn("c1", FALSE);
  d.AddColumn("c2", FALSE);
  d.AddColumn("c3", TRUE);
  d.AddMessage("m1", FALSE);
  d.AddMessage("m2", TRUE);
  d.AddMessage("m3", FALSE);
  d.AddMessage("", TRUE);  // ignored
  EXPECT_EQ(d.m_messages.size(), 3u);
  struct {
    const char* ref;
    BOOL hidden;
  } cases[] = {
      {"RTD(2,3)", TRUE}, {"RTD(2,1)", TRUE},    {"RTD(1,3)", TRUE},   {"RTD(1,1)", FALSE}, {"RTD_2_3", TRUE},
      {"RTD_1_1", FALSE}, {"RTD(2)", TRUE},      {"RTD(1)", FALSE},    {"RTD(0)", FALSE},   {"RTD(4)", FALSE},
      {"RTD", FALSE},     {"RTD(1,2,3)", FALSE}, {"RTD(4,1)", FALSE},  {"RTD(1,4)", FALSE}, {"RTD(0,3)", FALSE},
      {"XYZ(2)", TRUE},   {"RTD()", FALSE},      {"RTD(-1,3)", FALSE},
  };
  for (const auto& c : cases) EXPECT_EQ(d.IsReferenceHidden(c.ref), c.hidden) << c.ref;

  // References are positions: removing row 1 moves the others up.
  EXPECT_TRUE(d.RemoveRow(0));
  // Removal counts from 0 and references from 1, so with r1 gone the hidden r2 answers to row 1.
  EXPECT_TRUE(d.IsReferenceHidden("RTD(1,1)"));
  EXPECT_FALSE(d.RemoveRow(2));
  EXPECT_FALSE(d.RemoveRow(-1));
  EXPECT_TRUE(d.RemoveColumn(2));
  EXPECT_TRUE(d.RemoveMessage(1));
  // With the hidden m2 removed, m3 has become message 2.
  EXPECT_FALSE(d.IsReferenceHidden("RTD(2)"));
}

TEST(TuningRunTimeData, DataSetsAndCopy) {
  CRunTimeDataDef d;
  EXPECT_TRUE(d.m_dataSets.AddDataSet("A"));
  EXPECT_FALSE(d.m_dataSets.AddDataSet("A"));
  EXPECT_TRUE(d.m_dataSets.AddDataSet("a"));  // names with case
  EXPECT_EQ(d.GetFirstDataSetName(), "A");
  EXPECT_EQ(d.m_dataSets.GetNameAt(2), "");
  EXPECT_EQ(d.m_dataSets.GetValuesAt(2), nullptr);
  EXPECT_EQ(d.m_dataSets.GetValuesAt(-1), nullptr);
  d.ParseLine("DSD A TEXT RTD(1) 5", 0);
  d.ParseLine("DSD A R_EXPR RTD(2) x+1", 0);
  d.ParseLine("ROW TEXT r HIDE", 0);
  d.ParseLine("UPD 2020_05_05_05_05_05", 0);
  d.SetExpressionValue("x+1", "3");

  CRunTimeDataDef c;
  // Something for Copy to clear: the column must not survive in the lines compared below.
  c.ParseLine("COL TEXT old", 0);
  c.Copy(d);
  EXPECT_EQ(Lines(c), Lines(d));
  // Queued expressions and host values do not appear in the written lines, so they are compared on
  // their own.
  EXPECT_TRUE(qmrtest::StoresEqual(c.m_pendingExprs, d.m_pendingExprs));
  EXPECT_TRUE(qmrtest::StoresEqual(c.m_exprValues, d.m_exprValues));
  EXPECT_EQ(c.m_timeUpdate, d.m_timeUpdate);
  // Changing the copy must not reach the source, so the values have to be duplicated, not shared.
  c.m_dataSets.GetValuesAt(0)->SetText("RTD(1)", "changed", 0);
  EXPECT_EQ(ValueOf(d, "A", "RTD(1)"), "5");
  // Copying onto itself must not empty the object before it is read.
  c.Copy(c);
  EXPECT_EQ(c.m_dataSets.GetCount(), 2);

  EXPECT_TRUE(c.m_dataSets.RemoveDataSet("A"));
  EXPECT_FALSE(c.m_dataSets.RemoveDataSet("A"));
  EXPECT_EQ(c.GetFirstDataSetName(), "a");
  c.RemoveAll();
  EXPECT_EQ(c.m_dataSets.GetCount(), 0);
  EXPECT_EQ(c.m_rows.size(), 0u);
  EXPECT_EQ(c.m_exprValues.GetCount(), 0);
  EXPECT_EQ(c.m_timeUpdate, d.m_timeUpdate);  // the stamp stays
}

TEST(TuningRunTimeData, LineBreaksInNamesCannotAddLines) {
  CRunTimeDataDef d;
  // If the break were written as it is, the rest of the name would read back as a line of its own,
  // here a BOOL item and below a second ROW.
  d.AddRow("a\nBOOL x true", FALSE);
  d.m_dataSets.AddDataSet("n\r\nROW TEXT y");
  for (const auto& line : Lines(d)) EXPECT_EQ(line.Find('\n'), -1) << line.c_str();
  CRunTimeDataDef e;
  for (const auto& line : Lines(d)) e.ParseLine(line, RTD_MODE_TUNING);
  EXPECT_EQ(e.m_rows.size(), 1u);
  EXPECT_EQ(e.m_dataSets.GetCount(), 1);
}

// Builds the same forms that IsReferenceHidden reads: one number for a message, two for row and
// column, with no blank after the comma.
TEST(TuningRunTimeData, References) {
  EXPECT_EQ(MakeRTDReference(3), "RTD(3)");
  EXPECT_EQ(MakeRTDReference(1, 12), "RTD(1,12)");
}

}  // namespace
