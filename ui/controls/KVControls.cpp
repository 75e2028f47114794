#include "ui/controls/KVControls.h"

#include <climits>
#include <cmath>

#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "tuning/Helpers.h"
#include "tuning/KVItemContainer.h"
#include "tuning/TavrinOpts.h"
#include "tuning/Vocabulary.h"
#include "ui/dialogs/Choosers.h"
#include "ui/editor/ParamsPage.h"

namespace qmr::ui {

// Does nothing when the control's owner is not a property page, so the same controls also work in
// a plain dialog. The owner is tested twice: any property page is marked modified, but only a
// CNCParamsPage has controls to update and clicks to receive.
void NotifyPageOfStore(CWnd& c, bool bTextOnly, bool bButton) {
  auto* page = dynamic_cast<CPropertyPage*>(c.GetOwner());
  if (!page) return;
  page->SetModified(TRUE);
  if (bTextOnly) return;
  if (auto* p = dynamic_cast<CNCParamsPage*>(page)) {
    // The id is read before UpdateControls, so the click report does not depend on what the update
    // does to the control.
    const int id = c.GetDlgCtrlID();
    p->UpdateControls();
    if (bButton) p->OnButtonClicked(static_cast<UINT>(id));
  }
}

}  // namespace qmr::ui

namespace {

constexpr double kMMPerInch = 25.4;

// Text of the run-time data reference chosen over the tuning's definition;
// false after Cancel.
bool ChooseReference(CWnd* parent, CTavrinOpts* opts, const CString& initial, CString& out) {
  CChooseRunTimeDataDlg dlg(parent, opts->GetRunTimeDataDef());
  dlg.m_strRef = initial;
  if (dlg.DoModal() != IDOK) return false;
  out = dlg.m_strRef;
  return true;
}

// The edit commands both context menus share.
bool EditCommand(CEdit& e, UINT id) {
  switch (id) {
    case ID_EDIT_UNDO:
      e.Undo();
      return true;
    case ID_EDIT_CUT:
      e.Cut();
      return true;
    case ID_EDIT_COPY:
      e.Copy();
      return true;
    case ID_EDIT_PASTE:
      e.Paste();
      return true;
    default:
      return false;
  }
}

// Whether the number at the start of s (as atoi reads it: blanks, a sign,
// digits) fits an int; a text without digits reads as 0 and fits.
bool LeadingIntegerFits(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  const bool neg = *s == '-';
  if (*s == '+' || *s == '-') ++s;
  long long m = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    m = m * 10 + (*s - '0');
    if (m > static_cast<long long>(INT_MAX) + 1) return false;
  }
  return neg ? m <= static_cast<long long>(INT_MAX) + 1 : m <= INT_MAX;
}

}  // namespace

// ---- CKVItemButton ----

BOOL CKVItemButton::Bind(CKVItemContainer* c, const CString& key, BOOL bDefault) {
  m_pContainer = c;
  m_strKey = key;
  // Without a container the default is only shown; the null pointer kept above makes a later
  // StoreValue return FALSE.
  if (!c) {
    SetCheck(bDefault ? 1 : 0);
    return FALSE;
  }
  BOOL value = FALSE;
  if (!c->GetBool(key, value)) {
    c->SetBool(key, bDefault);
    value = bDefault;
  }
  SetCheck(value ? 1 : 0);
  return TRUE;
}

BOOL CKVItemButton::StoreValue() {
  if (!m_pContainer) return FALSE;
  // Only a check state of exactly 1 counts as TRUE; the indeterminate state 2 is stored as FALSE.
  m_pContainer->SetBool(m_strKey, GetCheck() == 1 ? TRUE : FALSE);
  return TRUE;
}

BOOL CKVItemButton::StoreAll() {
  // Checking one radio button can clear others that receive no click of their own, so their keys
  // are written here too. Their results are ignored; the return value speaks for this button
  // alone. The pointers are not owned: call ClearDependents before a listed button goes away.
  for (CKVItemButton* d : m_dependents) d->StoreValue();
  return StoreValue();
}

