// For the tests of the option pages: a page found by its class (so that a
// test does not depend on how many pages stand before it), the keys a page
// writes, real typing into an edit, pictures with a layout check.
#pragma once

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <cmath>
#include <functional>
#include <initializer_list>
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

// One key with its kind and value: 'b' BOOL, 'i' INT, 'r' REAL, 's' TEXT.
struct KeyValue {
  const char* key;
  char kind;
  double num = 0;
  const char* text = "";
};

inline std::string Describe(const CKVItemContainer& c, const std::string& key) {
  const CKVItem* item = c.Lookup(key.c_str());
  return item ? std::string(item->GetValueString().c_str()) : std::string("(missing)");
}

// The keys of c that are not in before are exactly those of want, each of
// its kind and with its value.
inline void ExpectWrittenExactly(const CKVItemContainer& c, const std::set<std::string>& before,
                                 std::initializer_list<KeyValue> want, const std::string& where) {
  std::set<std::string> added;
  for (const std::string& k : KeySet(c))
    if (!before.count(k)) added.insert(k);
  std::set<std::string> wanted;
  for (const KeyValue& kv : want) wanted.insert(kv.key);
  for (const std::string& k : added) EXPECT_TRUE(wanted.count(k)) << where << ": also wrote " << k;
  for (const std::string& k : wanted) EXPECT_TRUE(added.count(k)) << where << ": did not write " << k;
  for (const KeyValue& kv : want) {
    BOOL b = FALSE;
    int i = 0;
    double r = 0;
    CString t;
    switch (kv.kind) {
      case 'b':
        EXPECT_TRUE(c.GetBool(kv.key, b) && b == (kv.num != 0))
            << where << ": " << kv.key << " = " << Describe(c, kv.key);
        break;
      case 'i':
        EXPECT_TRUE(c.GetInt(kv.key, i) && i == static_cast<int>(kv.num))
            << where << ": " << kv.key << " = " << Describe(c, kv.key);
        break;
      case 'r':
        EXPECT_TRUE(c.GetReal(kv.key, r) && std::fabs(r - kv.num) < 1e-9)
            << where << ": " << kv.key << " = " << Describe(c, kv.key);
        break;
      default:
        EXPECT_TRUE(c.GetText(kv.key, t) && t == kv.text) << where << ": " << kv.key << " = " << Describe(c, kv.key);
        break;
    }
  }
}

// Script steps of real input: a click into edit id of the page that page()
// gives, its text selected, text typed over it. Leaving the edit (Tab, another
// page, OK) is the caller's next step.
inline void TypeInto(Script& s, std::function<CDialog*()> page, int id, std::string text) {
  s.Do([page, id] { Click(page()->FindControl(id)); });
  s.Until([page, id] { return page()->FindControl(id)->HasFocus(); }, "the focus in the edit");
  s.Do([page, id, text] {
    static_cast<wxTextCtrl*>(page()->FindControl(id))->SelectAll();
    TypeText(text.c_str());
  });
  s.Until([page, id, text] { return page()->GetDlgItemText(id) == CString(text.c_str()); }, "the typed text");
}

// The edit that has the focus gives it up as the Tab key moves it on.
inline void PressTab(Script& s, std::function<CDialog*()> page, int id) {
  s.Do([] { Key(WXK_TAB); });
  s.Until([page, id] { return !page()->FindControl(id)->HasFocus(); }, "the focus moved on");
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
