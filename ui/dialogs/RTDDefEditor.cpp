/*
 * Edits the messages, columns and rows of a run-time data definition through one set of handlers
 * that take the kind as a parameter. EditRunTimeDataDef copies the definition into the dialog, the
 * handlers change list box and copy together, and OK stamps the copy before it replaces the
 * original. A list row number is also the index into the matching array, so each change has to
 * keep both in the same order.
 */
#include "ui/dialogs/RTDDefEditor.h"

#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/Time.h"
#include "ui/editor/ParamsPage.h"

namespace {

// Ids of one kind's controls and the prompt of its Add button.
struct KindIds {
  int list, add, del, hide;
  UINT prompt;
};

// Indexed by Kind, so the entries must stay in the order of the enum: kMessages is 0, kColumns 1
// and kRows 2.
constexpr KindIds kIds[] = {
    {1309, 1302, 1304, 1349, 21267},  // messages
    {1026, 1305, 1306, 1350, 21265},  // columns
    {1025, 1307, 1308, 1351, 21266},  // rows
};

constexpr CRTDDefEditor::Kind kKinds[] = {CRTDDefEditor::kMessages, CRTDDefEditor::kColumns, CRTDDefEditor::kRows};

}  // namespace

// ---- CNewRTDDefDlg ----

CNewRTDDefDlg::CNewRTDDefDlg(CWnd* pParent) : CDialog(208, pParent) {}

void CNewRTDDefDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, 1019, m_strName);
  DDX_Text(pDX, 1310, m_strPrompt);
}

BOOL CNewRTDDefDlg::OnInitDialog() {
  UpdateData(FALSE);
  // Typing goes into the name at once (the toolkit would focus OK).
  if (CWnd* edit = GetDlgItem(1019)) edit->SetFocus();
  return FALSE;
}

void CNewRTDDefDlg::OnOK() {
  // Any text, the empty one too: the editor decides what to add.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

// ---- CRTDDefEditor ----

CRTDDefEditor::CRTDDefEditor(CWnd* pParent) : CDialog(207, pParent) {
  // Each handler captures k by value, since the loop variable is gone by the time a notification
  // arrives.
  for (Kind k : kKinds) {
    const KindIds& ids = kIds[k];
    OnNotify(LBN_SELCHANGE, ids.list, [this, k] { OnSelChange(k); });
    OnNotify(LBN_SELCANCEL, ids.list, [this, k] { OnSelCancel(k); });
    OnNotify(BN_CLICKED, ids.add, [this, k] { OnAdd(k); });
    OnNotify(BN_CLICKED, ids.del, [this, k] { OnDelete(k); });
    OnNotify(BN_CLICKED, ids.hide, [this, k] { OnHide(k); });
  }
}

void CRTDDefEditor::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1025, m_lbRows);
  DDX_Control(pDX, 1309, m_lbMessages);
  DDX_Control(pDX, 1026, m_lbColumns);
  DDX_Control(pDX, 1349, m_btnHideMessages);
  DDX_Control(pDX, 1351, m_btnHideRows);
  DDX_Control(pDX, 1350, m_btnHideColumns);
}

CListBox& CRTDDefEditor::List(Kind kind) {
  switch (kind) {
    case kMessages:
      return m_lbMessages;
    case kColumns:
      return m_lbColumns;
    case kRows:
      break;
  }
  return m_lbRows;
}

CButton& CRTDDefEditor::HideBox(Kind kind) {
  switch (kind) {
    case kMessages:
      return m_btnHideMessages;
    case kColumns:
      return m_btnHideColumns;
    case kRows:
      break;
  }
  return m_btnHideRows;
}

// Returns the array inside m_def itself, not a copy, so a change to an item made through it is
// part of what OK writes back.
COwnedArray<CRunTimeDefItem>& CRTDDefEditor::Items(Kind kind) {
  switch (kind) {
    case kMessages:
      return m_def.m_messages;
    case kColumns:
      return m_def.m_columns;
    case kRows:
      break;
  }
  return m_def.m_rows;
}

