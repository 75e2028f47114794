// A property sheet: pages on tabs with OK, Cancel and Apply. A page's
// controls are built when the sheet opens; the page is initialised when it is
// first shown, told when it is shown (OnSetActive) and left (OnKillActive,
// also when the sheet ends with OK while it is shown), and carries a
// modified flag that enables Apply.
#pragma once

#include <vector>

#include "platform/ui/Wnd.h"

class CPropertySheet;
class wxNotebook;

class CPropertyPage : public CDialog {
 public:
  explicit CPropertyPage(UINT nIDTemplate);
  ~CPropertyPage() override;

  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  void OnOK() override;
  void OnCancel() override;

  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_bModified; }
  // The tab's caption: the template's.
  CString GetCaption() const;
  CPropertySheet* GetSheet() const { return m_pSheet; }
  CWnd* GetParent() const override;
  // Moves the keyboard focus to the page itself: a focused edit gives up its
  // value first.
  void SetFocus() override;
  BOOL IsInitialized() const { return m_bInitialized; }

 private:
  friend class CPropertySheet;
  CPropertySheet* m_pSheet = nullptr;
  BOOL m_bModified = FALSE;
  BOOL m_bInitialized = FALSE;
};

inline constexpr int PSBTN_OK = 1;
inline constexpr int PSBTN_CANCEL = 2;
inline constexpr int PSBTN_APPLYNOW = 3;

class CPropertySheet : public CWnd {
 public:
  CPropertySheet(const CString& caption, CWnd* pParent = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* page);
  void RemovePage(int index);
  void RemovePage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;
  int GetActiveIndex() const { return m_nActive; }
  CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
  // Shows page index: the shown page is left first (and stays when it refuses).
  BOOL SetActivePage(int index);
  void SetTitle(const CString& caption) { m_strCaption = caption; }
  CString GetTitle() const { return m_strCaption; }

  // IDOK or IDCANCEL; -1 when the sheet could not be shown.
  virtual int DoModal();
  // What a click on OK, Cancel or Apply does.
  BOOL PressButton(int button);
  void EndDialog(int result);

  // A page changed its modified flag.
  void PageModifiedChanged();
  BOOL IsApplyEnabled() const;

 protected:
  virtual BOOL OnInitDialog() { return TRUE; }
  // The sheet's own frame window (shown while DoModal runs).
  wxDialog* GetDialog() const { return m_pDialog; }

 private:
  void ActivatePage(int index);
  void OnCharHook(wxEvent& ev);
  void OnPageChanging(wxEvent& ev);

  std::vector<CPropertyPage*> m_pages;  // not owned
  CString m_strCaption;
  CWnd* m_pParentWnd;
  int m_nActive = -1;
  UINT m_nSelectPage;
  wxDialog* m_pDialog = nullptr;
  wxNotebook* m_pNotebook = nullptr;
  bool m_bSwitching = false;
  int m_nResult = -1;
};

namespace qmr::ui {
// The sheets running, innermost last.
std::vector<CPropertySheet*> OpenSheets();
// The font size at which what needs needPixels at points fits in
// availablePixels (never below 7 points); points when it fits already.
double PointSizeToFit(double points, int needPixels, int availablePixels);
}  // namespace qmr::ui
