// A double click acts on the row the user sees under the pointer: every row
// is found where the toolkit draws it (the screen's pixels of a report list,
// GTK's cell area of a list box), never through the layer's own geometry,
// and clicked there with real input.
#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DrawnRows.h"
#include "EditorHarness.h"
#include "GenTestUtil.h"
#include "PageTestUtil.h"
#include "RtdTestUtil.h"
#include "ToolsPageUtil.h"
#include "UiDriver.h"
#include "generator/TavrinMgr.h"
#include "tuning/TavrinOpts.h"
#include "ui/dialogs/Choosers.h"
#include "ui/dialogs/EditTemplateDlg.h"
#include "ui/dialogs/RTDDefEditor.h"
#include "ui/dialogs/RunTimeDlg.h"
#include "ui/pages/NCParamsRTD.h"
#include "ui/pages/NCParamsTemplates.h"
#include "ui/pages/NCParamsToolData.h"

using namespace uitest;

namespace {

const std::string kSource = QMR_SOURCE_DIR;

bool Shown(UINT templateId) { return FindDialog(templateId) && IsShownOnScreen(FindDialog(templateId)->GetWx()); }

wxListCtrl* Wx(CListCtrl* l) { return l ? dynamic_cast<wxListCtrl*>(l->GetWx()) : nullptr; }

// The middle of a drawn cell, a few pixels into it when the cell is wider
// than the rows' window shows.
wxPoint Middle(const wxRect& r) { return wxPoint(r.x + std::min(r.width / 2, 40), r.y + r.height / 2); }

// The row and column the layer finds at a point of the screen, as a double
// click's handler finds them (the pointer's place in the list's client area).
std::pair<int, int> LayerHit(CListCtrl& list, const wxPoint& screen) {
  CPoint p{screen.x, screen.y};
  list.ScreenToClient(p);
  int sub = -1;
  const int row = list.SubItemHitTest(p, &sub);
  return {row, sub};
}

// The layer finds row `row` and column col on the first, the middle and the
// last pixel line of the row as the screen shows it.
void ExpectLayerFindsDrawnCell(CListCtrl& list, long row, int col, const std::string& where) {
  const wxRect r = DrawnReportCell(Wx(&list), row, col);
  ASSERT_FALSE(r.IsEmpty()) << where << " row " << row;
  const int x = Middle(r).x;
  for (int y : {r.y, r.y + r.height / 2, r.y + r.height - 1}) {
    EXPECT_EQ(LayerHit(list, wxPoint(x, y)), std::make_pair(static_cast<int>(row), col))
        << where << ": drawn row " << row << " (screen lines " << r.y << " to " << r.y + r.height - 1 << ") at line "
        << y;
  }
}

using DialogCheck = std::function<void(CDialog&, const std::string& where)>;

// The dialog shows text in its control id.
DialogCheck TextIs(int id, CString text) {
  return [id, text](CDialog& d, const std::string& where) { EXPECT_EQ(d.GetDlgItemText(id), text) << where; };
}

// Steps: a real double click in the middle of the drawn cell (row, col) of
// the list that list() gives, after which dialog `dialog` must be up and pass
// check; the dialog is then cancelled. A row that opens nothing fails the
// test and the next row is tried.
void DoubleClickOpens(Script& s, std::function<CListCtrl*()> list, long row, int col, UINT dialog, DialogCheck check,
                      std::string where) {
  auto clicked = std::make_shared<std::chrono::steady_clock::time_point>();
  s.Do([=] {
    *clicked = std::chrono::steady_clock::now();
    const wxRect r = DrawnReportCell(Wx(list()), row, col);
    ASSERT_FALSE(r.IsEmpty()) << where;
    DoubleClickAt(Middle(r));
  });
  s.Until(
      [=] { return Shown(dialog) || std::chrono::steady_clock::now() - *clicked > std::chrono::milliseconds(2500); },
      where + ": the dialog up or given up on");
  s.Do([=] {
    CDialog* d = Shown(dialog) ? FindDialog(dialog) : nullptr;
    if (!d) {
      ADD_FAILURE() << where << ": a double click on it opened nothing";
      return;
    }
    check(*d, where);
    d->Dispatch(IDCANCEL, BN_CLICKED);
  });
  s.Until([=] { return !FindDialog(dialog); }, where + ": the dialog closed");
}

// The template of each row of a template list: the title in column 0 of the
// row or of the nearest row above it that has one.
std::vector<CString> TemplateOfRows(CListCtrl& list) {
  std::vector<CString> out;
  CString title;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    if (!list.GetItemText(i, 0).IsEmpty()) title = list.GetItemText(i, 0);
    out.push_back(title);
  }
  return out;
}

