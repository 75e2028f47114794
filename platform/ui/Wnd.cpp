/*
 * Runs template-built dialogs on top of wxWidgets and GTK: their windows, control lookup, data
 * exchange, notifications, keys and modal loops. MakeFrame creates the window and BuildInto fills
 * it with controls, whose callbacks come back through Dispatch and OnFocusEvent. UpdateData drives
 * DoDataExchange, where the DDX functions copy values between controls and fields and abandon the
 * pass by an exception. CWnd objects do not own toolkit windows, so a shared alive flag and the
 * clearing of pointers must come before a window is deleted. Two process-wide lists record the
 * modal windows and the dialogs that are up.
 */
#include "platform/ui/Wnd.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>

#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/ui/Builder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toolkit.h"

namespace qmr::ui {

namespace {

// Held in a function-local static, so it is built at the first use. It holds plain pointers, so a
// window has to be taken out before it is deleted.
std::vector<wxWindow*>& ModalStack() {
  static std::vector<wxWindow*> stack;
  return stack;
}

// Filled by MakeFrame; DoModal, DestroyWindow and the destructor each take the dialog out again.
std::vector<CDialog*>& Dialogs() {
  static std::vector<CDialog*> dialogs;
  return dialogs;
}

// Thrown by CDataExchange::Fail and caught in UpdateData. It carries nothing, because the DDX
// functions show their message and set the focus before they throw.
struct DdxFailure {};

}  // namespace

wxWindow* TopModalWindow() { return ModalStack().empty() ? nullptr : ModalStack().back(); }

std::vector<CDialog*> OpenDialogs() { return Dialogs(); }

void PushModal(wxWindow* w) { ModalStack().push_back(w); }

// Searches for the window instead of dropping the last entry, so windows may leave in any order.
// An unknown window is ignored, which the CDialog destructor relies on for modeless frames.
void PopModal(wxWindow* w) {
  auto& s = ModalStack();
  auto it = std::find(s.begin(), s.end(), w);
  if (it != s.end()) s.erase(it);
}

}  // namespace qmr::ui

using qmr::ui::FromWx;
using qmr::ui::ToWx;

// ---- CWnd ----

CWnd::~CWnd() {
  // Control objects that are members of a derived dialog die before the CDialog part, so they must
  // leave its map here. When the dialog dies first, it has already cleared m_pOwner.
  if (m_pOwner) m_pOwner->Unregister(this);
}

// Attaching the same pair again does nothing, so OnAttached does not repeat its set-up. A change
// of owner removes the object from the old dialog's map; entering it in the new one is left to
// Register.
void CWnd::Attach(wxWindow* wnd, CDialog* owner) {
  if (m_pWnd == wnd && m_pOwner == owner) return;
  if (m_pOwner && m_pOwner != owner) m_pOwner->Unregister(this);
  m_pWnd = wnd;
  m_pOwner = owner;
  if (wnd) OnAttached();
}

// The owner and the map entry stay. GetDlgItem passes over an attached object without a window and
// falls back to a plain one.
void CWnd::Detach() {
  m_pWnd = nullptr;
}

void CWnd::OnWindowDestroyed() { m_pWnd = nullptr; }

int CWnd::GetDlgCtrlID() const {
  if (!m_pWnd) return 0;
  // The builder's own map comes first; the toolkit's id is translated back only for a window that
  // is not in it.
  if (m_pOwner && m_pOwner->m_built) {
    auto it = m_pOwner->m_built->idOf.find(m_pWnd);
    if (it != m_pOwner->m_built->idOf.end()) return it->second;
  }
  return qmr::ui::FromWxId(m_pWnd->GetId());
}

void CWnd::EnableWindow(BOOL enable) {
  if (m_pWnd) m_pWnd->Enable(enable != FALSE);
}

BOOL CWnd::IsWindowEnabled() const { return m_pWnd && m_pWnd->IsThisEnabled() ? TRUE : FALSE; }

void CWnd::ShowWindow(int cmd) {
  if (!m_pWnd) return;
  const bool show = cmd != SW_HIDE;
  // No change of visibility means no new layout of the dialog.
  if (m_pWnd->IsShown() == show) return;
  m_pWnd->Show(show);
  // A control shown or hidden in a sizer takes or gives up its room: the
  // whole dialog (or page) is laid out again, since the rows and groups
  // around the control grow or shrink with it.
  if (m_pOwner && m_pOwner->GetFrameWx() && m_pOwner->GetFrameWx()->GetSizer())
    m_pOwner->GetFrameWx()->Layout();
  else if (wxSizer* s = m_pWnd->GetContainingSizer())
    s->Layout();
}

