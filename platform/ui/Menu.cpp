/*
 * Shows a menu template as a pop-up and passes the chosen command to a callback. LoadMenu must
 * find a template first; until then the queries give empty results and TrackPopupMenu returns
 * FALSE. The template is only read: graying is kept per CMenu in m_grayed and applied when the
 * wxMenu is built, anew for each showing. An installed handler replaces the display altogether.
 */
#include "platform/ui/Menu.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <algorithm>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Text.h"

namespace qmr::ui {
namespace {
PopupMenuHandler& ThePopupHandler() {
  static PopupMenuHandler handler;
  return handler;
}
}  // namespace

PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler) {
  PopupMenuHandler old = std::move(ThePopupHandler());
  ThePopupHandler() = std::move(handler);
  return old;
}
}  // namespace qmr::ui

BOOL CMenu::LoadMenu(UINT id) {
  m_pTemplate = qmr::ui::FindMenuTemplate(id);
  // Graying belongs to the previous template's ids and must not carry over.
  m_grayed.clear();
  return m_pTemplate ? TRUE : FALSE;
}

CMenu* CMenu::GetSubMenu(int pos) { return pos == 0 && m_pTemplate ? this : nullptr; }

int CMenu::GetMenuItemCount() const { return m_pTemplate ? static_cast<int>(m_pTemplate->items.size()) : 0; }

UINT CMenu::GetMenuItemID(int pos) const {
  if (!m_pTemplate || pos < 0 || pos >= GetMenuItemCount()) return 0;
  return m_pTemplate->items[static_cast<size_t>(pos)].id;
}

CString CMenu::GetMenuString(int pos) const {
  if (!m_pTemplate || pos < 0 || pos >= GetMenuItemCount()) return CString();
  return m_pTemplate->items[static_cast<size_t>(pos)].text;
}

void CMenu::EnableMenuItem(UINT id, UINT flags) {
  // Erasing first keeps an id in the list at most once, and is all that enabling needs.
  m_grayed.erase(std::remove(m_grayed.begin(), m_grayed.end(), id), m_grayed.end());
  if (flags & MF_GRAYED) m_grayed.push_back(id);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const std::function<void(UINT)>& onCommand) {
  (void)flags;
  if (!m_pTemplate) return FALSE;
  if (auto& handler = qmr::ui::ThePopupHandler()) {
    const UINT chosen = handler(*this);
    if (chosen && onCommand) onCommand(chosen);
    return TRUE;
  }
  wxWindow* w = owner ? owner->GetWx() : nullptr;
  if (!w) return FALSE;
  wxMenu menu;
  for (const qmr::ui::MenuItem& item : m_pTemplate->items) {
    // Id 0 marks a separator, which is why 0 can also mean that nothing was chosen.
    if (item.id == 0) {
      menu.AppendSeparator();
      continue;
    }
    wxMenuItem* mi = menu.Append(static_cast<int>(item.id), qmr::ui::ToWx(item.text));
    if (std::find(m_grayed.begin(), m_grayed.end(), item.id) != m_grayed.end()) mi->Enable(false);
  }
  // Left edge at the point; the command is read back from the menu's run.
  const wxPoint at = w->ScreenToClient(wxPoint(x, y));
  // This blocks until the menu closes and gives wxID_NONE when it is dismissed; TRUE below
  // therefore means shown, not chosen.
  const int chosen = w->GetPopupMenuSelectionFromUser(menu, at);
  if (chosen != wxID_NONE && chosen > 0 && onCommand) onCommand(static_cast<UINT>(chosen));
  return TRUE;
}
