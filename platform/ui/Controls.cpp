/*
 * Drives native wx and GTK widgets through a small set of control classes, so that dialog code can
 * work with CString text, row numbers and plain integers. Methods cast m_pWnd to the wx class they
 * need and, when it is null or of another kind, do nothing, fall back to CWnd or return an empty
 * or error value. Text crosses through FromWx and ToWx, and multi-line edits also convert between
 * CR LF outside and LF inside. CEdit keeps its own one-step undo, fed by OnTextChanged, which
 * reads mode flags that must be set before the widget is changed. CListCtrl keeps column widths
 * and headings beside the widget, in step with its columns, because the widths drawn are scaled.
 */
#include "platform/ui/Controls.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "platform/ui/Builder.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Text.h"

using qmr::ui::FromWx;
using qmr::ui::ToWx;

namespace {

// Rows of sorted lists follow the case-insensitive order of their texts.
int CompareRows(const CString& a, const CString& b) { return a.CompareNoCase(b); }

// Template style bits of the control's window, as its dialog built it.
bool HasStyle(const CWnd& w, unsigned bit) {
  // The style bits live in the owning dialog and not in the widget, so a control without a window
  // or an owner counts as having none of them.
  const wxWindow* wnd = w.GetWx();
  CDialog* owner = w.GetOwner();
  return wnd && owner && owner->HasTemplateStyle(wnd, bit);
}

}  // namespace

// ---- CButton ----

int CButton::GetCheck() const {
  if (auto* c = dynamic_cast<wxCheckBox*>(m_pWnd)) return c->GetValue() ? 1 : 0;
  if (auto* r = dynamic_cast<wxRadioButton*>(m_pWnd)) return r->GetValue() ? 1 : 0;
  return 0;
}

// Any non-zero value checks the button. Unchecking a radio button that is not checked does
// nothing, and so leaves the mark on whichever member of the group has it.
void CButton::SetCheck(int check) {
  if (auto* c = dynamic_cast<wxCheckBox*>(m_pWnd)) {
    c->SetValue(check != 0);
  } else if (auto* r = dynamic_cast<wxRadioButton*>(m_pWnd)) {
    if (check) {
      r->SetValue(true);
    } else if (r->GetValue()) {
      // The toolkit keeps one member of a group checked: the group's hidden
      // member takes the mark.
      if (m_pOwner)
        if (wxRadioButton* none = m_pOwner->NoneMemberOf(r)) none->SetValue(true);
    }
  }
}

BOOL CButton::IsRadio() const { return dynamic_cast<wxRadioButton*>(m_pWnd) ? TRUE : FALSE; }
BOOL CButton::IsCheckBox() const { return dynamic_cast<wxCheckBox*>(m_pWnd) ? TRUE : FALSE; }

// ---- CEdit ----