BOOL CWnd::IsWindowVisible() const { return m_pWnd && m_pWnd->IsShown() ? TRUE : FALSE; }

// Compares the best size before and after the change, so that the layout is redone for a shorter
// caption as well as for one that no longer fits.
void CWnd::SetWindowText(const CString& text) {
  if (!m_pWnd) return;
  const wxSize before = m_pWnd->GetBestSize();
  m_pWnd->SetLabel(ToWx(text));
  // A longer caption may need more room than the layout gave.
  const wxSize after = m_pWnd->GetBestSize();
  if (after.x > m_pWnd->GetSize().x || after.y > m_pWnd->GetSize().y || after != before) {
    m_pWnd->InvalidateBestSize();
    wxSize min = m_pWnd->GetMinSize();
    // The minimum only grows: with a minimum of 80x25 and a new best size of 120x20 it becomes
    // 120x25. A shorter caption later does not lower it.
    if (after.x > min.x || after.y > min.y) m_pWnd->SetMinSize(wxSize(std::max(min.x, after.x), std::max(min.y, after.y)));
    if (wxWindow* top = wxGetTopLevelParent(m_pWnd)) top->Layout();
    // A page of a sheet is not laid out again with its frame.
    if (m_pOwner && m_pOwner->GetFrameWx() && !m_pOwner->GetFrameWx()->IsTopLevel()) m_pOwner->GetFrameWx()->Layout();
  }
}

CString CWnd::GetWindowText() const { return m_pWnd ? FromWx(m_pWnd->GetLabel()) : CString(); }

void CWnd::SetFocus() {
  if (m_pWnd) m_pWnd->SetFocus();
}

BOOL CWnd::HasFocus() const { return m_pWnd && m_pWnd->HasFocus() ? TRUE : FALSE; }

CRect CWnd::GetWindowRect() const {
  CRect r;
  if (!m_pWnd) return r;
  const wxRect wr = m_pWnd->GetScreenRect();
  r.left = wr.x;
  r.top = wr.y;
  // The right and bottom edges are exclusive: x 10 and width 100 give right 110, so CRect::Width()
  // returns 100 again.
  r.right = wr.x + wr.width;
  r.bottom = wr.y + wr.height;
  return r;
}

void GetCursorPos(CPoint* pt) {
  if (!pt) return;
  const wxPoint p = wxGetMousePosition();
  pt->x = p.x;
  pt->y = p.y;
}

void CWnd::ScreenToClient(CPoint& pt) const {
  if (!m_pWnd) return;
  const wxPoint p = m_pWnd->ScreenToClient(wxPoint(pt.x, pt.y));
  pt.x = p.x;
  pt.y = p.y;
}

void CWnd::ClientToScreen(CPoint& pt) const {
  if (!m_pWnd) return;
  const wxPoint p = m_pWnd->ClientToScreen(wxPoint(pt.x, pt.y));
  pt.x = p.x;
  pt.y = p.y;
}

CWnd* CWnd::GetParent() const { return m_pOwner; }

// ---- Data exchange ----

void CDataExchange::Fail() { throw qmr::ui::DdxFailure{}; }

// Runs in every exchange pass, loading or saving. Attach is called only when the window differs,
// as after a dialog was closed and opened again; registering again just rewrites the same entry.
// An id without a window leaves the object as it was.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  CDialog* dlg = pDX->m_pDlgWnd;
  wxWindow* w = dlg->FindControl(id);
  if (!w) return;
  if (control.GetWx() != w) {
    control.Attach(w, dlg);
  }
  dlg->Register(id, &control);
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  pDX->PrepareCtrl(id);
  CWnd* w = pDX->m_pDlgWnd->GetDlgItem(id);
  if (!w) return;
  if (pDX->m_bSaveAndValidate) {
    value = w->GetWindowText();
  } else if (w->GetWindowText() != value) {
    w->SetWindowText(value);
  }
}

