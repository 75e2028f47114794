/*
 * Three dialogs that pass their result through public string members: the caller fills these
 * before DoModal and reads them after IDOK. The two choosers fill a list box when they open and
 * turn the selected row into a directive name or an RTD reference. The value editor shows one
 * value with its last and default texts, and a click on either button takes that text and closes
 * the dialog. The two format functions build the reference strings that the run-time data dialog
 * also uses as keys of its values.
 */
#include "ui/dialogs/Choosers.h"

#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "tuning/RunTimeDataDef.h"

namespace {
// Both ends belong to the range, so the fill loop tries 117 string ids.
constexpr int kDirectiveFirst = 20200;
constexpr int kDirectiveLast = 20316;
}  // namespace

// n counts from 1, as the callers pass it: FormatRTDRef(3) gives "RTD(3)". The text serves as a
// lookup key, so its form must stay in step with stored keys and with SplitRTDReference.
CString FormatRTDRef(int n) {
  CString s;
  s.Format("%s(%d)", "RTD", n);
  return s;
}

CString FormatRTDCellRef(int row, int col) {
  CString s;
  s.Format("%s(%d,%d)", "RTD", row, col);
  return s;
}

// ---- CChooseAtDirDlg ----

CChooseAtDirDlg::CChooseAtDirDlg(CWnd* pParent) : CDialog(144, pParent) {}

void CChooseAtDirDlg::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, 1024, m_list); }

BOOL CChooseAtDirDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.ResetContent();
  // The directive names in id order; the one-blank entries separate the groups.
  for (int id = kDirectiveFirst; id <= kDirectiveLast; ++id) {
    const CString name = LoadResString(static_cast<UINT>(id));
    // Ids without a string leave no row, so a row number can't be turned back into an id; the
    // dialog works with the row's text instead.
    if (!name.IsEmpty()) m_list.AddString(name);
  }
  int sel = -1;
  if (!m_strDirective.IsEmpty()) {
    for (int i = 0; i < m_list.GetCount(); ++i)
      if (m_list.GetText(i) == m_strDirective) {
        sel = i;
        break;
      }
  }
  // Without a name to preselect, or with one that is not in the list, the first row is selected.
  m_list.SetCurSel(sel >= 0 ? sel : 0);
  return TRUE;
}

void CChooseAtDirDlg::OnOK() {
  const int sel = m_list.GetCurSel();
  if (sel >= 0) m_strDirective = m_list.GetText(sel);
  // A group separator is a single blank, so a length of 0 or 1 means that no directive was chosen.
  // The message then appears and the dialog stays open.
  if (m_strDirective.GetLength() <= 1) {
    AfxMessageBox(LoadResString(21302), MB_OK);
    return;
  }
  EndDialog(IDOK);
}

// ---- CChooseRunTimeDataDlg ----

CChooseRunTimeDataDlg::CChooseRunTimeDataDlg(CWnd* pParent, CRunTimeDataDef* pDef)
    : CDialog(163, pParent), m_pDef(pDef) {
  OnNotify(LBN_SELCHANGE, 1059, [this] { OnSelChange(); });
}

void CChooseRunTimeDataDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1059, m_list);
  DDX_Text(pDX, 1215, m_strRef);
}

BOOL CChooseRunTimeDataDlg::OnInitDialog() {
  UpdateData(FALSE);  // attaches the list
  FillList();
  // The static shows the caller's initial text; no row is selected. The
  // list does not take the first focus: the toolkit would select its first
  // row then, as if the user had chosen it.
  UpdateData(FALSE);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->SetFocus();
  return FALSE;
}