namespace {

// Null for a missing window as well as for another kind of control, so one test in the caller
// covers both cases.
wxTextCtrl* TextOf(wxWindow* w) { return dynamic_cast<wxTextCtrl*>(w); }

// Positions: the layer counts CR LF as two characters, the toolkit keeps LF.
long ToToolkitPos(const wxString& lfText, int pos) {
  // Walks the text and counts each LF as two until pos is used up. In "ab\ncd", position 4 gives 3
  // (the "c"), while 3 falls between CR and LF and gives 2. A position past the end gives the
  // text's length, and a negative one stays -1 for the caller to interpret.
  if (pos < 0) return -1;
  long p = 0;
  int counted = 0;
  const long n = static_cast<long>(lfText.length());
  while (p < n && counted < pos) {
    counted += lfText[static_cast<size_t>(p)] == '\n' ? 2 : 1;
    if (counted > pos) break;  // inside a CR LF pair: before it
    ++p;
  }
  return p;
}

// The inverse of ToToolkitPos: in "ab\ncd", toolkit position 3 becomes 1 + 1 + 2 = 4. Positions
// past the end count as the end.
int FromToolkitPos(const wxString& lfText, long pos) {
  int out = 0;
  const long n = std::min<long>(pos, static_cast<long>(lfText.length()));
  for (long i = 0; i < n; ++i) out += lfText[static_cast<size_t>(i)] == '\n' ? 2 : 1;
  return out;
}

// Expects text whose line ends are LF alone, as a multi-line widget holds it, since a CR is put
// before each LF without looking at what precedes it. The 16 extra bytes only save reallocations
// for a few lines; longer texts still grow as needed.
CString CrLfFromLf(const wxString& s) {
  CString t = FromWx(s);
  CString out;
  out.str().reserve(static_cast<size_t>(t.GetLength()) + 16);
  for (char ch : t.str()) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

// Works on a copy, so the caller's text keeps its CR LF. A CR without an LF after it is left as it
// is.
wxString LfFromCrLf(const CString& s) {
  CString t(s);
  t.Replace("\r\n", "\n");
  return ToWx(t);
}

}  // namespace

// m_strLast has to hold the text present at this moment: the first typed change copies it to
// m_strUndo, and Undo would otherwise go back to something the edit never showed.
void CEdit::OnAttached() {
  m_strLast = GetWindowText();
  m_bHasUndo = false;
  m_bRunOpen = false;
  m_bModified = false;
}

BOOL CEdit::IsMultiLine() const {
  auto* t = TextOf(m_pWnd);
  return t && t->IsMultiLine() ? TRUE : FALSE;
}

// Text set here counts as a fresh start: the undo step is dropped and the edit is unmodified
// afterwards. Controls that are not text controls are left to CWnd.
void CEdit::SetWindowText(const CString& text) {
  auto* t = TextOf(m_pWnd);
  if (!t) {
    CWnd::SetWindowText(text);
    return;
  }
  // The flags go up before SetValue because OnTextChanged reads them while that call runs.
  // m_bSettingText keeps the change from marking the edit as modified.
  m_mode = ChangeMode::SetText;
  m_bModeFresh = true;
  m_bSettingText = true;
  // SetValue reports the change as a typed one does.
  t->SetValue(t->IsMultiLine() ? LfFromCrLf(text) : ToWx(text));
  m_bSettingText = false;
  // Both flags are reset even if SetValue reported nothing; a leftover fresh mode would make the
  // next typed change pass for a programmatic one and lose its undo step.
  m_mode = ChangeMode::User;
  m_bModeFresh = false;
  m_strLast = GetWindowText();
  m_bModified = false;
}

CString CEdit::GetWindowText() const {
  auto* t = TextOf(m_pWnd);
  if (!t) return CWnd::GetWindowText();
  return t->IsMultiLine() ? CrLfFromLf(t->GetValue()) : FromWx(t->GetValue());
}

// On entry m_strLast still holds the text before the change, which makes undo possible without
// help from the widget. A programmatic change is handled once, by its mode; should the same call
// report again, neither branch runs and m_strUndo keeps the text from before the first report.
// Typing "abc" into an empty edit sets m_strUndo to "" at the "a" and leaves it there, so one Undo
// removes all three letters.
void CEdit::OnTextChanged() {
  if (!m_bSettingText) m_bModified = true;
  if (m_bModeFresh) {
    m_bModeFresh = false;
    switch (m_mode) {
      case ChangeMode::SetText:
        m_bHasUndo = false;
        m_bRunOpen = false;
        break;
      // Undo is recorded like any undoable change, so the text it replaces becomes the new undo
      // text and a second Undo brings it back.
      case ChangeMode::Undoable:
      case ChangeMode::Undo:
        m_strUndo = m_strLast;
        m_bHasUndo = true;
        m_bRunOpen = false;
        break;
      case ChangeMode::User:
        break;
    }
  } else if (m_mode == ChangeMode::User && !m_bRunOpen) {
    // The first change of a run of typing is what Undo goes back to.
    m_strUndo = m_strLast;
    m_bHasUndo = true;
    m_bRunOpen = true;
  }
  // Must come last, as the branches above need the previous text.
  m_strLast = GetWindowText();
}

// Leaves m_strUndo and m_bHasUndo alone: the existing step can still be undone, and only the next
// typed change starts a new one.
void CEdit::BreakUndoRun() { m_bRunOpen = false; }

void CEdit::GetSel(int& nStart, int& nEnd) const {
  nStart = nEnd = 0;
  auto* t = TextOf(m_pWnd);
  if (!t) return;
  long a = 0, b = 0;
  t->GetSelection(&a, &b);
  // Only multi-line text holds line ends, so single-line positions are the same on both sides and
  // need no conversion.
  if (t->IsMultiLine()) {
    const wxString v = t->GetValue();
    nStart = FromToolkitPos(v, a);
    nEnd = FromToolkitPos(v, b);
  } else {
    nStart = static_cast<int>(a);
    nEnd = static_cast<int>(b);
  }
}

// Takes positions that count CR LF as two. A negative start clears the selection, and a negative
// end means the end of the text, so (0, -1) selects everything. Values past the end are clamped.
void CEdit::SetSel(int nStart, int nEnd, BOOL bNoScroll) {
  auto* t = TextOf(m_pWnd);
  if (!t) return;
  // The caret moves, so what is typed next is an undo step of its own.
  BreakUndoRun();
  long a = nStart, b = nEnd;
  // Already a toolkit position, so it must not go through ToToolkitPos again.
  const long last = t->GetLastPosition();
  if (t->IsMultiLine()) {
    const wxString v = t->GetValue();
    a = nStart < 0 ? -1 : ToToolkitPos(v, nStart);
    b = nEnd < 0 ? last : ToToolkitPos(v, nEnd);
  }
  if (a < 0) {
    // -1 clears the selection and leaves the caret where it is.
    const long ip = t->GetInsertionPoint();
    t->SetSelection(ip, ip);
    return;
  }
  a = std::clamp<long>(a, 0, last);
  b = b < 0 ? last : std::clamp<long>(b, 0, last);
  t->SetSelection(a, b);
  // A single-line edit shows the end of its selection by itself; moving it
  // there would put the caret there and drop the selection.
  if (!bNoScroll && t->IsMultiLine()) t->ShowPosition(b);
}

// Replaces the selection, or inserts at the caret when nothing is selected. Without bCanUndo it
// uses the SetText mode, which also discards an earlier undo step. m_bSettingText stays off, so
// unlike SetWindowText the change marks the edit as modified either way.
void CEdit::ReplaceSel(const CString& text, BOOL bCanUndo) {
  auto* t = TextOf(m_pWnd);
  if (!t) return;
  m_mode = bCanUndo ? ChangeMode::Undoable : ChangeMode::SetText;
  m_bModeFresh = true;
  long a = 0, b = 0;
  t->GetSelection(&a, &b);
  const wxString ins = t->IsMultiLine() ? LfFromCrLf(text) : ToWx(text);
  if (a != b)
    t->Replace(a, b, ins);
  else
    t->WriteText(ins);
  // Back to typing mode, with the run closed: the next key typed takes the text after this
  // replacement as its undo point instead of joining an older run.
  m_mode = ChangeMode::User;
  m_bModeFresh = false;
  m_bRunOpen = false;
}

// Swaps the current text with the stored one. With "abc" shown and "" stored, the first call shows
// "" and stores "abc", and the next call shows "abc" again.
void CEdit::Undo() {
  auto* t = TextOf(m_pWnd);
  if (!t || !m_bHasUndo) return;
  // A copy is needed because OnTextChanged overwrites m_strUndo while SetValue is running.
  const CString target = m_strUndo;
  m_mode = ChangeMode::Undo;
  m_bModeFresh = true;
  t->SetValue(t->IsMultiLine() ? LfFromCrLf(target) : ToWx(target));
  m_mode = ChangeMode::User;
  m_bModeFresh = false;
  m_bRunOpen = false;
  t->SetInsertionPointEnd();
}

BOOL CEdit::CanUndo() const { return m_bHasUndo ? TRUE : FALSE; }

void CEdit::Cut() {
  auto* t = TextOf(m_pWnd);
  if (!t) return;
  long a = 0, b = 0;
  t->GetSelection(&a, &b);
  // Nothing selected: return before the replacement, which would otherwise record a change that
  // removes nothing.
  if (a == b) return;
  Copy();
  ReplaceSel(CString(), TRUE);
}

void CEdit::Copy() {
  auto* t = TextOf(m_pWnd);
  if (!t) return;
  const wxString sel = t->GetStringSelection();
  // An empty selection leaves the clipboard's present content in place.
  if (sel.empty()) return;
  if (wxTheClipboard->Open()) {
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(sel));
    wxTheClipboard->Close();
  }
}