namespace {

// The whole text is a number in the C library's sense (blanks around it allowed).
bool ParseWhole(const CString& text, bool allowSign, long long& out) {
  // Accepts blanks, an optional sign, at least one digit, then blanks up to the end: " 42 " gives
  // 42, "12a" and "" fail. On failure out is not written.
  const char* s = text.c_str();
  while (*s == ' ' || *s == '\t') ++s;
  const char* start = s;
  bool neg = false;
  if (*s == '+' || *s == '-') {
    // Without allowSign only the minus is refused: "+5" still gives 5.
    if (!allowSign && *s == '-') return false;
    neg = *s == '-';
    ++s;
  }
  if (!(*s >= '0' && *s <= '9')) return false;
  long long v = 0;
  while (*s >= '0' && *s <= '9') {
    v = v * 10 + (*s - '0');
    // Checked after each digit, so v is at most 4294967295 before the next multiplication and
    // cannot overflow a long long. "4294967295" passes, "4294967296" fails; narrower ranges are
    // the caller's to check.
    if (v > 0xFFFFFFFFLL) return false;
    ++s;
  }
  while (*s == ' ' || *s == '\t') ++s;
  if (*s != '\0') return false;
  (void)start;
  out = neg ? -v : v;
  return true;
}

}  // namespace

// On a refused text the message comes first, then the focus, then Fail, which does not return;
// value keeps its old content.
void DDX_Text(CDataExchange* pDX, int id, UINT& value) {
  pDX->PrepareCtrl(id);
  CWnd* w = pDX->m_pDlgWnd->GetDlgItem(id);
  if (!w) return;
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    if (!ParseWhole(w->GetWindowText(), false, v) || v < 0) {
      AfxMessageBox("Please enter a positive integer.", MB_OK | MB_ICONEXCLAMATION);
      w->SetFocus();
      pDX->Fail();
    }
    value = static_cast<UINT>(v);
  } else {
    CString t;
    t.Format("%u", value);
    if (w->GetWindowText() != t) w->SetWindowText(t);
  }
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
  pDX->PrepareCtrl(id);
  CWnd* w = pDX->m_pDlgWnd->GetDlgItem(id);
  if (!w) return;
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    // ParseWhole lets magnitudes up to 4294967295 through, so the int range is tested here:
    // "-2147483648" is accepted, "2147483648" is refused.
    if (!ParseWhole(w->GetWindowText(), true, v) || v < INT32_MIN || v > INT32_MAX) {
      AfxMessageBox(qmr::ui::kEnterIntegerMessage, MB_OK | MB_ICONEXCLAMATION);
      w->SetFocus();
      pDX->Fail();
    }
    value = static_cast<int>(v);
  } else {
    CString t;
    t.Format("%d", value);
    if (w->GetWindowText() != t) w->SetWindowText(t);
  }
}

void DDX_Check(CDataExchange* pDX, int id, BOOL& value) {
  wxWindow* w = pDX->m_pDlgWnd->FindControl(id);
  if (!w) return;
  if (auto* cb = dynamic_cast<wxCheckBox*>(w)) {
    if (pDX->m_bSaveAndValidate)
      value = cb->GetValue() ? TRUE : FALSE;
    else
      cb->SetValue(value != FALSE);
  } else if (auto* rb = dynamic_cast<wxRadioButton*>(w)) {
    if (pDX->m_bSaveAndValidate) {
      value = rb->GetValue() ? TRUE : FALSE;
    } else if (value) {
      // Checking one button makes the toolkit uncheck the rest of its group.
      rb->SetValue(true);
    } else if (rb->GetValue()) {
      // A radio button is cleared by checking the hidden member of its group. When it is not
      // checked anyway, nothing is touched, so another member's choice survives.
      if (wxRadioButton* none = pDX->m_pDlgWnd->NoneMemberOf(rb)) none->SetValue(true);
    }
  }
}

// The walk goes forward from id, so id has to be the group's first button for the indexes to be
// right. A missing control, or one that is no radio button, leaves value unchanged.
void DDX_Radio(CDataExchange* pDX, int id, int& value) {
  wxWindow* first = pDX->m_pDlgWnd->FindControl(id);
  auto* rb = dynamic_cast<wxRadioButton*>(first);
  if (!rb) return;
  // The group's members in order, without its hidden member.
  wxRadioButton* none = pDX->m_pDlgWnd->NoneMemberOf(rb);
  std::vector<wxRadioButton*> members;
  // The hidden member is left out so that it does not shift the indexes: with the third visible
  // button checked, saving gives 2.
  for (wxRadioButton* r = rb; r; r = r->GetNextInGroup())
    if (r != none) members.push_back(r);
  if (pDX->m_bSaveAndValidate) {
    // Stays -1 when no visible member is checked, which includes the case of the hidden one being
    // checked.
    value = -1;
    for (size_t i = 0; i < members.size(); ++i)
      if (members[i]->GetValue()) value = static_cast<int>(i);
  } else if (value >= 0 && value < static_cast<int>(members.size())) {
    members[static_cast<size_t>(value)]->SetValue(true);
  } else if (none) {
    // Reached for a value outside the group, such as -1. A group without a hidden member keeps its
    // present choice.
    none->SetValue(true);
  }
}