CNCParamsTemplates* TemplatesPage() { return EditorPageOf<CNCParamsTemplates>(); }

// The rows of the Templates page for mgr's tuning, as the page lists them.
std::vector<CString> TemplatesPageRows(CTavrinMgr& mgr) {
  std::vector<CString> rows;
  Script s = EditorScriptFor<CNCParamsTemplates>();
  s.Do([&] {
    rows = TemplateOfRows(TemplatesPage()->m_list);
    // More rows than the list shows: scrolling is tried too.
    wxListCtrl* l = Wx(&TemplatesPage()->m_list);
    EXPECT_LT(l->GetCountPerPage(), l->GetItemCount());
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
  return rows;
}

}  // namespace

TEST(ListRows, TheLayerFindsEveryRowOfTheTemplatesPageWhereItIsDrawn) {
  CTavrinMgr mgr;
  ASSERT_TRUE(gentest::LoadTuningFile(mgr, kSource + "/examples/iso-gcode.tun"));
  Script s = EditorScriptFor<CNCParamsTemplates>();
  s.Do([] {
    CListCtrl& list = TemplatesPage()->m_list;
    ASSERT_GT(list.GetItemCount(), 0);
    for (int i = 0; i < list.GetItemCount(); ++i) ExpectLayerFindsDrawnCell(list, i, 2, "Templates page");
    // Scrolled back up from the bottom, the first rows again.
    for (int i : {1, 0}) ExpectLayerFindsDrawnCell(list, i, 0, "Templates page, scrolled back");
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

TEST(ListRows, ADoubleClickOnEachDrawnRowOfTheTemplatesPageOpensThatRowsTemplate) {
  CTavrinMgr mgr;
  ASSERT_TRUE(gentest::LoadTuningFile(mgr, kSource + "/examples/iso-gcode.tun"));
  const std::vector<CString> rows = TemplatesPageRows(mgr);
  ASSERT_FALSE(rows.empty());
  Script s = EditorScriptFor<CNCParamsTemplates>();
  auto list = [] { return &TemplatesPage()->m_list; };
  // Every row from the top down (the later ones scrolled into view), then
  // the first again from the bottom.
  std::vector<long> order;
  for (size_t i = 0; i < rows.size(); ++i) order.push_back(static_cast<long>(i));
  order.push_back(0);
  for (long i : order)
    DoubleClickOpens(s, list, i, i % 2 ? 0 : 2, 175, TextIs(1233, rows[static_cast<size_t>(i)]),
                     "Templates page row " + std::to_string(i) + " (" + rows[static_cast<size_t>(i)].str() + ")");
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

TEST(ListRows, ADoubleClickOnEachDrawnRowOfTheToolsPageListOpensThatTemplateOfTheTool) {
  CTavrinMgr mgr;
  ASSERT_TRUE(gentest::LoadTuningFile(mgr, kSource + "/examples/iso-gcode.tun"));
  const std::vector<CString> titles = {"Tool Selection", "Tool Deselection", "Tool On", "Tool Off"};
  const std::vector<std::string> names = {"ToolSel_", "ToolDesel_", "ToolOn_", "ToolOff_"};
  Script s = ToolsPageScript();
  for (int tool : {1, 2, -1}) {
    const std::string prefix = tool < 0 ? "T_" : "T" + std::to_string(tool) + "_";
    s.Do([tool, titles] {
      SelectTool(tool);
      CListCtrl& list = ToolsPage()->m_templates;
      ASSERT_EQ(list.GetItemCount(), static_cast<int>(titles.size()));
      for (size_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(list.GetItemText(static_cast<int>(i), 0), titles[i]);
        ExpectLayerFindsDrawnCell(list, static_cast<long>(i), 2, "Tools page");
      }
    });
    for (size_t i = 0; i < titles.size(); ++i) {
      const std::string where = "Tools page, tool " + std::to_string(tool) + ", " + titles[i].str();
      const CString title = titles[i];
      const CString key = CString((prefix + names[i]).c_str());
      // The editor of that template of the tool.
      DoubleClickOpens(
          s, [] { return &ToolsPage()->m_templates; }, static_cast<long>(i), i % 2 ? 0 : 2, 175,
          [title, key](CDialog& d, const std::string& where) {
            EXPECT_EQ(d.GetDlgItemText(1233), title) << where;
            EXPECT_EQ(dynamic_cast<CEditTemplateDlg&>(d).m_strPrefix, key) << where;
          },
          where);
    }
  }
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

namespace {

// Nine rows (two hidden), two columns and seven messages (one hidden), one
// dataset with a value in some places.
void LongDefinition(CRunTimeDataDef& def) {
  ReadDefinition(def, {"UPD 2020_01_01_00_00_00", "ROW TEXT Board",      "ROW TEXT Rule HIDE", "ROW TEXT Knife",
                       "ROW TEXT Crease",         "ROW TEXT Perf",       "ROW TEXT Nick HIDE", "ROW TEXT Zipper",
                       "ROW TEXT Slot",           "ROW TEXT Bridge",     "COL TEXT Thickness", "COL TEXT Height",
                       "MSG TEXT Operator",       "MSG TEXT Order HIDE", "MSG TEXT Note",      "MSG TEXT Shift",
                       "MSG TEXT Machine",        "MSG TEXT Press",      "MSG TEXT Sheet",     "DATASETDEF A",
                       "DSD A TEXT RTD(1,1) 18",  "DSD A TEXT RTD(3) x"});
}

CNCRunTimeDlg* RunTimeDlg() { return dynamic_cast<CNCRunTimeDlg*>(FindDialog(131)); }

void RunRunTimeDlg(CRunTimeDataDef& def, Script& s) {
  CKVItemContainer values;
  s.Run([&] { return ShowRunTimeDataDialog(&values, &def, "A", FreshPrefix("rows")).IsEmpty() ? IDCANCEL : IDOK; });
}

}  // namespace

TEST(ListRows, ADoubleClickOnEachDrawnRowOfTheRunTimeDataDialogOpensThatRowsValue) {
  CRunTimeDataDef def;
  LongDefinition(def);
  // The visible rows and messages with their numbers.
  const std::vector<std::pair<int, CString>> rows = {{1, "Board"},  {3, "Knife"}, {4, "Crease"}, {5, "Perf"},
                                                     {7, "Zipper"}, {8, "Slot"},  {9, "Bridge"}};
  const std::vector<int> messages = {1, 3, 4, 5, 6, 7};
  Script s;
  s.Until([] { return RunTimeDlg() && IsShownOnScreen(RunTimeDlg()->GetWx()); }, "the run-time data dialog");
  s.Do([&] {
    CNCRunTimeDlg* d = RunTimeDlg();
    ASSERT_EQ(d->m_listTable.GetItemCount(), static_cast<int>(rows.size()));
    ASSERT_EQ(d->m_listMessages.GetItemCount(), static_cast<int>(messages.size()));
    for (size_t i = 0; i < rows.size(); ++i)
      for (int col : {0, 1, 2}) ExpectLayerFindsDrawnCell(d->m_listTable, static_cast<long>(i), col, "table");
    for (size_t i = 0; i < messages.size(); ++i)
      ExpectLayerFindsDrawnCell(d->m_listMessages, static_cast<long>(i), 1, "message list");
  });
  auto table = [] { return &RunTimeDlg()->m_listTable; };
  auto msgs = [] { return &RunTimeDlg()->m_listMessages; };
  for (size_t i = 0; i < rows.size(); ++i) {
    const long item = static_cast<long>(i);
    const std::string where = "table row " + std::to_string(i);
    // The description column resets the row, the others edit their cell.
    DoubleClickOpens(s, table, item, 0, 173, TextIs(1037, rows[i].second), where + " column 0");
    DoubleClickOpens(s, table, item, 1 + static_cast<int>(i % 2), 171,
                     TextIs(1171, FormatRTDCellRef(rows[i].first, 1 + static_cast<int>(i % 2))), where);
  }
  for (size_t i = 0; i < messages.size(); ++i)
    DoubleClickOpens(s, msgs, static_cast<long>(i), static_cast<int>(i % 2), 171,
                     TextIs(1171, FormatRTDRef(messages[i])), "message row " + std::to_string(i));
  s.Do([] { RunTimeDlg()->Dispatch(IDCANCEL, BN_CLICKED); });
  RunRunTimeDlg(def, s);
}

TEST(ListRows, ADoubleClickOnEachDrawnRowOfTheRunTimeDataPageOpensThatRowsDefault) {
  CTavrinMgr mgr;
  LongDefinition(*mgr.m_opts.GetRunTimeDataDef());
  auto page = [] { return EditorPageOf<CNCParamsRTD>(); };
  Script s = EditorScriptFor<CNCParamsRTD>();
  s.Do([page] {
    // The page lists hidden items too.
    ASSERT_EQ(page()->m_listTable.GetItemCount(), 9);
    ASSERT_EQ(page()->m_listMessages.GetItemCount(), 7);
    for (long i = 0; i < 9; ++i) ExpectLayerFindsDrawnCell(page()->m_listTable, i, 1, "page table");
    for (long i = 0; i < 7; ++i) ExpectLayerFindsDrawnCell(page()->m_listMessages, i, 1, "page messages");
  });
  for (int i = 0; i < 9; ++i)
    DoubleClickOpens(
        s, [page] { return &page()->m_listTable; }, i, 1 + i % 2, 171, TextIs(1171, FormatRTDCellRef(i + 1, 1 + i % 2)),
        "page table row " + std::to_string(i));
  for (int i = 0; i < 7; ++i)
    DoubleClickOpens(
        s, [page] { return &page()->m_listMessages; }, i, 1, 171, TextIs(1171, FormatRTDRef(i + 1)),
        "page message row " + std::to_string(i));
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

// The layer's row at a point of a list box is the row GTK finds there (its
// own hit test, which a click selects by) on every pixel line of the rows'
// window, and the row GTK draws at the middle of each row's area, scrolled
// or not.
TEST(ListRows, TheLayerFindsEveryRowOfAListBoxWhereGtkHasIt) {
  CChooseAtDirDlg dlg(nullptr);
  Script s;
  s.Until([&] { return IsShownOnScreen(dlg.GetWx()); }, "the directive chooser");
  s.Do([&] {
    auto* l = dynamic_cast<wxListBox*>(dlg.m_list.GetWx());
    ASSERT_NE(l, nullptr);
    const int n = static_cast<int>(l->GetCount());
    ASSERT_GT(n, 20);
    auto layerRow = [&](const wxPoint& screen) {
      CPoint p{screen.x, screen.y};
      dlg.m_list.ScreenToClient(p);
      return dlg.m_list.ItemFromPoint(p);
    };
    for (int i = 0; i < n; ++i) {
      const wxRect r = DrawnListBoxRow(l, i);
      ASSERT_FALSE(r.IsEmpty()) << "row " << i;
      EXPECT_EQ(layerRow(wxPoint(r.x + 20, r.y + r.height / 2)), i) << "drawn row " << i;
      // At the top and at the bottom of the list: every line as GTK has it.
      if (i != 0 && i != n - 1) continue;
      const wxRect rows = GtkListBoxRows(l);
      for (int y = rows.y; y < rows.y + rows.height; ++y) {
        const wxPoint at(rows.x + 20, y);
        EXPECT_EQ(layerRow(at), GtkListBoxRowAt(l, at)) << "screen line " << y << " (row " << i << " in view)";
      }
    }
  });
  s.Do([&] { dlg.Dispatch(IDCANCEL, BN_CLICKED); });
  s.Run([&] { return dlg.DoModal(); });
}

namespace {

// What a click off the rows opens: nothing. Each click is followed by a
// double click on a row, and what opens then is that row's, so nothing
// opened before it.
void ClickOpensNothing(Script& s, std::function<void()> click, std::function<CListCtrl*()> list, long row, int col,
                       UINT dialog, DialogCheck check, const std::string& where) {
  s.Do(std::move(click));
  DoubleClickOpens(s, std::move(list), row, col, dialog, std::move(check), where + ", then on a row");
}

// The screen point of the header of a report list, x pixels from its left.
wxPoint OnHeader(wxListCtrl* l, int x) {
  wxWindow* header = nullptr;
  for (wxWindow* c : l->GetChildren())
    if (!header || c->GetPosition().y < header->GetPosition().y) header = c;
  const wxRect r = header->GetScreenRect();
  return wxPoint(r.x + x, r.y + r.height / 2);
}

}  // namespace

// A double click on the header of a list scrolled down opens nothing (not
// the row hidden above the rows shown), nor does a right click on a row (no
// list has a menu of its rows).
TEST(ListRows, TheHeaderOfAScrolledListAndARightClickOpenNothing) {
  CTavrinMgr mgr;
  ASSERT_TRUE(gentest::LoadTuningFile(mgr, kSource + "/examples/iso-gcode.tun"));
  const std::vector<CString> rows = TemplatesPageRows(mgr);
  ASSERT_GT(rows.size(), 2u);
  const long last = static_cast<long>(rows.size()) - 1;
  PopupMenus menus(0);
  auto list = [] { return &TemplatesPage()->m_list; };
  Script s = EditorScriptFor<CNCParamsTemplates>();
  ClickOpensNothing(
      s,
      [list, last] {
        wxListCtrl* l = Wx(list());
        l->EnsureVisible(last);
        ASSERT_GT(l->GetTopItem(), 0);
        DoubleClickAt(OnHeader(l, 30));
      },
      list, last, 2, 175, TextIs(1233, rows.back()), "a double click on the header");
  ClickOpensNothing(
      s,
      [list] {
        const wxRect r = DrawnReportCell(Wx(list()), 0, 2);
        ASSERT_FALSE(r.IsEmpty());
        RightClickAt(Middle(r));
      },
      list, 2, 2, 175, TextIs(1233, rows[2]), "a right click on the first row");
  s.Do([&] {
    EXPECT_TRUE(menus.shown.empty());
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

// Double clicks below the last row and right of the last shown column open
// nothing.
TEST(ListRows, ADoubleClickBesideTheRowsOpensNothing) {
  CRunTimeDataDef def;
  ReadDefinition(def, {"UPD 2020_01_01_00_00_00", "ROW TEXT Board", "ROW TEXT Knife", "COL TEXT Thickness",
                       "COL TEXT Material HIDE", "MSG TEXT Operator", "DATASETDEF A"});
  auto table = [] { return &RunTimeDlg()->m_listTable; };
  Script s;
  s.Until([] { return RunTimeDlg() && IsShownOnScreen(RunTimeDlg()->GetWx()); }, "the run-time data dialog");
  ClickOpensNothing(
      s,
      [table] {
        const wxRect r = DrawnReportRow(Wx(table()), 1);
        ASSERT_FALSE(r.IsEmpty());
        const wxPoint p(r.x + 150, r.GetBottom() + r.height);
        ASSERT_TRUE(Wx(table())->GetScreenRect().Contains(p));
        DoubleClickAt(p);
      },
      table, 1, 1, 171, TextIs(1171, "RTD(2,1)"), "a double click below the last row");
  ClickOpensNothing(
      s,
      [table] {
        const wxRect r = DrawnReportCell(Wx(table()), 0, 1);
        ASSERT_FALSE(r.IsEmpty());
        const wxPoint p(r.GetRight() + 20, r.y + r.height / 2);
        ASSERT_TRUE(Wx(table())->GetScreenRect().Contains(p));
        DoubleClickAt(p);
      },
      table, 1, 1, 171, TextIs(1171, "RTD(2,1)"), "a double click right of the last shown column");
  s.Do([] { RunTimeDlg()->Dispatch(IDCANCEL, BN_CLICKED); });
  RunRunTimeDlg(def, s);
}

// The definition editor acts on the row a real click selects where GTK draws
// it: its Hide box shows that row's flag, for each row of each of its lists.
TEST(ListRows, AClickOnEachDrawnRowOfTheDefinitionEditorShowsThatRowsHiddenFlag) {
  CRunTimeDataDef def;
  ReadDefinition(def, {"UPD 2020_01_01_00_00_00", "ROW TEXT Board", "ROW TEXT Rule HIDE", "ROW TEXT Knife",
                       "ROW TEXT Crease HIDE", "COL TEXT Thickness", "COL TEXT Material HIDE", "MSG TEXT Operator",
                       "MSG TEXT Order HIDE", "MSG TEXT Note"});
  struct List {
    int id;
    int hide;
    std::vector<bool> hidden;
  };
  const std::vector<List> lists = {
      {1025, 1351, {false, true, false, true}}, {1026, 1350, {false, true}}, {1309, 1349, {false, true, false}}};
  auto editor = [] { return dynamic_cast<CRTDDefEditor*>(FindDialog(207)); };
  Script s;
  s.Until([editor] { return editor() && IsShownOnScreen(editor()->GetWx()); }, "the definition editor");
  for (const List& l : lists)
    for (int row : {1, 0, static_cast<int>(l.hidden.size()) - 1}) {
      const std::string where = "list " + std::to_string(l.id) + " row " + std::to_string(row);
      s.Do([editor, l, row] { ClickListRow(*editor(), l.id, row); });
      s.Until([editor, l, row] { return dynamic_cast<CListBox*>(editor()->GetDlgItem(l.id))->GetCurSel() == row; },
              where + " selected");
      s.Do([editor, l, row, where] {
        EXPECT_TRUE(Enabled(*editor(), l.hide)) << where;
        EXPECT_EQ(Checked(*editor(), l.hide), l.hidden[static_cast<size_t>(row)]) << where;
      });
    }
  s.Do([editor] { editor()->Dispatch(IDCANCEL, BN_CLICKED); });
  s.Run([&] { return EditRunTimeDataDef(&def, TRUE) ? IDOK : IDCANCEL; });
}
