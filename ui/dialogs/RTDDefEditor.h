// The editor of a run-time data definition's rows, columns and messages: add,
// delete (when allowed) and hide, on a copy that OK writes back with a new
// update stamp. Datasets and their values are not edited here.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"
#include "tuning/RunTimeDataDef.h"

// Asks for the description of a new row, column or message.
class CNewRTDDefDlg : public CDialog {
 public:
  explicit CNewRTDDefDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_strName;
  CString m_strPrompt;  // replaces the template's "Description:"
};

class CRTDDefEditor : public CDialog {
 public:
  explicit CRTDDefEditor(CWnd* pParent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  // The three kinds of item share every handler, each on its own list,
  // Hide box, Delete button and array of the definition.
  enum Kind { kMessages, kColumns, kRows };
  void OnSelChange(Kind kind);
  void OnSelCancel(Kind kind);
  void OnAdd(Kind kind);
  void OnDelete(Kind kind);
  void OnHide(Kind kind);

  CListBox m_lbRows;
  CListBox m_lbMessages;
  CListBox m_lbColumns;
  CButton m_btnHideMessages;
  CButton m_btnHideRows;
  CButton m_btnHideColumns;
  CRunTimeDataDef m_def;
  BOOL m_bAllowDelete = TRUE;

 private:
  CListBox& List(Kind kind);
  CButton& HideBox(Kind kind);
  COwnedArray<CRunTimeDefItem>& Items(Kind kind);
};

// Edits def's rows, columns and messages; TRUE (def replaced, its stamp the
// current time) when the user closed the editor with OK, FALSE (def untouched).
BOOL EditRunTimeDataDef(CRunTimeDataDef* def, BOOL bAllowDelete, CWnd* pParent = nullptr);
