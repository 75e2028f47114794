// Dialog templates as data: the controls of a dialog (id, kind, caption,
// style, preferred size in dialog units) arranged in a tree of rows, columns,
// grids and group boxes. The window layer turns a template into real windows
// laid out by sizers, so no caption is cut and no control overlaps another;
// the template's own size is the least size of the dialog.
//
// The templates themselves live in resources/ui; a template is found by its
// resource id.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/Types.h"

namespace qmr::ui {

enum class CtrlKind {
  Static,      // a label
  GroupBox,    // a framed group (a node with children)
  PushButton,
  DefButton,   // the default push button
  CheckBox,
  Radio,
  Edit,        // single-line
  MultiEdit,   // multi-line, returns accepted
  DropList,    // a drop-down list (no typing)
  ListBox,
  ReportList,  // a report view with columns
  Icon,        // an icon static showing one of the small sign pictures
};

// Styles (bits).
inline constexpr unsigned kHidden = 1u << 0;     // created hidden
inline constexpr unsigned kDisabled = 1u << 1;   // created disabled
inline constexpr unsigned kGroup = 1u << 2;      // the first radio button of a group
inline constexpr unsigned kSort = 1u << 3;       // list or combo keeps its rows sorted by text
inline constexpr unsigned kReadOnly = 1u << 4;   // edit
inline constexpr unsigned kVScroll = 1u << 5;    // list or edit with a vertical scroll bar
inline constexpr unsigned kHScroll = 1u << 6;    // list with a horizontal scroll bar
inline constexpr unsigned kNoSortHeader = 1u << 7;
inline constexpr unsigned kSingleSel = 1u << 8;  // report list: one row at a time
inline constexpr unsigned kShowSelAlways = 1u << 9;
inline constexpr unsigned kRight = 1u << 10;     // static: text aligned right
inline constexpr unsigned kNumber = 1u << 11;    // edit: digits only
inline constexpr unsigned kExpand = 1u << 12;    // node: takes the spare width of its row / height of its column
inline constexpr unsigned kAlignRight = 1u << 13;  // node: placed at the right end of its cell
inline constexpr unsigned kCenter = 1u << 14;      // node: centred in its cell
inline constexpr unsigned kTabStop = 1u << 15;
inline constexpr unsigned kCheckLabel = 1u << 16;  // group: its first child, a check box, stands on the top line
inline constexpr unsigned kExactWidth = 1u << 17;  // edit: as wide as cx says, also narrower than the toolkit's default
inline constexpr unsigned kTight = 1u << 18;       // row: its children stand close together, as the terms of a formula
inline constexpr unsigned kKeepRoom = 1u << 19;    // node: keeps its room in the layout while it is hidden

enum class NodeType { Control, Row, Column, Grid, Group, Space, Stretch };

struct Node {
  NodeType type = NodeType::Control;
  CtrlKind kind = CtrlKind::Static;
  int id = -1;  // control id; -1 for none
  const char* text = "";
  unsigned style = 0;
  int cx = 0;  // preferred width in dialog units (0: the control's own)
  int cy = 0;  // preferred height in dialog units (0: the control's own)
  int cols = 0;         // Grid: number of columns
  int growCol = -1;     // Grid: the column that takes spare width
  int gap = 0;          // Space: dialog units
  std::vector<Node> children;
};

struct DialogTemplate {
  UINT id = 0;
  const char* caption = "";
  int cx = 0;  // least size in dialog units
  int cy = 0;
  Node root;   // a Column, usually
};

// The template of a dialog resource; nullptr when there is none.
const DialogTemplate* FindDialogTemplate(UINT id);

// ---- Builders, so that a template reads as the table of its dialog ----

inline Node Ctl(CtrlKind kind, int id, const char* text, unsigned style = 0, int cx = 0, int cy = 0) {
  Node n;
  n.type = NodeType::Control;
  n.kind = kind;
  n.id = id;
  n.text = text;
  n.style = style;
  n.cx = cx;
  n.cy = cy;
  return n;
}
inline Node Label(const char* text, unsigned style = 0) { return Ctl(CtrlKind::Static, -1, text, style); }
inline Node LabelId(int id, const char* text, unsigned style = 0, int cx = 0) {
  return Ctl(CtrlKind::Static, id, text, style, cx);
}
inline Node Edit(int id, int cx = 60, unsigned style = 0) { return Ctl(CtrlKind::Edit, id, "", style, cx); }
inline Node MultiEdit(int id, int cx, int cy, unsigned style = kVScroll) {
  return Ctl(CtrlKind::MultiEdit, id, "", style | kExpand, cx, cy);
}
inline Node Check(int id, const char* text, unsigned style = 0) { return Ctl(CtrlKind::CheckBox, id, text, style); }
inline Node Radio(int id, const char* text, unsigned style = 0) { return Ctl(CtrlKind::Radio, id, text, style); }
inline Node Button(int id, const char* text, unsigned style = 0, int cx = 0) {
  return Ctl(CtrlKind::PushButton, id, text, style, cx);
}
inline Node DefButton(int id, const char* text, unsigned style = 0, int cx = 0) {
  return Ctl(CtrlKind::DefButton, id, text, style, cx);
}
inline Node DropList(int id, int cx = 60, unsigned style = 0) { return Ctl(CtrlKind::DropList, id, "", style, cx); }
inline Node ListBox(int id, int cx, int cy, unsigned style = kVScroll) {
  return Ctl(CtrlKind::ListBox, id, "", style, cx, cy);
}
inline Node Report(int id, int cx, int cy, unsigned style = kSingleSel | kShowSelAlways) {
  return Ctl(CtrlKind::ReportList, id, "", style | kExpand, cx, cy);
}
// An icon static: text names the picture ("times", "plus", "lparen", "rparen").
inline Node Icon(int id, const char* picture) { return Ctl(CtrlKind::Icon, id, picture); }

inline Node Box(NodeType type, std::initializer_list<Node> children, unsigned style = 0) {
  Node n;
  n.type = type;
  n.style = style;
  n.children = children;
  return n;
}
inline Node Row(std::initializer_list<Node> children, unsigned style = 0) {
  return Box(NodeType::Row, children, style);
}
inline Node Column(std::initializer_list<Node> children, unsigned style = 0) {
  return Box(NodeType::Column, children, style);
}
// Children fill the grid row by row; growCol takes the spare width.
inline Node Grid(int cols, std::initializer_list<Node> children, int growCol = -1, unsigned style = 0) {
  Node n = Box(NodeType::Grid, children, style);
  n.cols = cols;
  n.growCol = growCol;
  return n;
}
// A group box whose children stand in a column.
inline Node Group(const char* caption, std::initializer_list<Node> children, unsigned style = 0, int id = -1) {
  Node n = Box(NodeType::Group, children, style);
  n.kind = CtrlKind::GroupBox;
  n.text = caption;
  n.id = id;
  return n;
}
inline Node Space(int dlu = 4) {
  Node n;
  n.type = NodeType::Space;
  n.gap = dlu;
  return n;
}
inline Node Stretch() {
  Node n;
  n.type = NodeType::Stretch;
  return n;
}
// A node with extra style bits (kExpand, kAlignRight, ...).
inline Node With(Node n, unsigned style) {
  n.style |= style;
  return n;
}

// ---- Menus ----

struct MenuItem {
  UINT id = 0;  // 0: separator
  const char* text = "";
};

struct MenuTemplate {
  UINT id = 0;
  std::vector<MenuItem> items;  // the first pop-up of the menu resource
};

const MenuTemplate* FindMenuTemplate(UINT id);

}  // namespace qmr::ui