// Goes through ReplaceSel, so pasted text replaces the selection and can be undone as one step.
void CEdit::Paste() {
  auto* t = TextOf(m_pWnd);
  if (!t) return;
  wxString text;
  if (wxTheClipboard->Open()) {
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) text = data.GetText();
    }
    wxTheClipboard->Close();
  }
  // Without text on the clipboard the selection stays, as replacing it with nothing would delete
  // it.
  if (text.empty()) return;
  if (!t->IsMultiLine()) {
    // A single line keeps what comes before the first line end.
    const size_t cut = text.find_first_of(wxString("\r\n"));
    if (cut != wxString::npos) text = text.substr(0, cut);
  }
  CString ansi = FromWx(text);
  if (t->IsMultiLine()) {
    // Mixed line ends are first brought down to LF and then all expanded; expanding directly would
    // turn an existing CR LF into CR CR LF. "a\r\nb\nc" becomes "a\r\nb\r\nc", the form ReplaceSel
    // expects.
    ansi.Replace("\r\n", "\n");
    ansi.Replace("\n", "\r\n");
  }
  ReplaceSel(ansi, TRUE);
}

void CEdit::Clear() { ReplaceSel(CString(), TRUE); }

void CEdit::ScrollCaret() {
  // A single-line edit keeps its caret in view by itself (see SetSel).
  if (auto* t = TextOf(m_pWnd); t && t->IsMultiLine()) t->ShowPosition(t->GetInsertionPoint());
}

