// Page "ToolRot" (166): the rotation word across the top, in two columns;
// below it the per-tool tangential data beside the two auxiliary codes of
// tangential tools.
#include "resources/ui/Templates.h"

namespace qmr::ui {

// An id has a meaning only together with its page. 1276 is the edit of the first auxiliary code
// here but the "Tangential tool" checkbox on the Tools page, while 1277 and 1278 are symmetry and
// lift angle on both.
DialogTemplate MakeToolRotPage() {
  DialogTemplate t;
  t.id = 166;
  t.caption = "ToolRot";
  t.cx = 380;
  t.cy = 315;
  // Of the two direction radio buttons only the first, 1274, carries kGroup; 1275 must follow it
  // directly to belong to the same choice. The "deg." after the factor has an id of its own, 1296,
  // unlike the plain "deg." label after the lift angle.
  t.root = Column({
      Group("Tool Rotation    (@AtAngle, @FinAngle)   ",
            {Row({
                Column({Grid(3, {Label("&Address:"), Edit(1269, 50), Label(""), Label("&Factor by:"), Edit(1270, 50),
                                 LabelId(1296, "deg."), Label("&Round to:"), DropList(1271, 30), Label("places")}),
                        Check(1030, "Modal")}),
                Space(12),
                Column({Row({Label("Positive value indicates:"), Radio(1274, "&CW", kGroup), Radio(1275, "CC&W")}),
                        Row({Label("&Measure angles from:"), Edit(1273, 40), Label("degrees from axis 1")}),
                        Check(1055, "Always &absolute"), Check(1272, "Sign indicates &direction of travel")}),
            })}),
      Row({
          Group("Per tool data",
                {Row({ListBox(1280, 36, 70),
                      Column({Check(1279, "&Tangential tool"),
                              Group("Tool rotation", {Check(1277, "180 &Symmetry"),
                                                      Row({Label("&Lift angle:"), With(Edit(1278, 50), kKeepRoom),
                                                           Label("deg.")})})})})}),
          With(Group("Tangential codes (@TangAuxCode1, @TangAuxCode2)",
                     {Grid(2, {Label("Aux. Code 1:"), Edit(1276, 60), Label("Aux. Code 2:"), Edit(1281, 60)}, 1)}),
               kExpand),
      }),
  });
  return t;
}

}  // namespace qmr::ui
