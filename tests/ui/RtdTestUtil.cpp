/*
 * These helpers build definitions from text lines, write and read back records of last-used
 * values, and turn containers and list columns into standard types that gtest compares and prints.
 * A record's name is made from dataset and prefix by MakeRTDRegistryName, so WriteRecord,
 * HasRecord and RecordValues meet on one record when a test hands them the same pair. RecordValues
 * ends in Contents, so a record and a dialog's container can be compared directly.
 */
#include "RtdTestUtil.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "DrawnRows.h"
#include "UiDriver.h"
#include "platform/RecordStore.h"
#include "tuning/RTDRegistry.h"

namespace uitest {

void ReadDefinition(CRunTimeDataDef& def, std::initializer_list<const char*> lines) {
  for (const char* line : lines) EXPECT_TRUE(def.ParseLine(line, RTD_MODE_TUNING)) << line;
}

CString FreshPrefix(const char* what) {
  // One counter serves every word, so a loop that asks for the same word each time still gets a
  // new prefix, as in reset4 and then reset5.
  static int n = 0;
  CString p;
  p.Format("%s%d", what, ++n);
  return p;
}

void WriteRecord(const CString& prefix, const CString& dataset, const CString& date,
                 const std::vector<std::pair<const char*, const char*>>& values) {
  CKVItemContainer c;
  for (const auto& [key, text] : values) c.SetText(key, text, 0);
  const CString name = MakeRTDRegistryName(dataset, prefix);
  // The save comes before the walk, which opens the record by its path, and the date is set last
  // so that the given one stands.
  SaveRTDValuesToRegistry(name, &c);
  qmr::RecordKey key, next;
  ASSERT_EQ(qmr::RecordKey::OpenCurrentUser(key), qmr::REC_SUCCESS);
  for (const char* part : {"Software", "Velmor", "Quillset", name.c_str()}) {
    ASSERT_EQ(key.OpenKey(part, next), qmr::REC_SUCCESS) << part;
    key = next;
  }
  ASSERT_EQ(key.SetValue("Date", qmr::REC_SZ, date.str()), qmr::REC_SUCCESS);
}

bool HasRecord(const CString& prefix, const CString& dataset) {
  CKVItemContainer c;
  CString date;
  return LoadRTDValuesFromRegistry(MakeRTDRegistryName(dataset, prefix), &c, date) != FALSE;
}

std::map<std::string, std::string> RecordValues(const CString& prefix, const CString& dataset) {
  CKVItemContainer c;
  CString date;
  LoadRTDValuesFromRegistry(MakeRTDRegistryName(dataset, prefix), &c, date);
  return Contents(c);
}

std::map<std::string, std::string> Contents(const CKVItemContainer& values) {
  std::map<std::string, std::string> m;
  CKVItemContainer::POSITION pos = values.GetStartPosition();
  while (pos) {
    CString key;
    const CKVItem* item = values.GetNextAssoc(pos, key);
    std::string text = item ? item->GetValueString().str() : std::string();
    // A text 5 of kind 1 becomes 5|1, so two items that differ in kind alone do not compare equal.
    if (auto* t = dynamic_cast<const CTextKVItem*>(item); t && t->GetKind() != 0)
      text += "|" + std::to_string(t->GetKind());
    m[key.str()] = text;
  }
  return m;
}

std::vector<std::string> DefinitionLines(const CRunTimeDataDef& def) {
  CStringList lines;
  def.WriteLines(lines);
  std::vector<std::string> v;
  for (const CString& l : lines) v.push_back(l.str());
  return v;
}

void DoubleClickCell(CListCtrl& list, int item, int col) {
  const wxRect r = DrawnReportCell(dynamic_cast<wxListCtrl*>(list.GetWx()), item, col);
  ASSERT_FALSE(r.IsEmpty()) << "row " << item << " column " << col;
  DoubleClickAt(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
}

std::vector<std::string> ColumnTexts(const CListCtrl& list, int col) {
  std::vector<std::string> v;
  for (int i = 0; i < list.GetItemCount(); ++i) v.push_back(list.GetItemText(i, col).str());
  return v;
}

}  // namespace uitest
