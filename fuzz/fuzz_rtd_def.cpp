// Run-time data definition lines in all four modes, the first byte choosing
// the mode. Mode 0 then follows the host's road: every pending expression is
// taken and given a value, and the lines are read again in mode 1. The
// definition's own listing must read back to the same rows, columns,
// messages and datasets.
#include <cstdint>
#include <set>
#include <string>

#include "FuzzCommon.h"
#include "tuning/Helpers.h"
#include "tuning/KVItemContainer.h"
#include "tuning/RunTimeDataDef.h"

namespace {

bool HasControl(const CString& s) {
  for (char c : s.view())
    if (c == '\t' || c == '\r' || c == '\n' || c == '\b') return true;
  return false;
}

void ReadLines(CRunTimeDataDef& def, const CStringList& lines, WORD mode) {
  for (const CString& line : lines) def.ParseLine(line, mode);
}

// What ReadFromFile empties before it reads.
void ClearForFile(CRunTimeDataDef& def, WORD mode) {
  def.m_columns.clear();
  def.m_rows.clear();
  def.m_messages.clear();
  if (mode != RTD_MODE_FILE_EVALUATED) def.m_exprValues.RemoveAll();
  def.m_pendingExprs.RemoveAll();
  def.m_dataSets.RemoveAll();
}

void CheckDataSetNamesUnique(const CRunTimeDataDef& def) {
  std::set<std::string> names;
  for (const auto& ds : def.m_dataSets.m_items)
    QMR_FUZZ_CHECK(names.insert(ds->m_strName.str()).second, "two datasets share a name");
}

void CheckListingReadsBack(const CRunTimeDataDef& def) {
  CStringList listing;
  def.WriteLines(listing);
  CRunTimeDataDef back;
  ReadLines(back, listing, RTD_MODE_TUNING);
  QMR_FUZZ_CHECK(back.m_rows.size() == def.m_rows.size(), "rows lost by the listing");
  QMR_FUZZ_CHECK(back.m_columns.size() == def.m_columns.size(), "columns lost by the listing");
  QMR_FUZZ_CHECK(back.m_messages.size() == def.m_messages.size(), "messages lost by the listing");
  bool plainNames = true;
  for (const auto& ds : def.m_dataSets.m_items) plainNames = plainNames && !HasControl(ds->m_strName);
  if (!plainNames) return;
  QMR_FUZZ_CHECK(back.m_dataSets.GetCount() == def.m_dataSets.GetCount(), "datasets lost by the listing");
  for (const auto& ds : def.m_dataSets.m_items) {
    const CKVItemContainer* values = back.m_dataSets.GetDataSetValues(ds->m_strName);
    QMR_FUZZ_CHECK(values != nullptr, "a dataset came back under another name");
    // A reference that starts with a quote is read with quotes by the
    // definition reader and without by the value reader: it cannot come back.
    bool plainKeys = true;
    CString key;
    for (auto pos = ds->m_values.GetStartPosition(); pos;) {
      ds->m_values.GetNextAssoc(pos, key);
      plainKeys = plainKeys && key.GetAt(0) != '"' && key.GetAt(0) != '\'';
    }
    if (plainKeys) QMR_FUZZ_CHECK(values->GetCount() == ds->m_values.GetCount(), "dataset values lost by the listing");
  }
  // The stamp goes through local time and back; a time in the hour that a
  // change of daylight saving repeats may come back as its twin.
  const long long diff = back.m_timeUpdate.GetTime() - def.m_timeUpdate.GetTime();
  QMR_FUZZ_CHECK(diff == 0 || diff == 3600 || diff == -3600, "the update stamp changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const WORD mode = static_cast<WORD>(data[0] & 3);
  const CStringList lines = qmrfuzz::SplitLines(data + 1, size - 1);

  CRunTimeDataDef def;
  ReadLines(def, lines, mode);
  CheckDataSetNamesUnique(def);
  if (mode == RTD_MODE_TUNING_IGNORE) {
    QMR_FUZZ_CHECK(def.m_rows.empty() && def.m_columns.empty() && def.m_messages.empty(),
                   "mode 3 took a row, column or message");
    for (const auto& ds : def.m_dataSets.m_items)
      QMR_FUZZ_CHECK(ds->m_values.GetCount() == 0, "mode 3 took a default value");
  }
  if (mode != RTD_MODE_FILE) QMR_FUZZ_CHECK(def.m_pendingExprs.GetCount() == 0, "an expression queued outside mode 0");

  if (mode == RTD_MODE_FILE) {
    // The host's road: take every expression, give it a value, read again.
    const int pending = def.m_pendingExprs.GetCount();
    std::set<std::string> seen;
    CString expr;
    BOOL bText = FALSE;
    int taken = 0;
    while (def.GetNextExpression(expr, bText)) {
      QMR_FUZZ_CHECK(seen.insert(expr.str()).second, "an expression was handed out twice");
      QMR_FUZZ_CHECK(++taken <= pending, "more expressions than were queued");
      CString value = bText ? CString("'") + expr + "'" : CString("42");
      def.SetExpressionValue(expr, value);
    }
    QMR_FUZZ_CHECK(taken == pending, "an expression was not handed out");
    ClearForFile(def, RTD_MODE_FILE_EVALUATED);
    ReadLines(def, lines, RTD_MODE_FILE_EVALUATED);
    QMR_FUZZ_CHECK(def.m_pendingExprs.GetCount() == 0, "mode 1 queued an expression");
  }

  // Every word of the input as a reference, and the stamp reader on it.
  CStringArray words;
  int budget = 256;
  for (const CString& line : lines) {
    SplitWords(line, words, TRUE);
    for (const CString& w : words) {
      if (--budget < 0) break;
      (void)def.IsReferenceHidden(w);
      (void)ParseTimeStamp(w);
    }
  }
  (void)ParseTimeStamp(lines.empty() ? CString() : lines.front());

  CheckListingReadsBack(def);

  CRunTimeDataDef copy;
  copy.Copy(def);
  QMR_FUZZ_CHECK(copy.m_rows.size() == def.m_rows.size() && copy.m_dataSets.GetCount() == def.m_dataSets.GetCount(),
                 "a copy differs");
  (void)copy.GetFirstDataSetName();
  (void)copy.m_dataSets.GetNameAt(copy.m_dataSets.GetCount());
  (void)copy.m_dataSets.GetValuesAt(copy.m_dataSets.GetCount());
  const int index = size > 1 ? data[1] % 4 : 0;
  copy.RemoveRow(index);
  copy.RemoveColumn(index);
  copy.RemoveMessage(index);
  if (copy.m_dataSets.GetCount() > 0) copy.m_dataSets.RemoveDataSet(copy.m_dataSets.GetNameAt(0));
  copy.RemoveAll();
  return 0;
}
