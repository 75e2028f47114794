// The tuning editor: a property sheet over the manager's live tuning. Every
// page derives from CNCParamsPage, which gives it the manager, the tuning,
// the inch display of the sheet, the decimals of length edits and the code
// preview. Controls write each change straight into the tuning, so Cancel
// undoes nothing; only the result differs.
#pragma once

#include "platform/CString.h"
#include "platform/ui/PropertySheet.h"

class CTavrinMgr;
class CTavrinOpts;
class CRunTimeDataDef;
class CNCCodePreview;

// Told by the preview when the user closed it.
class CNCPreviewOwner {
 public:
  virtual ~CNCPreviewOwner() = default;
  virtual void OnPreviewClosed() = 0;
};

class CNCParamsPage : public CPropertyPage {
 public:
  CNCParamsPage(CTavrinMgr* mgr, UINT nIDTemplate);

  // The page's enable and show rules; called at the end of every activation
  // and after every store of a bound control.
  virtual void UpdateControls() {}
  // A bound check box or radio button of the page was clicked and stored.
  virtual void OnButtonClicked(UINT nID) { (void)nID; }

  CTavrinOpts* GetOpts() const;
  CRunTimeDataDef* GetRunTimeDataDef() const;
  BOOL IsInchDisplay() const;
  // Decimals of length edits: 3 with inch display, 2 without.
  int GetLengthNDec() const { return IsInchDisplay() ? 3 : 2; }
  CNCCodePreview* GetPreview() const;
  // Generates the output and shows it in the preview.
  void RefreshPreview();

  CTavrinMgr* m_pMgr;
};

class CNCParamsSheet : public CPropertySheet, public CNCPreviewOwner {
 public:
  CNCParamsSheet(const CString& caption, CWnd* pParent, UINT iSelectPage);
  ~CNCParamsSheet() override;

  CNCCodePreview* GetPreview();
  void CreatePreview();
  void OnPreviewClosed() override;
  // The preview while it is open; nullptr otherwise.
  CNCCodePreview* PeekPreview() const { return m_pPreview; }

  CNCCodePreview* m_pPreview = nullptr;
  BOOL m_bInchDisplay = FALSE;
};

// " (HIDDEN)" for hidden run-time data items, "" otherwise.
CString GetHiddenSuffix(BOOL bHidden);

// The editor, modally: TRUE when it was closed with OK.
BOOL ShowTuningEditor(int bInchDisplay, const CString& caption, CTavrinMgr* mgr);

namespace qmr::ui {
// The pages of the editor in their order, made for mgr (owned by the caller).
std::vector<CNCParamsPage*> MakeEditorPages(CTavrinMgr* mgr);
}  // namespace qmr::ui
