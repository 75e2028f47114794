// The window layer the editor and its dialogs are written against: windows
// with control ids, dialogs built from templates (DialogTemplate.h), dialog
// data exchange and notifications that reach the control first and its
// dialog afterwards. Texts are Windows-1252 here and Unicode in the toolkit;
// the layer converts at every call.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/MessageBox.h"
#include "platform/Types.h"

class wxWindow;
class wxEvent;
class wxRadioButton;
class wxDialog;

class CDialog;

// Notification codes of controls (what the control's window reports).
enum : UINT {
  BN_CLICKED = 0,
  EN_CHANGE = 0x0300,
  EN_SETFOCUS = 0x0100,
  EN_KILLFOCUS = 0x0200,
  CBN_SELCHANGE = 1,
  LBN_SELCHANGE = 1 | 0x1000,  // kept apart from CBN_SELCHANGE: a dialog maps both
  LBN_DBLCLK = 2 | 0x1000,
  LBN_SELCANCEL = 3 | 0x1000,  // the list was left without a selection
  NM_DBLCLK = 0xFFFFFFFD,
  NM_CLICK = 0xFFFFFFFE,
  LVN_ITEMCHANGED = 0xFFFFFF9B,
  HDN_ITEMCLICK = 0xFFFFFECF,
  HDN_ITEMDBLCLICK = 0xFFFFFECE,
  WM_CONTEXTMENU = 0x007B,
};

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

struct CPoint {
  int x = 0;
  int y = 0;
};

struct CRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// Where the mouse pointer is, in screen coordinates (what a double-click
// handler hit-tests).
void GetCursorPos(CPoint* pt);

// A window: a dialog, a page, or a control of one. A control object is
// attached to its window by id (DDX_Control) and then gets the window's
// notifications before its dialog does (OnReflect).
class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  wxWindow* GetWx() const { return m_pWnd; }
  BOOL IsAttached() const { return m_pWnd != nullptr; }
  int GetDlgCtrlID() const;

  void EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void ShowWindow(int cmd);
  BOOL IsWindowVisible() const;
  virtual void SetWindowText(const CString& text);
  virtual CString GetWindowText() const;
  void GetWindowText(CString& text) const { text = GetWindowText(); }
  virtual void SetFocus();
  BOOL HasFocus() const;
  // Screen rectangle of the window.
  CRect GetWindowRect() const;
  void ScreenToClient(CPoint& pt) const;
  void ClientToScreen(CPoint& pt) const;

  // The dialog (or page) the window belongs to; nullptr for a window of its own.
  CDialog* GetOwner() const { return m_pOwner; }
  virtual CWnd* GetParent() const;

  // A notification of the control's own window; TRUE when it was handled and
  // the dialog shall not see it.
  virtual BOOL OnReflect(UINT code) {
    (void)code;
    return FALSE;
  }
  // A context-menu request at a screen point (keyboard: the point is -1, -1).
  virtual BOOL OnContextMenu(CPoint screen) {
    (void)screen;
    return FALSE;
  }

  // Binds this object to a window of dialog owner (owner null: a window of its own).
  void Attach(wxWindow* wnd, CDialog* owner);
  void Detach();

 protected:
  // Called once the window is attached; controls set up what they need here.
  virtual void OnAttached() {}

  wxWindow* m_pWnd = nullptr;
  CDialog* m_pOwner = nullptr;

 private:
  friend class CDialog;
  void OnWindowDestroyed();
};

// Dialog data exchange: one pass over a dialog's controls, loading them
// (m_bSaveAndValidate FALSE) or reading them back.
class CDataExchange {
 public:
  CDataExchange(CDialog* dlg, BOOL save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
  // The exchange failed at control id: the dialog keeps the focus there.
  [[noreturn]] void Fail();
  void PrepareCtrl(int id) { m_idLast = id; }

  CDialog* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  int m_idLast = 0;
};

void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Check(CDataExchange* pDX, int id, BOOL& value);
// value: index of the checked radio button of the group that starts at id; -1 none.
void DDX_Radio(CDataExchange* pDX, int id, int& value);

namespace qmr::ui {
// The framework's messages for a text that is not a number of the kind asked for.
inline constexpr const char* kEnterNumberMessage = "Please enter a number.";
inline constexpr const char* kEnterIntegerMessage = "Please enter an integer.";

struct BuiltDialog;
struct DialogTemplate;
}  // namespace qmr::ui

// A dialog built from a template: modal (DoModal) or modeless (Create).
class CDialog : public CWnd {
 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CDialog() override;

