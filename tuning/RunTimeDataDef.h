// The run-time data definition: rows, columns and messages (each with a hidden
// flag), datasets of default values, expressions the host evaluates, and the
// update stamp. Values are addressed by references "RTD(m)" (message m) and
// "RTD(r,c)" (cell of row r, column c), counted from 1.
//
// Definition lines (words split with quotes honoured; "!#SP#!" is a blank):
//   UPD 2009_12_14_17_05_09
//   ROW|COL|MSG TEXT description [HIDE]
//   DATASETDEF name
//   DSD name TEXT|R_EXPR|T_EXPR reference value
#pragma once

#include <unordered_map>

#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/Time.h"
#include "platform/Types.h"
#include "tuning/KVItemContainer.h"

// Reading modes of definition lines.
enum : WORD {
  RTD_MODE_FILE = 0,            // a definition file: expressions queued for the host
  RTD_MODE_FILE_EVALUATED = 1,  // the same file again, with the host's values
  RTD_MODE_TUNING = 2,          // tuning lines from the host
  RTD_MODE_TUNING_IGNORE = 3,   // tuning lines while the definition comes from a file
};

// The reference of message n / of the cell (row, col): "RTD(n)", "RTD(r,c)".
CString MakeRTDReference(int message);
CString MakeRTDReference(int row, int col);

// Local time as "%Y_%m_%d_%H_%M_%S"; "" when it cannot be converted.
CString FormatTimeStamp(const CTime& t);
// The time a stamp text names; 0 for a text that names no representable time.
CTime ParseTimeStamp(const CString& text);

class CRunTimeDefItem {
 public:
  CRunTimeDefItem(const CString& text, BOOL hidden) : m_strText(text), m_bHidden(hidden) {}
  // "TEXT " + the description with blanks written "!#SP#!".
  CString FormatText() const;

  CString m_strText;
  BOOL m_bHidden;
};

class CDataSetItem {
 public:
  explicit CDataSetItem(const CString& name) : m_strName(name) {}

  CString m_strName;
  CKVItemContainer m_values;  // reference -> CTextKVItem (kind 0, 1 or 2)
};

class CDataSetContainer {
 public:
  CDataSetContainer() = default;
  CDataSetContainer(const CDataSetContainer&) = delete;
  CDataSetContainer& operator=(const CDataSetContainer&) = delete;

  // FALSE when the name exists; else a new empty dataset at the end.
  BOOL AddDataSet(const CString& name);
  BOOL RemoveDataSet(const CString& name);
  CDataSetItem* FindDataSet(const CString& name) const;
  BOOL HasDataSet(const CString& name) const { return FindDataSet(name) != nullptr; }
  CKVItemContainer* GetDataSetValues(const CString& name) const;
  // Null / "" for an index outside the list.
  CKVItemContainer* GetValuesAt(int index) const;
  CString GetNameAt(int index) const;
  int GetCount() const { return static_cast<int>(m_items.size()); }
  CDataSetContainer& Copy(const CDataSetContainer& src);
  void RemoveAll() {
    m_items.clear();
    m_index.clear();
  }

  // Read freely; add and remove datasets through the operations above. (A
  // name changed in place is found only once the list's length changes.)
  COwnedArray<CDataSetItem> m_items;

 private:
  // Name -> position in m_items, so that a lookup does not walk the list
  // (definitions can hold many datasets, each with many value lines). Rebuilt
  // whenever its size no longer matches the list or a hit is out of date.
  void RebuildIndex() const;
  mutable std::unordered_map<CString, size_t> m_index;
};

class CRunTimeDataDef {
 public:
  CRunTimeDataDef() = default;
  CRunTimeDataDef(const CRunTimeDataDef&) = delete;
  CRunTimeDataDef& operator=(const CRunTimeDataDef&) = delete;

  // Deep copy of everything, stamp and expressions included.
  CRunTimeDataDef& Copy(const CRunTimeDataDef& src);
  // Everything but the stamp.
  void RemoveAll();

  // One definition line; TRUE when its first word names one (also when the
  // line is then ignored).
  BOOL ParseLine(const CString& line, WORD mode);
  // Appends the definition's lines; TRUE.
  BOOL WriteLines(CStringList& lines) const;
  // Empty path: TRUE, nothing changes. Else empties the definition (the
  // stamp kept, and in mode 1 the expression values) and reads the file.
  BOOL ReadFromFile(const CString& path, WORD mode);

  // Hands out and removes one pending expression; FALSE when none is left.
  BOOL GetNextExpression(CString& expression, BOOL& bText);
  BOOL SetExpressionValue(const CString& expression, const CString& value);

  void AddRow(const CString& text, BOOL hidden);
  void AddColumn(const CString& text, BOOL hidden);
  void AddMessage(const CString& text, BOOL hidden);
  BOOL RemoveRow(int index);
  BOOL RemoveColumn(int index);
  BOOL RemoveMessage(int index);

  BOOL IsReferenceHidden(const CString& reference) const;
  CString GetFirstDataSetName() const { return m_dataSets.GetNameAt(0); }

  // Fills values for one dataset: its defaults, each replaced by the value of
  // the last-used record of prefix and dataset when that record is current
  // (or the user accepts an outdated one through prompt). TRUE.
  BOOL LoadDataSetValues(CKVItemContainer* values, const CString& dataset, const CString& prefix,
                         const CString& prompt) const;

  CTime m_timeUpdate;
  COwnedArray<CRunTimeDefItem> m_rows;
  COwnedArray<CRunTimeDefItem> m_columns;
  COwnedArray<CRunTimeDefItem> m_messages;
  CDataSetContainer m_dataSets;
  CKVItemContainer m_exprValues;    // expression -> host's value (plain text)
  CKVItemContainer m_pendingExprs;  // expression -> CRealKVItem 0.0 or CTextKVItem ""
};
