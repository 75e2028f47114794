#include "EditorHarness.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/bookctrl.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/window.h>

#include "generator/TavrinMgr.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Text.h"

namespace uitest {

CNCParamsSheet* EditorSheet() { return dynamic_cast<CNCParamsSheet*>(TopSheet()); }

CPropertyPage* EditorPage(int index) {
  CNCParamsSheet* s = EditorSheet();
  return s ? s->GetPage(index) : nullptr;
}

int EditorPageIndex(const char* caption) {
  CNCParamsSheet* sheet = EditorSheet();
  for (int i = 0; sheet && i < sheet->GetPageCount(); ++i)
    if (sheet->GetPage(i)->GetCaption() == caption) return i;
  return -1;
}

Script EditorScript(int page) {
  Script s;
  s.Until([] { return EditorSheet() && IsShownOnScreen(EditorSheet()->GetWx()); }, "the editor on the screen");
  if (page > 0) s.Do([page] { EditorSheet()->SetActivePage(page); });
  return s;
}

bool RunEditor(CTavrinMgr& mgr, Script& s, bool inchDisplay, const CString& caption) {
  return s.Run([&] { return ShowTuningEditor(inchDisplay ? 1 : 0, caption, &mgr) ? IDOK : IDCANCEL; }) == IDOK;
}

namespace {

void CheckChildren(wxWindow* parent, const std::string& where) {
  std::vector<wxWindow*> shown;
  for (wxWindow* c : parent->GetChildren())
    if (c->IsShown() && !c->IsTopLevel()) shown.push_back(c);
  const wxSize room = parent->GetClientSize();
  for (wxWindow* c : shown) {
    const wxRect r = c->GetRect();
    const wxSize best = c->GetBestSize();
    const wxString label = c->GetLabel();
    const wxString kind = c->GetClassInfo()->GetClassName();
    // Captions are cut when their control is narrower than it wants; an
    // edit's or a list's text scrolls instead.
    const bool hasCaption = !dynamic_cast<wxStaticBox*>(c) && !dynamic_cast<wxTextCtrl*>(c) &&
                            !dynamic_cast<wxListBox*>(c) && !dynamic_cast<wxListCtrl*>(c);
    if (hasCaption) {
      EXPECT_GE(r.width, best.x) << where << ": " << kind.utf8_str() << " '" << label.utf8_str() << "' (id "
                                 << c->GetId() << ") is cut";
    }
    // The caption window of a frame stands on the frame's top line (it is
    // placed by the frame, not in it); the pages of a notebook are placed by
    // the notebook below its tabs.
    const bool placedByParent = (dynamic_cast<wxStaticBox*>(parent) && c == parent->GetChildren().GetFirst()->GetData() &&
                                 dynamic_cast<wxCheckBox*>(c)) ||
                                dynamic_cast<wxBookCtrlBase*>(parent);
    const bool onFrameLine = placedByParent;
    EXPECT_TRUE(onFrameLine || (r.x >= 0 && r.y >= 0 && r.GetRight() < room.x + 1 && r.GetBottom() < room.y + 1))
        << where << ": " << kind.utf8_str() << " '" << label.utf8_str() << "' (id " << c->GetId() << ") at " << r.x
        << "," << r.y << " " << r.width << "x" << r.height << " lies outside its parent of " << room.x << "x"
        << room.y;
    for (wxWindow* o : shown) {
      if (o <= c) continue;
      // A frame holds what stands on its top line and in it.
      if (dynamic_cast<wxStaticBox*>(c) || dynamic_cast<wxStaticBox*>(o)) continue;
      EXPECT_FALSE(r.Intersects(o->GetRect()))
          << where << ": '" << label.utf8_str() << "' (id " << c->GetId() << ") overlaps '" << o->GetLabel().utf8_str()
          << "' (id " << o->GetId() << ")";
    }
    // A report list's own header and rows windows are the toolkit's affair.
    if (!dynamic_cast<wxListCtrl*>(c)) CheckChildren(c, where);
  }
}

}  // namespace

void ExpectLayoutClean(wxWindow* top, const std::string& where) {
  ASSERT_NE(top, nullptr);
  CheckChildren(top, where);
}

void ClickButton(CDialog& dlg, int id) {
  wxWindow* w = dlg.FindControl(id);
  ASSERT_NE(w, nullptr) << "no control " << id;
  if (auto* c = dynamic_cast<wxCheckBox*>(w)) c->SetValue(!c->GetValue());
  if (auto* r = dynamic_cast<wxRadioButton*>(w)) r->SetValue(true);
  dlg.Dispatch(id, BN_CLICKED);
}

void TypeAndLeave(CDialog& dlg, int id, const CString& text) {
  CWnd* w = dlg.GetDlgItem(id);
  ASSERT_NE(w, nullptr) << "no control " << id;
  // The toolkit's own change of the text, as typing makes it (setting the
  // text through the control is no change of the user's).
  auto* t = dynamic_cast<wxTextCtrl*>(w->GetWx());
  ASSERT_NE(t, nullptr) << "no edit " << id;
  t->SetValue(qmr::ui::ToWx(text));
  dlg.Dispatch(id, EN_KILLFOCUS);
}

}  // namespace uitest
