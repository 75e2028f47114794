#include "DrawnRows.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "UiDriver.h"

namespace uitest {

namespace {

// The screen's pixels in r as the X server holds them, row by row, three
// bytes a pixel.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  bool operator==(const Pixels& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
  bool operator!=(const Pixels& o) const { return !(*this == o); }
};

Pixels Grab(const wxRect& r) {
  Pixels p;
  GdkPixbuf* pb = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.x, r.y, r.width, r.height);
  if (!pb) return p;
  p.width = gdk_pixbuf_get_width(pb);
  p.height = gdk_pixbuf_get_height(pb);
  const int stride = gdk_pixbuf_get_rowstride(pb);
  const int channels = gdk_pixbuf_get_n_channels(pb);
  const guchar* data = gdk_pixbuf_read_pixels(pb);
  p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      for (int c = 0; c < 3; ++c)
        p.rgb[(static_cast<size_t>(y) * p.width + x) * 3 + c] = data[y * stride + x * channels + c];
  g_object_unref(pb);
  return p;
}

// What the screen shows once the toolkit has drawn what is pending: the same
// pixels twice in a row, different from `unlike` when that is given.
Pixels Settled(const wxRect& r, const Pixels* unlike, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  Pixels last = Grab(r);
  while (std::chrono::steady_clock::now() < end) {
    Pump(30);
    Pixels now = Grab(r);
    if (now == last && (!unlike || now != *unlike)) return now;
    last = std::move(now);
  }
  return Pixels{};
}

// The window of a report list that shows its rows, below its header.
wxWindow* RowsOf(wxListCtrl* l) {
  wxWindow* best = nullptr;
  for (wxWindow* c : l->GetChildren())
    if (!best || c->GetPosition().y > best->GetPosition().y) best = c;
  return best ? best : l;
}

}  // namespace

wxRect DrawnReportRow(wxListCtrl* list, long row) {
  if (!list || row < 0 || row >= list->GetItemCount()) {
    ADD_FAILURE() << "no row " << row;
    return wxRect();
  }
  wxWindow* rows = RowsOf(list);
  // A list shown a moment ago may not be placed yet (a loaded machine).
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((!list->IsShownOnScreen() || rows->GetScreenRect().IsEmpty()) && std::chrono::steady_clock::now() < end)
    Pump(20);
  // Nothing selected, the row in view: the picture before.
  for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
       i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
  list->EnsureVisible(row);
  const wxRect area = rows->GetScreenRect();
  const Pixels before = Settled(area, nullptr);
  // The row selected: the lines that changed are the row.
  list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  const Pixels after = Settled(area, &before);
  if (after.rgb.empty() || before.rgb.empty()) {
    ADD_FAILURE() << "row " << row << " did not change on the screen when it was selected (its rows' window at "
                  << area.x << "," << area.y << ", " << area.width << "x" << area.height << ")";
    return wxRect();
  }
  std::vector<std::pair<int, int>> bands;
  for (int y = 0; y < after.height; ++y) {
    int differ = 0;
    for (int x = 0; x < after.width; ++x) {
      const size_t at = (static_cast<size_t>(y) * after.width + x) * 3;
      if (after.rgb[at] != before.rgb[at] || after.rgb[at + 1] != before.rgb[at + 1] ||
          after.rgb[at + 2] != before.rgb[at + 2])
        ++differ;
    }
    if (differ * 4 < after.width) continue;
    if (!bands.empty() && bands.back().second == y - 1)
      bands.back().second = y;
    else
      bands.emplace_back(y, y);
  }
  // The row is the tall band; the item that has the focus may redraw its
  // focus lines elsewhere.
  std::sort(bands.begin(), bands.end(),
            [](const auto& a, const auto& b) { return a.second - a.first > b.second - b.first; });
  const auto height = [](const std::pair<int, int>& b) { return b.second - b.first + 1; };
  if (bands.empty() || height(bands[0]) < 4 || (bands.size() > 1 && height(bands[1]) * 2 > height(bands[0]))) {
    std::string at;
    for (auto& b : bands) at += " " + std::to_string(b.first) + "-" + std::to_string(b.second);
    ADD_FAILURE() << "row " << row << ": no one band of lines changed on the screen:" << at;
    return wxRect();
  }
  return wxRect(area.x, area.y + bands[0].first, area.width, bands[0].second - bands[0].first + 1);
}