  UINT GetTemplateId() const { return m_nIDTemplate; }

  // Runs the dialog modally; the id of the button that ended it (IDOK,
  // IDCANCEL), or -1 when it could not be shown.
  virtual int DoModal();
  // Creates the dialog as a window of its own, shown at once.
  BOOL Create(UINT nIDTemplate, CWnd* pParent = nullptr);
  void EndDialog(int result);
  // Destroys a modeless dialog's window; PostNcDestroy follows.
  virtual BOOL DestroyWindow();

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* pDX) { (void)pDX; }
  // The window of a modeless dialog is gone.
  virtual void PostNcDestroy() {}
  // The close box of the caption.
  virtual void OnClose();
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // The window of control id, through a control object attached to it or a
  // plain window object kept by the dialog; nullptr when there is none.
  CWnd* GetDlgItem(int id) const;
  void SetDlgItemText(int id, const CString& text);
  CString GetDlgItemText(int id) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  wxWindow* FindControl(int id) const;

  // The message map: handler for a notification code of control id.
  void OnNotify(UINT code, int id, std::function<void()> handler);

  // The dialog's own window (a top-level window, or a page's panel).
  wxWindow* GetFrameWx() const { return m_pWnd; }
  BOOL IsModal() const { return m_bModal; }

  // Gives a notification of control id to its control object, then to the
  // message map, then to the dialog's defaults. Also what tests call to send
  // the notification that a user's action would send.
  void Dispatch(int id, UINT code);

  // Makes the focused edit of this dialog give up its value (its kill-focus
  // notification, at once); the toolkit's own focus change later is ignored.
  void FlushFocus();

  // The hidden member of the radio group of button rb, checked to show none.
  wxRadioButton* NoneMemberOf(wxRadioButton* rb) const;
  // Whether the template gave control window w the style bit.
  bool HasTemplateStyle(const wxWindow* w, unsigned bit) const;

  // The template in use: the resource's, unless one was given.
  const qmr::ui::DialogTemplate* GetTemplate() const;
  // Uses t (kept by the caller) instead of the resource's template.
  void SetTemplate(const qmr::ui::DialogTemplate* t) { m_pTemplate = t; }

 protected:
  // Builds the controls of the template into the window parent (a page's
  // panel or the dialog's own window).
  void BuildInto(wxWindow* parent);
  // The dialog's own window from template t, its controls built, its close
  // box and keys wired, the dialog counted among those that are up.
  wxDialog* MakeFrame(wxWindow* parent, const qmr::ui::DialogTemplate& t, long extraStyle);
  // The default for buttons: IDOK and IDCANCEL end the dialog.
  virtual BOOL OnCommandDefault(int id, UINT code);

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;
  BOOL m_bModal = FALSE;
  int m_nModalResult = -1;
  std::unique_ptr<qmr::ui::BuiltDialog> m_built;
  const qmr::ui::DialogTemplate* m_pTemplate = nullptr;

 private:
  friend class CWnd;
  friend class CPropertySheet;
  friend void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
  void Register(int id, CWnd* control);
  void Unregister(CWnd* control);
  void OnFocusEvent(int id, bool gained);
  void OnFrameDestroyed();

  std::unordered_map<int, CWnd*> m_attached;
  mutable std::unordered_map<int, std::unique_ptr<CWnd>> m_plain;
  std::map<std::pair<UINT, int>, std::function<void()>> m_handlers;
  int m_nFocusId = 0;  // control that has the focus (by our bookkeeping), 0 none
  bool m_bDispatchingFocus = false;
};

namespace qmr::ui {

// The dialogs running modally, innermost last; message boxes and file
// dialogs are parented to the innermost.
wxWindow* TopModalWindow();
// Every dialog window that is up, top-level ones only, innermost modal last.
std::vector<CDialog*> OpenDialogs();

}  // namespace qmr::ui
