// Page "RunTimeData": the tuning's run-time data definition edited in place:
// datasets added, deleted and copied, their defaults edited by a double click,
// and the definition editor for rows, columns and messages.
#pragma once

#include "platform/Collections.h"
#include "platform/ui/Controls.h"
#include "ui/editor/ParamsPage.h"

// Chooses the dataset whose defaults are copied into the current one.
class CCopyRTDValuesDlg : public CDialog {
 public:
  explicit CCopyRTDValuesDlg(CWnd* pParent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  CListBox m_lbDataSets;
  CString m_strSelected;  // in: the entry to preselect; out: the chosen dataset
  CStringArray m_names;   // the names offered
  CString m_strCurrent;   // left out of the list
};

// Asks for the name of a new dataset; blanks become "_" and must be confirmed.
class CNewDatasetDlg : public CDialog {
 public:
  explicit CNewDatasetDlg(CWnd* pParent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strName;
};

class CNCParamsRTD : public CNCParamsPage {
 public:
  explicit CNCParamsRTD(CTavrinMgr* mgr);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnSetActive() override;
  void UpdateControls() override { UpdateData(TRUE); }

  void LoadDataset(const CString& name);
  void FillDatasetCombo(BOOL bSelectLast);
  // Row and column numbers from 1; column 0 is the descriptions'.
  void EditCellDefault(int row, int col);
  void EditMessageDefault(int msg);

  void OnEditRTDDefinition();
  void OnAddDataset();
  void OnDeleteDataset();
  void OnSelChangeDataset();
  void OnDblClkDefaults();
  void OnDblClkMessages();
  void OnCopyValues();

  CListCtrl m_listTable;
  CListCtrl m_listMessages;
  CComboBox m_cbDataSet;
  CString m_strDataset;
};
