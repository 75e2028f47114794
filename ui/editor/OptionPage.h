// The pattern of the option pages: a page is mostly one table of its bound
// controls (id, kind, key, default, decimals, unit and sign rules), in the
// order its groups show them. The page pattern makes the control objects,
// attaches them, binds them in the order a page's activation asks for and
// links the radio groups; what is left in a page's own file are its rules.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "ui/controls/KVControls.h"
#include "ui/editor/ParamsPage.h"

namespace qmr::ui {

enum class Bound { Check, Radio, Real, Uint, Text, NDec, Units, ToolList, Rows };

// Rules of a bound control (bits).
inline constexpr unsigned kLength = 1u << 0;     // real: millimetres, shown in inches with inch display
inline constexpr unsigned kNegative = 1u << 1;   // real: negative values allowed
inline constexpr unsigned kZero = 1u << 2;       // real or integer: zero allowed
inline constexpr unsigned kPerTool = 1u << 3;    // the key stands behind the selected tool's prefix
inline constexpr unsigned kFirst = 1u << 4;      // radio: the first member of a group
inline constexpr unsigned kNoSubs = 1u << 5;     // tool list: subordinate tools are left out

// Decimals: the page's length decimals (3 with inch display, 2 without);
// also a decimals list's default (Dec) that follows the display.
inline constexpr int kLengthDec = -2;
// Decimals: none set (six shown, stored as typed).
inline constexpr int kNoDec = -1;

struct BoundSpec {
  UINT id = 0;
  Bound kind = Bound::Check;
  const char* key = "";
  double def = 0;          // BOOL, INT and REAL defaults
  const char* text = "";   // TEXT default
  int dec = kNoDec;        // REAL: decimals shown
  unsigned flags = 0;
};

inline constexpr BoundSpec Chk(UINT id, const char* key, int def, unsigned flags = 0) {
  return {id, Bound::Check, key, double(def), "", kNoDec, flags};
}
inline constexpr BoundSpec Rad(UINT id, const char* key, int def, unsigned flags = 0) {
  return {id, Bound::Radio, key, double(def), "", kNoDec, flags};
}
inline constexpr BoundSpec Int(UINT id, const char* key, int def, unsigned flags = kZero) {
  return {id, Bound::Uint, key, double(def), "", kNoDec, flags};
}
inline constexpr BoundSpec Real(UINT id, const char* key, double def, int dec, unsigned flags) {
  return {id, Bound::Real, key, def, "", dec, flags};
}
inline constexpr BoundSpec Txt(UINT id, const char* key, const char* def, unsigned flags = 0) {
  return {id, Bound::Text, key, 0, def, kNoDec, flags};
}
inline constexpr BoundSpec Dec(UINT id, const char* key, int def, unsigned flags = 0) {
  return {id, Bound::NDec, key, double(def), "", kNoDec, flags};
}
inline constexpr BoundSpec Units(UINT id) { return {id, Bound::Units}; }
// A CKVItemCombo: a list whose rows stand for BOOL keys, which the page adds
// itself (Bind does nothing for it).
inline constexpr BoundSpec Rows(UINT id) { return {id, Bound::Rows}; }
inline constexpr BoundSpec Tools(UINT id, unsigned flags = 0) { return {id, Bound::ToolList, "", 0, "", kNoDec, flags}; }

class COptionPage : public CNCParamsPage {
 public:
  COptionPage(CTavrinMgr* mgr, UINT nIDTemplate, std::span<const BoundSpec> table);

  void DoDataExchange(CDataExchange* pDX) override;

  const BoundSpec* Spec(UINT id) const;
  CWnd& Control(UINT id);
  template <class T>
  T& Ctl(UINT id) {
    return dynamic_cast<T&>(Control(id));
  }

  // Binds each control to its key (behind prefix for per-tool keys), with
  // the decimals, units and sign rules of its row.
  void Bind(std::initializer_list<UINT> ids, const CString& prefix = CString());
  void BindOne(UINT id, const CString& prefix = CString());
  // Every member of each radio group of the table becomes a dependent of
  // every other member, in table order.
  void LinkRadioGroups();
  // The radio group of the table that member belongs to.
  std::span<const BoundSpec> GroupOf(const BoundSpec& member) const;
  // Whether another member of member's group holds TRUE in the tuning.
  bool OtherMemberTrue(const BoundSpec& member, const CString& prefix) const;
  // Marks the page modified and tells the sheet.
  void MarkModified() { SetModified(TRUE); }
  // Leaving: the focus goes to the page first, so that an edit still being
  // typed in stores (or refuses) its value while the page is current.
  BOOL LeaveFocusFirst();

  BOOL IsChecked(UINT id);
  void Enable(UINT id, bool enable);
  void Show(UINT id, bool show);
  void SetUnitsLabel(UINT id) { Ctl<CUnitsStatic>(id).SetUnits(IsInchDisplay()); }

 private:
  std::span<const BoundSpec> m_table;
  std::vector<std::unique_ptr<CWnd>> m_controls;
  std::unordered_map<UINT, CWnd*> m_byId;
};

}  // namespace qmr::ui
