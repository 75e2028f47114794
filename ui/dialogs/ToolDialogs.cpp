/*
 * Runs two list dialogs: one hands back the number of a chosen tool, the other shows a tuning's
 * per-tool keys as sortable rows. The first needs its tool count set before it opens, and its
 * choice is read after IDOK. The second collects its rows once, on opening; a click on a sort
 * button reorders that same vector and refills the list without reading the container again.
 */
#include "ui/dialogs/ToolDialogs.h"

#include <algorithm>

#include "platform/StringTable.h"
#include "tuning/KVItemContainer.h"

// ---- CRedefToolDlg ----

CRedefToolDlg::CRedefToolDlg(CWnd* pParent) : CDialog(204, pParent) {}

void CRedefToolDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1024, m_list);
  DDX_Text(pDX, 1285, m_strPrompt);
}

BOOL CRedefToolDlg::OnInitDialog() {
  if (m_nTool >= 0) {
    m_strPrompt.Format(LoadResString(21254).c_str(), m_nTool);
  } else {
    // Also when the default tool is redefined.
    m_strPrompt = LoadResString(21255);
  }
  UpdateData(FALSE);  // attaches the list
  m_list.ResetContent();
  // The list keeps its rows sorted by text: T1, T10, T11, ..., T2.
  for (int i = 1; i <= m_nNumTools; ++i) {
    CString name;
    name.Format("T%d", i);
    const int row = m_list.AddString(name);
    // Rows stand in text order, so a row index doesn't give the tool: with 11 tools, T10 is on row
    // 1. The number therefore travels as item data, which OnOK reads back.
    m_list.SetItemData(row, static_cast<DWORD_PTR>(i));
  }
  if (m_list.GetCount() > 0) m_list.SetCurSel(0);
  UpdateData(FALSE);
  return TRUE;
}

void CRedefToolDlg::OnOK() {
  const int sel = m_list.GetCurSel();
  if (sel < 0) return;  // nothing chosen: the dialog stays
  m_nSource = static_cast<int>(m_list.GetItemData(sel));
  EndDialog(IDOK);
}

// ---- CViewToolOptDlg ----

CViewToolOptDlg::CViewToolOptDlg(CWnd* pParent, const CKVItemContainer* opts) : CDialog(203, pParent), m_pOpts(opts) {
  OnNotify(BN_CLICKED, 1005, [this] { OnSortChanged(); });
  OnNotify(BN_CLICKED, 1006, [this] { OnSortChanged(); });
}

void CViewToolOptDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1024, m_list);
  int sort = m_bByOption ? 1 : 0;
  DDX_Radio(pDX, 1005, sort);
  m_bByOption = sort == 1 ? TRUE : FALSE;
}

bool CViewToolOptDlg::IsToolKey(const CString& key) {
  if (key.GetLength() <= 3 || key[0] != 'T' || key.Find('_') < 0) return false;
  const char second = key[1];
  return second == '_' || (second >= '0' && second <= '9');
}

std::vector<CViewToolOptDlg::Row> CViewToolOptDlg::CollectRows(const CKVItemContainer* opts) {
  std::vector<Row> rows;
  if (!opts) return rows;
  CKVItemContainer::POSITION pos = opts->GetStartPosition();
  while (pos) {
    CString key;
    const CKVItem* item = opts->GetNextAssoc(pos, key);
    if (!item || !IsToolKey(key)) continue;
    // The split is at the first underscore, which IsToolKey has made sure exists.
    // "T1_SmFacet_bUse" gives tool "T1" and option "SmFacet_bUse".
    const int bar = key.Find('_');
    rows.push_back({key.Left(bar), key.Mid(bar + 1), item->GetValueString()});
  }
  return rows;
}

void CViewToolOptDlg::SortRows(std::vector<Row>& rows, BOOL bByOption) {
  auto sortText = [bByOption](const Row& r) {
    CString s = bByOption ? r.option + r.tool : r.tool + r.option;
    s.Remove('_');
    return s;
  };
  // Different rows can have equal joined text, such as "T1" + "1x" and "T11" + "x". A stable sort
  // leaves those in the order they had.
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const Row& a, const Row& b) { return sortText(a).Compare(sortText(b)) < 0; });
}

BOOL CViewToolOptDlg::OnInitDialog() {
  UpdateData(FALSE);
  m_list.InsertColumn(0, LoadResString(21251), LVCFMT_LEFT, 50);
  m_list.InsertColumn(1, LoadResString(21252), LVCFMT_LEFT, 130);
  m_list.InsertColumn(2, LoadResString(21253), LVCFMT_LEFT, 220);
  m_rows = CollectRows(m_pOpts);
  FillList();
  return TRUE;
}

void CViewToolOptDlg::FillList() {
  SortRows(m_rows, m_bByOption);
  m_list.DeleteAllItems();
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const int r = m_list.InsertItem(static_cast<int>(i), m_rows[i].tool);
    m_list.SetItemText(r, 1, m_rows[i].option);
    m_list.SetItemText(r, 2, m_rows[i].value);
  }
}

void CViewToolOptDlg::OnSortChanged() {
  // The radio choice must reach m_bByOption first, because FillList sorts by it.
  UpdateData(TRUE);
  FillList();
}
