/*
 * Dataset defaults are edited straight in the tuning's run-time data definition, while two lists
 * show one dataset at a time. FillDatasetCombo offers the datasets and LoadDataset shows one,
 * leaving its name in m_strDataset; copying, deleting and the double-click edits act on that name,
 * so LoadDataset must have run before them. A changed definition or copied dataset reloads the
 * lists, whereas a single edited value is stored first and then written to its cell.
 */
#include "ui/pages/NCParamsRTD.h"

#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "tuning/RunTimeDataDef.h"
#include "ui/dialogs/Choosers.h"
#include "ui/dialogs/RTDDefEditor.h"
#include "ui/dialogs/RunTimeDlg.h"

namespace {

// The list row and column under the mouse pointer; -1 when not on a row.
int HitAtCursor(const CListCtrl& list, int* subItem) {
  CPoint pt;
  // The double-click handlers get no position, so it is taken from the pointer. That is in screen
  // coordinates, and the hit test needs client ones.
  GetCursorPos(&pt);
  list.ScreenToClient(pt);
  return list.SubItemHitTest(pt, subItem);
}

}  // namespace

// ---- CCopyRTDValuesDlg ----

CCopyRTDValuesDlg::CCopyRTDValuesDlg(CWnd* pParent) : CDialog(211, pParent) {}

void CCopyRTDValuesDlg::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, 1024, m_lbDataSets); }

BOOL CCopyRTDValuesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_lbDataSets.ResetContent();
  for (const CString& name : m_names)
    if (name != m_strCurrent) m_lbDataSets.AddString(name);
  for (int i = 0; i < m_lbDataSets.GetCount(); ++i)
    if (m_lbDataSets.GetText(i) == m_strSelected) {
      m_lbDataSets.SetCurSel(i);
      break;
    }
  // OnCopyValues sets no m_strSelected, so its dialog opens on the first entry. When the current
  // dataset is the only one, the list is empty and OnOK shows a message instead of closing.
  if (m_lbDataSets.GetCurSel() < 0 && m_lbDataSets.GetCount() > 0) m_lbDataSets.SetCurSel(0);
  return TRUE;
}

void CCopyRTDValuesDlg::OnOK() {
  const int sel = m_lbDataSets.GetCurSel();
  if (sel < 0) {
    AfxMessageBox(LoadResString(21273), MB_OK);
    return;
  }
  m_strSelected = m_lbDataSets.GetText(sel);
  EndDialog(IDOK);
}

// ---- CNewDatasetDlg ----

CNewDatasetDlg::CNewDatasetDlg(CWnd* pParent) : CDialog(209, pParent) {}

void CNewDatasetDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, 1019, m_strName); }

BOOL CNewDatasetDlg::OnInitDialog() {
  UpdateData(FALSE);
  // Typing goes into the name at once (the toolkit would focus OK).
  if (CWnd* edit = GetDlgItem(1019)) edit->SetFocus();
  // FALSE keeps the focus set above; TRUE would let the dialog set its own.
  return FALSE;
}

void CNewDatasetDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_strName.Find(' ') >= 0) {
    // Shown back with "_" for the user to confirm with a second OK.
    m_strName.Replace(' ', '_');
    UpdateData(FALSE);
    return;
  }
  // Tested after the blanks: a name of two blanks has become "__" by the second OK and passes,
  // while an empty one just leaves the dialog open.
  if (m_strName.IsEmpty()) return;
  EndDialog(IDOK);
}

// ---- CNCParamsRTD ----

CNCParamsRTD::CNCParamsRTD(CTavrinMgr* mgr) : CNCParamsPage(mgr, 205) {
  OnNotify(BN_CLICKED, 1311, [this] { OnEditRTDDefinition(); });
  OnNotify(BN_CLICKED, 1313, [this] { OnAddDataset(); });
  OnNotify(BN_CLICKED, 1312, [this] { OnDeleteDataset(); });
  OnNotify(CBN_SELCHANGE, 1036, [this] { OnSelChangeDataset(); });
  // A click on a column heading does nothing (no sorting).
  OnNotify(HDN_ITEMCLICK, 1022, [] {});
  OnNotify(HDN_ITEMDBLCLICK, 1022, [] {});
  OnNotify(NM_DBLCLK, 1022, [this] { OnDblClkDefaults(); });
  OnNotify(NM_DBLCLK, 1162, [this] { OnDblClkMessages(); });
  OnNotify(BN_CLICKED, 1314, [this] { OnCopyValues(); });
}

void CNCParamsRTD::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1162, m_listMessages);
  DDX_Control(pDX, 1022, m_listTable);
  DDX_Control(pDX, 1036, m_cbDataSet);
}