void CKVItemButton::OnClicked() {
  StoreAll();
  qmr::ui::NotifyPageOfStore(*this, false, true);
}

BOOL CKVItemButton::OnReflect(UINT code) {
  if (code != BN_CLICKED) return FALSE;
  OnClicked();
  return TRUE;
}

// ---- CKVItemCombo ----

void CKVItemCombo::ResetContent() {
  m_pContainer = nullptr;
  m_keys.clear();
  m_defaultedTrue.clear();
  m_bHeldTrue = false;
  CComboBox::ResetContent();
}

void CKVItemCombo::AddItem(CKVItemContainer* c, const CString& key, const CString& label, BOOL bDefault) {
  m_pContainer = c;
  const int row = InsertString(-1, label);
  if (row < 0) return;
  const auto at = static_cast<size_t>(row);
  if (m_keys.size() <= at) m_keys.resize(at + 1);
  if (m_defaultedTrue.size() <= at) m_defaultedTrue.resize(at + 1);
  m_keys[at] = key;
  m_defaultedTrue[at] = false;
  if (!c) return;
  BOOL value = FALSE;
  if (c->GetBool(key, value)) {
    if (value) {
      // The tuning names its choice: a row whose key was missing is not one,
      // also when it came first and got a TRUE default.
      m_bHeldTrue = true;
      for (size_t i = 0; i < at; ++i)
        if (m_defaultedTrue[i]) {
          c->SetBool(m_keys[i], FALSE);
          m_defaultedTrue[i] = false;
        }
    }
  } else {
    value = bDefault && !m_bHeldTrue ? TRUE : FALSE;
    c->SetBool(key, value);
    m_defaultedTrue[at] = value != FALSE;
  }
  if (value) SetCurSel(row);
}

BOOL CKVItemCombo::StoreValue() {
  if (!m_pContainer) return m_keys.empty() ? TRUE : FALSE;
  // Without a selection, sel is -1, matches no index, and every key becomes FALSE. With three rows
  // and sel 1 the keys become FALSE, TRUE, FALSE.
  const int sel = GetCurSel();
  for (size_t i = 0; i < m_keys.size(); ++i)
    m_pContainer->SetBool(m_keys[i], static_cast<int>(i) == sel ? TRUE : FALSE);
  return TRUE;
}

void CKVItemCombo::OnSelChange() {
  StoreValue();
  qmr::ui::NotifyPageOfStore(*this, false, false);
}

BOOL CKVItemCombo::OnReflect(UINT code) {
  if (code != CBN_SELCHANGE) return FALSE;
  OnSelChange();
  return TRUE;
}

// ---- CKVRealEdit ----

BOOL CKVRealEdit::Bind(CKVItemContainer* c, const CString& key, double dDefaultMM, BOOL bInches, BOOL bAllowNegative,
                       BOOL bAllowZero) {
  // m_nDecimals is not a parameter, so it has to be set before this call to affect the text shown.
  m_pContainer = c;
  m_strKey = key;
  m_bInches = bInches;
  m_bAllowNegative = bAllowNegative;
  m_bAllowZero = bAllowZero;
  double v = dDefaultMM;
  if (c && !c->GetReal(key, v)) {
    c->SetReal(key, dDefaultMM);
    // Set again so that the field shows what was just written, whatever the failed lookup left in
    // v.
    v = dDefaultMM;
  }
  // The key stays in millimetres; only the local copy is converted. A stored 25.4 is shown as 1 in
  // inches.
  if (m_bInches) v /= kMMPerInch;
  if (m_nDecimals >= 0) v = RoundToDecimals(v, m_nDecimals);
  SetWindowText(FormatNumber(v, m_nDecimals, FALSE, FALSE));
  return c ? TRUE : FALSE;
}

