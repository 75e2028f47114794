// What the run-time data tests share: definitions from their text lines,
// records of last-used values in the test's store, and the contents of a
// value container in a form that compares and prints.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PageTestSupport.h"
#include "platform/CString.h"
#include "platform/ui/Controls.h"
#include "tuning/KVItemContainer.h"
#include "tuning/RunTimeDataDef.h"

namespace uitest {

// def read from definition lines as a tuning gives them (mode 2).
void ReadDefinition(CRunTimeDataDef& def, std::initializer_list<const char*> lines);

// A record prefix that no other test of this process uses.
CString FreshPrefix(const char* what);

// Writes the record of prefix and dataset as the dialog does, but with the
// given "Date" (a time-stamp text).
void WriteRecord(const CString& prefix, const CString& dataset, const CString& date,
                 const std::vector<std::pair<const char*, const char*>>& values);
bool HasRecord(const CString& prefix, const CString& dataset);
// reference -> text of the record (empty without a record).
std::map<std::string, std::string> RecordValues(const CString& prefix, const CString& dataset);

// reference -> text; a kind other than plain text is added as "|kind".
std::map<std::string, std::string> Contents(const CKVItemContainer& values);
using ValueMap = std::map<std::string, std::string>;

// The definition's lines as it writes them.
std::vector<std::string> DefinitionLines(const CRunTimeDataDef& def);

// A real double click in the middle of a report list's cell, where the
// screen shows it.
void DoubleClickCell(CListCtrl& list, int item, int col);
// A list's texts, row by row (one column).
std::vector<std::string> ColumnTexts(const CListCtrl& list, int col);

}  // namespace uitest
