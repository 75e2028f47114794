/*
 * Lets the user choose a dataset and enter values for its messages and table cells. All values are
 * kept in one container under RTD reference keys, and the two lists are a view of it: FillLists
 * rebuilds them from the container, while single edits and row resets change container and list
 * cell together. Item data ties a list row to its number in the definition, because hidden rows
 * and messages are not listed. ShowRunTimeDataDialog works on a copy of the caller's values and
 * copies them back only after OK.
 */
#include "ui/dialogs/RunTimeDlg.h"

#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "tuning/Helpers.h"
#include "tuning/RTDRegistry.h"
#include "tuning/RunTimeDataDef.h"
#include "ui/dialogs/Choosers.h"

namespace {

// A key without a value gives whatever GetText leaves in an empty string, and callers show that as
// the text.
CString ItemText(const CKVItemContainer& values, const CString& key) {
  CString text;
  values.GetText(key, text);
  return text;
}

// The list row and column under the mouse pointer; -1 when not on a row.
int HitAtCursor(const CListCtrl& list, int* subItem) {
  // The double-click handlers get no position, so the pointer's screen position is read here and
  // converted to the list's client area for the hit test.
  CPoint pt;
  GetCursorPos(&pt);
  list.ScreenToClient(pt);
  return list.SubItemHitTest(pt, subItem);
}

}  // namespace

// For "RTD(2,5)", Mid(3) leaves "(2,5)", the replacements make it " 2 5 " and the words give {2,
// 5}. "RTD(4)" gives {4}. Callers tell a message from a cell by the count of numbers and check the
// range themselves.
std::vector<int> SplitRTDReference(const CString& key) {
  std::vector<int> numbers;
  CString rest = key.Mid(3);
  for (char c : {'(', ')', ',', '_'}) rest.Replace(c, ' ');
  CStringArray words;
  SplitWords(rest, words, FALSE);
  for (const CString& w : words) numbers.push_back(qmr::Atoi(w.c_str()));
  return numbers;
}

// Needed to get from a definition number to a list row: with row 2 hidden, row 3 stands in list
// row 1. The result -1 also tells callers that the row is hidden.
int FindListItemByData(const CListCtrl& list, DWORD_PTR data) {
  const int n = list.GetItemCount();
  for (int i = 0; i < n; ++i)
    if (list.GetItemData(i) == data) return i;
  return -1;
}

// ---- CResetRunTimeDataDlg ----

CResetRunTimeDataDlg::CResetRunTimeDataDlg(CWnd* pParent) : CDialog(173, pParent) {}

void CResetRunTimeDataDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, 1037, m_nWhich);
  DDX_Radio(pDX, 1176, m_nTo);
}

BOOL CResetRunTimeDataDlg::OnInitDialog() {
  // The dialog opens on the clicked row and the last used values, whatever the members held
  // before.
  m_nWhich = 0;
  m_nTo = 0;
  // The first button is labelled with the row's own description, so the user sees which row would
  // be reset.
  SetDlgItemText(1037, m_strRowName);
  UpdateData(FALSE);
  return TRUE;
}

void CResetRunTimeDataDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

// ---- CNCRunTimeDlg ----

CNCRunTimeDlg::CNCRunTimeDlg(CWnd* pParent) : CDialog(131, pParent) {
  // A click on a column heading does nothing (no sorting).
  OnNotify(HDN_ITEMCLICK, 1022, [] {});
  OnNotify(HDN_ITEMDBLCLICK, 1022, [] {});
  OnNotify(NM_DBLCLK, 1022, [this] { OnDblClkTable(); });
  OnNotify(NM_DBLCLK, 1162, [this] { OnDblClkMessages(); });
  OnNotify(CBN_SELCHANGE, 1313, [this] { OnSelChangeDataset(); });
  OnNotify(BN_CLICKED, 1328, [this] { OnResetToDefaults(); });
}

void CNCRunTimeDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1313, m_cbDataSet);
  DDX_Control(pDX, 1162, m_listMessages);
  DDX_Control(pDX, 1022, m_listTable);
}

// Looked up anew at each call, so the result follows m_strDataset after a switch. Callers have to
// handle nullptr.
CKVItemContainer* CNCRunTimeDlg::Defaults() const {
  return m_pRTDDef ? m_pRTDDef->m_dataSets.GetDataSetValues(m_strDataset) : nullptr;
}

