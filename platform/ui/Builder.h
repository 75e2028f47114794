// Inside the window layer: a dialog template turned into windows.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/DialogTemplate.h"

class wxWindow;
class wxRadioButton;
class wxSizer;
class wxButton;

namespace qmr::ui {

struct BuiltDialog {
  wxWindow* root = nullptr;  // the window the controls were built into
  std::unordered_map<int, wxWindow*> byId;
  std::unordered_map<const wxWindow*, unsigned> styleOf;  // template style bits
  std::unordered_map<const wxWindow*, int> idOf;          // template id of each control window
  std::unordered_map<const wxRadioButton*, wxRadioButton*> noneMember;
  std::vector<wxWindow*> controls;  // in creation order
  wxButton* defButton = nullptr;
  // Dialog's own token: cleared when the dialog object goes away, so that a
  // late toolkit event reaches nothing.
  std::shared_ptr<bool> alive;
};

// Where the built controls send what happens to them.
struct BuildSink {
  std::function<void(int id, UINT code)> notify;
  std::function<void(int id, bool gained)> focus;
  std::function<bool(int id, int x, int y)> contextMenu;  // screen point; -1,-1 from the keyboard
  std::function<void(int id)> undoKey;                      // Ctrl+Z in an edit
};

// Builds the template's controls into parent, with a sizer that lays them
// out; the least size is the template's size in dialog units.
void BuildControls(const DialogTemplate& tmpl, wxWindow* parent, BuiltDialog& out, const BuildSink& sink);

// The wx id a template id gets (IDOK and IDCANCEL become the toolkit's own).
int ToWxId(int id);
int FromWxId(int wxid);

}  // namespace qmr::ui
