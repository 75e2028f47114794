/*
 * Runs scripted sessions of the editor against a tuning manager and compares the tuning, turned
 * into short texts, at chosen moments. Helpers queue steps in a Script, and nothing in them
 * happens until RunEditor plays them. Pages are looked up by caption again in each step. Because
 * the steps capture locals by reference or a caption pointer, whatever they refer to must live
 * until RunEditor returns.
 */
#include "PageTestSupport.h"

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <chrono>
#include <cstdio>

#include "DrawnRows.h"
#include "generator/TavrinMgr.h"
#include "platform/ui/Controls.h"
#include "tuning/KVItemContainer.h"

namespace uitest {

CPropertyPage* PageByCaption(const char* caption) {
  // An unknown caption gives a negative index, which becomes nullptr here instead of being passed
  // on to EditorPage.
  const int i = EditorPageIndex(caption);
  return i < 0 ? nullptr : EditorPage(i);
}

namespace {

// The prefix keeps kinds apart, so an integer 1 ("n:1") never equals a true flag ("b:1"). Text
// that is not of the plain kind gets "x:", and an item of no listed class gives "?".
std::string Describe(const CKVItem* item) {
  char buf[64];
  if (auto* b = dynamic_cast<const CBoolKVItem*>(item)) return b->GetValue() ? "b:1" : "b:0";
  if (auto* n = dynamic_cast<const CIntKVItem*>(item)) return "n:" + std::to_string(n->GetValue());
  if (auto* r = dynamic_cast<const CRealKVItem*>(item)) {
    // Rounding to nine digits hides floating-point noise: 0.1 + 0.2 gives "r:0.3".
    std::snprintf(buf, sizeof buf, "r:%.9g", r->GetValue());
    return buf;
  }
  if (auto* t = dynamic_cast<const CTextKVItem*>(item))
    return (t->GetKind() == TEXTKIND_PLAIN ? "s:" : "x:") + std::string(t->GetText().c_str());
  return "?";
}

}  // namespace

KeyValues Values(const CKVItemContainer& c) {
  KeyValues out;
  if (const CKVItemMapObj* m = c.FindMap())
    for (const auto& [key, item] : m->GetItems()) out[key.c_str()] = Describe(item.get());
  return out;
}

// A missing key gives "", while a plain text item that is empty gives "s:", so the two can be told
// apart.
std::string Value(const CKVItemContainer& c, const char* key) {
  const CKVItem* item = c.Lookup(key);
  return item ? Describe(item) : std::string();
}

// Compares keys only: with before {a=n:1} and after {a=n:2, b=b:0} the result is {b=b:0}, and the
// change of a goes unreported.
KeyValues Added(const KeyValues& before, const KeyValues& after) {
  KeyValues out;
  for (const auto& [k, v] : after)
    if (!before.count(k)) out[k] = v;
  return out;
}

wxWindow* Win(CDialog& dlg, int id) { return dlg.FindControl(id); }

// Tells the control's own show flag, so a control on a hidden parent can still count as shown. A
// missing id fails the test and gives false.
bool Shown(CDialog& dlg, int id) {
  wxWindow* w = Win(dlg, id);
  EXPECT_NE(w, nullptr) << "no control " << id;
  return w && w->IsShown();
}

bool Enabled(CDialog& dlg, int id) {
  wxWindow* w = Win(dlg, id);
  EXPECT_NE(w, nullptr) << "no control " << id;
  // Looks at the control's own state and ignores a disabled parent.
  return w && w->IsThisEnabled();
}

CString Text(CDialog& dlg, int id) {
  CWnd* w = dlg.GetDlgItem(id);
  return w ? w->GetWindowText() : CString();
}

bool Checked(CDialog& dlg, int id) { return dlg.IsDlgButtonChecked(id) == BST_CHECKED; }

void ClickListRow(CDialog& dlg, int id, int row) {
  auto* list = dynamic_cast<wxListBox*>(dlg.FindControl(id));
  ASSERT_NE(list, nullptr) << "no list " << id;
  // A list shown a moment ago may not have laid out its rows yet (a loaded
  // machine): give it a while before calling the row missing.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!list->IsShownOnScreen() && std::chrono::steady_clock::now() < end) Pump(20);
  const wxRect r = DrawnListBoxRow(list, row);
  ASSERT_FALSE(r.IsEmpty()) << "row " << row << " of list " << id << " is not on the screen";
  ClickAt(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
}

void ClickAndType(CDialog& dlg, int id, const char* text) {
  auto* e = dynamic_cast<CEdit*>(dlg.GetDlgItem(id));
  ASSERT_NE(e, nullptr) << "no edit " << id;
  Click(e->GetWx());
  Pump(60);
  // Selecting everything makes the typed text replace the old content instead of joining it.
  e->SetSel(0, -1);
  TypeText(text);
  Pump(60);
}

void PressTab() {
  Key(WXK_TAB);
  Pump(60);
}

Script PageScript(const char* caption) {
  Script s = EditorScript(0);
  s.Do([caption] { ASSERT_TRUE(EditorSheet()->SetActivePage(EditorPageIndex(caption))) << caption; });
  s.Until([caption] { return PageByCaption(caption) && IsShownOnScreen(PageByCaption(caption)->GetFrameWx()); },
          std::string("the page ") + caption + " on the screen");
  return s;
}

KeyValues KeysAddedByOpening(CTavrinMgr& mgr, const char* caption, bool inch,
                             const std::function<void(CPropertyPage&)>& check) {
  KeyValues before, after;
  Script s = EditorScript(0);
  s.Do([&] {
    // Taken once the editor is up but before the page is shown, so keys written by opening the
    // editor itself are not counted as the page's.
    before = Values(mgr.m_opts);
    ASSERT_TRUE(EditorSheet()->SetActivePage(EditorPageIndex(caption))) << caption;
  });
  s.Do([&] {
    after = Values(mgr.m_opts);
    if (check) check(*PageByCaption(caption));
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s, inch);
  for (const auto& [k, v] : before) {
    auto it = after.find(k);
    // A key that vanished fails here as well as one whose value changed.
    EXPECT_TRUE(it != after.end() && it->second == v) << caption << " changed " << k << " from " << v;
  }
  return Added(before, after);
}

void ExpectTypedValueStored(CTavrinMgr& mgr, const char* caption, int id, const char* text, const char* key,
                            const std::string& value, Leave how) {
  const std::string where = std::string(caption) + (how == Leave::ByOK ? " left by OK" : " left for another page");
  std::string stored;
  Script s = PageScript(caption);
  s.Do([&] { ClickAndType(*PageByCaption(caption), id, text); });
  s.Do([&] {
    // Still typing: nothing stored yet.
    EXPECT_TRUE(Win(*PageByCaption(caption), id)->HasFocus()) << where;
    // The key must not already hold value at the start, or this check fails.
    EXPECT_NE(Value(mgr.m_opts, key), value) << where;
    if (how == Leave::ByOK)
      EditorSheet()->PressButton(PSBTN_OK);
    else
      EditorSheet()->SetActivePage(EditorPageIndex("General"));
  });
  if (how == Leave::BySwitchingPage) {
    s.Wait(100);
    s.Do([&] {
      // Read while the editor is still up, before Cancel can affect the result. With OK the sheet
      // closes, so the value is read after RunEditor instead.
      stored = Value(mgr.m_opts, key);
      EditorSheet()->PressButton(PSBTN_CANCEL);
    });
  }
  const bool ok = RunEditor(mgr, s);
  EXPECT_EQ(ok, how == Leave::ByOK) << where;
  if (how == Leave::ByOK) stored = Value(mgr.m_opts, key);
  EXPECT_EQ(stored, value) << where;
}

void ExpectValueRefused(CTavrinMgr& mgr, const char* caption, int id, const char* text, const char* key,
                        const char* message) {
  const std::string where = std::string(caption) + " " + std::to_string(id) + " '" + text + "'";
  MessageBoxes boxes;
  std::string before;
  Script s = PageScript(caption);
  s.Do([&] {
    before = Value(mgr.m_opts, key);
    TypeAndLeave(*PageByCaption(caption), id, text);
    EXPECT_EQ(Value(mgr.m_opts, key), before) << where;
    EXPECT_EQ(Text(*PageByCaption(caption), id), CString(text)) << where;
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
  // Stops here unless exactly one box appeared, which also protects the access to texts[0].
  ASSERT_EQ(boxes.texts.size(), 1u) << where;
  EXPECT_EQ(boxes.texts[0], CString(message)) << where;
}

void ExpectPageFits(CPropertyPage& page, const std::string& where) {
  wxWindow* panel = page.GetFrameWx();
  ASSERT_NE(panel, nullptr);
  CPropertyPage* general = PageByCaption("General");
  ASSERT_NE(general, nullptr);
  const wxSize room = general->GetFrameWx()->GetMinSize();
  // CalcMin leaves out hidden controls, so the result holds for what the page shows at this
  // moment.
  const wxSize need = panel->GetSizer()->CalcMin();
  EXPECT_LE(need.x, room.x) << where << ": the page is wider than the General page";
  EXPECT_LE(need.y, room.y) << where << ": the page is taller than the General page";
  ExpectLayoutClean(panel, where);
}

}  // namespace uitest