int CEdit::LineFromChar(int nIndex) const {
  auto* t = TextOf(m_pWnd);
  if (!t) return 0;
  const wxString v = t->GetValue();
  long pos = nIndex < 0 ? t->GetInsertionPoint() : ToToolkitPos(v, nIndex);
  long x = 0, y = 0;
  if (!t->PositionToXY(pos, &x, &y)) return 0;
  return static_cast<int>(y);
}

// ---- CComboBox ----

namespace {

wxChoice* ChoiceOf(wxWindow* w) { return dynamic_cast<wxChoice*>(w); }
wxListBox* ListOf(wxWindow* w) { return dynamic_cast<wxListBox*>(w); }

// Where a new row goes in a sorted list: after the rows that sort before it
// or equal to it.
template <class GetText>
int SortedPlace(int count, const CString& text, GetText get) {
  // Stops at the first row that sorts after text, so it relies on the rows being in order already.
  // With "Alpha", "beta", "Gamma", the text "BETA" passes the first two and gets place 2, which
  // keeps equal texts in the order they were added.
  int i = 0;
  while (i < count && CompareRows(get(i), text) <= 0) ++i;
  return i;
}

}  // namespace

void CComboBox::OnAttached() {}

BOOL CComboBox::IsSorted() const { return HasStyle(*this, qmr::ui::kSort) ? TRUE : FALSE; }

// Returns the row the text landed in, which in a sorted list need not be the last one; callers
// that attach data should use this index.
int CComboBox::AddString(const CString& text) {
  auto* c = ChoiceOf(m_pWnd);
  if (!c) return CB_ERR;
  if (IsSorted()) {
    const int at = SortedPlace(GetCount(), text, [this](int i) { return GetLBText(i); });
    return c->Insert(ToWx(text), static_cast<unsigned>(at));
  }
  return c->Append(ToWx(text));
}

// Puts the row where asked even in a sorted list, so the order is then up to the caller. An index
// below 0 or past the end appends.
int CComboBox::InsertString(int index, const CString& text) {
  auto* c = ChoiceOf(m_pWnd);
  if (!c) return CB_ERR;
  if (index < 0 || index > GetCount()) return c->Append(ToWx(text));
  return c->Insert(ToWx(text), static_cast<unsigned>(index));
}

// Returns how many rows are left, not the index removed, so 0 after deleting the last row is a
// success.
int CComboBox::DeleteString(int index) {
  auto* c = ChoiceOf(m_pWnd);
  if (!c || index < 0 || index >= GetCount()) return CB_ERR;
  c->Delete(static_cast<unsigned>(index));
  return GetCount();
}

void CComboBox::ResetContent() {
  if (auto* c = ChoiceOf(m_pWnd)) c->Clear();
}

int CComboBox::GetCount() const {
  auto* c = ChoiceOf(m_pWnd);
  return c ? static_cast<int>(c->GetCount()) : 0;
}

int CComboBox::GetCurSel() const {
  auto* c = ChoiceOf(m_pWnd);
  return c ? c->GetSelection() : CB_ERR;
}

// An index out of range, such as -1, clears the selection and returns CB_ERR, so that result is
// also what a deliberate clearing gives.
int CComboBox::SetCurSel(int index) {
  auto* c = ChoiceOf(m_pWnd);
  if (!c) return CB_ERR;
  if (index < 0 || index >= GetCount()) {
    c->SetSelection(wxNOT_FOUND);
    return CB_ERR;
  }
  c->SetSelection(index);
  return index;
}

void CComboBox::GetLBText(int index, CString& text) const { text = GetLBText(index); }

