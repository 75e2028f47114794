// Finding a page of the editor by its class, so that a test does not depend
// on how many pages stand before it, and the key set of a tuning.
#pragma once

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <functional>
#include <set>
#include <string>

#include "EditorHarness.h"
#include "tuning/KVItemContainer.h"

namespace uitest {

// Index of the editor's page of class T; -1 when there is none.
template <class T>
int EditorPageIndex() {
  CNCParamsSheet* s = EditorSheet();
  for (int i = 0; s && i < s->GetPageCount(); ++i)
    if (dynamic_cast<T*>(s->GetPage(i))) return i;
  return -1;
}

template <class T>
T* EditorPageOf() {
  return dynamic_cast<T*>(EditorPage(EditorPageIndex<T>()));
}

// Waits for the editor on the screen, then shows its page of class T.
template <class T>
Script EditorScriptFor() {
  Script s;
  s.Until([] { return EditorSheet() && IsShownOnScreen(EditorSheet()->GetWx()); }, "the editor on the screen");
  s.Do([] { EditorSheet()->SetActivePage(EditorPageIndex<T>()); });
  s.Until([] { return EditorPageOf<T>() && IsShownOnScreen(EditorPageOf<T>()->GetWx()); }, "the page on the screen");
  return s;
}

inline std::set<std::string> KeySet(const CKVItemContainer& c) {
  std::set<std::string> keys;
  CString key;
  for (auto pos = c.GetStartPosition(); pos;) {
    c.GetNextAssoc(pos, key);
    keys.insert(key.c_str());
  }
  return keys;
}

// What the page's controls need, as they are shown now, fits in the size its
// template gives (so the page does not make the sheet grow).
inline void ExpectWithinTemplateSize(CPropertyPage* page, int cx, int cy, const std::string& where) {
  ASSERT_NE(page, nullptr);
  wxWindow* w = page->GetWx();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->GetSizer(), nullptr);
  const wxSize need = w->GetSizer()->CalcMin();
  const wxSize room = w->ConvertDialogToPixels(wxSize(cx, cy));
  EXPECT_LE(need.x, room.x) << where << ": the page needs more width than its template gives";
  EXPECT_LE(need.y, room.y) << where << ": the page needs more height than its template gives";
}

// A picture of the editor showing page T on a manager set up by the caller;
// the layout is checked on the way.
template <class T>
void ShootPage(CTavrinMgr& mgr, const std::string& name, bool inch, int cx = 380, int cy = 315,
               std::function<void()> onPage = {}) {
  Script s = EditorScriptFor<T>();
  if (onPage) s.Do(onPage);
  s.Do([name, cx, cy] {
    ExpectLayoutClean(EditorSheet()->GetWx(), name);
    ExpectWithinTemplateSize(EditorPageOf<T>(), cx, cy, name);
    Screenshot(EditorSheet()->GetWx(), name);
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s, inch);
}

}  // namespace uitest
