// The run-time data dialog of a job: the user picks the dataset and enters
// the values of its messages and table cells, starting from the values
// handed in or from the dataset's defaults merged with the record of the
// values last used for that dataset. The record is saved at every switch of
// dataset and at OK; OK also hands the values back.
#pragma once

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"
#include "tuning/KVItemContainer.h"

class CRunTimeDataDef;

// Asks what a reset from the row-description column applies to.
class CResetRunTimeDataDlg : public CDialog {
 public:
  explicit CResetRunTimeDataDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_nWhich = -1;  // 0 the clicked row, 1 all rows
  int m_nTo = -1;     // 0 last used values, 1 default values
  CString m_strRowName;
};

class CNCRunTimeDlg : public CDialog {
 public:
  explicit CNCRunTimeDlg(CWnd* pParent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  CRunTimeDataDef* GetRunTimeDataDef() const { return m_pRTDDef; }
  void LoadDataset(const CString& name);
  void FillLists();
  // Row number r (from 1) shown in list row item (-1: not listed).
  void ResetRow(int r, int item, BOOL bToLastUsed);
  void EditCell(int r, int item, int c, int subItem);
  void EditMessage(int m, int item);

  void OnDblClkTable();
  void OnDblClkMessages();
  void OnSelChangeDataset();
  void OnResetToDefaults();

  CComboBox m_cbDataSet;
  CListCtrl m_listMessages;
  CListCtrl m_listTable;
  CString m_strKeyPrefix;
  CString m_strDataset;
  CRunTimeDataDef* m_pRTDDef = nullptr;
  // The record of the values last used for the current dataset and prefix
  // (also an outdated one the user chose not to use); empty without one.
  CKVItemContainer m_lastUsedValues;
  CKVItemContainer m_curValues;

 private:
  // The current dataset's defaults; nullptr when it does not exist.
  CKVItemContainer* Defaults() const;
};

// The first list row whose item data is data; -1 when none.
int FindListItemByData(const CListCtrl& list, DWORD_PTR data);

// The numbers of a reference: RTD(m) gives {m}, RTD(r,c) gives {r, c} (the
// first three characters dropped, "(", ")", "," and "_" read as blanks).
std::vector<int> SplitRTDReference(const CString& key);

// Shows the dialog over values for def; the dataset chosen after OK (values
// replaced), "" after Cancel or when def has no dataset (a message then).
CString ShowRunTimeDataDialog(CKVItemContainer* values, CRunTimeDataDef* def, const CString& dataset,
                              const CString& keyPrefix);
