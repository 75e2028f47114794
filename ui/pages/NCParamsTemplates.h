// Page "Templates": the code templates that apply to the tuning, edited by a
// double click, and the code preview.
#pragma once

#include "ui/controls/TemplateList.h"
#include "ui/editor/ParamsPage.h"

class CNCParamsTemplates : public CNCParamsPage {
 public:
  explicit CNCParamsTemplates(CTavrinMgr* mgr);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The templates listed, in their order, each where it applies.
  void FillTemplateList();

  CNCTemplateListCtrl m_list;
};