BOOL CNCParamsRTD::OnSetActive() {
  // The page can be activated more than once, so the message columns are made only the first time.
  // The table's columns follow the definition and are rebuilt in LoadDataset.
  if (m_listMessages.GetColumnCount() == 0) {
    m_listMessages.InsertColumn(0, LoadResString(21268), LVCFMT_LEFT, 150);
    m_listMessages.InsertColumn(1, LoadResString(21269), LVCFMT_LEFT, 350);
  }
  FillDatasetCombo(FALSE);
  return CNCParamsPage::OnSetActive();
}

void CNCParamsRTD::FillDatasetCombo(BOOL bSelectLast) {
  CRunTimeDataDef* def = GetRunTimeDataDef();
  m_cbDataSet.ResetContent();
  if (!def) return;
  for (int i = 0; i < def->m_dataSets.GetCount(); ++i) m_cbDataSet.AddString(def->m_dataSets.GetNameAt(i));
  const int n = m_cbDataSet.GetCount();
  if (n == 0) return;
  m_cbDataSet.SetCurSel(bSelectLast ? n - 1 : 0);
  // Selecting by code sends no CBN_SELCHANGE, so the dataset has to be loaded here.
  LoadDataset(m_cbDataSet.GetLBText(m_cbDataSet.GetCurSel()));
}

void CNCParamsRTD::LoadDataset(const CString& name) {
  CRunTimeDataDef* def = GetRunTimeDataDef();
  if (!def) return;
  m_strDataset = name;
  m_listMessages.DeleteAllItems();
  m_listTable.DeleteAllItems();
  while (m_listTable.GetColumnCount() > 0) m_listTable.DeleteColumn(0);

  // Column 0 takes the row descriptions, so definition column c sits at list column c, while row r
  // sits at item r - 1. The edits rely on this and on the items staying in definition order.
  m_listTable.InsertColumn(0, CString(), LVCFMT_LEFT, 120);
  int c = 1;
  for (const auto& col : def->m_columns)
    m_listTable.InsertColumn(c++, col->m_strText + GetHiddenSuffix(col->m_bHidden), LVCFMT_LEFT, 110);
  int row = 0;
  for (const auto& msg : def->m_messages)
    m_listMessages.InsertItem(row++, msg->m_strText + GetHiddenSuffix(msg->m_bHidden));
  row = 0;
  for (const auto& r : def->m_rows) m_listTable.InsertItem(row++, r->m_strText + GetHiddenSuffix(r->m_bHidden));

  if (const CKVItemContainer* values = def->m_dataSets.GetDataSetValues(name)) {
    CKVItemContainer::POSITION pos = values->GetStartPosition();
    while (pos) {
      CString key;
      const CKVItem* item = values->GetNextAssoc(pos, key);
      if (key.IsEmpty() || !item) continue;
      // Keys that name no list row or column are not shown.
      const std::vector<int> n = SplitRTDReference(key);
      // One number means a message, two mean row and column: {4} fills column 1 of message item 3,
      // {3, 2} fills column 2 of table item 2.
      if (n.size() == 1 && n[0] >= 1)
        m_listMessages.SetItemText(n[0] - 1, 1, item->GetValueString());
      else if (n.size() == 2 && n[0] >= 1 && n[1] >= 1)
        m_listTable.SetItemText(n[0] - 1, n[1], item->GetValueString());
    }
  }
  UpdateData(FALSE);
}

// The combo position serves as the index into m_dataSets, so the combo must keep the order in
// which FillDatasetCombo added the names.
void CNCParamsRTD::OnSelChangeDataset() {
  CRunTimeDataDef* def = GetRunTimeDataDef();
  const int sel = m_cbDataSet.GetCurSel();
  if (!def || sel < 0) return;
  LoadDataset(def->m_dataSets.GetNameAt(sel));
}

void CNCParamsRTD::OnAddDataset() {
  CRunTimeDataDef* def = GetRunTimeDataDef();
  if (!def) return;
  CNewDatasetDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  if (!def->m_dataSets.AddDataSet(dlg.m_strName)) {
    AfxMessageBox(LoadResString(21291), MB_OK);
    return;
  }
  FillDatasetCombo(TRUE);
}

void CNCParamsRTD::OnDeleteDataset() {
  CRunTimeDataDef* def = GetRunTimeDataDef();
  if (!def) return;
  // The count is tested too, because m_strDataset keeps its last name when no dataset is left to
  // load.
  if (m_strDataset.IsEmpty() || def->m_dataSets.GetCount() == 0) {
    AfxMessageBox(LoadResString(21305), MB_OK);
    return;
  }
  if (AfxMessageBox(LoadResString(21304) + m_strDataset, MB_YESNO) != IDYES) return;
  if (def->m_dataSets.RemoveDataSet(m_strDataset)) FillDatasetCombo(TRUE);
}

