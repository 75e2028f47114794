/*
 * Runs the editor as a modal sheet of pages and keeps one preview window beside it. A page reaches
 * the tuning through its manager, but the inch display and the preview through the sheet it sits
 * in. A refresh opens the preview if needed, points it at the manager, generates the output and
 * then lists it.
 */
#include "ui/editor/ParamsPage.h"

#include <wx/gdicmn.h>
#include <wx/window.h>

#include <algorithm>

#include "generator/TavrinMgr.h"
#include "platform/StringTable.h"
#include "platform/ui/Toolkit.h"
#include "tuning/TavrinOpts.h"
#include "ui/editor/CodePreview.h"

// ---- CNCParamsPage ----

CNCParamsPage::CNCParamsPage(CTavrinMgr* mgr, UINT nIDTemplate) : CPropertyPage(nIDTemplate), m_pMgr(mgr) {}

CTavrinOpts* CNCParamsPage::GetOpts() const { return m_pMgr ? &m_pMgr->m_opts : nullptr; }

CRunTimeDataDef* CNCParamsPage::GetRunTimeDataDef() const {
  CTavrinOpts* opts = GetOpts();
  return opts ? opts->GetRunTimeDataDef() : nullptr;
}

BOOL CNCParamsPage::IsInchDisplay() const {
  // A page outside such a sheet counts as metric, so its lengths get two decimals.
  auto* sheet = dynamic_cast<CNCParamsSheet*>(GetSheet());
  return sheet ? sheet->m_bInchDisplay : FALSE;
}

CNCCodePreview* CNCParamsPage::GetPreview() const {
  auto* sheet = dynamic_cast<CNCParamsSheet*>(GetSheet());
  return sheet ? sheet->GetPreview() : nullptr;
}

void CNCParamsPage::RefreshPreview() {
  CNCCodePreview* preview = GetPreview();
  if (preview && GetOpts()) {
    preview->m_pMgr = m_pMgr;
    preview->m_pDebug = &m_pMgr->m_debug;
    m_pMgr->GenerateOutput();
    preview->FillList();
  }
  SetModified(FALSE);
}

// ---- CNCParamsSheet ----

CNCParamsSheet::CNCParamsSheet(const CString& caption, CWnd* pParent, UINT iSelectPage)
    : CPropertySheet(caption, pParent, iSelectPage) {}

CNCParamsSheet::~CNCParamsSheet() {
  if (m_pPreview) {
    CNCCodePreview* p = m_pPreview;
    // Both links are cut before the window goes, so that the closing preview can't call back into
    // a sheet being destroyed.
    m_pPreview = nullptr;
    p->m_pOwner = nullptr;
    p->DestroyWindow();  // deletes the object too
  }
}

CNCCodePreview* CNCParamsSheet::GetPreview() {
  if (!m_pPreview) CreatePreview();
  return m_pPreview;
}

void CNCParamsSheet::CreatePreview() {
  if (m_pPreview) return;
  auto* preview = new CNCCodePreview(this, nullptr);
  if (!preview->Create(132, nullptr)) {
    // Without a window there is no PostNcDestroy to delete the object. The pointer stays null, so
    // the next request tries again.
    delete preview;
    return;
  }
  m_pPreview = preview;
  // Beside the sheet: its left edge on the sheet's right edge, tops level;
  // on a screen too narrow for both, as far right as the screen lets it stay
  // whole (over part of the sheet then).
  const CRect sheet = GetWindowRect();
  if (wxWindow* w = preview->GetWx()) {
    const wxRect screen = wxGetClientDisplayRect();
    int left = sheet.right;
    // GetRight is the last pixel inside the screen, hence the + 1. On a screen from 0 to 999 with
    // the sheet ending at 800, a preview 300 wide would reach 1100, so it moves to 700. One wider
    // than the screen starts at the screen's left edge.
    if (left + w->GetSize().x > screen.GetRight() + 1) left = std::max(screen.x, screen.GetRight() + 1 - w->GetSize().x);
    w->Move(left, sheet.top);
  }
}

void CNCParamsSheet::OnPreviewClosed() { m_pPreview = nullptr; }

CString GetHiddenSuffix(BOOL bHidden) { return bHidden ? LoadResString(21306) : CString(); }

BOOL ShowTuningEditor(int bInchDisplay, const CString& caption, CTavrinMgr* mgr) {
  const CString title = caption.IsEmpty() ? LoadResString(21259) : caption;
  BOOL ok = FALSE;
  {
    // The inner block ends the sheet's life, and with it an open preview, before the pending
    // windows are deleted.
    CNCParamsSheet sheet(title, nullptr, 0);
    sheet.m_bInchDisplay = bInchDisplay ? TRUE : FALSE;
    for (CNCParamsPage* p : qmr::ui::MakeEditorPages(mgr)) sheet.AddPage(p);
    ok = sheet.DoModal() == IDOK ? TRUE : FALSE;
    // Page 0 is taken each time because the remaining pages move down. A page is removed before it
    // is deleted, so the sheet never holds a dead pointer.
    while (sheet.GetPageCount() > 0) {
      CPropertyPage* p = sheet.GetPage(0);
      sheet.RemovePage(0);
      delete p;
    }
  }
  // The sheet closed an open preview; its window goes now, not at the next dialog.
  qmr::ui::DeletePendingWindows();
  return ok;
}