BOOL CNCRunTimeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_listMessages.InsertColumn(0, LoadResString(21268), LVCFMT_LEFT, 120);
  m_listMessages.InsertColumn(1, LoadResString(21269), LVCFMT_LEFT, 350);
  m_listTable.InsertColumn(0, CString(), LVCFMT_LEFT, 120);
  if (m_pRTDDef) {
    int c = 1;
    // A hidden column gets width 0 instead of being left out. This keeps list column c equal to
    // column number c, which EditCell, ResetRow and FillLists rely on; column 0 holds the row
    // descriptions.
    for (const auto& col : m_pRTDDef->m_columns)
      m_listTable.InsertColumn(c++, col->m_strText, LVCFMT_LEFT, col->m_bHidden ? 0 : 110);
  }

  m_cbDataSet.ResetContent();
  int sel = -1;
  if (m_pRTDDef) {
    const CDataSetContainer& sets = m_pRTDDef->m_dataSets;
    for (int i = 0; i < sets.GetCount(); ++i) {
      const CString name = sets.GetNameAt(i);
      m_cbDataSet.AddString(name);
      if (!m_strDataset.IsEmpty() && name.CompareNoCase(m_strDataset) == 0) sel = i;
    }
  }
  if (m_cbDataSet.GetCount() > 0) {
    m_cbDataSet.SetCurSel(sel >= 0 ? sel : 0);
    // A name handed in stays as it is, also one that matched only without case or not at all.
    if (m_strDataset.IsEmpty()) m_strDataset = m_cbDataSet.GetLBText(m_cbDataSet.GetCurSel());
    // Values handed in by the caller are shown as they are. Loading the dataset here would clear
    // them.
    if (m_curValues.GetCount() > 0)
      FillLists();
    else
      LoadDataset(m_strDataset);
  }
  return TRUE;
}

void CNCRunTimeDlg::LoadDataset(const CString& name) {
  if (m_strDataset.IsEmpty()) return;
  m_lastUsedValues.RemoveAll();
  m_curValues.RemoveAll();
  m_strDataset = name;
  if (m_pRTDDef) m_pRTDDef->LoadDataSetValues(&m_curValues, name, m_strKeyPrefix, LoadResString(21289));
  // What was entered last for this dataset, whether or not it was taken.
  CString date;
  LoadRTDValuesFromRegistry(MakeRTDRegistryName(name, m_strKeyPrefix), &m_lastUsedValues, date);
  FillLists();
}

void CNCRunTimeDlg::FillLists() {
  m_listMessages.DeleteAllItems();
  m_listTable.DeleteAllItems();
  if (m_pRTDDef) {
    int row = 0;
    for (size_t i = 0; i < m_pRTDDef->m_messages.size(); ++i) {
      // A hidden message uses up no list row but keeps its number. With message 2 of 3 hidden,
      // list rows 0 and 1 carry the data 1 and 3.
      if (m_pRTDDef->m_messages[i]->m_bHidden) continue;
      const int at = m_listMessages.InsertItem(row++, m_pRTDDef->m_messages[i]->m_strText);
      m_listMessages.SetItemData(at, static_cast<DWORD_PTR>(i + 1));
    }
    row = 0;
    for (size_t i = 0; i < m_pRTDDef->m_rows.size(); ++i) {
      if (m_pRTDDef->m_rows[i]->m_bHidden) continue;
      const int at = m_listTable.InsertItem(row++, m_pRTDDef->m_rows[i]->m_strText);
      m_listTable.SetItemData(at, static_cast<DWORD_PTR>(i + 1));
    }
  }
  CKVItemContainer::POSITION pos = m_curValues.GetStartPosition();
  while (pos) {
    CString key;
    const CKVItem* item = m_curValues.GetNextAssoc(pos, key);
    if (key.IsEmpty() || !item) continue;
    // One number addresses a message, two a table cell; keys of another form are not shown.
    const std::vector<int> n = SplitRTDReference(key);
    if (n.size() == 1 && n[0] >= 1) {
      const int at = FindListItemByData(m_listMessages, static_cast<DWORD_PTR>(n[0]));
      // A value whose message is hidden finds no list row. It is not displayed but stays in
      // m_curValues and is saved with the others.
      if (at >= 0) m_listMessages.SetItemText(at, 1, item->GetValueString());
    } else if (n.size() == 2 && n[0] >= 1 && n[1] >= 1) {
      const int at = FindListItemByData(m_listTable, static_cast<DWORD_PTR>(n[0]));
      if (at >= 0) m_listTable.SetItemText(at, n[1], item->GetValueString());
    }
  }
  UpdateData(FALSE);
}

