/*
 * Turns definition lines into rows, columns, messages and datasets of default values, and writes
 * them out as lines again. Expressions need two passes over a file. The first, in RTD_MODE_FILE,
 * queues them; the caller then drains the queue with GetNextExpression and hands each result to
 * SetExpressionValue. The second pass, in RTD_MODE_FILE_EVALUATED, puts the results into the
 * datasets. A dataset has to be declared before its value lines, because ParseLine drops values
 * for an unknown name, and WriteLines keeps to that order.
 */
#include "RunTimeDataDef.h"

#include "Helpers.h"
#include "Vocabulary.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"

namespace {

constexpr char kStampFormat[] = "%Y_%m_%d_%H_%M_%S";

// A description or a dataset name as a definition line writes it.
CString EscapedName(const CString& text) {
  CString t(text);
  // A raw line break would end the definition line, and a raw blank would end the word when
  // SplitWords reads it.
  EscapeLineBreakers(t);
  EscapeSpaces(t);
  return t;
}

void CopyItems(const COwnedArray<CRunTimeDefItem>& from, COwnedArray<CRunTimeDefItem>& to) {
  // The target is emptied first, so from and to must be different lists; CRunTimeDataDef::Copy
  // ensures this with its self-check.
  to.clear();
  for (const auto& item : from) to.push_back(std::make_unique<CRunTimeDefItem>(*item));
}

BOOL RemoveAtIndex(COwnedArray<CRunTimeDefItem>& items, int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return FALSE;
  items.erase(items.begin() + index);
  return TRUE;
}

void AddItem(COwnedArray<CRunTimeDefItem>& items, const CString& text, BOOL hidden) {
  // An empty text adds nothing and takes no number: the next item added gets the index this one
  // would have had.
  if (text.IsEmpty()) return;
  items.push_back(std::make_unique<CRunTimeDefItem>(text, hidden));
}

}  // namespace

CString MakeRTDReference(int message) {
  CString s;
  s.Format("%s(%d)", STR_RTD.c_str(), message);
  return s;
}

CString MakeRTDReference(int row, int col) {
  CString s;
  s.Format("%s(%d,%d)", STR_RTD.c_str(), row, col);
  return s;
}

CString FormatTimeStamp(const CTime& t) { return t.Format(kStampFormat); }

CTime ParseTimeStamp(const CString& text) {
  CString t(text);
  // "2009_12_14_17_05_09" becomes six words, one for each field; words after the sixth are
  // ignored.
  t.Replace('_', ' ');
  CStringArray words;
  SplitWords(t, words, TRUE);
  if (words.size() < 6) return CTime(0);
  int f[6];
  for (int i = 0; i < 6; ++i) f[i] = qmr::Atoi(words[static_cast<size_t>(i)].c_str());
  const int year = f[0], month = f[1], day = f[2], hour = f[3], minute = f[4], second = f[5];
  // The day is not checked against the length of the month here, only against 31.
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return CTime(0);
  // Only fields past their top are refused; a negative hour, minute or second
  // is carried back into the previous day, hour or minute by mktime.
  if (hour > 23 || minute > 59 || second > 59) return CTime(0);
  std::int64_t r = 0;
  // A negative result becomes 0 as well, so a year such as 1950 passes the test above and still
  // yields 0.
  if (!qmr::LocalFieldsToTime(year, month, day, hour, minute, second, -1, &r) || r < 0) return CTime(0);
  return CTime(r);
}

// ---- CRunTimeDefItem ----

CString CRunTimeDefItem::FormatText() const { return TW_TEXT + " " + EscapedName(m_strText); }

// ---- CDataSetContainer ----

BOOL CDataSetContainer::AddDataSet(const CString& name) {
  if (FindDataSet(name)) return FALSE;
  m_items.push_back(std::make_unique<CDataSetItem>(name));
  // FindDataSet has just brought the index level with the list, so one entry added to both keeps
  // the sizes equal while names are unique.
  m_index.emplace(name, m_items.size() - 1);
  return TRUE;
}