// ---- CDialog ----

CDialog::CDialog(UINT nIDTemplate, CWnd* pParent) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParent) {}

CDialog::~CDialog() {
  // Comes first: the toolkit window may outlive this object, and its callbacks test this flag
  // before they use the dialog.
  if (m_built && m_built->alive) *m_built->alive = false;
  // Control objects that outlive the dialog must forget it, or their destructors would call
  // Unregister on a dead object.
  for (auto& [id, w] : m_attached) {
    (void)id;
    w->m_pOwner = nullptr;
    w->m_pWnd = nullptr;
  }
  m_attached.clear();
  m_plain.clear();
  auto& all = qmr::ui::Dialogs();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  // Only a top-level window is destroyed here; a page's panel belongs to its parent window.
  if (m_pWnd && m_pWnd->IsTopLevel()) {
    wxWindow* w = m_pWnd;
    m_pWnd = nullptr;
    qmr::ui::PopModal(w);
    w->Destroy();
  }
}

const qmr::ui::DialogTemplate* CDialog::GetTemplate() const {
  return m_pTemplate ? m_pTemplate : qmr::ui::FindDialogTemplate(m_nIDTemplate);
}

// The map does not own the control. A second object registered under the same id takes the place
// of the first.
void CDialog::Register(int id, CWnd* control) {
  m_attached[id] = control;
  control->m_pOwner = this;
}

// Goes through the whole map by pointer, since one object may be registered under several ids.
void CDialog::Unregister(CWnd* control) {
  for (auto it = m_attached.begin(); it != m_attached.end();) {
    if (it->second == control)
      it = m_attached.erase(it);
    else
      ++it;
  }
}

wxWindow* CDialog::FindControl(int id) const {
  if (!m_built) return nullptr;
  auto it = m_built->byId.find(id);
  return it == m_built->byId.end() ? nullptr : it->second;
}

// An attached control object wins. Otherwise a plain object is made at the first request and kept
// under the id, so later calls return the same pointer until the window is closed or the dialog
// dies.
CWnd* CDialog::GetDlgItem(int id) const {
  auto it = m_attached.find(id);
  if (it != m_attached.end() && it->second->GetWx()) return it->second;
  wxWindow* w = FindControl(id);
  if (!w) return nullptr;
  auto& plain = m_plain[id];
  if (!plain) {
    // The plain object behaves as the control's kind does for texts.
    if (dynamic_cast<wxTextCtrl*>(w))
      plain = std::make_unique<CEdit>();
    else if (dynamic_cast<wxButton*>(w) || dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w))
      plain = std::make_unique<CButton>();
    else
      plain = std::make_unique<CWnd>();
    // The members are set directly instead of through Attach, and the object is not entered in
    // m_attached, so Dispatch does not offer it notifications through OnReflect.
    plain->m_pWnd = w;
    plain->m_pOwner = const_cast<CDialog*>(this);
    plain->OnAttached();
  }
  return plain.get();
}

void CDialog::SetDlgItemText(int id, const CString& text) {
  if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text);
}

CString CDialog::GetDlgItemText(int id) const {
  CWnd* w = GetDlgItem(id);
  return w ? w->GetWindowText() : CString();
}

void CDialog::CheckDlgButton(int id, UINT check) {
  if (auto* b = dynamic_cast<CButton*>(GetDlgItem(id))) b->SetCheck(static_cast<int>(check));
}

UINT CDialog::IsDlgButtonChecked(int id) const {
  auto* b = dynamic_cast<CButton*>(GetDlgItem(id));
  return b ? static_cast<UINT>(b->GetCheck()) : 0;
}

wxRadioButton* CDialog::NoneMemberOf(wxRadioButton* rb) const {
  if (!m_built) return nullptr;
  auto it = m_built->noneMember.find(rb);
  return it == m_built->noneMember.end() ? nullptr : it->second;
}

