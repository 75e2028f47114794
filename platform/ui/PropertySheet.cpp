/*
 * Runs a modal sheet of tabbed pages with OK, Cancel and Apply. DoModal builds the frame, a panel
 * for each page and the buttons, then runs the modal loop and tears it all down again. Clicks, the
 * close box and the Escape and Enter keys end in PressButton, which asks the pages before
 * EndDialog stores the result. Tab changes ask the old page through OnKillActive and start the new
 * one through ActivatePage. Sheet and pages point at each other without ownership, and each clears
 * the other's pointer when destroyed.
 */
#include "platform/ui/PropertySheet.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "platform/ui/Builder.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toolkit.h"

using qmr::ui::ToWx;

namespace qmr::ui {
void PushModal(wxWindow* w);
void PopModal(wxWindow* w);

namespace {
// DoModal appends its sheet here and removes it at the end; the destructor removes it too, so no
// destroyed sheet stays listed.
std::vector<CPropertySheet*>& Sheets() {
  static std::vector<CPropertySheet*> sheets;
  return sheets;
}
constexpr int kApplyId = 0x3021;
}  // namespace

// The caller gets a copy of the list, which later openings and closings do not change.
std::vector<CPropertySheet*> OpenSheets() { return Sheets(); }

// Scales in proportion: 10 points needing 1000 pixels with 800 available give 8, while 500
// available would give 5 and is raised to 7. A size of zero or less on either side leaves points
// as it is.
double PointSizeToFit(double points, int needPixels, int availablePixels) {
  if (needPixels <= availablePixels || needPixels <= 0 || availablePixels <= 0) return points;
  // Text below 7 points is no longer read easily; then the sheet is taller
  // than the screen rather than unreadable.
  return std::max(7.0, points * availablePixels / needPixels);
}

}  // namespace qmr::ui

// ---- CPropertyPage ----

CPropertyPage::CPropertyPage(UINT nIDTemplate) : CDialog(nIDTemplate, nullptr) {}

// Page and sheet may be destroyed in either order: the page takes itself off the sheet here, and
// the sheet's destructor clears m_pSheet.
CPropertyPage::~CPropertyPage() {
  if (m_pSheet) m_pSheet->RemovePage(this);
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }

// A FALSE from UpdateData keeps the page shown: SetActivePage, the tab handler and PressButton all
// stop on it.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// Going through OnOK lets a page that overrides only OnOK take part in Apply as well; the base
// OnOK clears the modified flag.
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnOK() { SetModified(FALSE); }

void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL bChanged) {
  const BOOL was = m_bModified;
  m_bModified = bChanged ? TRUE : FALSE;
  // The sheet is told only of a real change, so repeated calls while typing cost nothing more.
  if (was != m_bModified && m_pSheet) m_pSheet->PageModifiedChanged();
}

CString CPropertyPage::GetCaption() const {
  const qmr::ui::DialogTemplate* t = GetTemplate();
  return t ? CString(t->caption) : CString();
}

CWnd* CPropertyPage::GetParent() const { return m_pSheet; }

void CPropertyPage::SetFocus() {
  FlushFocus();
  if (auto* panel = dynamic_cast<wxPanel*>(m_pWnd)) panel->SetFocusIgnoringChildren();
}

// ---- CPropertySheet ----

CPropertySheet::CPropertySheet(const CString& caption, CWnd* pParent, UINT iSelectPage)
    : m_strCaption(caption), m_pParentWnd(pParent), m_nSelectPage(iSelectPage) {}

CPropertySheet::~CPropertySheet() {
  for (CPropertyPage* p : m_pages) p->m_pSheet = nullptr;
  auto& all = qmr::ui::Sheets();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Pages are not owned and must be added before DoModal, which makes a tab for each page in the
// list at that time.
void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  page->m_pSheet = this;
  m_pages.push_back(page);
}

