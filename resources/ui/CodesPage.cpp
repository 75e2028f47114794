// Page "Codes" (167): the codes of units, mode, interpolation, grain and
// side in the left column; interpolation with its per-tool list and fly mode
// on the right.
#include "resources/ui/Templates.h"

namespace qmr::ui {

// Describes the codes page as two columns in one row, the right one expanding. Groups on the left
// pair a label with an edit for each code, while the right column adds per-tool lists for
// interpolation and fly mode. Control ids tie the template to the code that fills it, so they must
// be unique within the page, but not between pages: 1140 is the horizontal grain code here and the
// address of axis 1 on page 162.
DialogTemplate MakeCodesPage() {
  DialogTemplate t;
  t.id = 167;
  t.caption = "Codes";
  t.cx = 380;
  t.cy = 315;
  // Units, mode and interpolation each have their own "Modal" check (1136, 1137 and 1026); grain
  // and side have none. The interpolation list 1268 and its label 1045 start hidden and belong to
  // check 1025, so both must be switched together. The four interpolation edits 1047 to 1050 exist
  // once, beside the list, not once per tool. The list of fly mode, 1028, is visible from the
  // start. The "mm." labels 1296 and 1316 have ids, so their text can be changed at run time,
  // while "deg." is a plain label.
  t.root = Row({
      Column({
          Group(
              "  Units    (@UnitsCode)  ",
              {Grid(2, {LabelId(1077, "&Inches code:"), Edit(1134, 50), LabelId(1079, "&Metric code:"), Edit(1135, 50)},
                    1),
               Check(1136, "&Modal")}),
          Group("  Abs/Inc Mode    (@AbsIncCode)  ", {Grid(2,
                                                           {LabelId(1081, "&Absolute code:"), Edit(1138, 50),
                                                            LabelId(1083, "&Incremental code:"), Edit(1139, 50)},
                                                           1),
                                                      Check(1137, "&Modal")}),
          Group("  Flute/Grain Code    (@FluteCode)  ",
                {Grid(2, {Label("&Horizontal code:"), Edit(1140, 50), Label("&Vertical code:"), Edit(1141, 50)}, 1)}),
          Group("  Design Side Code    (@SideCode)  ",
                {Grid(2, {Label("&Inside code:"), Edit(1142, 50), Label("&Outside code:"), Edit(1143, 50)}, 1)}),
      }),
      With(
          Column({
              Group("  Interpolation Code    (@InterpCode)  ",
                    {
                        Row({Check(1025, "&Codes are tool dependent"), Space(8), Check(1026, "&Modal")}),
                        Row({
                            Column({LabelId(1045, "&Per tool:", kHidden), ListBox(1268, 36, 62, kVScroll | kHidden)}),
                            With(Grid(2,
                                      {Label("&Rapid Traverse:"), Edit(1047, 50), Label("&Linear:"), Edit(1048, 50),
                                       Label("&Clockwise (CW):"), Edit(1049, 50), Label("&Counter Clockwise (CCW):"),
                                       Edit(1050, 50)},
                                      1),
                                 kExpand),
                        }),
                        Label("Minimum move distance for &rapid traverse:"),
                        Row({Edit(1287, 50), LabelId(1296, "mm.")}, kAlignRight),
                    }),
              Group(
                  "Fly Mode   (@FlyModeCode)",
                  {
                      Check(1092, "&Support fly mode"),
                      Grid(2,
                           {Label("Fly mode O&N code:"), Edit(1051, 50), Label("Fly mode O&FF code:"), Edit(1052, 50)},
                           1),
                      Label("Fly mode OFF code applies to:"),
                      Row({Space(8), Radio(1266, "&Preceding block", kGroup), Radio(1267, "&Following block")}),
                      Row({Label("Min &radius:"), Edit(1315, 50), LabelId(1316, "mm.")}),
                      Group("Per tool", {Row({ListBox(1028, 36, 40), Column({Check(1091, "Use &fly mode"),
                                                                             Row({Label("for &devation angle <= "),
                                                                                  Edit(1053, 40), Label("deg.")})})})}),
                  }),
          }),
          kExpand),
  });
  return t;
}

}  // namespace qmr::ui