void CNCRunTimeDlg::OnSelChangeDataset() {
  // The values of the dataset left behind are remembered, changed or not.
  if (!m_strDataset.IsEmpty()) SaveRTDValuesToRegistry(MakeRTDRegistryName(m_strDataset, m_strKeyPrefix), &m_curValues);
  const int sel = m_cbDataSet.GetCurSel();
  if (sel < 0) return;
  // The name may change only after the save above, which builds the record's name from the dataset
  // being left. LoadDataset then clears m_curValues, so the save must come before that too.
  m_strDataset = m_cbDataSet.GetLBText(sel);
  LoadDataset(m_strDataset);
}

void CNCRunTimeDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The record is written before the dialog closes and separately from the copy handed back to the
  // caller, so the next LoadDataset for this dataset and prefix can read it.
  if (!m_strDataset.IsEmpty()) SaveRTDValuesToRegistry(MakeRTDRegistryName(m_strDataset, m_strKeyPrefix), &m_curValues);
  EndDialog(IDOK);
}

void CNCRunTimeDlg::OnDblClkTable() {
  int sub = -1;
  const int row = HitAtCursor(m_listTable, &sub);
  if (row < 0) return;
  EditCell(static_cast<int>(m_listTable.GetItemData(row)), row, sub, sub);
}

void CNCRunTimeDlg::OnDblClkMessages() {
  int sub = -1;
  const int row = HitAtCursor(m_listMessages, &sub);
  if (row < 0) return;
  EditMessage(static_cast<int>(m_listMessages.GetItemData(row)), row);
}

void CNCRunTimeDlg::EditCell(int r, int item, int c, int subItem) {
  if (!m_pRTDDef) return;
  const int rows = static_cast<int>(m_pRTDDef->m_rows.size());
  const int cols = static_cast<int>(m_pRTDDef->m_columns.size());
  // Column 0 holds the description, not a value, so a double click there offers a reset of this
  // row or of all rows.
  if (c == 0) {
    if (r < 1 || r > rows) return;
    CResetRunTimeDataDlg dlg(this);
    dlg.m_strRowName = m_pRTDDef->m_rows[static_cast<size_t>(r - 1)]->m_strText;
    if (dlg.DoModal() != IDOK) return;
    const BOOL toLast = dlg.m_nTo == 0 ? TRUE : FALSE;
    if (dlg.m_nWhich == 0) {
      ResetRow(r, item, toLast);
    } else {
      // Hidden rows too: they have no list row.
      for (int each = 1; each <= rows; ++each)
        ResetRow(each, FindListItemByData(m_listTable, static_cast<DWORD_PTR>(each)), toLast);
    }
    return;
  }
  // Both numbers count from 1 and index the arrays as r - 1 and c - 1. The check also stops a
  // click that hit no column, where c is still -1.
  if (r < 1 || c < 1 || c > cols || r > rows) return;
  CEditRTDataDlg dlg(FALSE, this);
  dlg.m_strKey = FormatRTDCellRef(r, c);
  dlg.m_strRowLabel = LoadResString(21270);
  dlg.m_strRowName = m_pRTDDef->m_rows[static_cast<size_t>(r - 1)]->m_strText;
  dlg.m_strColumnLabel = LoadResString(21271);
  dlg.m_strColumnName = m_pRTDDef->m_columns[static_cast<size_t>(c - 1)]->m_strText;
  if (CKVItemContainer* defaults = Defaults()) {
    WORD kind = 0;
    // Only the default value carries a kind into the editor; without a default the kind stays 0
    // and the editor shows no note.
    if (defaults->GetTextAndKind(dlg.m_strKey, dlg.m_strDefault, kind)) dlg.m_nKind = kind;
  }
  dlg.m_strLast = ItemText(m_lastUsedValues, dlg.m_strKey);
  dlg.m_strValue = ItemText(m_curValues, dlg.m_strKey);
  if (dlg.DoModal() != IDOK) return;
  // The container is changed first and then the one visible cell, which saves a full FillLists and
  // keeps the list's position.
  m_curValues.SetText(dlg.m_strKey, dlg.m_strValue, 0);
  m_listTable.SetItemText(item, subItem, dlg.m_strValue);
}