void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  m_pages[static_cast<size_t>(index)]->m_pSheet = nullptr;
  m_pages.erase(m_pages.begin() + index);
  // Keeps the index inside the list; when the last remaining page goes it becomes -1, for which
  // GetActivePage gives null.
  if (m_nActive >= GetPageCount()) m_nActive = GetPageCount() - 1;
}

void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

CPropertyPage* CPropertySheet::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return m_pages[static_cast<size_t>(index)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), page);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

// Does not ask the page shown before; callers must have had its OnKillActive succeed first.
void CPropertySheet::ActivatePage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return;
  m_nActive = index;
  if (!page->m_bInitialized) {
    // Set before the call, so that an activation from within OnInitDialog does not initialise the
    // page twice.
    page->m_bInitialized = TRUE;
    page->OnInitDialog();
  }
  page->OnSetActive();
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (index == m_nActive) return TRUE;
  // With no frame yet, the index is only remembered as the page DoModal starts on.
  if (!m_pDialog) {
    m_nSelectPage = static_cast<UINT>(index);
    return TRUE;
  }
  if (CPropertyPage* old = GetActivePage())
    if (!old->OnKillActive()) return FALSE;
  // While the flag is set both notebook handlers ignore the change: the old page has already
  // agreed to leave, and ActivatePage is called directly below.
  m_bSwitching = true;
  m_pNotebook->ChangeSelection(static_cast<size_t>(index));
  m_bSwitching = false;
  ActivatePage(index);
  return TRUE;
}

void CPropertySheet::PageModifiedChanged() {
  if (!m_pDialog) return;
  if (wxWindow* apply = m_pDialog->FindWindow(qmr::ui::kApplyId)) apply->Enable(IsApplyEnabled() != FALSE);
}

BOOL CPropertySheet::IsApplyEnabled() const {
  for (CPropertyPage* p : m_pages)
    if (p->IsModified()) return TRUE;
  return FALSE;
}

// FALSE means that nothing was closed: no sheet is running, the button is unknown, Apply is
// disabled or a page refused.
BOOL CPropertySheet::PressButton(int button) {
  if (!m_pDialog) return FALSE;
  CPropertyPage* page = GetActivePage();
  switch (button) {
    case PSBTN_OK:
      // A value still being typed is stored before the page is left.
      if (page) {
        page->FlushFocus();
        if (!page->OnKillActive()) return FALSE;
        page->FlushFocus();
      }
      // Pages never shown had no OnInitDialog and are left out. A refusal keeps the sheet open,
      // but pages earlier in the list have already been applied.
      for (CPropertyPage* p : m_pages)
        if (p->m_bInitialized && !p->OnApply()) return FALSE;
      EndDialog(IDOK);
      return TRUE;
    case PSBTN_CANCEL:
      for (CPropertyPage* p : m_pages)
        if (p->m_bInitialized) p->OnCancel();
      EndDialog(IDCANCEL);
      return TRUE;
    case PSBTN_APPLYNOW:
      if (!IsApplyEnabled()) return FALSE;
      if (page) {
        page->FlushFocus();
        if (!page->OnKillActive()) return FALSE;
      }
      // Unlike OK, Apply passes over pages without changes.
      for (CPropertyPage* p : m_pages)
        if (p->m_bInitialized && p->IsModified() && !p->OnApply()) return FALSE;
      PageModifiedChanged();
      return TRUE;
    default:
      return FALSE;
  }
}

// Also works before the modal loop runs, for instance from OnInitDialog: EndModal is skipped then,
// and DoModal sees a result other than -1 and does not show the frame.
void CPropertySheet::EndDialog(int result) {
  m_nResult = result;
  for (CPropertyPage* p : m_pages)
    if (p->m_built && p->m_built->alive) *p->m_built->alive = false;
  if (m_pDialog && m_pDialog->IsModal()) m_pDialog->EndModal(result);
}

void CPropertySheet::OnPageChanging(wxEvent& event) {
  auto& ev = static_cast<wxBookCtrlEvent&>(event);
  if (m_bSwitching) return;
  CPropertyPage* old = GetActivePage();
  // The veto leaves the notebook on the old tab, so no changed event follows and m_nActive stays
  // right.
  if (old && !old->OnKillActive()) ev.Veto();
}

