// Page "ArcData" (160): the arc form with the three sets of controls that
// take turns in one place (centre, radius, sub angle), then the faceting of
// large radii beside the per-tool faceting of small radii.
#include "resources/ui/Templates.h"

namespace qmr::ui {

DialogTemplate MakeArcDataPage() {
  DialogTemplate t;
  t.id = 160;
  t.caption = "ArcData";
  t.cx = 380;
  t.cy = 244;
  t.root = Column({
      Group("  Arcs    (@ArcDataWords, @CenPtWords, @Radius, @SubTangent, @ArcSign)",
            {Row({
                Column({Label("Arcs defined by:"), Radio(1147, "By &center", kGroup), Radio(1148, "By &radius"),
                        Radio(1149, "By &sub angle")}),
                Space(10),
                // Only the set of the chosen form is shown.
                With(Column({
                         // By centre
                         Check(1250, "&Modal"),
                         Grid(2,
                              {LabelId(1249, "In absolute mode, center point measured &by:"), DropList(1152, 80),
                               LabelId(1244, "In incremental mode, center point measured &by:"), DropList(1038, 80)},
                              1),
                         Row({LabelId(1247, "&Addresses..."), Space(6), LabelId(1242, "Axis &1:"), Edit(1150, 40),
                              Space(6), LabelId(1243, "Axis &2:"), Edit(1151, 40)}),
                         // By radius
                         Grid(3, {LabelId(1245, "For CW arcs, positive radius indicates:", kHidden),
                                  Radio(1252, "&Short arc", kGroup | kHidden), Radio(1251, "&Long arc", kHidden),
                                  LabelId(1246, "For CCW arcs, positive radius indicates:", kHidden),
                                  Radio(1253, "&Short arc", kGroup | kHidden), Radio(1254, "&Long arc", kHidden)}),
                         Row({LabelId(1248, "&Address for radius:", kHidden), Edit(1161, 40, kHidden)}),
                         // By sub angle
                         Row({LabelId(1158, "Address for subtended angle:", kHidden), Edit(1155, 40, kHidden)}),
                         Row({LabelId(1160, "&Positive angle is:", kHidden), Radio(1156, "&CW ", kGroup | kHidden),
                              Radio(1157, "&CCW", kHidden)}),
                         Row({LabelId(1321, "Factor by:", kHidden), Edit(1320, 60, kHidden),
                              LabelId(1322, "degrees", kHidden), Space(10), LabelId(1323, "&Round to:", kHidden),
                              DropList(1324, 30, kHidden)}),
                     }),
                     kExpand),
                // As tall as the tallest set, so that the groups below stay
                // where they are whichever set is shown.
                Column({Space(62)}),
            })}),
      Row({
          Group(
              "Faceting for Large Radii",
              {Row({Label("Facet &tolerance:"), Edit(1030, 50), LabelId(1292, "in.", 0, 14)}),
               Group("Maximum ordinate",
                     {Grid(2, {Label("&Inch data < "), Edit(1002, 60), Label("&Metric data <"), Edit(1004, 60)}, 1)})}),
          With(Group("Faceting for Small Radii",
                     {Row({ListBox(1280, 40, 60),
                           Column({Check(1186, "&Facet small radii"),
                                   Grid(3, {Label("&Less than:"), Edit(1187, 50), LabelId(1293, "in.", 0, 14),
                                            Label("&Deviation angle:"), Edit(1188, 50), Label("deg.")})})})}),
               kExpand),
      }),
  });
  return t;
}

}  // namespace qmr::ui