bool CDialog::HasTemplateStyle(const wxWindow* w, unsigned bit) const {
  if (!m_built) return false;
  auto it = m_built->styleOf.find(w);
  return it != m_built->styleOf.end() && (it->second & bit) != 0;
}

// There is one handler for each pair of code and id; a later registration replaces the earlier
// one.
void CDialog::OnNotify(UINT code, int id, std::function<void()> handler) { m_handlers[{code, id}] = std::move(handler); }

void CDialog::Dispatch(int id, UINT code) {
  if (!m_built || !*m_built->alive) return;
  auto at = m_attached.find(id);
  CWnd* w = at == m_attached.end() ? nullptr : at->second;
  if (code == EN_CHANGE) {
    // A text change must reach the edit object even when no control object is attached, so the
    // plain one is fetched, and made if need be. The focus codes below go to attached edits only.
    CWnd* any = w ? w : GetDlgItem(id);
    if (auto* e = dynamic_cast<CEdit*>(any)) e->OnTextChanged();
  } else if (code == EN_SETFOCUS || code == EN_KILLFOCUS) {
    if (auto* e = dynamic_cast<CEdit*>(w)) e->BreakUndoRun();
  }
  // A control that returns TRUE here ends the matter: neither the handler nor the default runs.
  if (w && w->OnReflect(code)) return;
  auto h = m_handlers.find({code, id});
  if (h != m_handlers.end()) {
    auto handler = h->second;  // the handler may change the map
    handler();
    // A registered handler replaces the default: one for BN_CLICKED on IDOK has to call OnOK
    // itself if the dialog shall still end.
    return;
  }
  OnCommandDefault(id, code);
}

BOOL CDialog::OnCommandDefault(int id, UINT code) {
  if (code != BN_CLICKED) return FALSE;
  if (id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

// Turns the toolkit's focus events into EN_SETFOCUS and EN_KILLFOCUS, with m_nFocusId as the
// record of which control is due a kill-focus notification.
void CDialog::OnFocusEvent(int id, bool gained) {
  if (m_bDispatchingFocus) {
    // A message box of a store takes the focus for a while; that is no
    // new change of focus between the dialog's controls.
    if (gained) m_nFocusId = id;
    return;
  }
  if (gained) {
    m_nFocusId = id;
    Dispatch(id, EN_SETFOCUS);
    return;
  }
  // A loss is reported only for the recorded control. After FlushFocus the record is 0, so the
  // toolkit's late event ends here and the value is not stored twice.
  if (m_nFocusId != id) return;
  m_nFocusId = 0;
  // While this is set, focus events caused by the handler, for example by its message box, do not
  // start another dispatch.
  m_bDispatchingFocus = true;
  Dispatch(id, EN_KILLFOCUS);
  m_bDispatchingFocus = false;
  // After a refused value the toolkit may have given the focus back; it is
  // the user's next move that counts.
  m_nFocusId = 0;
  // The real focus is looked up afresh: if it is in a text control of this dialog, that control is
  // recorded, so that leaving it again sends another EN_KILLFOCUS.
  if (wxWindow* f = wxWindow::FindFocus()) {
    if (m_built) {
      auto it = m_built->idOf.find(f);
      if (it != m_built->idOf.end() && dynamic_cast<wxTextCtrl*>(f)) m_nFocusId = it->second;
    }
  }
}

void CDialog::FlushFocus() {
  // Nothing is due without a recorded control, and a call from inside a kill-focus handler must
  // not start a second one.
  if (!m_nFocusId || m_bDispatchingFocus) return;
  const int id = m_nFocusId;
  m_nFocusId = 0;
  m_bDispatchingFocus = true;
  Dispatch(id, EN_KILLFOCUS);
  m_bDispatchingFocus = false;
  m_nFocusId = 0;
}

void CDialog::BuildInto(wxWindow* parent) {
  const qmr::ui::DialogTemplate* t = GetTemplate();
  // Each build gets a new BuiltDialog with its own flag, so callbacks of an earlier window stay
  // dead when the dialog is opened again. Without a template it stays empty and FindControl finds
  // nothing.
  m_built = std::make_unique<qmr::ui::BuiltDialog>();
  m_built->alive = std::make_shared<bool>(true);
  if (!t) return;
  qmr::ui::BuildSink sink;
  // The callbacks hold a share of the flag, so they can still read it after the dialog or m_built
  // is gone; they must test it before they touch this.
  auto alive = m_built->alive;
  sink.notify = [this, alive](int id, UINT code) {
    if (*alive) Dispatch(id, code);
  };
  sink.focus = [this, alive](int id, bool gained) {
    if (*alive) OnFocusEvent(id, gained);
  };
  sink.contextMenu = [this, alive](int id, int x, int y) -> bool {
    if (!*alive) return false;
    auto it = m_attached.find(id);
    // Only attached control objects are asked; a plain object has no menu to offer.
    if (it == m_attached.end()) return false;
    CPoint pt{x, y};
    // The keyboard's -1, -1 becomes a real screen point: for a control whose client area starts at
    // 100, 200 it is 104, 204.
    if (x == -1 && y == -1 && it->second->GetWx()) {
      // From the keyboard: at the control's top left corner.
      const wxPoint p = it->second->GetWx()->ClientToScreen(wxPoint(4, 4));
      pt = CPoint{p.x, p.y};
    }
    return it->second->OnContextMenu(pt) != FALSE;
  };
  sink.undoKey = [this, alive](int id) {
    if (!*alive) return;
    if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(id))) e->Undo();
  };
  qmr::ui::BuildControls(*t, parent, *m_built, sink);
}

