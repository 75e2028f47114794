// Pop-up menus from the menu templates of resources/ui, shown at a screen
// point; the chosen command is handed to a target.
#pragma once

#include <functional>

#include "platform/ui/Wnd.h"

namespace qmr::ui {
struct MenuTemplate;
}

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_ENABLED = 0x0000;

class CMenu {
 public:
  CMenu() = default;
  // Loads menu resource id; FALSE when there is none.
  BOOL LoadMenu(UINT id);
  BOOL IsLoaded() const { return m_pTemplate != nullptr; }
  // The first pop-up of the menu: this menu itself (resources hold one pop-up each).
  CMenu* GetSubMenu(int pos);
  int GetMenuItemCount() const;
  UINT GetMenuItemID(int pos) const;
  CString GetMenuString(int pos) const;
  void EnableMenuItem(UINT id, UINT flags);
  // Shows the menu at a screen point over window owner; the command chosen
  // (0 when none) goes to onCommand.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const std::function<void(UINT)>& onCommand);

 private:
  const qmr::ui::MenuTemplate* m_pTemplate = nullptr;
  std::vector<UINT> m_grayed;
};

namespace qmr::ui {

// Tests answer pop-up menus instead of showing them: the handler gets the
// menu and gives the command to choose (0: none).
using PopupMenuHandler = std::function<UINT(const CMenu& menu)>;
PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler);

}  // namespace qmr::ui