BOOL CDataSetContainer::RemoveDataSet(const CString& name) {
  for (auto it = m_items.begin(); it != m_items.end(); ++it) {
    if ((*it)->m_strName == name) {
      // Only the list shrinks. The differing sizes make the next FindDataSet rebuild m_index,
      // whose positions behind the erased item are now one too high. Pointers to the erased
      // dataset or its values become invalid.
      m_items.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

void CDataSetContainer::RebuildIndex() const {
  m_index.clear();
  // emplace keeps the first of equal names, as a walk from the head finds it.
  for (size_t i = 0; i < m_items.size(); ++i) m_index.emplace(m_items[i]->m_strName, i);
}

// The result points into an item the container owns. It stays valid while other datasets are
// added, and ends when its own dataset is removed.
CDataSetItem* CDataSetContainer::FindDataSet(const CString& name) const {
  if (m_index.size() != m_items.size()) RebuildIndex();
  // A hit is trusted only if the list still has that name at that position. If A, B is reordered
  // in place to B, A, the index sends A to position 0, where B now stands; the rebuild gives A
  // position 1 and the second round finds it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto it = m_index.find(name);
    if (it == m_index.end()) return nullptr;
    if (it->second < m_items.size() && m_items[it->second]->m_strName == name) return m_items[it->second].get();
    RebuildIndex();  // the list was rearranged in place
  }
  return nullptr;
}

CKVItemContainer* CDataSetContainer::GetDataSetValues(const CString& name) const {
  CDataSetItem* item = FindDataSet(name);
  return item ? &item->m_values : nullptr;
}

CKVItemContainer* CDataSetContainer::GetValuesAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &m_items[static_cast<size_t>(index)]->m_values;
}

CString CDataSetContainer::GetNameAt(int index) const {
  if (index < 0 || index >= GetCount()) return CString();
  return m_items[static_cast<size_t>(index)]->m_strName;
}

CDataSetContainer& CDataSetContainer::Copy(const CDataSetContainer& src) {
  if (&src == this) return *this;
  RemoveAll();
  for (const auto& item : src.m_items) {
    auto copy = std::make_unique<CDataSetItem>(item->m_strName);
    copy->m_values.Copy(&item->m_values);
    // The index is left empty here, so the first lookup sees the size difference and builds it.
    m_items.push_back(std::move(copy));
  }
  return *this;
}

// ---- CRunTimeDataDef ----

CRunTimeDataDef& CRunTimeDataDef::Copy(const CRunTimeDataDef& src) {
  // Without this check RemoveAll would empty the source before it is copied.
  if (&src == this) return *this;
  RemoveAll();
  m_timeUpdate = src.m_timeUpdate;
  CopyItems(src.m_columns, m_columns);
  CopyItems(src.m_rows, m_rows);
  CopyItems(src.m_messages, m_messages);
  m_dataSets.Copy(src.m_dataSets);
  m_pendingExprs.Copy(&src.m_pendingExprs);
  m_exprValues.Copy(&src.m_exprValues);
  return *this;
}

void CRunTimeDataDef::RemoveAll() {
  m_columns.clear();
  m_rows.clear();
  m_messages.clear();
  m_dataSets.RemoveAll();
  m_exprValues.RemoveAll();
  m_pendingExprs.RemoveAll();
}

// FALSE means the line is no definition line, which lets CTavrinOpts::ParseTuneLine try it as an
// option instead. Lines that are recognised but ignored or dropped return TRUE and so are not
// offered on.
BOOL CRunTimeDataDef::ParseLine(const CString& line, WORD mode) {
  CStringArray words;
  SplitWords(line, words, TRUE);
  if (words.size() < 2) return FALSE;
  const CString& first = words[0];

  if (first == RTDW_DATASETDEF) {
    // Datasets and the UPD stamp are taken in every mode, RTD_MODE_TUNING_IGNORE included. A
    // repeated name leaves the existing dataset and its values alone.
    m_dataSets.AddDataSet(UnescapeSpacesCopy(words[1]));
    return TRUE;
  }

  if (first == RTDW_DSD) {
    if (words.size() < 5 || mode == RTD_MODE_TUNING_IGNORE) return TRUE;
    CString value = UnescapeSpacesCopy(words[4]);
    UnescapeEmpty(value);
    CString type = TW_TEXT;
    const CString& typeWord = words[2];
    const bool isReal = typeWord.CompareNoCase(TW_R_EXPR) == 0;
    const bool isText = typeWord.CompareNoCase(TW_T_EXPR) == 0;
    if (isReal || isText) {
      const CString expression = value;
      // Both expression kinds start out as TW_T_EXPR; only tuning mode without a result goes back
      // to the kind the line named.
      type = TW_T_EXPR;
      CString computed;
      const bool hasValue = m_exprValues.GetText(expression, computed) != FALSE;
      switch (mode) {
        case RTD_MODE_FILE:
          // The expression is the key, so one used by several references is queued once. The
          // item's class carries the kind: GetNextExpression reports text for a CTextKVItem and
          // real otherwise. The dataset holds an empty value until the second pass.
          if (!expression.IsEmpty()) {
            if (isReal)
              m_pendingExprs.SetReal(expression, 0.0);
            else
              m_pendingExprs.SetText(expression, CString(), TEXTKIND_PLAIN);
          }
          value.Empty();
          break;
        case RTD_MODE_FILE_EVALUATED:
          // An expression without a result gives an empty value, not the expression's own text.
          value = hasValue ? computed : CString();
          break;
        default:  // RTD_MODE_TUNING
          // With a result "12" for "a+b" the dataset stores "12"; without one it stores "a+b"
          // itself under its original type.
          if (hasValue)
            value = computed;
          else
            type = isReal ? TW_R_EXPR : TW_T_EXPR;
          break;
      }
    }
    CDataSetItem* dataSet = m_dataSets.FindDataSet(UnescapeSpacesCopy(words[1]));
    if (!dataSet) return TRUE;
    // The container parses a whole line, so value is escaped again to remain one word. The
    // reference in words[3] was never unescaped and goes in as it came.
    CString escaped = EscapeSpacesCopy(value);
    EscapeEmpty(escaped);
    dataSet->m_values.ParseLine(type + " " + words[3] + " " + escaped);
    return TRUE;
  }

  if (first == RTDW_UPD) {
    m_timeUpdate = ParseTimeStamp(words[1]);
    return TRUE;
  }

  COwnedArray<CRunTimeDefItem>* items = nullptr;
  if (first == RTDW_MSG)
    items = &m_messages;
  else if (first == RTDW_ROW)
    items = &m_rows;
  else if (first == RTDW_COL)
    items = &m_columns;
  else
    return FALSE;
  if (words.size() < 3 || mode == RTD_MODE_TUNING_IGNORE) return TRUE;
  // "ROW TEXT Wall!#SP#!height HIDE" adds the hidden row "Wall height". The second word is not
  // examined, and a fourth word other than RTDW_HIDE leaves the item visible.
  BOOL hidden = (words.size() >= 4 && words[3] == RTDW_HIDE) ? TRUE : FALSE;
  AddItem(*items, UnescapeSpacesCopy(words[2]), hidden);
  return TRUE;
}

BOOL CRunTimeDataDef::WriteLines(CStringList& lines) const {
  lines.push_back(RTDW_UPD + " " + FormatTimeStamp(m_timeUpdate));
  auto writeItems = [&lines](const CString& word, const COwnedArray<CRunTimeDefItem>& items) {
    for (const auto& item : items) {
      CString line = word + " " + item->FormatText() + " ";
      if (item->m_bHidden) line += RTDW_HIDE;
      lines.push_back(std::move(line));
    }
  };
  writeItems(RTDW_ROW, m_rows);
  writeItems(RTDW_COL, m_columns);
  writeItems(RTDW_MSG, m_messages);
  for (const auto& ds : m_dataSets.m_items) lines.push_back(RTDW_DATASETDEF + " " + EscapedName(ds->m_strName));
  for (const auto& ds : m_dataSets.m_items) {
    CStringList valueLines;
    ds->m_values.WriteLines(valueLines);
    const CString head = RTDW_DSD + " " + EscapedName(ds->m_strName) + " ";
    for (const auto& v : valueLines) lines.push_back(head + v);
  }
  return TRUE;
}

BOOL CRunTimeDataDef::ReadFromFile(const CString& path, WORD mode) {
  if (path.IsEmpty()) return TRUE;
  m_columns.clear();
  m_rows.clear();
  m_messages.clear();
  // In the evaluated mode these results were supplied between the two passes, and clearing them
  // would leave every expression of the second pass empty.
  if (mode != RTD_MODE_FILE_EVALUATED) m_exprValues.RemoveAll();
  m_pendingExprs.RemoveAll();
  m_dataSets.RemoveAll();
  CStringList lines;
  // The definition is already emptied at this point, so an unreadable file leaves it without items
  // or datasets.
  if (!qmr::ReadTextFileLines(path, lines)) return FALSE;
  for (const auto& line : lines) ParseLine(line, mode);
  return TRUE;
}

BOOL CRunTimeDataDef::GetNextExpression(CString& expression, BOOL& bText) {
  auto pos = m_pendingExprs.GetStartPosition();
  if (!pos) return FALSE;
  CString key;
  const CKVItem* item = m_pendingExprs.GetNextAssoc(pos, key);
  // The kind is read before RemoveKey, as the item belongs to the container. Removing the entry is
  // what lets a caller loop until FALSE.
  bText = dynamic_cast<const CTextKVItem*>(item) != nullptr ? TRUE : FALSE;
  expression = key;
  m_pendingExprs.RemoveKey(key);
  return TRUE;
}

BOOL CRunTimeDataDef::SetExpressionValue(const CString& expression, const CString& value) {
  // ParseLine looks results up by the exact expression text, so expression must be passed back
  // just as GetNextExpression gave it.
  m_exprValues.SetText(expression, value, TEXTKIND_PLAIN);
  return TRUE;
}

void CRunTimeDataDef::AddRow(const CString& text, BOOL hidden) { AddItem(m_rows, text, hidden); }
void CRunTimeDataDef::AddColumn(const CString& text, BOOL hidden) { AddItem(m_columns, text, hidden); }
void CRunTimeDataDef::AddMessage(const CString& text, BOOL hidden) { AddItem(m_messages, text, hidden); }
BOOL CRunTimeDataDef::RemoveRow(int index) { return RemoveAtIndex(m_rows, index); }
BOOL CRunTimeDataDef::RemoveColumn(int index) { return RemoveAtIndex(m_columns, index); }
BOOL CRunTimeDataDef::RemoveMessage(int index) { return RemoveAtIndex(m_messages, index); }

BOOL CRunTimeDataDef::IsReferenceHidden(const CString& reference) const {
  if (reference.GetLength() <= 3) return FALSE;
  // The first three characters are skipped unchecked. "RTD(2,3)" leaves "(2,3)", then the words 2
  // and 3, meaning row 2 and column 3; "RTD(4)" leaves one word, meaning message 4.
  CString rest = reference.Mid(3);
  for (char c : {'(', ')', ',', '_'}) rest.Replace(c, ' ');
  CStringArray words;
  SplitWords(rest, words, FALSE);
  if (words.size() == 1) {
    int n = qmr::Atoi(words[0].c_str());
    if (n >= 1 && n <= static_cast<int>(m_messages.size())) return m_messages[static_cast<size_t>(n - 1)]->m_bHidden;
    return FALSE;
  }
  if (words.size() == 2) {
    int r = qmr::Atoi(words[0].c_str());
    int c = qmr::Atoi(words[1].c_str());
    // References count from 1 and the lists from 0. A cell outside the table is reported as not
    // hidden; inside it, a hidden row or a hidden column is enough.
    if (r < 1 || c < 1 || r > static_cast<int>(m_rows.size()) || c > static_cast<int>(m_columns.size())) return FALSE;
    return (m_rows[static_cast<size_t>(r - 1)]->m_bHidden || m_columns[static_cast<size_t>(c - 1)]->m_bHidden) ? TRUE
                                                                                                               : FALSE;
  }
  return FALSE;
}
