// Page "Speed" (161): the format of the speed words with the number and use
// of the speed values on the left, the parameters and the small radius
// factor formula on the right, and along the foot the per-tool grid of
// values with the speeds of arcs.
#include "resources/ui/Templates.h"

namespace qmr::ui {

namespace {

// A cell of the value grid: it keeps its room while hidden, so that the grid
// keeps its shape whatever number of values it shows.
Node Cell(int id) { return With(Edit(id, 50), kKeepRoom); }
// A row label of the grid, as wide as its longest text.
Node RowLabel(int id, const char* text) { return LabelId(id, text, 0, 36); }

}  // namespace

DialogTemplate MakeSpeedPage() {
  DialogTemplate t;
  t.id = 161;
  t.caption = "Speed";
  t.cx = 380;
  t.cy = 315;
  t.root = Column({
      With(Group(
               "  Speed     (@SpeedWords)   ",
               {
                   Row({
                       With(Column({
                                Group("Format ", {Row({Label("Output speed as:"), Radio(1191, "&Value", kGroup),
                                                       Radio(1192, "&Expression")}),
                                                  Check(1195, "&Modal"),
                                                  Row({Check(1193, "&Factor speed by"), With(Edit(1194, 50), kExpand)}),
                                                  Row({LabelId(1217, "&Round to:"), DropList(1214, 30),
                                                       LabelId(1218, "places")})}),
                                Row({
                                    Group("Number of speed values",
                                          {Radio(1073, "&Single value", kGroup), Radio(1074, "&One value per axis"),
                                           Radio(1075, "&Two values per axis")}),
                                    With(Group("Use of speed values",
                                               {Radio(1189, "&Nearest axis value", kGroup),
                                                Radio(1190, "&Pro rata between axes"),
                                                Label("(e.g.  0.10 * S1 + 0.90 * S2 )", kDisabled)}),
                                         kExpand),
                                }),
                            }),
                            kExpand),
                       Column({
                           Group("Speed parameters",
                                 {Row({Label("# of parameters: "), Radio(1200, "&1", kGroup), Radio(1201, "&2")}),
                                  Label("Address for:"),
                                  Grid(2,
                                       {Label("Parameter &1:"), Edit(1202, 40), Label("Parameter &2:"), Edit(1203, 40)},
                                       1)}),
                           Group("Small radius factor formula",
                                 {Grid(3, {Label(""), Label("Radius:"), Label("Factor:"), Label("<="), Edit(1199, 40),
                                           Label("5%"), Label("<="), Edit(1198, 40), Label("25% - 5%"), Label("<="),
                                           Edit(1197, 40), Label("50% - 25%"), Label("<="), Edit(1196, 40),
                                           Label("100% - 50%")})}),
                       }),
                   }),
                   Group("Per tool ",
                         {Row({
                             ListBox(1087, 36, 76),
                             Group("Speed values",
                                   {Grid(3, {Label(""), LabelId(-1, "Param 1", 0, 50), LabelId(1281, "Param 2", 0, 50),
                                             RowLabel(1077, "Axis 1 + :"), Cell(1221), Cell(1210),
                                             RowLabel(1079, "Axis 2 + :"), Cell(1207), Cell(1211),
                                             RowLabel(1081, "Axis 1 - :"), Cell(1208), Cell(1212),
                                             RowLabel(1083, "Axis 2 - :"), Cell(1209), Cell(1213)})}),
                             With(Group("Arcs", {Check(1317, "&Use separate speed for arcs"),
                                                 Grid(2,
                                                      {Label("Param &1"), Edit(1205, 40), LabelId(1282, "Param &2"),
                                                       Edit(1215, 40)},
                                                      1),
                                                 Check(1206, "Use small radii factor &formula")}),
                                  kExpand),
                         })}),
               }),
           kExpand),
  });
  return t;
}

}  // namespace qmr::ui