// An index out of range gives an empty text, which cannot be told from a row whose text is empty.
CString CComboBox::GetLBText(int index) const {
  auto* c = ChoiceOf(m_pWnd);
  if (!c || index < 0 || index >= GetCount()) return CString();
  return FromWx(c->GetString(static_cast<unsigned>(index)));
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
  auto* c = ChoiceOf(m_pWnd);
  if (!c || index < 0 || index >= GetCount()) return CB_ERR;
  // The number itself is stored in the pointer. The untyped client data is not owned by the
  // widget, so nothing tries to free it; if it is a real address, the caller must manage its
  // lifetime.
  c->SetClientData(static_cast<unsigned>(index), reinterpret_cast<void*>(data));
  return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
  auto* c = ChoiceOf(m_pWnd);
  if (!c || index < 0 || index >= GetCount()) return static_cast<DWORD_PTR>(CB_ERR);
  return reinterpret_cast<DWORD_PTR>(c->GetClientData(static_cast<unsigned>(index)));
}

// Compares whole texts without regard to case, starting after start and wrapping round. With 4
// rows and start 2 the order is 3, 0, 1, 2, so start itself comes last; -1 begins at row 0. An
// empty list never reaches the division by n.
int CComboBox::FindStringExact(int start, const CString& text) const {
  const int n = GetCount();
  for (int k = 0; k < n; ++k) {
    const int i = (start + 1 + k) % n;
    if (GetLBText(i).CompareNoCase(text) == 0) return i;
  }
  return CB_ERR;
}

// ---- CListBox ----

BOOL CListBox::IsSorted() const { return HasStyle(*this, qmr::ui::kSort) ? TRUE : FALSE; }

// Follows the same placing rule as the combo box: the returned row is the sorted place, or the end
// when the list is unsorted.
int CListBox::AddString(const CString& text) {
  auto* l = ListOf(m_pWnd);
  if (!l) return LB_ERR;
  if (IsSorted()) {
    const int at = SortedPlace(GetCount(), text, [this](int i) { return GetText(i); });
    return l->Insert(ToWx(text), static_cast<unsigned>(at));
  }
  return l->Append(ToWx(text));
}

int CListBox::InsertString(int index, const CString& text) {
  auto* l = ListOf(m_pWnd);
  if (!l) return LB_ERR;
  if (index < 0 || index > GetCount()) return l->Append(ToWx(text));
  return l->Insert(ToWx(text), static_cast<unsigned>(index));
}

int CListBox::DeleteString(int index) {
  auto* l = ListOf(m_pWnd);
  if (!l || index < 0 || index >= GetCount()) return LB_ERR;
  l->Delete(static_cast<unsigned>(index));
  return GetCount();
}

void CListBox::ResetContent() {
  if (auto* l = ListOf(m_pWnd)) l->Clear();
}

int CListBox::GetCount() const {
  auto* l = ListOf(m_pWnd);
  return l ? static_cast<int>(l->GetCount()) : 0;
}

int CListBox::GetCurSel() const {
  auto* l = ListOf(m_pWnd);
  return l ? l->GetSelection() : LB_ERR;
}

// An index out of range clears the selection and returns LB_ERR. The selected row is looked up
// first, because Deselect needs a row to act on.
int CListBox::SetCurSel(int index) {
  auto* l = ListOf(m_pWnd);
  if (!l) return LB_ERR;
  if (index < 0 || index >= GetCount()) {
    const int cur = l->GetSelection();
    if (cur != wxNOT_FOUND) l->Deselect(cur);
    return LB_ERR;
  }
  l->SetSelection(index);
  return index;
}

void CListBox::GetText(int index, CString& text) const { text = GetText(index); }

CString CListBox::GetText(int index) const {
  auto* l = ListOf(m_pWnd);
  if (!l || index < 0 || index >= GetCount()) return CString();
  return FromWx(l->GetString(static_cast<unsigned>(index)));
}

