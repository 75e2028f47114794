// Small modal dialogs that other parts of the editor open: the directive
// chooser, the run-time data chooser and the value editor of one run-time
// data value or dataset default.
#pragma once

#include "platform/Collections.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

class CRunTimeDataDef;

// RTD(n): the reference of message n. RTD(row,col): the reference of a cell.
CString FormatRTDRef(int n);
CString FormatRTDCellRef(int row, int col);

class CChooseAtDirDlg : public CDialog {
 public:
  explicit CChooseAtDirDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CListBox m_list;
  CString m_strDirective;  // in: the name to preselect; out: the chosen one
};

class CChooseRunTimeDataDlg : public CDialog {
 public:
  CChooseRunTimeDataDlg(CWnd* pParent, CRunTimeDataDef* pDef);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void FillList();
  void OnSelChange();

  CListBox m_list;
  CString m_strRef;  // in: the initial reference; out: the chosen one
  CRunTimeDataDef* m_pDef;
  CStringArray m_refs;
};

class CEditRTDataDlg : public CDialog {
 public:
  CEditRTDataDlg(BOOL bEditDefault, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnUseLastValue();
  void OnUseDefaultValue();

  CString m_strDefault;
  CString m_strLast;
  CString m_strValue;
  CString m_strColumnName;
  CString m_strKey;
  CString m_strRowName;
  CString m_strRowLabel;
  CString m_strColumnLabel;
  int m_nKind = 0;  // 0 plain text, 1 real expression, 2 text expression
  CString m_strNote;
  BOOL m_bEditDefault;
};
