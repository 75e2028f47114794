// The Templates page, its template list and the template editor.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "DrawnRows.h"
#include "EditorHarness.h"
#include "PageTestUtil.h"
#include "UiDriver.h"
#include "generator/TavrinMgr.h"
#include "tuning/TavrinOpts.h"
#include "ui/dialogs/Choosers.h"
#include "ui/dialogs/EditTemplateDlg.h"
#include "ui/pages/NCParamsTemplates.h"

using namespace uitest;

namespace {


// Checks how templates travel between the options, the page's list and the template editor.
// SetTemplate and Lines write and read the stored lines directly, while the page shows them as
// rows, one per line, with a blank row after each template. A double click on a row opens the
// editor, whose OK splits the text at CR LF, stores the lines and refreshes the list. Its text is
// stored by OK, but its flags are stored at once, even when the editor is then cancelled. Some
// tests run the template editor alone, without the property sheet.
CNCParamsTemplates& Page() { return *EditorPageOf<CNCParamsTemplates>(); }

// The name must end in its underscore, since "tTmpl" is appended as it stands: "Line_" gives
// Line_tTmpl. The lines get the type NWORD_NNUL, which Lines expects to find again.
void SetTemplate(CTavrinMgr& mgr, const char* name, std::initializer_list<const char*> lines) {
  CTemplateLineArray a;
  for (const char* l : lines) a.push_back(std::make_unique<CTemplateLine>(l, NWORD_NNUL));
  mgr.m_opts.SetMulti(CString(name) + "tTmpl", a);
}

// Reads top to bottom and includes the blank rows, so row positions can be compared as well as
// texts.
std::vector<CString> Column(CListCtrl& l, int col) {
  std::vector<CString> v;
  for (int i = 0; i < l.GetItemCount(); ++i) v.push_back(l.GetItemText(i, col));
  return v;
}

// Also checks the type of each line, so text that the editor stored with another type fails here.
// An empty result does not tell a missing template from one without lines.
std::vector<CString> Lines(CTavrinMgr& mgr, const char* name) {
  std::vector<CString> v;
  CTemplateLineArray a;
  mgr.m_opts.GetMulti(CString(name) + "tTmpl", a);
  for (auto& l : a) {
    v.push_back(l->m_sText);
    EXPECT_EQ(l->m_NWordInfo.m_nType, NWORD_NNUL);
  }
  return v;
}

// Opens the Templates page and runs body on it.
void OnTemplatesPage(CTavrinMgr& mgr, const std::function<void(CNCParamsTemplates&)>& body) {
  Script s = EditorScriptFor<CNCParamsTemplates>();
  s.Do([&] { body(Page()); });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

}  // namespace

TEST(TemplatesPage, ListsTheTemplatesThatApply) {
  struct Case {
    std::vector<std::pair<const char*, BOOL>> keys;
    std::vector<CString> titles;
  };
  // bStartEndOnBlock removes Move, as the second case shows. The third has the same sub-program
  // keys without it and so lists Move, Move To Include Pt and the origin transformations as well.
  const std::vector<Case> cases = {
      {{}, {"File Start", "File End", "Main Initialization", "Main Termination", "Move", "Line", "Arc"}},
      {{{"bStartEndOnBlock", TRUE}, {"bUseSubs", TRUE}, {"bSubsInAbs", TRUE}},
       {"File Start", "File End", "Main Initialization", "Main Termination", "Sub Initialization", "Sub Termination",
        "Line", "Arc", "Sub Call", "Sub Call Reset"}},
      {{{"bUseSubs", TRUE}, {"bSubsInAbs", TRUE}, {"bUseText", TRUE}, {"Fly_bSupport", TRUE}},
       {"File Start", "File End", "Main Initialization", "Main Termination", "Sub Initialization", "Sub Termination",
        "Move", "Line", "Arc", "Text", "Move To Include Pt", "Set Origin Transformation (for abs subs)", "Sub Call",
        "Reset Origin Transformation (for abs subs)", "Sub Call Reset", "Fly Mode (pre code)",
        "Fly Mode (post code)"}},
  };
  for (const Case& c : cases) {
    CTavrinMgr mgr;
    for (auto& [k, v] : c.keys) mgr.m_opts.SetBool(k, v);
    OnTemplatesPage(mgr, [&](CNCParamsTemplates& p) {
      // Listing creates no key (the General page, shown first, made its own).
      const int before = mgr.m_opts.GetCount();
      // Called a second time on purpose: the list has to be rebuilt, not appended to, or the
      // titles below would appear twice.
      p.OnSetActive();
      EXPECT_EQ(mgr.m_opts.GetCount(), before);
      std::vector<CString> expect;
      for (const CString& t : c.titles) {
        expect.push_back(t);
        expect.push_back("");  // the blank row after each
      }
      EXPECT_EQ(Column(p.m_list, 0), expect);
      // Every row carries its template's index.
      for (int i = 0; i < p.m_list.GetItemCount(); ++i) EXPECT_EQ(static_cast<int>(p.m_list.GetItemData(i)), i / 2);
      EXPECT_EQ(p.m_list.GetColumnCount(), 4);
      // The second column is hidden by its zero width but still counts, so the line text is in
      // column 2 and the terminate flag in column 3.
      EXPECT_EQ(p.m_list.GetColumnWidth(1), 0);
      EXPECT_EQ(p.m_list.GetColumnWidth(2), 330);
      EXPECT_FALSE(p.IsModified());
    });
  }
}

TEST(TemplatesPage, TerminateColumnFollowsTheFlag) {
  // A flag of -1 means that the key is not set, which must look like TRUE. With FALSE only the
  // last line shows "N", because the lines before it are ended in either case.
  for (const auto& [flag, expect] : {std::pair<int, std::vector<CString>>{0, {"Y", "Y", "N"}},
                                     std::pair<int, std::vector<CString>>{-1, {"Y", "Y", "Y"}}}) {
    CTavrinMgr mgr;
    SetTemplate(mgr, "Line_", {"A", "B", "C"});
    if (flag >= 0) mgr.m_opts.SetBool("Line_bTerminiate", flag);
    OnTemplatesPage(mgr, [&](CNCParamsTemplates& p) {
      // File Start, File End, Main Init, Main Term, Move (2 rows each), then Line.
      std::vector<CString> terminate, content;
      // Five templates of two rows each come first, so Line starts at row 10 and its three lines
      // fill rows 10 to 12.
      for (int i = 10; i < 13; ++i) {
        terminate.push_back(p.m_list.GetItemText(i, 3));
        content.push_back(p.m_list.GetItemText(i, 2));
      }
      EXPECT_EQ(p.m_list.GetItemText(10, 0), "Line");
      // The title stands on the first row of a template only; its further lines leave that column
      // empty.
      EXPECT_EQ(p.m_list.GetItemText(11, 0), "");
      EXPECT_EQ(content, (std::vector<CString>{"A", "B", "C"}));
      EXPECT_EQ(terminate, expect);
    });
  }
}

TEST(TemplateEditor, SplitsItsTextAtCrLf) {
  struct Case {
    CString text;
    std::vector<CString> lines;
  };
  // CR LF ends a line rather than separating two: "A\r\n" is one line, not two. So "\r\n" is one
  // empty line, while an empty text has no lines at all.
  const Case cases[] = {
      {"A\r\n\r\nB", {"A", "", "B"}}, {"A\r\n", {"A"}}, {"", {}}, {"A\r\nB\r\n", {"A", "B"}}, {"\r\n", {""}},
  };
  for (const Case& c : cases) {
    CTemplateLineArray a = CEditTemplateDlg::SplitLines(c.text);
    std::vector<CString> got;
    for (auto& l : a) got.push_back(l->m_sText);
    EXPECT_EQ(got, c.lines) << c.text.c_str();
  }
}

TEST(TemplateEditor, DoubleClickOnTheBlankRowOpensTheTemplateAndOkStoresItsLines) {
  CTavrinMgr mgr;
  SetTemplate(mgr, "Line_", {"<@InterpCode><@EndPtWords>"});
  Script s = EditorScriptFor<CNCParamsTemplates>();
  // Row 11 is the blank row after Line (row 10).
  s.Do([] {
    // The place is taken from the drawn cell because the double click is real mouse input. Column
    // 2 is used since column 1 has no width to click on.
    const wxRect r = DrawnReportCell(dynamic_cast<wxListCtrl*>(Page().m_list.GetWx()), 11, 2);
    ASSERT_FALSE(r.IsEmpty());
    DoubleClickAt(wxPoint(r.x + 20, r.y + r.height / 2));
  });
  s.Until([] { return FindDialog(175) && IsShownOnScreen(FindDialog(175)->GetWx()); }, "the template editor");
  s.Do([] {
    auto* dlg = dynamic_cast<CEditTemplateDlg*>(FindDialog(175));
    // The blank row must lead to the same template as the row above it.
    EXPECT_EQ(dlg->m_strPrefix, "Line_");
    EXPECT_EQ(dlg->GetDlgItemText(1233), "Line");
    EXPECT_EQ(dlg->m_edit.GetWindowText(), "<@InterpCode><@EndPtWords>");
    // The clear-flag boxes belong to lists with codes only.
    EXPECT_FALSE(dlg->m_clearInterp.IsWindowVisible());
    ExpectLayoutClean(dlg->GetWx(), "the template editor");
    Screenshot(dlg->GetWx(), "template-editor");
    // The empty line in the middle has to survive the splitting, so the template now takes rows 10
    // to 12 and M30 moves to row 12.
    dlg->m_edit.SetWindowText("G01\r\n\r\nM30");
    dlg->Dispatch(IDOK, BN_CLICKED);
  });
  // The list is read only after the dialog has gone, since its rows are refreshed from the stored
  // lines at that point.
  s.Until([] { return FindDialog(175) == nullptr; }, "the editor closed");
  s.Do([] {
    EXPECT_EQ(Page().m_list.GetItemText(10, 2), "G01");
    EXPECT_EQ(Page().m_list.GetItemText(12, 2), "M30");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
  // The sheet was left by Cancel, yet the new lines remain: the template editor's own OK had
  // already stored them.
  EXPECT_EQ(Lines(mgr, "Line_"), (std::vector<CString>{"G01", "", "M30"}));
}

TEST(TemplateEditor, EnterInTheTextIsANewLineAndCancelKeepsTheFlagsItStored) {
  CTavrinMgr mgr;
  SetTemplate(mgr, "Arc_", {"X"});
  CEditTemplateDlg dlg(nullptr);
  dlg.SetData(&mgr.m_opts, "Arc_", "Arc");
  // Set before DoModal, as it decides whether the clear boxes are shown and their flags bound.
  dlg.m_bShowClearModal = TRUE;
  Script s;
  s.Until([&] { return IsShownOnScreen(dlg.GetWx()) && dlg.m_edit.HasFocus(); }, "the editor with the focus in its text");
  // The user's click into the text: the keys then reach this window.
  s.Do([&] { Click(dlg.m_edit.GetWx()); });
  s.Wait(100);
  s.Do([&] {
    EXPECT_TRUE(dlg.m_clearInterp.IsWindowVisible());
    // Puts the caret behind the "X", so that Enter and "Y" give "X\r\nY" and not a break in front
    // of it.
    dlg.m_edit.SetSel(1, 1);
    // Enter must reach the text instead of pressing the default button, which would close the
    // dialog.
    Key(WXK_RETURN);
    TypeText("Y");
  });
  s.Until([&] { return dlg.m_edit.GetWindowText() == "X\r\nY"; }, "Enter and Y typed into the text");
  s.Do([&] { Key(WXK_ESCAPE); });
  EXPECT_EQ(s.Run([&] { return dlg.DoModal(); }), IDCANCEL);
  // Cancel stores nothing of the text; binding stored the missing flags.
  EXPECT_EQ(Lines(mgr, "Arc_"), (std::vector<CString>{"X"}));
  // None of these four keys existed before. Opening the dialog wrote them as TRUE, and Cancel does
  // not take them back.
  for (const char* f : {"Arc_bTerminiate", "Arc_bClearInterp", "Arc_bClearAbsInc", "Arc_bClearSpeed"}) {
    BOOL b = FALSE;
    EXPECT_TRUE(mgr.m_opts.GetBool(f, b)) << f;
    EXPECT_TRUE(b) << f;
  }
}

TEST(TemplateEditor, WithoutCodesOnlyTheTerminateFlagIsStoredAndClicksStoreAtOnce) {
  CTavrinMgr mgr;
  CEditTemplateDlg dlg(nullptr);
  dlg.SetData(&mgr.m_opts, "Move_", "Move");
  Script s;
  s.Until([&] { return IsShownOnScreen(dlg.GetWx()); }, "the editor");
  s.Do([&] { Click(dlg.m_terminate.GetWx()); });
  s.Until([&] {
    // Starts as TRUE so that a failed read cannot pass for the stored FALSE. Binding has set the
    // flag to TRUE, and the click turns it off.
    BOOL b = TRUE;
    return mgr.m_opts.GetBool("Move_bTerminiate", b) && !b;
  }, "a real click stored at once");
  s.Do([&] { dlg.Dispatch(IDCANCEL, BN_CLICKED); });
  s.Run([&] { return dlg.DoModal(); });
  BOOL b = TRUE;
  // m_bShowClearModal was not set for this dialog, so the clear flags are neither shown nor
  // written.
  EXPECT_FALSE(mgr.m_opts.GetBool("Move_bClearInterp", b));
  EXPECT_TRUE(mgr.m_opts.GetBool("Move_bTerminiate", b));
  EXPECT_FALSE(b);
  // An empty text stored by OK is a template of no lines.
  CEditTemplateDlg again(nullptr);
  again.SetData(&mgr.m_opts, "Move_", "Move");
  Script s2;
  s2.Until([&] { return IsShownOnScreen(again.GetWx()); }, "the editor");
  s2.Do([&] { again.Dispatch(IDOK, BN_CLICKED); });
  EXPECT_EQ(s2.Run([&] { return again.DoModal(); }), IDOK);
  // Looked up directly because Lines returns an empty list for a missing template too. The key
  // must exist and hold no lines.
  EXPECT_NE(mgr.m_opts.LookupMulti("Move_tTmpl"), nullptr);
  EXPECT_TRUE(Lines(mgr, "Move_").empty());
}

TEST(TemplateEditor, InsertRunTimeDataFromTheContextMenuAtOnce) {
  CTavrinMgr mgr;
  mgr.m_opts.GetRunTimeDataDef()->AddMessage("Operator", FALSE);
  mgr.m_opts.GetRunTimeDataDef()->AddMessage("Job", FALSE);
  SetTemplate(mgr, "FileStart_", {"%"});
  CEditTemplateDlg dlg(nullptr);
  dlg.SetData(&mgr.m_opts, "FileStart_", "File Start");
  // Must be in place before the right click, which brings up the context menu that leads to the
  // chooser.
  PopupMenus menus(ID_RTD_COMMAND);
  Script s;
  s.Until([&] { return IsShownOnScreen(dlg.GetWx()); }, "the editor");
  s.Open([&] { RightClick(dlg.m_edit.GetWx()); });
  s.Until([] { return FindDialog(163) && IsShownOnScreen(FindDialog(163)->GetWx()); }, "the run-time data chooser");
  s.Do([] {
    auto* c = dynamic_cast<CChooseRunTimeDataDlg*>(FindDialog(163));
    c->m_list.SetCurSel(1);
    // Selecting by code sends no selection notice, so it is dispatched by hand before OK.
    c->Dispatch(1059, LBN_SELCHANGE);
    c->Dispatch(IDOK, BN_CLICKED);
  });
  s.Until([] { return FindDialog(163) == nullptr; }, "the chooser closed");
  s.Do([&] { dlg.Dispatch(IDOK, BN_CLICKED); });
  EXPECT_EQ(s.Run([&] { return dlg.DoModal(); }), IDOK);
  // The inserted text must stay within the existing line and not start a second one.
  ASSERT_EQ(Lines(mgr, "FileStart_").size(), 1u);
  // Numbers count from 1, so the entry at list index 1 becomes RTD(2). Its position in the line is
  // left open, as the click may move the caret.
  EXPECT_NE(Lines(mgr, "FileStart_")[0].Find("<RTD(2)>"), -1);
}