// The hook sees keys before the focused control does; a key reaches that control only where Skip
// is called.
void CPropertySheet::OnCharHook(wxEvent& event) {
  auto& ev = static_cast<wxKeyEvent&>(event);
  const int key = ev.GetKeyCode();
  const int mods = ev.GetModifiers();
  const int n = GetPageCount();
  if (mods == wxMOD_CONTROL && (key == WXK_PAGEDOWN || key == WXK_PAGEUP || key == WXK_TAB) && n > 0) {
    // Stepping back adds n - 1 rather than subtracting 1, which keeps the remainder from going
    // negative: with 5 pages, page 0 goes to (0 + 4) % 5 = 4.
    const int step = key == WXK_PAGEUP ? n - 1 : 1;
    SetActivePage((m_nActive + step) % n);
    return;
  }
  if (mods == (wxMOD_CONTROL | wxMOD_SHIFT) && key == WXK_TAB && n > 0) {
    SetActivePage((m_nActive + n - 1) % n);
    return;
  }
  if (mods == wxMOD_NONE && key == WXK_ESCAPE) {
    PressButton(PSBTN_CANCEL);
    return;
  }
  if (mods == wxMOD_NONE && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
    wxWindow* focus = wxWindow::FindFocus();
    // In a multi-line edit Enter belongs to the text and must not close the sheet.
    if (auto* t = dynamic_cast<wxTextCtrl*>(focus); t && t->IsMultiLine()) {
      ev.Skip();
      return;
    }
    if (auto* b = dynamic_cast<wxButton*>(focus)) {
      (void)b;
      ev.Skip();  // a focused push button is pressed by its own key
      return;
    }
    PressButton(PSBTN_OK);
    return;
  }
  ev.Skip();
}

