/*
 * Shows the templates that the current tuning calls for and lets a double click edit them. A fixed
 * table pairs each title and key prefix with a condition; FillTemplateList checks the conditions
 * against the tuning and adds the matching rows. This happens on each activation, so switches
 * changed on another page take effect when the user comes back.
 */
#include "ui/pages/NCParamsTemplates.h"

#include "tuning/TavrinOpts.h"

namespace {

// A new value needs its own case in FillTemplateList: a row starts out as listed, so an unhandled
// condition would always show it.
enum class When { Always, Subs, NotOnBlock, Text, SubsNotOnBlock, AbsSubsNotOnBlock, Fly };

struct TemplateRow {
  UINT titleId;
  const char* prefix;
  When when;
};

// The list follows the order of this table, not the title numbers: 20019 stands before 20017 and
// 20015.
constexpr TemplateRow kTemplates[] = {
    {20005, "FileStart_", When::Always},
    {20006, "FileEnd_", When::Always},
    {20007, "MainInit_", When::Always},
    {20008, "MainTerm_", When::Always},
    {20009, "SubInit_", When::Subs},
    {20010, "SubTerm_", When::Subs},
    {20011, "Move_", When::NotOnBlock},
    {20012, "Line_", When::Always},
    {20013, "Arc_", When::Always},
    {20014, "Text_", When::Text},
    {20019, "MoveToIncludePt_", When::SubsNotOnBlock},
    {20017, "OriTransSet_", When::AbsSubsNotOnBlock},
    {20015, "SubCall_", When::Subs},
    {20018, "OriTransReset_", When::AbsSubsNotOnBlock},
    {20016, "SubReset_", When::Subs},
    {20025, "Fly_PreCheck_", When::Fly},
    {20026, "Fly_PostCheck_", When::Fly},
};

}  // namespace

CNCParamsTemplates::CNCParamsTemplates(CTavrinMgr* mgr) : CNCParamsPage(mgr, 165) {
  OnNotify(NM_DBLCLK, 1224, [this] { m_list.EditTemplateAtCursor(GetOpts()); });
  OnNotify(BN_CLICKED, 1300, [this] { RefreshPreview(); });
}

void CNCParamsTemplates::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, 1224, m_list); }

BOOL CNCParamsTemplates::OnInitDialog() {
  CNCParamsPage::OnInitDialog();
  m_list.InitColumns(FALSE);
  return TRUE;
}

void CNCParamsTemplates::FillTemplateList() {
  m_list.RemoveAll();
  CTavrinOpts* opts = GetOpts();
  if (!opts) return;
  // A missing key counts FALSE; nothing is created.
  auto is = [opts](const char* key) {
    BOOL b = FALSE;
    return opts->GetBool(key, b) && b;
  };
  const bool subs = is("bUseSubs");
  const bool onBlock = is("bStartEndOnBlock");
  for (const TemplateRow& t : kTemplates) {
    bool listed = true;
    switch (t.when) {
      case When::Always:
        break;
      case When::Subs:
        listed = subs;
        break;
      case When::NotOnBlock:
        listed = !onBlock;
        break;
      case When::Text:
        listed = is("bUseText");
        break;
      case When::SubsNotOnBlock:
        // With bUseSubs and bStartEndOnBlock both on, "MoveToIncludePt_" is left out while
        // "SubCall_" stays, as that row asks for subs alone.
        listed = subs && !onBlock;
        break;
      case When::AbsSubsNotOnBlock:
        listed = is("bSubsInAbs") && !onBlock;
        break;
      case When::Fly:
        listed = is("Fly_bSupport");
        break;
    }
    if (listed) m_list.AddTemplate(t.titleId, t.prefix);
  }
}

BOOL CNCParamsTemplates::OnSetActive() {
  FillTemplateList();
  // Comes after FillTemplateList, which has emptied the list and added the rows anew.
  m_list.Fill(GetOpts(), TRUE);
  return CNCParamsPage::OnSetActive();
}
