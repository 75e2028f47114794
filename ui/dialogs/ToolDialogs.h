// The dialogs of the Tools page: the choice of the tool whose settings a new
// or redefined tool copies, and a list of every tool's settings side by side.
#pragma once

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

class CKVItemContainer;

// "Define Tool": which tool's settings to copy.
class CRedefToolDlg : public CDialog {
 public:
  explicit CRedefToolDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CListBox m_list;
  CString m_strPrompt;
  int m_nNumTools = 0;  // tools offered: T1 to Tn
  int m_nTool = -1;     // the tool being redefined; -1 for a new tool
  int m_nSource = -1;   // out: the tool to copy
};

// "View Tool Options": the per-tool keys of a tuning as tool, option and value.
class CViewToolOptDlg : public CDialog {
 public:
  CViewToolOptDlg(CWnd* pParent, const CKVItemContainer* opts);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  struct Row {
    CString tool;    // "T1", "T" ...
    CString option;  // the key after the tool's "_"
    CString value;
  };
  // Whether key is a per-tool key: longer than three characters, beginning
  // with "T", holding a "_", and with a digit or "_" as its second character.
  static bool IsToolKey(const CString& key);
  // The rows of every per-tool key, in key order.
  static std::vector<Row> CollectRows(const CKVItemContainer* opts);
  // By tool then option (bByOption FALSE) or by option then tool: the two
  // parts joined without their "_", compared as text.
  static void SortRows(std::vector<Row>& rows, BOOL bByOption);
  void FillList();
  void OnSortChanged();

  CListCtrl m_list;
  const CKVItemContainer* m_pOpts;
  BOOL m_bByOption = FALSE;
  std::vector<Row> m_rows;
};