void CNCParamsRTD::OnCopyValues() {
  CRunTimeDataDef* def = GetRunTimeDataDef();
  if (!def) return;
  CKVItemContainer* values = def->m_dataSets.GetDataSetValues(m_strDataset);
  if (!values) return;
  CCopyRTDValuesDlg dlg(this);
  for (int i = 0; i < m_cbDataSet.GetCount(); ++i) dlg.m_names.push_back(m_cbDataSet.GetLBText(i));
  dlg.m_strCurrent = m_strDataset;
  if (dlg.DoModal() == IDOK) {
    // Every reference, also those the source lacks: they go.
    if (const CKVItemContainer* source = def->m_dataSets.GetDataSetValues(dlg.m_strSelected))
      if (source != values) values->Copy(source);
  }
  LoadDataset(m_strDataset);
}

void CNCParamsRTD::OnEditRTDDefinition() {
  CRunTimeDataDef* def = GetRunTimeDataDef();
  if (!def) return;
  if (def->m_dataSets.GetCount() == 0) {
    AfxMessageBox(LoadResString(21303), MB_OK);
    return;
  }
  const BOOL allowDelete = AfxMessageBox(LoadResString(21290), MB_YESNO) == IDYES ? TRUE : FALSE;
  // Rows, columns or messages may have changed, so the selected dataset is loaded afresh;
  // otherwise the next edit could match an old list item to a different definition entry.
  if (EditRunTimeDataDef(def, allowDelete, this)) OnSelChangeDataset();
}

void CNCParamsRTD::OnDblClkDefaults() {
  int sub = -1;
  const int row = HitAtCursor(m_listTable, &sub);
  // The row becomes 1-based; sub already is, because of the description column. A double click on
  // a description gives 0, which EditCellDefault turns away.
  if (row >= 0) EditCellDefault(row + 1, sub);
}

void CNCParamsRTD::OnDblClkMessages() {
  int sub = -1;
  const int row = HitAtCursor(m_listMessages, &sub);
  if (row >= 0) EditMessageDefault(row + 1);
}

// Cell (3, 2) takes its names from m_rows[2] and m_columns[1] and is shown in list item 2, column
// 2. Numbers outside the definition, or a dataset without a value container, end the call before
// the dialog opens.
void CNCParamsRTD::EditCellDefault(int r, int c) {
  CRunTimeDataDef* def = GetRunTimeDataDef();
  if (!def) return;
  CKVItemContainer* values = def->m_dataSets.GetDataSetValues(m_strDataset);
  if (c < 1 || r < 1 || c > static_cast<int>(def->m_columns.size()) || r > static_cast<int>(def->m_rows.size()) ||
      !values)
    return;
  CEditRTDataDlg dlg(TRUE, this);
  dlg.m_strKey = FormatRTDCellRef(r, c);
  dlg.m_strRowLabel = LoadResString(21270);
  dlg.m_strRowName = def->m_rows[static_cast<size_t>(r - 1)]->m_strText;
  dlg.m_strColumnLabel = LoadResString(21271);
  dlg.m_strColumnName = def->m_columns[static_cast<size_t>(c - 1)]->m_strText;
  WORD kind = 0;
  if (values->GetTextAndKind(dlg.m_strKey, dlg.m_strValue, kind)) dlg.m_nKind = kind;
  if (dlg.DoModal() != IDOK) return;
  // Text and kind are stored together under the key before the list cell changes; Cancel has
  // returned earlier and leaves both as they were.
  values->SetText(dlg.m_strKey, dlg.m_strValue, static_cast<WORD>(dlg.m_nKind));
  m_listTable.SetItemText(r - 1, c, dlg.m_strValue);
}

// Works like EditCellDefault with a single number: message 1 is m_messages[0], and its value goes
// to column 1 of item 0.
void CNCParamsRTD::EditMessageDefault(int m) {
  CRunTimeDataDef* def = GetRunTimeDataDef();
  if (!def) return;
  CKVItemContainer* values = def->m_dataSets.GetDataSetValues(m_strDataset);
  if (m < 1 || m > static_cast<int>(def->m_messages.size()) || !values) return;
  CEditRTDataDlg dlg(TRUE, this);
  dlg.m_strKey = FormatRTDRef(m);
  dlg.m_strRowLabel = LoadResString(21268);
  dlg.m_strRowName = def->m_messages[static_cast<size_t>(m - 1)]->m_strText;
  WORD kind = 0;
  if (values->GetTextAndKind(dlg.m_strKey, dlg.m_strValue, kind)) dlg.m_nKind = kind;
  if (dlg.DoModal() != IDOK) return;
  values->SetText(dlg.m_strKey, dlg.m_strValue, static_cast<WORD>(dlg.m_nKind));
  m_listMessages.SetItemText(m - 1, 1, dlg.m_strValue);
}