// Can be called again after it returns, since windows and page state are rebuilt on each run. The
// pages' controls exist before the sheet's OnInitDialog, which in turn comes before the first
// page's.
int CPropertySheet::DoModal() {
  if (!qmr::ui::EnsureToolkit()) return -1;
  wxWindow* parent = nullptr;
  if (m_pParentWnd && m_pParentWnd->GetWx()) parent = wxGetTopLevelParent(m_pParentWnd->GetWx());
  if (!parent) parent = qmr::ui::TopModalWindow();
  auto* dlg = new wxDialog(parent, wxID_ANY, ToWx(m_strCaption), wxDefaultPosition, wxDefaultSize,
                           wxDEFAULT_DIALOG_STYLE | (parent ? 0 : wxDIALOG_NO_PARENT));
  m_pDialog = dlg;
  m_pWnd = dlg;
  // -1 stands for no result yet and is tested again just before ShowModal.
  m_nResult = -1;
  m_nActive = -1;
  qmr::ui::Sheets().push_back(this);

  // On a screen too low for the pages in the usual font, a smaller font
  // (dialog units follow it) keeps OK and Cancel on the screen.
  int pageCy = 0;
  for (CPropertyPage* page : m_pages)
    if (const qmr::ui::DialogTemplate* t = page->GetTemplate()) pageCy = std::max(pageCy, t->cy);
  // The tabs, the buttons and the margins take about 60 dialog units more.
  const int need = dlg->ConvertDialogToPixels(wxSize(0, pageCy + 60)).y;
  const double points = qmr::ui::PointSizeToFit(dlg->GetFont().GetFractionalPointSize(), need,
                                                wxGetClientDisplayRect().height);
  // Only a reduction is applied, because the 7-point floor can lie above a font that is already
  // smaller. It must come before the gap and margin conversions below, which depend on the
  // dialog's font.
  if (points < dlg->GetFont().GetFractionalPointSize()) {
    wxFont font = dlg->GetFont();
    font.SetFractionalPointSize(points);
    dlg->SetFont(font);
  }

  m_pNotebook = new wxNotebook(dlg, wxID_ANY);
  // Every tab in view, as on one row of tabs: tighter than the theme's
  // padding, which would hide the last pages of a large sheet behind arrows.
  if (GtkWidget* nb = m_pNotebook->GetHandle(); nb && GTK_IS_NOTEBOOK(nb)) {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "tab { padding-left: 5px; padding-right: 5px; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(nb), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The style context holds its own reference, so ours is dropped here.
    g_object_unref(css);
  }
  for (CPropertyPage* page : m_pages) {
    auto* panel = new wxPanel(m_pNotebook, wxID_ANY);
    page->m_pWnd = panel;
    page->m_pOwner = nullptr;
    // Makes the page run OnInitDialog again for its new controls when the sheet is opened another
    // time.
    page->m_bInitialized = FALSE;
    page->m_bModal = FALSE;
    page->BuildInto(panel);
    m_pNotebook->AddPage(panel, ToWx(page->GetCaption()));
  }
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(dlg, wxID_OK, "OK");
  auto* cancel = new wxButton(dlg, wxID_CANCEL, "Cancel");
  auto* apply = new wxButton(dlg, qmr::ui::kApplyId, "&Apply");
  ok->SetDefault();
  apply->Disable();
  buttons->AddStretchSpacer(1);
  const int gap = dlg->ConvertDialogToPixels(wxSize(4, 0)).x;
  buttons->Add(ok, 0, wxLEFT, gap);
  buttons->Add(cancel, 0, wxLEFT, gap);
  buttons->Add(apply, 0, wxLEFT, gap);
  auto* top = new wxBoxSizer(wxVERTICAL);
  const int margin = dlg->ConvertDialogToPixels(wxSize(7, 0)).x;
  top->Add(m_pNotebook, 1, wxEXPAND | wxALL, margin);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, margin);
  dlg->SetSizerAndFit(top);

  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressButton(PSBTN_OK); });
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressButton(PSBTN_CANCEL); });
  apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressButton(PSBTN_APPLYNOW); });
  // The close box counts as Cancel; the event is not skipped, so the frame is not destroyed while
  // DoModal still uses it.
  dlg->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { PressButton(PSBTN_CANCEL); });
  dlg->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& ev) { OnCharHook(ev); });
  m_pNotebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this](wxBookCtrlEvent& ev) {
    // Book events travel up from child windows, so a notebook inside a page would arrive here too;
    // only the sheet's own tabs count.
    if (ev.GetEventObject() == m_pNotebook) OnPageChanging(ev);
  });
  m_pNotebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& ev) {
    if (ev.GetEventObject() != m_pNotebook || m_bSwitching) return;
    if (ev.GetSelection() != m_nActive) ActivatePage(ev.GetSelection());
  });

  OnInitDialog();
  // An index past the end selects the last page: 9 with 4 pages gives 3. The inner max keeps the
  // upper bound at 0 for an empty sheet, as clamp needs bounds in order.
  const int first = std::clamp(static_cast<int>(m_nSelectPage), 0, std::max(0, GetPageCount() - 1));
  if (GetPageCount() > 0) {
    m_bSwitching = true;
    // ChangeSelection sends no page events, so the first page is activated by hand.
    m_pNotebook->ChangeSelection(static_cast<size_t>(first));
    m_bSwitching = false;
    ActivatePage(first);
  }
  if (parent)
    dlg->CentreOnParent();
  else
    dlg->Centre();
  qmr::ui::PushModal(dlg);
  if (m_nResult == -1) dlg->ShowModal();
  qmr::ui::PopModal(dlg);
  // The pages are told before the delete, which destroys their panels along with the notebook as
  // children of the frame.
  for (CPropertyPage* page : m_pages) page->OnFrameDestroyed();
  m_pDialog = nullptr;
  m_pNotebook = nullptr;
  m_pWnd = nullptr;
  delete dlg;
  auto& all = qmr::ui::Sheets();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  return m_nResult;
}