BOOL CKVRealEdit::StoreValue() {
  if (!m_pContainer) return FALSE;
  const CString typed = GetWindowText();
  double v = qmr::Atof(typed.c_str());
  CString shown = typed;
  if (m_nDecimals >= 0) {
    v = RoundToDecimals(v, m_nDecimals);
    shown = FormatNumber(v, m_nDecimals, FALSE, FALSE);
  }
  // Rounded in the unit shown, then converted.
  if (m_bInches) v *= kMMPerInch;
  // "inf", "nan", or a number too large for a double (also after rounding).
  if (!std::isfinite(v)) {
    AfxMessageBox(qmr::ui::kEnterNumberMessage, MB_OK);
    return FALSE;
  }
  if (!m_bAllowNegative && v < 0) {
    AfxMessageBox(LoadResString(21275), MB_OK);
    return FALSE;
  }
  if (!m_bAllowZero && v == 0) {
    AfxMessageBox(LoadResString(21295), MB_OK);
    return FALSE;
  }
  m_pContainer->SetReal(m_strKey, v);
  if (shown != typed) SetWindowText(shown);
  SetModify(FALSE);
  return TRUE;
}

void CKVRealEdit::OnKillfocus() {
  // Only a change of the user's: the text shown is the value rounded, and
  // reading it back would store the rounding.
  if (!GetModify()) return;
  StoreValue();
  qmr::ui::NotifyPageOfStore(*this, false, false);
}

BOOL CKVRealEdit::OnReflect(UINT code) {
  if (code == EN_KILLFOCUS) {
    OnKillfocus();
    return TRUE;
  }
  // Only losing the focus stores.
  return code == EN_CHANGE ? TRUE : FALSE;
}

// ---- CKVUintEdit ----

BOOL CKVUintEdit::Bind(CKVItemContainer* c, const CString& key, UINT nDefault) {
  // As in CKVRealEdit, a missing key gets the default at once. m_bAllowZero is not checked here,
  // only in StoreValue, so a zero default can be bound and shown.
  m_pContainer = c;
  m_strKey = key;
  int v = static_cast<int>(nDefault);
  if (c && !c->GetInt(key, v)) {
    v = static_cast<int>(nDefault);
    c->SetInt(key, v);
  }
  CString text;
  text.Format("%d", v);
  SetWindowText(text);
  return c ? TRUE : FALSE;
}

BOOL CKVUintEdit::StoreValue() {
  if (!m_pContainer) return FALSE;
  const CString typed = GetWindowText();
  if (!LeadingIntegerFits(typed.c_str())) {
    AfxMessageBox(qmr::ui::kEnterIntegerMessage, MB_OK);
    return FALSE;
  }
  const int v = qmr::Atoi(typed.c_str());
  if (v == 0 && !m_bAllowZero) {
    AfxMessageBox(LoadResString(21295), MB_OK);
    return FALSE;
  }
  m_pContainer->SetInt(m_strKey, v);
  SetModify(FALSE);
  return TRUE;
}

void CKVUintEdit::OnKillfocus() {
  if (!GetModify()) return;
  StoreValue();
  qmr::ui::NotifyPageOfStore(*this, false, false);
}

BOOL CKVUintEdit::OnReflect(UINT code) {
  if (code == EN_KILLFOCUS) {
    OnKillfocus();
    return TRUE;
  }
  return code == EN_CHANGE ? TRUE : FALSE;
}

// ---- CKVTextEdit ----

BOOL CKVTextEdit::Bind(CKVItemContainer* c, const CString& key, const CString& strDefault) {
  // The new key first: the change notification of the new text must not
  // write into the old key.
  m_pContainer = c;
  m_strKey = key;
  CString text = strDefault;
  WORD kind = 0;
  if (c && !c->GetTextAndKind(key, text, kind)) {
    c->SetText(key, strDefault, 0);
    text = strDefault;
  }
  SetWindowText(text);
  return c ? TRUE : FALSE;
}

BOOL CKVTextEdit::StoreValue() {
  if (!m_pContainer) return FALSE;
  m_pContainer->SetText(m_strKey, GetWindowText(), 0);
  return TRUE;
}

void CKVTextEdit::OnChange() {
  StoreValue();
  // Text only: this runs at every change while typing, so the page is marked modified but its
  // controls are not updated for each character.
  qmr::ui::NotifyPageOfStore(*this, true, false);
}

