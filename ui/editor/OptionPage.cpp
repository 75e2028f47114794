/*
 * Turns a page's table of control rows into live controls bound to the tuning. The constructor
 * makes one control object per row, DoDataExchange attaches each to its dialog item, and Bind then
 * connects the chosen ones to their keys. Row order matters for radio buttons, because
 * neighbouring rows form the groups that both default selection and linking use.
 */
#include "ui/editor/OptionPage.h"

#include "tuning/TavrinOpts.h"

namespace qmr::ui {

namespace {

// The class made for each kind must match the one BindOne asks Ctl for; a mismatch makes its
// reference cast throw std::bad_cast.
std::unique_ptr<CWnd> MakeControl(const BoundSpec& s) {
  switch (s.kind) {
    case Bound::Check:
    case Bound::Radio:
      return std::make_unique<CKVItemButton>();
    case Bound::Real:
      return std::make_unique<CKVRealEdit>();
    case Bound::Uint:
      return std::make_unique<CKVUintEdit>();
    case Bound::Text:
      return std::make_unique<CKVTextEdit>();
    case Bound::NDec:
      return std::make_unique<CNDecCombo>();
    case Bound::Units:
      return std::make_unique<CUnitsStatic>();
    case Bound::Rows:
      return std::make_unique<CKVItemCombo>();
    case Bound::ToolList: {
      auto l = std::make_unique<CPerToolListBox>();
      l->m_bShowSubordinates = (s.flags & kNoSubs) ? FALSE : TRUE;
      return l;
    }
  }
  return std::make_unique<CWnd>();
}

}  // namespace

// m_table is only a view, so the array behind it must outlive the page.
COptionPage::COptionPage(CTavrinMgr* mgr, UINT nIDTemplate, std::span<const BoundSpec> table)
    : CNCParamsPage(mgr, nIDTemplate), m_table(table) {
  for (const BoundSpec& s : m_table) {
    m_controls.push_back(MakeControl(s));
    m_byId[s.id] = m_controls.back().get();
  }
}

void COptionPage::DoDataExchange(CDataExchange* pDX) {
  for (size_t i = 0; i < m_table.size(); ++i) DDX_Control(pDX, static_cast<int>(m_table[i].id), *m_controls[i]);
}

const BoundSpec* COptionPage::Spec(UINT id) const {
  for (const BoundSpec& s : m_table)
    if (s.id == id) return &s;
  return nullptr;
}

// An id without a row throws std::out_of_range here, whereas BindOne ignores it.
CWnd& COptionPage::Control(UINT id) { return *m_byId.at(id); }

void COptionPage::BindOne(UINT id, const CString& prefix) {
  const BoundSpec* s = Spec(id);
  if (!s) return;
  CKVItemContainer* opts = GetOpts();
  const CString key = (s->flags & kPerTool) ? prefix + s->key : CString(s->key);
  switch (s->kind) {
    case Bound::Check:
      Ctl<CKVItemButton>(id).Bind(opts, key, s->def != 0 ? TRUE : FALSE);
      break;
    case Bound::Radio: {
      // A tuning that names its choice by its TRUE key alone: the members it
      // leaves out are not chosen, whatever their own defaults say.
      const BOOL def = s->def != 0 && !OtherMemberTrue(*s, prefix) ? TRUE : FALSE;
      // With bArcByCen (default 1) absent and bArcByRad stored TRUE, bArcByCen is bound with
      // default FALSE, so two members don't both start chosen.
      Ctl<CKVItemButton>(id).Bind(opts, key, def);
      break;
    }
    case Bound::Real: {
      auto& e = Ctl<CKVRealEdit>(id);
      e.m_nDecimals = s->dec == kLengthDec ? GetLengthNDec() : s->dec;
      const BOOL inches = (s->flags & kLength) && IsInchDisplay() ? TRUE : FALSE;
      e.Bind(opts, key, s->def, inches, (s->flags & kNegative) ? TRUE : FALSE, (s->flags & kZero) ? TRUE : FALSE);
      break;
    }
    case Bound::Uint: {
      auto& e = Ctl<CKVUintEdit>(id);
      // Going through int keeps a negative default defined: converting a negative double straight
      // to UINT is undefined behaviour.
      e.Bind(opts, key, static_cast<UINT>(static_cast<int>(s->def)));
      e.m_bAllowZero = (s->flags & kZero) ? TRUE : FALSE;
      break;
    }
    case Bound::Text:
      Ctl<CKVTextEdit>(id).Bind(opts, key, s->text);
      break;
    case Bound::NDec:
      Ctl<CNDecCombo>(id).Bind(opts, key, s->def == kLengthDec ? GetLengthNDec() : static_cast<int>(s->def));
      break;
    case Bound::Units:
      SetUnitsLabel(id);
      break;
    case Bound::ToolList:
      Ctl<CPerToolListBox>(id).Fill(opts);
      break;
    case Bound::Rows:
      break;
  }
}

std::span<const BoundSpec> COptionPage::GroupOf(const BoundSpec& member) const {
  // The index comes from the address, so member must be a row of m_table itself, not a copy. In
  // the rows 1252 (kFirst), 1251, 1253 (kFirst), starting at 1251 steps back to 1252 and stops
  // before 1253, giving two rows.
  const size_t at = static_cast<size_t>(&member - m_table.data());
  size_t first = at, end = at + 1;
  while (first > 0 && !(m_table[first].flags & kFirst) && m_table[first - 1].kind == Bound::Radio) --first;
  while (end < m_table.size() && m_table[end].kind == Bound::Radio && !(m_table[end].flags & kFirst)) ++end;
  return m_table.subspan(first, end - first);
}

bool COptionPage::OtherMemberTrue(const BoundSpec& member, const CString& prefix) const {
  const CKVItemContainer* opts = GetOpts();
  if (!opts) return false;
  for (const BoundSpec& m : GroupOf(member)) {
    if (&m == &member) continue;
    BOOL b = FALSE;
    // A missing key and a stored FALSE both count as not chosen.
    if (opts->GetBool((m.flags & kPerTool) ? prefix + m.key : CString(m.key), b) && b) return true;
  }
  return false;
}

void COptionPage::Bind(std::initializer_list<UINT> ids, const CString& prefix) {
  for (UINT id : ids) BindOne(id, prefix);
}

void COptionPage::LinkRadioGroups() {
  std::vector<CKVItemButton*> group;
  auto link = [&] {
    for (CKVItemButton* member : group) {
      // Old links are dropped first, since pages call this at every activation.
      member->ClearDependents();
      for (CKVItemButton* other : group)
        if (other != member) member->AddDependent(other);
    }
    group.clear();
  };
  for (const BoundSpec& s : m_table) {
    // A kFirst row or any other kind of row closes the group collected so far; GroupOf draws the
    // same borders.
    if (s.kind != Bound::Radio || (s.flags & kFirst)) link();
    if (s.kind == Bound::Radio) group.push_back(&Ctl<CKVItemButton>(s.id));
  }
  // Closes a group that runs to the table's last row.
  link();
}

BOOL COptionPage::LeaveFocusFirst() {
  SetFocus();
  return CPropertyPage::OnKillActive();
}

BOOL COptionPage::IsChecked(UINT id) {
  auto* b = dynamic_cast<CButton*>(GetDlgItem(static_cast<int>(id)));
  // The third, indeterminate state (2) counts as unchecked, as does an id that is missing or no
  // button.
  return b && b->GetCheck() == 1 ? TRUE : FALSE;
}

// Looks the window up in the dialog, not the table, so labels without a row work too.
void COptionPage::Enable(UINT id, bool enable) {
  if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->EnableWindow(enable ? TRUE : FALSE);
}

void COptionPage::Show(UINT id, bool show) {
  if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace qmr::ui