// Called while the toolkit window still exists, just before it is deleted. The entries in
// m_attached stay, so the next DDX_Control binds the same objects to new windows; plain objects
// are dropped, and pointers from GetDlgItem to them end here.
void CDialog::OnFrameDestroyed() {
  if (m_built && m_built->alive) *m_built->alive = false;
  for (auto& [id, w] : m_attached) {
    (void)id;
    w->m_pWnd = nullptr;
  }
  for (auto& [id, w] : m_plain) {
    (void)id;
    w->m_pWnd = nullptr;
  }
  m_plain.clear();
  m_pWnd = nullptr;
  m_nFocusId = 0;
}

namespace {

// Enter presses the default button, except in a multi-line edit and on a
// push button (which it presses itself); Escape is Cancel.
bool HandleDialogKey(CDialog* dlg, wxKeyEvent& ev, const qmr::ui::BuiltDialog* built) {
  const int key = ev.GetKeyCode();
  // True means the key is used up, false lets the toolkit go on with it. Keys with a modifier are
  // passed on.
  if (ev.GetModifiers() != wxMOD_NONE) return false;
  if (key == WXK_ESCAPE) {
    if (dlg->FindControl(IDCANCEL) || dlg->IsModal()) {
      // A disabled Cancel button swallows Escape, so the dialog cannot be left that way.
      if (wxWindow* c = dlg->FindControl(IDCANCEL); c && !c->IsEnabled()) return true;
      dlg->Dispatch(IDCANCEL, BN_CLICKED);
    } else {
      dlg->OnClose();
    }
    return true;
  }
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    wxWindow* focus = wxWindow::FindFocus();
    if (auto* t = dynamic_cast<wxTextCtrl*>(focus); t && t->IsMultiLine()) return false;
    if (dynamic_cast<wxButton*>(focus)) return false;
    wxButton* def = built ? built->defButton : nullptr;
    // Without a usable default button Enter is swallowed too.
    if (!def || !def->IsEnabled() || !def->IsShown()) return true;
    dlg->Dispatch(qmr::ui::FromWxId(def->GetId()), BN_CLICKED);
    return true;
  }
  return false;
}

}  // namespace

wxDialog* CDialog::MakeFrame(wxWindow* parent, const qmr::ui::DialogTemplate& t, long extraStyle) {
  // With no parent given, wxWidgets would pick one itself; wxDIALOG_NO_PARENT prevents that.
  auto* dlg = new wxDialog(parent, wxID_ANY, ToWx(t.caption), wxDefaultPosition, wxDefaultSize,
                           wxDEFAULT_DIALOG_STYLE | extraStyle | (parent ? 0 : wxDIALOG_NO_PARENT));
  m_pWnd = dlg;
  BuildInto(dlg);
  dlg->Fit();
  // Must follow BuildInto, which creates the flag.
  auto alive = m_built->alive;
  // While the dialog lives the event is not skipped, so the toolkit's default does not close the
  // window; OnClose decides.
  dlg->Bind(wxEVT_CLOSE_WINDOW, [this, alive](wxCloseEvent& ev) {
    if (*alive)
      OnClose();
    else
      ev.Skip();
  });
  dlg->Bind(wxEVT_CHAR_HOOK, [this, alive](wxKeyEvent& ev) {
    if (*alive && HandleDialogKey(this, ev, m_built.get())) return;
    ev.Skip();
  });
  qmr::ui::Dialogs().push_back(this);
  return dlg;
}