BOOL CKVTextEdit::OnReflect(UINT code) {
  if (code != EN_CHANGE) return FALSE;
  OnChange();
  return TRUE;
}

void CKVTextEdit::OnReferenceRunTimeData() {
  // The chooser needs the run-time data definition, which is asked of a CTavrinOpts; with another
  // kind of container, or none, the command does nothing.
  auto* opts = dynamic_cast<CTavrinOpts*>(m_pContainer);
  if (!opts) return;
  CString ref;
  if (!ChooseReference(GetOwner(), opts, CString(), ref)) return;
  // The whole text; stored through the change notification.
  SetWindowText(ref);
}

BOOL CKVTextEdit::OnContextMenu(CPoint screen) {
  // The menu is loaded at the first use and kept for later ones; FALSE means it could not be
  // loaded.
  if (!m_menu.IsLoaded() && !m_menu.LoadMenu(134)) return FALSE;
  SetFocus();
  m_menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this,
                                       [this](UINT id) { OnCommand(id); });
  return TRUE;
}

void CKVTextEdit::OnCommand(UINT id) {
  if (id == ID_RTD_COMMAND) {
    OnReferenceRunTimeData();
  } else if (id == ID_SELECT_ALL) {
    SetSel(0, -1);
    ScrollCaret();
  } else {
    EditCommand(*this, id);
  }
}

// ---- CNDecCombo ----

BOOL CNDecCombo::Bind(CKVItemContainer* c, const CString& key, int nDefault) {
  struct Row {
    const char* text;
    int data;
  };
  static constexpr Row kRows[] = {{"0", 4545}, {".0", 0}, {".1", 1}, {".2", 2}, {".3", 3}, {".4", 4}};
  ResetContent();
  for (const Row& r : kRows) {
    // The data goes to the index AddString returns, so each text keeps its number even if the list
    // orders its rows itself.
    const int i = AddString(r.text);
    SetItemData(i, static_cast<DWORD_PTR>(r.data));
  }
  m_pContainer = c;
  m_strKey = key;
  int v = nDefault;
  if (c && !c->GetInt(key, v)) {
    c->SetInt(key, nDefault);
    v = nDefault;
  }
  // The row is found by its data, not its position: with the rows in table order, value 2 is row 3
  // (".2") and 4545 is row 0. A value outside the table, such as 7, leaves no selection, and
  // StoreValue then returns FALSE without touching the key.
  int sel = -1;
  for (int i = 0; i < GetCount(); ++i)
    if (static_cast<int>(GetItemData(i)) == v) {
      sel = i;
      break;
    }
  SetCurSel(sel);
  return c ? TRUE : FALSE;
}

BOOL CNDecCombo::StoreValue() {
  if (!m_pContainer) return FALSE;
  const int sel = GetCurSel();
  if (sel < 0) return FALSE;
  m_pContainer->SetInt(m_strKey, static_cast<int>(GetItemData(sel)));
  return TRUE;
}

void CNDecCombo::OnSelChange() {
  StoreValue();
  qmr::ui::NotifyPageOfStore(*this, false, false);
}

BOOL CNDecCombo::OnReflect(UINT code) {
  if (code != CBN_SELCHANGE) return FALSE;
  OnSelChange();
  return TRUE;
}

// ---- CKVItemMulti ----

void CKVItemMulti::SetSelAndScroll(int nStart, int nEnd) {
  SetSel(nStart, nEnd, FALSE);
  ScrollCaret();
}

CString CKVItemMulti::GetSelectedText() const {
  int a = 0, b = 0;
  GetSel(a, b);
  // An empty selection has equal ends and gives an empty string.
  if (a >= b) return CString();
  CString s = GetWindowText().Mid(a, b - a);
  // One blank is cut at each end, not all of them: two leading blanks leave one. The length is
  // tested again for the second cut because a selection of a single blank is empty by then.
  if (s.GetLength() > 0 && s[0] == ' ') s = s.Mid(1);
  if (s.GetLength() > 0 && s[s.GetLength() - 1] == ' ') s = s.Left(s.GetLength() - 1);
  return s;
}

