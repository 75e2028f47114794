// Page "Tools" (189), "Define Tool" (204) and "View Tool Options" (203).
#include "resources/ui/Templates.h"

namespace qmr::ui {

namespace {

// Controls that come and go with the tool's type or the speed settings keep
// their place, so that the rest of the page stays where it is.
constexpr unsigned kKeep = kKeepRoom;

// Same as LabelId; the name marks a label that holds a unit. Each unit on the Tools page thus has
// an id by which it can be addressed, apart from the edit it follows.
Node Unit(int id, const char* text) { return LabelId(id, text); }

}  // namespace

// Ids are not laid out in runs that a loop could follow blindly. In the speed grid the "Param 2"
// edits are 1210 to 1213 from top to bottom, but the "Param 1" edits are 1221, 1207, 1208 and
// 1209.
DialogTemplate MakeToolsPage() {
  DialogTemplate t;
  t.id = 189;
  t.caption = "Tools";
  t.cx = 380;
  t.cy = 315;
  // The speed grid begins with an empty label, so that the two parameter headings stand over the
  // edits and not over the axis names. Button 1189 starts hidden but with kKeep, so its room at
  // the right end of the row is already taken before it is shown.
  t.root = Column({
      // The table of tools, then the tool shown and its type.
      Row({Label("Number of tools:"), Edit(1181, 20, kDisabled | kReadOnly), Button(1179, "Create &New Tool..."),
           Button(1180, "&Redefine Tool..."), Button(1318, "&Delete Last Tool")}),
      Row({Check(1284, "Support &default tool"), DropList(1103, 36), DropList(1104, 80),
           LabelId(1349, "&Master tool:", kKeep), DropList(1105, 36, kKeep)}),
      Row({Check(1182, "&Tool down/on after tool selection", kKeep),
           Check(1183, "&Up/off required before deselection", kKeep), Stretch(),
           Button(1189, "&View Tool Data...", kHidden | kKeep)}),
      Report(1225, 366, 56, kSingleSel | kShowSelAlways | kNoSortHeader),
      Row({
          Column(
              {
                  Group("Tool rotation",
                        {Row({Check(1276, "&Tangential tool"), Check(1277, "180 &Symmetry")}),
                         Row({LabelId(1355, "&Lift angle:"), Edit(1278, 32, kKeep), Unit(1358, "deg.")})},
                        0, 1352),
                  Check(1186, "&Facet small radii"),
                  Grid(3, {LabelId(1360, "&Less than:"), Edit(1187, 32), Unit(1294, "mm."),
                           LabelId(1361, "&Deviation angle:"), Edit(1188, 32), Unit(1359, "deg.")}),
                  Group("Minimum move",
                        {LabelId(1351, "Minimum move &distance for: tool up/off:"),
                         Row({Edit(1286, 32), Unit(1295, "mm.")})},
                        0, 1350),
                  Check(1056, "Tool &offset done by software"),
                  Row({LabelId(1356, "Axis &1:"), Edit(1006, 32), LabelId(1357, "Axis &2:"), Edit(1007, 32)}),
                  Row({Check(1090, "&Use fly mode"), LabelId(1362, "For &devation angle <="), Edit(1298, 32),
                       Unit(1363, "deg.")}),
              },
              kExpand),
          Column({
              Group("Speed values",
                    {Grid(3, {Label(""), LabelId(1353, "Param 1"), LabelId(1354, "Param 2"),
                              LabelId(1077, "Axis 1 + :"), Edit(1221, 36, kKeep), Edit(1210, 36, kKeep),
                              LabelId(1079, "Axis 2 + :"), Edit(1207, 36, kKeep), Edit(1211, 36, kKeep),
                              LabelId(1081, "Axis 1 - :"), Edit(1208, 36, kKeep), Edit(1212, 36, kKeep),
                              LabelId(1083, "Axis 2 - :"), Edit(1209, 36, kKeep), Edit(1213, 36, kKeep)})},
                    0, 1364),
              Group("Arcs",
                    {Check(1317, "&Use separate speed for arcs"),
                     Grid(2, {LabelId(1366, "Param 1"), Edit(1205, 40), LabelId(1282, "Param 2"), Edit(1215, 40)}, 1),
                     Check(1206, "&Use small radii factor formula")},
                    0, 1365),
          }),
      }),
  });
  return t;
}

// The list is 14 units narrower than the dialog (180 - 166), as are the reports of the other two
// dialogs here (380 - 366 and 290 - 276); a new cx needs a new list width too.
DialogTemplate MakeRedefTool() {
  DialogTemplate t;
  t.id = 204;
  t.caption = "Define Tool";
  t.cx = 180;
  t.cy = 160;
  // Label 1285 starts empty and has a fixed width of 166, the same as the list, to leave room for
  // text set later. The list box has kSort, so a row's index is not the order in which the rows
  // were added.
  t.root = Column({
      LabelId(1285, "", 0, 166),
      With(ListBox(1024, 166, 110, kVScroll | kSort), kExpand),
      Row({Stretch(), DefButton(IDOK, "OK", 0, 50), Button(IDCANCEL, "Cancel", 0, 50)}),
  });
  return t;
}

// The only push button is the default one and has the id IDCANCEL, so this dialog ends without an
// OK result.
DialogTemplate MakeViewToolOpt() {
  DialogTemplate t;
  t.id = 203;
  t.caption = "View Tool Options";
  t.cx = 290;
  t.cy = 230;
  t.root = Column({
      // As wide as its three columns.
      Report(1024, 276, 190, kSingleSel | kShowSelAlways | kNoSortHeader),
      Row({Label("Sort by:"), Radio(1005, "&Tool", kGroup), Radio(1006, "&Option"), Stretch(),
           DefButton(IDCANCEL, "Close", 0, 50)}),
  });
  return t;
}

}  // namespace qmr::ui