int CDialog::DoModal() {
  if (!qmr::ui::EnsureToolkit()) return -1;
  const qmr::ui::DialogTemplate* t = GetTemplate();
  if (!t) return -1;
  wxWindow* parent = nullptr;
  if (m_pParentWnd && m_pParentWnd->GetWx()) parent = wxGetTopLevelParent(m_pParentWnd->GetWx());
  // Without a usable parent window the dialog goes over the innermost modal one.
  if (!parent) parent = qmr::ui::TopModalWindow();
  m_bModal = TRUE;
  // Reset for every run: -1 means that no EndDialog has come yet, which the test before ShowModal
  // depends on.
  m_nModalResult = -1;
  wxDialog* dlg = MakeFrame(parent, *t, 0);
  // Pushed before OnInitDialog, so that a message box or dialog opened during initialisation gets
  // this window as its parent.
  qmr::ui::PushModal(dlg);
  BOOL focusSet = OnInitDialog();
  (void)focusSet;
  if (parent)
    dlg->CentreOnParent();
  else
    dlg->Centre();
  // OnInitDialog may already have called EndDialog; the modal loop is then skipped and that result
  // returned.
  if (m_nModalResult == -1) dlg->ShowModal();
  qmr::ui::PopModal(dlg);
  auto& all = qmr::ui::Dialogs();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  // Has to come before the delete, so that no callback or control object reaches a window that is
  // going away.
  OnFrameDestroyed();
  m_bModal = FALSE;
  // Deleted at once, since Destroy would leave the window pending until an event loop is idle.
  delete dlg;
  return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParent) {
  if (!qmr::ui::EnsureToolkit()) return FALSE;
  m_nIDTemplate = nIDTemplate;
  m_pParentWnd = pParent;
  const qmr::ui::DialogTemplate* t = GetTemplate();
  if (!t) return FALSE;
  wxWindow* parent = pParent && pParent->GetWx() ? wxGetTopLevelParent(pParent->GetWx()) : nullptr;
  m_bModal = FALSE;
  // Unlike a modal dialog this one can be resized, and it is not put on the modal stack.
  wxDialog* dlg = MakeFrame(parent, *t, wxRESIZE_BORDER);
  OnInitDialog();
  dlg->Show();
  // A window of its own while a modal dialog runs: the modal grab covers its
  // window group only, so this one needs a group of its own to get input.
  if (GtkWidget* w = dlg->GetHandle(); w && GTK_IS_WINDOW(w)) {
    GtkWindowGroup* group = gtk_window_group_new();
    gtk_window_group_add_window(group, GTK_WINDOW(w));
    // The window holds its own reference to the group, so dropping ours leaves the group alive as
    // long as the window is in it.
    g_object_unref(group);
  }
  return TRUE;
}

// The result is stored even before the modal loop runs, which is how OnInitDialog can end the
// dialog. For a modeless dialog nothing else happens: its window goes through DestroyWindow.
void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  if (m_bModal && m_pWnd) {
    auto* dlg = dynamic_cast<wxDialog*>(m_pWnd);
    if (dlg && dlg->IsModal()) dlg->EndModal(result);
  }
}

BOOL CDialog::DestroyWindow() {
  if (!m_pWnd || !m_pWnd->IsTopLevel()) return FALSE;
  // Kept in a local because OnFrameDestroyed clears m_pWnd.
  wxWindow* w = m_pWnd;
  auto& all = qmr::ui::Dialogs();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  OnFrameDestroyed();
  // Destroy only marks a top-level window for later deletion, so it is hidden at once.
  w->Hide();
  w->Destroy();
  // Comes last, with no member used after it, so an override may delete the object.
  PostNcDestroy();
  return TRUE;
}

BOOL CDialog::OnInitDialog() {
  // This pass also attaches the control objects through DDX_Control, so an override needs it
  // before it uses them.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A refused value keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() {
  if (m_bModal)
    OnCancel();
  else
    DestroyWindow();
}

// FALSE when a DDX function gave up. The exchange stops at that control: fields read before it
// already hold their new values, later ones keep the old.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const qmr::ui::DdxFailure&) {
    return FALSE;
  }
  return TRUE;
}
