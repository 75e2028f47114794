// Where the toolkit draws a row of a list, found without asking the layer
// under test: a report list's row by the pixels on the screen that change
// when the toolkit selects it, a list box's row by GTK's own cell area. The
// tests click there with real input.
#pragma once

#include <wx/gdicmn.h>

class wxListCtrl;
class wxListBox;

namespace uitest {

// The screen rectangle of row `row` of a report list as the screen shows it
// (scrolled into view first; the row is left selected). Empty when the row
// cannot be found on the screen.
wxRect DrawnReportRow(wxListCtrl* list, long row);
// The screen rectangle of row `row` of a list box as GTK lays it out (the
// row's background area, scrolled into view first).
wxRect DrawnListBoxRow(wxListBox* list, int row);
// The screen rectangle of a list box's rows window (what it shows of its
// rows), and the row GTK's own hit test finds at a point of the screen (-1
// for none): the row a click there selects.
wxRect GtkListBoxRows(wxListBox* list);
int GtkListBoxRowAt(wxListBox* list, const wxPoint& screen);
// The screen x range of column col of a report list: the toolkit's column
// widths from the left edge of its rows (the list is not scrolled sideways).
wxRect DrawnReportCell(wxListCtrl* list, long row, int col);

// Real input at a point of the screen.
void ClickAt(const wxPoint& screen);
void DoubleClickAt(const wxPoint& screen);
void RightClickAt(const wxPoint& screen);

}  // namespace uitest
