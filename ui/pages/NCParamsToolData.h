// Page "Tools": the table of tools and the settings of one tool at a time,
// bound behind the selected tool's key prefix; tools are created and
// redefined by copying another tool's settings and removed from the end.
#pragma once

#include "ui/controls/TemplateList.h"
#include "ui/editor/OptionPage.h"

class CNCParamsToolData : public qmr::ui::COptionPage {
 public:
  explicit CNCParamsToolData(CTavrinMgr* mgr);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override { return LeaveFocusFirst(); }
  void DoDataExchange(CDataExchange* pDX) override;
  void UpdateControls() override;
  void OnButtonClicked(UINT nID) override;

  void BindToolControls(int nTool);
  void OnSelChangeTool();
  void OnSelChangeMasterTool();
  void OnDblClkTemplateList();
  void OnCreateNewTool();
  void OnRedefineTool();
  void OnDeleteLastTool();
  void OnViewToolData();

  // Item data of the selected row of the tool selector; -1 without one.
  int GetSelectedTool() const;
  void FillToolCombo(CComboBox& combo);
  // The numbered tools of type Tool; the row of tool nSelect selected.
  void FillMasterToolCombo(CComboBox& combo, int nSelect);
  static CString FormatToolName(int nTool);

  UINT m_nNumOfTools = 0;
  int m_nCurTool = 0;  // -1 the default tool, n tool n, 0 none bound yet
  CString m_strRowLabel[4];
  CComboBox m_toolCombo;
  CKVItemCombo m_typeCombo;
  CComboBox m_masterCombo;
  CNCTemplateListCtrl m_templates;

 private:
  // No tool left to show: the per-tool controls let go of their keys.
  void UnbindToolControls();
  bool TuningBool(const CString& key, bool bDefault) const;
};