// m is the message number from the item data, item the list row. The two differ as soon as an
// earlier message is hidden.
void CNCRunTimeDlg::EditMessage(int m, int item) {
  if (!m_pRTDDef || m < 1 || m > static_cast<int>(m_pRTDDef->m_messages.size())) return;
  CEditRTDataDlg dlg(FALSE, this);
  dlg.m_strKey = FormatRTDRef(m);
  dlg.m_strRowLabel = LoadResString(21268);
  dlg.m_strRowName = m_pRTDDef->m_messages[static_cast<size_t>(m - 1)]->m_strText;
  if (CKVItemContainer* defaults = Defaults()) {
    WORD kind = 0;
    if (defaults->GetTextAndKind(dlg.m_strKey, dlg.m_strDefault, kind)) dlg.m_nKind = kind;
  }
  dlg.m_strLast = ItemText(m_lastUsedValues, dlg.m_strKey);
  dlg.m_strValue = ItemText(m_curValues, dlg.m_strKey);
  if (dlg.DoModal() != IDOK) return;
  m_curValues.SetText(dlg.m_strKey, dlg.m_strValue, 0);
  // The value always goes to column 1, whichever column was clicked, since column 0 holds the
  // description.
  m_listMessages.SetItemText(item, 1, dlg.m_strValue);
}

void CNCRunTimeDlg::ResetRow(int r, int item, BOOL bToLastUsed) {
  if (!m_pRTDDef) return;
  // Without defaults for the current dataset the source is null, and the loop then sets every cell
  // of the row to an empty text.
  const CKVItemContainer* source = bToLastUsed ? &m_lastUsedValues : Defaults();
  const int cols = static_cast<int>(m_pRTDDef->m_columns.size());
  for (int c = 1; c <= cols; ++c) {
    const CString key = FormatRTDCellRef(r, c);
    const CString text = source ? ItemText(*source, key) : CString();
    m_curValues.SetText(key, text, 0);
    // A row that is not listed comes with item -1: its values are reset but there is no cell to
    // update.
    if (item >= 0) m_listTable.SetItemText(item, c, text);
  }
}

void CNCRunTimeDlg::OnResetToDefaults() {
  if (const CKVItemContainer* defaults = Defaults()) {
    // Expression values and hidden references too.
    CKVItemContainer::POSITION pos = defaults->GetStartPosition();
    // Only keys that have a default are overwritten; a value entered under another key stays.
    while (pos) {
      CString key;
      const CKVItem* item = defaults->GetNextAssoc(pos, key);
      if (item) m_curValues.SetText(key, item->GetValueString(), 0);
    }
  }
  // The loop changed just the container, so the lists are rebuilt from it.
  FillLists();
}

CString ShowRunTimeDataDialog(CKVItemContainer* values, CRunTimeDataDef* def, const CString& dataset,
                              const CString& keyPrefix) {
  if (!def || def->m_dataSets.GetCount() == 0) {
    AfxMessageBox(LoadResString(21301), MB_OK);
    return CString();
  }
  CNCRunTimeDlg dlg(nullptr);
  dlg.m_strDataset = dataset;
  dlg.m_strKeyPrefix = keyPrefix;
  dlg.m_pRTDDef = def;
  // Because values are handed in, OnInitDialog shows this copy instead of loading the dataset; an
  // empty container leads to a load.
  if (values) dlg.m_curValues.Copy(values);
  if (dlg.DoModal() != IDOK) return CString();
  if (values) values->Copy(&dlg.m_curValues);
  // Callers can tell OK from Cancel by this name, which is the dataset current when the dialog
  // closed and may differ from the one passed in.
  return dlg.m_strDataset;
}