// As in the combo box, the value is held in the client pointer and never freed by the widget.
int CListBox::SetItemData(int index, DWORD_PTR data) {
  auto* l = ListOf(m_pWnd);
  if (!l || index < 0 || index >= GetCount()) return LB_ERR;
  l->SetClientData(static_cast<unsigned>(index), reinterpret_cast<void*>(data));
  return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const {
  auto* l = ListOf(m_pWnd);
  if (!l || index < 0 || index >= GetCount()) return static_cast<DWORD_PTR>(LB_ERR);
  return reinterpret_cast<DWORD_PTR>(l->GetClientData(static_cast<unsigned>(index)));
}

int CListBox::FindStringExact(int start, const CString& text) const {
  const int n = GetCount();
  for (int k = 0; k < n; ++k) {
    const int i = (start + 1 + k) % n;
    if (GetText(i).CompareNoCase(text) == 0) return i;
  }
  return LB_ERR;
}

int CListBox::GetTopIndex() const {
  auto* l = ListOf(m_pWnd);
  return l ? l->GetTopItem() : 0;
}

// Finds the row under a point given in the list's client coordinates; LB_ERR when the point is on
// the border, below the last row or beside the rows.
int CListBox::ItemFromPoint(CPoint client) const {
  auto* l = ListOf(m_pWnd);
  if (!l) return LB_ERR;
  // The point is in the list's frame; its rows lie inside the frame's border,
  // in the tree view's own window, where GTK finds the row that a click there
  // selects.
  GtkWidget* frame = l->GetHandle();
  GtkWidget* child = frame && GTK_IS_BIN(frame) ? gtk_bin_get_child(GTK_BIN(frame)) : nullptr;
  // An unrealized tree view has no windows yet, so there would be no row positions to ask for.
  if (!child || !GTK_IS_TREE_VIEW(child) || !gtk_widget_get_realized(child)) return LB_ERR;
  GtkTreeView* tree = GTK_TREE_VIEW(child);
  GdkWindow* rows = gtk_tree_view_get_bin_window(tree);
  if (!rows) return LB_ERR;
  // Screen coordinates are the common ground of the two windows, and gtk_tree_view_get_path_at_pos
  // wants a point relative to the rows' window. A screen point of (310, 245) with that window's
  // origin at (300, 200) gives (10, 45).
  const wxPoint screen = l->ClientToScreen(wxPoint(client.x, client.y));
  int ox = 0, oy = 0;
  gdk_window_get_origin(rows, &ox, &oy);
  const int x = screen.x - ox, y = screen.y - oy;
  // The rows' window can be wider than the part of the tree view on show, so the smaller width is
  // the limit.
  const int width = std::min(gdk_window_get_width(rows), gtk_widget_get_allocated_width(child));
  if (x < 0 || y < 0 || x >= width || y >= gdk_window_get_height(rows)) return LB_ERR;
  GtkTreePath* path = nullptr;
  if (!gtk_tree_view_get_path_at_pos(tree, x, y, &path, nullptr, nullptr, nullptr) || !path) return LB_ERR;
  // The list is flat, so the first index of the path is the row. It is read before the path, which
  // belongs to the caller, is freed.
  const int row = gtk_tree_path_get_depth(path) > 0 ? gtk_tree_path_get_indices(path)[0] : LB_ERR;
  gtk_tree_path_free(path);
  return row;
}

// ---- CListCtrl ----

namespace {

wxListCtrl* ReportOf(wxWindow* w) { return dynamic_cast<wxListCtrl*>(w); }

// Widths are given in pixels of the dialog font they were made for (dialog
// units of 1.5 pixels); the display's font is larger, so columns are drawn
// wider by the same ratio as the dialog's controls. Zero stays zero.
int ShownWidth(wxListCtrl* l, int width) {
  // 100 dialog units at 1.5 pixels are 150, which is the reference. If the display gives 200, the
  // scale is 1.33 and a width of 80 is drawn as 107. The scale never goes below 1, and negative
  // widths pass through untouched.
  if (width <= 0) return width;
  const int perHundred = l->ConvertDialogToPixels(wxSize(100, 0)).x;
  const double scale = std::max(1.0, perHundred / 150.0);
  return static_cast<int>(width * scale + 0.5);
}

// The window that shows the rows: the one below the header.
wxWindow* RowsWindow(wxListCtrl* l) {
  // Picks the child that lies lowest. A control without children is returned itself, a case
  // SubItemHitTest checks for.
  wxWindow* best = nullptr;
  for (wxWindow* c : l->GetChildren()) {
    if (!best || c->GetPosition().y > best->GetPosition().y) best = c;
  }
  return best ? best : l;
}

}  // namespace

// Takes over columns that already exist, so that entry c of both lists describes column c from the
// start.
void CListCtrl::OnAttached() {
  m_widths.clear();
  m_headings.clear();
  if (auto* l = ReportOf(m_pWnd)) {
    for (int c = 0; c < l->GetColumnCount(); ++c) {
      m_widths.push_back(l->GetColumnWidth(c));
      wxListItem item;
      item.SetMask(wxLIST_MASK_TEXT);
      l->GetColumn(c, item);
      m_headings.push_back(FromWx(item.GetText()));
    }
  }
}

int CListCtrl::InsertColumn(int col, const CString& heading, int format, int width) {
  auto* l = ReportOf(m_pWnd);
  if (!l) return -1;
  (void)format;
  // A column number past the end appends: 9 in a list of three columns becomes 3.
  col = std::clamp(col, 0, l->GetColumnCount());
  const long at = l->InsertColumn(col, ToWx(heading), wxLIST_FORMAT_LEFT,
                                  width < 0 ? wxLIST_AUTOSIZE_USEHEADER : ShownWidth(l, width));
  if (at < 0) return -1;
  // The unscaled width is what gets recorded; an automatic width has no given value, so the
  // measured one stands in for it.
  const int w = width < 0 ? l->GetColumnWidth(static_cast<int>(at)) : width;
  m_widths.insert(m_widths.begin() + at, w);
  m_headings.insert(m_headings.begin() + at, heading);
  if (width == 0) l->SetColumnWidth(static_cast<int>(at), 0);
  return static_cast<int>(at);
}

// Both lists must lose the same entry as the widget, or every later column would report its
// neighbour's width and heading.
BOOL CListCtrl::DeleteColumn(int col) {
  auto* l = ReportOf(m_pWnd);
  if (!l || col < 0 || col >= l->GetColumnCount()) return FALSE;
  l->DeleteColumn(col);
  if (col < static_cast<int>(m_widths.size())) m_widths.erase(m_widths.begin() + col);
  if (col < static_cast<int>(m_headings.size())) m_headings.erase(m_headings.begin() + col);
  return TRUE;
}

int CListCtrl::GetColumnCount() const {
  auto* l = ReportOf(m_pWnd);
  return l ? l->GetColumnCount() : 0;
}

// Answers in the scale that SetColumnWidth takes, so a width can be saved and set again without
// growing. With 80 drawn as 107, handing back 107 would draw the column 143 wide the next time.
int CListCtrl::GetColumnWidth(int col) const {
  auto* l = ReportOf(m_pWnd);
  if (!l || col < 0 || col >= l->GetColumnCount()) return 0;
  // What the column was given: the toolkit may show a hidden column a pixel wide.
  if (col < static_cast<int>(m_widths.size())) return m_widths[static_cast<size_t>(col)];
  return l->GetColumnWidth(col);
}

BOOL CListCtrl::SetColumnWidth(int col, int cx) {
  auto* l = ReportOf(m_pWnd);
  if (!l || col < 0 || col >= l->GetColumnCount()) return FALSE;
  l->SetColumnWidth(col, ShownWidth(l, cx));
  if (col < static_cast<int>(m_widths.size())) m_widths[static_cast<size_t>(col)] = cx;
  return TRUE;
}

// Read from the kept list, not from the widget, so the heading comes back exactly as it was passed
// to InsertColumn.
CString CListCtrl::GetColumnHeading(int col) const {
  if (col < 0 || col >= static_cast<int>(m_headings.size())) return CString();
  return m_headings[static_cast<size_t>(col)];
}

// The row number is clamped, so a large one appends. The return value is the row actually used, or
// -1 on failure.
int CListCtrl::InsertItem(int item, const CString& text) {
  auto* l = ReportOf(m_pWnd);
  if (!l) return -1;
  item = std::clamp(item, 0, l->GetItemCount());
  const long at = l->InsertItem(item, ToWx(text));
  // Gives the new row a defined value, so GetItemData returns 0 until SetItemData is called.
  if (at >= 0) l->SetItemPtrData(at, 0);
  return static_cast<int>(at);
}

BOOL CListCtrl::DeleteItem(int item) {
  auto* l = ReportOf(m_pWnd);
  if (!l || item < 0 || item >= l->GetItemCount()) return FALSE;
  return l->DeleteItem(item) ? TRUE : FALSE;
}

BOOL CListCtrl::DeleteAllItems() {
  auto* l = ReportOf(m_pWnd);
  if (!l) return FALSE;
  return l->DeleteAllItems() ? TRUE : FALSE;
}

int CListCtrl::GetItemCount() const {
  auto* l = ReportOf(m_pWnd);
  return l ? l->GetItemCount() : 0;
}

// Both the row and the column must exist already; neither is created on demand.
BOOL CListCtrl::SetItemText(int item, int subItem, const CString& text) {
  auto* l = ReportOf(m_pWnd);
  if (!l || item < 0 || item >= l->GetItemCount() || subItem < 0 || subItem >= l->GetColumnCount()) return FALSE;
  l->SetItem(item, subItem, ToWx(text));
  return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  auto* l = ReportOf(m_pWnd);
  if (!l || item < 0 || item >= l->GetItemCount() || subItem < 0 || subItem >= l->GetColumnCount()) return CString();
  return FromWx(l->GetItemText(item, subItem));
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  auto* l = ReportOf(m_pWnd);
  if (!l || item < 0 || item >= l->GetItemCount()) return FALSE;
  return l->SetItemPtrData(item, static_cast<wxUIntPtr>(data)) ? TRUE : FALSE;
}

// A row that does not exist gives 0, the same as a row whose data was never set.
DWORD_PTR CListCtrl::GetItemData(int item) const {
  auto* l = ReportOf(m_pWnd);
  if (!l || item < 0 || item >= l->GetItemCount()) return 0;
  return static_cast<DWORD_PTR>(l->GetItemData(item));
}

// Returns the first selected row, searching from before row 0, or -1 when none is selected.
int CListCtrl::GetSelectionMark() const {
  auto* l = ReportOf(m_pWnd);
  if (!l) return -1;
  return static_cast<int>(l->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// mask says which states to change and state gives their new values. With both bits in mask and
// only LVIS_SELECTED in state, the row is selected and loses the focus mark. Other bits are
// ignored.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  auto* l = ReportOf(m_pWnd);
  if (!l || item < 0 || item >= l->GetItemCount()) return FALSE;
  long st = 0, m = 0;
  if (mask & LVIS_SELECTED) {
    m |= wxLIST_STATE_SELECTED;
    if (state & LVIS_SELECTED) st |= wxLIST_STATE_SELECTED;
  }
  if (mask & LVIS_FOCUSED) {
    m |= wxLIST_STATE_FOCUSED;
    if (state & LVIS_FOCUSED) st |= wxLIST_STATE_FOCUSED;
  }
  return l->SetItemState(item, st, m) ? TRUE : FALSE;
}

BOOL CListCtrl::EnsureVisible(int item, BOOL) {
  auto* l = ReportOf(m_pWnd);
  if (!l || item < 0 || item >= l->GetItemCount()) return FALSE;
  return l->EnsureVisible(item) ? TRUE : FALSE;
}

// Rests on SubItemHitTest, so a point level with a row but to the right of its last column counts
// as nowhere.
int CListCtrl::HitTest(CPoint client, UINT* flags) const {
  int sub = -1;
  const int row = SubItemHitTest(client, &sub);
  if (flags) *flags = row >= 0 ? LVHT_ONITEM : LVHT_NOWHERE;
  return row;
}

int CListCtrl::SubItemHitTest(CPoint client, int* subItem) const {
  // Set first, so that every early return leaves -1 in it.
  if (subItem) *subItem = -1;
  auto* l = ReportOf(m_pWnd);
  if (!l) return -1;
  // The point is in the list's client area, whose top holds the header. The
  // toolkit draws and hit-tests its rows in the rows' window below the header,
  // as its own clicks do; its item rectangles are the client area's, and a
  // pixel below where the rows are drawn.
  wxWindow* rows = RowsWindow(l);
  const wxPoint screen = l->ClientToScreen(wxPoint(client.x, client.y));
  const wxPoint p = rows->ScreenToClient(screen);
  // Leaves out points on the header, which lie above the rows' window, and points outside the
  // list. When the list is its own rows' window there is no separate area to test against.
  if (rows != l && !wxRect(rows->GetClientSize()).Contains(p)) return -1;
  int how = 0;
  const long row = l->HitTest(p, how);
  if (row < 0 || row >= l->GetItemCount() || !(how & wxLIST_HITTEST_ONITEM)) return -1;
  // The column is the one whose span holds x (hidden ones hold none), from
  // the row's left edge, which moves with the horizontal scroll (the header
  // shifts the rectangle down only).
  wxRect r;
  if (!l->GetItemRect(row, r, wxLIST_RECT_BOUNDS)) return -1;
  int x = r.x;
  for (int c = 0; c < l->GetColumnCount(); ++c) {
    // The width as drawn is needed here, not the recorded one, since p is in screen-sized pixels.
    // With the row's left edge scrolled to -30 and widths 100, 0 and 60, the spans are -30 to 70
    // and 70 to 130, so x = 80 is column 2.
    const int w = l->GetColumnWidth(c);
    if (w > 0 && p.x >= x && p.x < x + w) {
      if (subItem) *subItem = c;
      return static_cast<int>(row);
    }
    x += w;
  }
  return -1;
}
