// The code preview, a window of its own beside the editor that lists what
// the last generation gave (with the template headers and messages on
// request), and the load-segment dialog in which the user picks the output
// segment the host reads.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

class CNCPreviewOwner;
class CNCDebugMgr;
class CTavrinMgr;

class CNCCodePreview : public CDialog {
 public:
  CNCCodePreview(CNCPreviewOwner* pOwner, CWnd* pParent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void FillList();
  void OnShowOptionChanged();
  void OnOpenCF2File();
  void OnSaveToFile();
  void OnOK() override;
  void OnCancel() override { OnOK(); }
  void OnClose() override { OnOK(); }
  // The closed window takes its object with it.
  void PostNcDestroy() override;

  CListBox m_list;
  BOOL m_bShowErrors = FALSE;
  BOOL m_bShowHeaders = FALSE;
  CNCPreviewOwner* m_pOwner;
  CNCDebugMgr* m_pDebug = nullptr;
  CTavrinMgr* m_pMgr = nullptr;
};

class CLoadSegmentDlg : public CDialog {
 public:
  explicit CLoadSegmentDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  UINT m_nSegment = 1;
  CString m_strCount;
  UINT m_nSegments = 0;
};
