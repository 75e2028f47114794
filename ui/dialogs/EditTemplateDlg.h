// The template editor: a template's lines as one text, its flags as check
// boxes. The check boxes store at every click, also when the editor then
// ends with Cancel; the text is stored only by OK.
#pragma once

#include "tuning/KVItemContainer.h"
#include "ui/controls/KVControls.h"

class CTavrinOpts;

class CEditTemplateDlg : public CDialog {
 public:
  explicit CEditTemplateDlg(CWnd* pParent = nullptr);
  BOOL SetData(CTavrinOpts* opts, const CString& prefix, const CString& caption);
  void LoadTemplate();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  // The template's lines from an edit text: a line ends at each CR, whose
  // next character (the LF) is dropped too.
  static CTemplateLineArray SplitLines(const CString& text);

  CTavrinOpts* m_pOpts = nullptr;
  CString m_strPrefix;
  CString m_strCaption;
  BOOL m_bShowClearModal = FALSE;
  CKVItemMulti m_edit;
  CKVItemButton m_terminate;
  CKVItemButton m_clearInterp;
  CKVItemButton m_clearAbsInc;
  CKVItemButton m_clearSpeed;
};