void CChooseRunTimeDataDlg::FillList() {
  m_list.ResetContent();
  m_refs.clear();
  if (!m_pDef) return;
  auto add = [this](const CString& text, const CString& ref) {
    const int row = m_list.AddString(text);
    m_refs.push_back(ref);
    // The item data holds the index into m_refs, so OnSelChange finds the right reference whatever
    // position the list gave the row.
    m_list.SetItemData(row, static_cast<DWORD_PTR>(m_refs.size() - 1));
  };
  const int messages = static_cast<int>(m_pDef->m_messages.size());
  // Messages come first, then the cells row by row. With 2 messages, 2 rows and 3 columns this
  // gives RTD(1), RTD(2), RTD(1,1) to RTD(1,3) and RTD(2,1) to RTD(2,3), 8 entries in all.
  for (int i = 1; i <= messages; ++i) add(m_pDef->m_messages[static_cast<size_t>(i - 1)]->m_strText, FormatRTDRef(i));
  const int rows = static_cast<int>(m_pDef->m_rows.size());
  const int cols = static_cast<int>(m_pDef->m_columns.size());
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c)
      add(m_pDef->m_rows[static_cast<size_t>(r - 1)]->m_strText + " - " +
              m_pDef->m_columns[static_cast<size_t>(c - 1)]->m_strText,
          FormatRTDCellRef(r, c));
}

void CChooseRunTimeDataDlg::OnSelChange() {
  const int sel = m_list.GetCurSel();
  if (sel < 0) return;
  const auto i = static_cast<size_t>(m_list.GetItemData(sel));
  if (i < m_refs.size()) m_strRef = m_refs[i];
  SetDlgItemText(1215, m_strRef);
}

void CChooseRunTimeDataDlg::OnOK() {
  // The result is the text shown in the control, so OK without a selection returns the caller's
  // initial reference.
  m_strRef = GetDlgItemText(1215);
  EndDialog(IDOK);
}

// ---- CEditRTDataDlg ----

CEditRTDataDlg::CEditRTDataDlg(BOOL bEditDefault, CWnd* pParent) : CDialog(171, pParent), m_bEditDefault(bEditDefault) {
  OnNotify(BN_CLICKED, 1174, [this] { OnUseLastValue(); });
  OnNotify(BN_CLICKED, 1175, [this] { OnUseDefaultValue(); });
}

void CEditRTDataDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, 1170, m_strDefault);
  DDX_Text(pDX, 1169, m_strLast);
  DDX_Text(pDX, 1168, m_strValue);
  DDX_Text(pDX, 1163, m_strColumnName);
  DDX_Text(pDX, 1171, m_strKey);
  DDX_Text(pDX, 1173, m_strRowName);
  DDX_Text(pDX, 1177, m_strRowLabel);
  DDX_Text(pDX, 1178, m_strColumnLabel);
  DDX_Radio(pDX, 1329, m_nKind);
  DDX_Text(pDX, 1340, m_strNote);
}

BOOL CEditRTDataDlg::OnInitDialog() {
  // The group's buttons are 1329, 1331 (never shown) and 1330: kind 1 is
  // shown as kind 2.
  if (m_nKind == 1) m_nKind = 2;
  m_strNote = (m_nKind != 0 && !m_bEditDefault) ? LoadResString(21297) : CString();
  GetDlgItem(1329)->ShowWindow(m_bEditDefault ? SW_SHOW : SW_HIDE);
  GetDlgItem(1330)->ShowWindow(m_bEditDefault ? SW_SHOW : SW_HIDE);
  if (m_bEditDefault) {
    SetWindowText(LoadResString(21272));
    GetDlgItem(1174)->ShowWindow(SW_HIDE);
    GetDlgItem(1175)->ShowWindow(SW_HIDE);
  } else {
    // Each button works only when there is a text for it to take.
    GetDlgItem(1174)->EnableWindow(!m_strLast.IsEmpty());
    GetDlgItem(1175)->EnableWindow(!m_strDefault.IsEmpty());
  }
  UpdateData(FALSE);
  return TRUE;
}

void CEditRTDataDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Kind 1 belongs to the button that is never shown, so the caller gets 0 or 2 here.
  if (m_nKind == 1) m_nKind = 2;
  EndDialog(IDOK);
}

void CEditRTDataDlg::OnUseLastValue() {
  m_strValue = m_strLast;
  // OnOK reads the controls back into the members. Without this transfer the old field text would
  // overwrite the value just taken.
  UpdateData(FALSE);
  OnOK();
}

void CEditRTDataDlg::OnUseDefaultValue() {
  m_strValue = m_strDefault;
  UpdateData(FALSE);
  OnOK();
}