void CKVItemMulti::InsertText(const CString& s) {
  if (s.IsEmpty()) return;
  int a = 0, b = 0;
  GetSel(a, b);
  ReplaceSel(s, TRUE);
  // The caret goes behind the inserted text, counted from the old selection start: replacing 5 to
  // 9 with five characters puts it at 10. The call is virtual, so a derived class can change how
  // the selection is shown.
  SetSelAndScroll(a + s.GetLength(), a + s.GetLength());
}

void CKVItemMulti::OnInsertRunTimeData() {
  // The owner has to set m_pOpts; until then the command does nothing. The selected text is the
  // chooser's starting value and is replaced by the bracketed result after OK.
  if (!m_pOpts) return;
  CString ref;
  if (!ChooseReference(GetOwner(), m_pOpts, GetSelectedText(), ref)) return;
  InsertText("<" + ref + ">");
}

void CKVItemMulti::OnInsertAtDirective() {
  CChooseAtDirDlg dlg(GetOwner());
  const CString sel = GetSelectedText();
  // Only a selection that starts with '@' is handed to the dialog; otherwise the dialog keeps its
  // own starting directive.
  if (sel.GetLength() > 0 && sel[0] == '@') dlg.m_strDirective = sel;
  if (dlg.DoModal() != IDOK) return;
  InsertText("<" + dlg.m_strDirective + ">");
}

BOOL CKVItemMulti::OnContextMenu(CPoint screen) {
  if (!m_menu.IsLoaded() && !m_menu.LoadMenu(133)) return FALSE;
  SetFocus();
  m_menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this,
                                       [this](UINT id) { OnCommand(id); });
  return TRUE;
}

void CKVItemMulti::OnCommand(UINT id) {
  switch (id) {
    case ID_RTD_COMMAND:
      OnInsertRunTimeData();
      break;
    case ID_ATDIR_COMMAND:
      OnInsertAtDirective();
      break;
    case ID_SELECT_ALL:
      SetSelAndScroll(0, GetWindowText().GetLength());
      break;
    default:
      EditCommand(*this, id);
      break;
  }
}

// ---- CUnitsStatic ----

void CUnitsStatic::SetUnits(BOOL bInches) { SetWindowText(LoadResString(bInches ? 21256 : 21257)); }

// ---- CPerToolListBox ----

void CPerToolListBox::Fill(CKVItemContainer* c) {
  ResetContent();
  if (!c) return;
  BOOL b = FALSE;
  // The default tool gets -1 as data, which cannot collide with the numbered tools because they
  // start at 1.
  if (c->GetBool(KEY_bDefaultTool, b) && b) {
    const int i = AddString("T");
    SetItemData(i, static_cast<DWORD_PTR>(-1));
  }
  int n = 0;
  if (!c->GetInt(KEY_nNumOfTools, n)) n = 0;
  for (int t = 1; t <= n; ++t) {
    const CString prefix = MakeToolPrefix(t);
    BOOL sub = FALSE, unused = FALSE;
    // A missing flag counts as not set, so the tool is listed.
    if (!m_bShowSubordinates && c->GetBool(prefix + KEY_bToolSubordinate, sub) && sub) continue;
    if (c->GetBool(prefix + KEY_bToolUnused, unused) && unused) continue;
    CString name;
    name.Format("T%d", t);
    const int i = AddString(name);
    // Skipped tools make row and number differ, so the number travels as item data. With a default
    // tool and three tools of which T2 is unused, the rows are T, T1, T3 with data -1, 1, 3.
    SetItemData(i, static_cast<DWORD_PTR>(t));
  }
  if (GetCount() > 0) SetCurSel(0);
}

void CPerToolListBox::GetSelectedPrefix(CString& out) const {
  out.Empty();
  const int sel = GetCurSel();
  if (sel < 0) return;
  // The cast through intptr_t brings back the -1 of the default tool, which was stored as an
  // unsigned value.
  out = MakeToolPrefix(static_cast<int>(static_cast<intptr_t>(GetItemData(sel))));
}
