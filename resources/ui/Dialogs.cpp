// The dialog templates and menus of the editor and the dialogs, by resource id.
// Each dialog's controls are in resources/ui/<Dialog>.cpp; this file only
// finds them.
#include <map>

#include "platform/ui/DialogTemplate.h"
#include "resources/ui/Templates.h"

namespace qmr::ui {

namespace {

const std::map<UINT, DialogTemplate>& AllDialogs() {
  static const std::map<UINT, DialogTemplate> all = [] {
    std::map<UINT, DialogTemplate> m;
    for (DialogTemplate (*make)() : kDialogMakers) {
      DialogTemplate t = make();
      m.emplace(t.id, std::move(t));
    }
    return m;
  }();
  return all;
}

const std::map<UINT, MenuTemplate>& AllMenus() {
  static const std::map<UINT, MenuTemplate> all = [] {
    std::map<UINT, MenuTemplate> m;
    // The template text's menu: run-time data and directives, then editing.
    m[133] = MenuTemplate{133,
                          {{32772, "Insert RunTimeData"},
                           {32771, "Insert @Directive"},
                           {0, ""},
                           {57643, "Undo"},
                           {0, ""},
                           {57635, "Cut"},
                           {57634, "Copy"},
                           {57637, "Paste"},
                           {0, ""},
                           {32777, "Select All"}}};
    // A tuning text's menu.
    m[134] = MenuTemplate{134,
                          {{32772, "Reference RunTimeData"},
                           {0, ""},
                           {57643, "Undo"},
                           {0, ""},
                           {57635, "Cut"},
                           {57634, "Copy"},
                           {57637, "Paste"},
                           {0, ""},
                           {32777, "Select All"}}};
    return m;
  }();
  return all;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(UINT id) {
  const auto& all = AllDialogs();
  auto it = all.find(id);
  return it == all.end() ? nullptr : &it->second;
}

const MenuTemplate* FindMenuTemplate(UINT id) {
  const auto& all = AllMenus();
  auto it = all.find(id);
  return it == all.end() ? nullptr : &it->second;
}

std::vector<UINT> DialogTemplateIds() {
  std::vector<UINT> ids;
  for (const auto& [id, t] : AllDialogs()) ids.push_back(id);
  return ids;
}

}  // namespace qmr::ui