BOOL CRTDDefEditor::OnInitDialog() {
  CDialog::OnInitDialog();
  for (Kind k : kKinds) {
    CListBox& list = List(k);
    list.ResetContent();
    for (const auto& item : Items(k)) {
      const int i = list.AddString(item->m_strText + GetHiddenSuffix(item->m_bHidden));
      // The item data repeats the hidden flag for OnSelChange, which sets the Hide box from it.
      // OnHide must therefore update it along with the item.
      list.SetItemData(i, item->m_bHidden ? 1 : 0);
    }
    if (CWnd* del = GetDlgItem(kIds[k].del)) del->EnableWindow(m_bAllowDelete);
  }
  return TRUE;
}

// The Hide box follows the selected row: it shows that row's flag and becomes usable, until
// OnSelCancel disables it again.
void CRTDDefEditor::OnSelChange(Kind kind) {
  CListBox& list = List(kind);
  const int sel = list.GetCurSel();
  if (sel < 0) return;
  CButton& hide = HideBox(kind);
  hide.SetCheck(list.GetItemData(sel) ? BST_CHECKED : BST_UNCHECKED);
  hide.EnableWindow(TRUE);
}

void CRTDDefEditor::OnSelCancel(Kind kind) { HideBox(kind).EnableWindow(FALSE); }

void CRTDDefEditor::OnAdd(Kind kind) {
  CNewRTDDefDlg dlg(this);
  dlg.m_strPrompt = LoadResString(kIds[kind].prompt);
  // Cancel and an empty description both end here, before list or definition is touched.
  if (dlg.DoModal() != IDOK || dlg.m_strName.IsEmpty()) return;
  CListBox& list = List(kind);
  const int i = list.AddString(dlg.m_strName);
  // A new item starts visible, so its row has no hidden suffix and its data is 0, matching the
  // FALSE passed below.
  list.SetItemData(i, 0);
  switch (kind) {
    case kMessages:
      m_def.AddMessage(dlg.m_strName, FALSE);
      break;
    case kColumns:
      m_def.AddColumn(dlg.m_strName, FALSE);
      break;
    case kRows:
      m_def.AddRow(dlg.m_strName, FALSE);
      break;
  }
}

void CRTDDefEditor::OnDelete(Kind kind) {
  CListBox& list = List(kind);
  const int sel = list.GetCurSel();
  if (sel < 0) {
    AfxMessageBox(LoadResString(21264), MB_OK);
    return;
  }
  // sel was read before the deletion and is used for both removals, so the same position goes from
  // the list and from the definition.
  list.DeleteString(sel);
  switch (kind) {
    case kMessages:
      m_def.RemoveMessage(sel);
      break;
    case kColumns:
      m_def.RemoveColumn(sel);
      break;
    case kRows:
      m_def.RemoveRow(sel);
      break;
  }
}

void CRTDDefEditor::OnHide(Kind kind) {
  CListBox& list = List(kind);
  const int sel = list.GetCurSel();
  auto& items = Items(kind);
  // A click on the box without a selected row changes nothing.
  if (sel < 0 || sel >= static_cast<int>(items.size())) return;
  const BOOL hidden = HideBox(kind).GetCheck() ? TRUE : FALSE;
  CRunTimeDefItem& item = *items[static_cast<size_t>(sel)];
  item.m_bHidden = hidden;
  // The row is deleted and inserted again at the same position to show the new suffix. The new row
  // has neither the old item data nor the selection, so both are set again; without the selection
  // the next click on the box would find no row.
  list.DeleteString(sel);
  list.InsertString(sel, item.m_strText + GetHiddenSuffix(hidden));
  list.SetItemData(sel, hidden ? 1 : 0);
  list.SetCurSel(sel);
}

void CRTDDefEditor::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Also without a change: values remembered before now count as outdated.
  m_def.m_timeUpdate = CTime::GetCurrentTime();
  EndDialog(IDOK);
}

BOOL EditRunTimeDataDef(CRunTimeDataDef* def, BOOL bAllowDelete, CWnd* pParent) {
  if (!def) return FALSE;
  CRTDDefEditor dlg(pParent);
  // The dialog works on its own copy, so Cancel only has to drop it and def stays as it was.
  dlg.m_def.Copy(*def);
  dlg.m_bAllowDelete = bAllowDelete;
  if (dlg.DoModal() != IDOK) return FALSE;
  def->Copy(dlg.m_def);
  return TRUE;
}