wxRect DrawnReportCell(wxListCtrl* list, long row, int col) {
  wxRect r = DrawnReportRow(list, row);
  if (r.IsEmpty() || col < 0 || col >= list->GetColumnCount()) return wxRect();
  int x = 0;
  for (int c = 0; c < col; ++c) x += list->GetColumnWidth(c);
  r.x += x;
  r.width = list->GetColumnWidth(col);
  return r;
}

namespace {

GtkTreeView* TreeOf(wxListBox* list) {
  GtkWidget* scrolled = list ? list->GetHandle() : nullptr;
  GtkWidget* child = scrolled && GTK_IS_BIN(scrolled) ? gtk_bin_get_child(GTK_BIN(scrolled)) : nullptr;
  if (!child || !GTK_IS_TREE_VIEW(child)) {
    ADD_FAILURE() << "the list box is no tree view";
    return nullptr;
  }
  return GTK_TREE_VIEW(child);
}

}  // namespace

wxRect GtkListBoxRows(wxListBox* list) {
  GtkTreeView* tv = TreeOf(list);
  if (!tv) return wxRect();
  GdkWindow* bin = gtk_tree_view_get_bin_window(tv);
  int ox = 0, oy = 0;
  gdk_window_get_origin(bin, &ox, &oy);
  // The bin window is as wide as the rows are; what shows is the tree view's part.
  const int width = std::min(gdk_window_get_width(bin), gtk_widget_get_allocated_width(GTK_WIDGET(tv)));
  return wxRect(ox, oy, width, gdk_window_get_height(bin));
}

int GtkListBoxRowAt(wxListBox* list, const wxPoint& screen) {
  GtkTreeView* tv = TreeOf(list);
  if (!tv) return -1;
  const wxRect rows = GtkListBoxRows(list);
  if (!rows.Contains(screen)) return -1;
  GtkTreePath* path = nullptr;
  if (!gtk_tree_view_get_path_at_pos(tv, screen.x - rows.x, screen.y - rows.y, &path, nullptr, nullptr, nullptr))
    return -1;
  const int row = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  return row;
}

wxRect DrawnListBoxRow(wxListBox* list, int row) {
  if (!list || row < 0 || row >= static_cast<int>(list->GetCount())) {
    ADD_FAILURE() << "no row " << row;
    return wxRect();
  }
  GtkTreeView* tv = TreeOf(list);
  if (!tv) return wxRect();
  GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
  gtk_tree_view_scroll_to_cell(tv, path, nullptr, FALSE, 0, 0);
  Pump(60);
  GdkRectangle cell{};
  gtk_tree_view_get_background_area(tv, path, nullptr, &cell);
  gtk_tree_path_free(path);
  const wxRect rows = GtkListBoxRows(list);
  // Only what lies in the rows' window is on the screen.
  const int top = std::max(0, cell.y);
  const int bottom = std::min(rows.height, cell.y + cell.height);
  if (bottom <= top) {
    ADD_FAILURE() << "row " << row << " of the list box is not on the screen";
    return wxRect();
  }
  return wxRect(rows.x, rows.y + top, rows.width, bottom - top);
}

void ClickAt(const wxPoint& screen) {
  wxUIActionSimulator sim;
  sim.MouseMove(screen);
  sim.MouseClick();
}

void DoubleClickAt(const wxPoint& screen) {
  wxUIActionSimulator sim;
  sim.MouseMove(screen);
  sim.MouseDblClick();
}

void RightClickAt(const wxPoint& screen) {
  wxUIActionSimulator sim;
  sim.MouseMove(screen);
  sim.MouseClick(wxMOUSE_BTN_RIGHT);
}

}  // namespace uitest
