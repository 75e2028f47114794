// The directive chooser (144), the run-time data chooser (163) and the value
// editor (171).
#include "resources/ui/Templates.h"

namespace qmr::ui {

DialogTemplate MakeChooseAtDir() {
  DialogTemplate t;
  t.id = 144;
  t.caption = "Choose @Directive";
  t.cx = 150;
  t.cy = 200;
  t.root = Column({
      With(ListBox(1024, 136, 160), kExpand),
      Row({Stretch(), DefButton(IDOK, "OK", 0, 50), Button(IDCANCEL, "Cancel", 0, 50)}),
  });
  return t;
}

DialogTemplate MakeChooseRunTimeData() {
  DialogTemplate t;
  t.id = 163;
  t.caption = "Choose Run Time Data";
  t.cx = 200;
  t.cy = 200;
  t.root = Column({
      LabelId(1215, "", 0, 180),
      With(ListBox(1059, 186, 150), kExpand),
      Row({Stretch(), DefButton(IDOK, "OK", 0, 50), Button(IDCANCEL, "Cancel", 0, 50)}),
  });
  return t;
}

DialogTemplate MakeEditRTData() {
  DialogTemplate t;
  t.id = 171;
  t.caption = "Edit RunTimeData";
  t.cx = 260;
  t.cy = 150;
  t.root = Column({
      Grid(2, {LabelId(1177, "Row:"), LabelId(1173, "", 0, 180), LabelId(1178, "Column:"), LabelId(1163, "", 0, 180),
               Label("Key:"), LabelId(1171, "", 0, 180)},
           1),
      Edit(1168, 240),
      // The two "Use" buttons and the kind buttons share this place: one
      // pair or the other is shown.
      Grid(2, {Button(1174, "Use Last Value", 0, 70), LabelId(1169, "", 0, 160), Button(1175, "Use Default Value", 0, 70),
               LabelId(1170, "", 0, 160)},
           1),
      Row({Radio(1329, "Static value", kGroup), Radio(1331, "Real expression", kHidden), Radio(1330, "Expression")}),
      LabelId(1340, "", 0, 240),
      Row({Stretch(), DefButton(IDOK, "OK", 0, 50), Button(IDCANCEL, "Cancel", 0, 50)}),
  });
  return t;
}

}  // namespace qmr::ui
