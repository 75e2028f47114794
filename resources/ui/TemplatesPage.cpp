// Page "Templates" (165) and the template editor (175).
#include "resources/ui/Templates.h"

namespace qmr::ui {

// Describes the page that lists the templates and the dialog that edits one. The report keeps its
// selected row marked when the focus moves to the preview button, and its header does not sort.
DialogTemplate MakeTemplatesPage() {
  DialogTemplate t;
  t.id = 165;
  t.caption = "Templates";
  t.cx = 380;
  t.cy = 315;
  t.root = Column({
      Report(1224, 366, 280, kSingleSel | kShowSelAlways | kNoSortHeader),
      Row({Stretch(), Button(1300, "Preview...", 0, 60)}),
  });
  return t;
}

// Label 1233 is empty until it is filled at run time. The buttons 1289 and 1288 offer the same two
// insertions as the first two entries of the text's menu 133, under different ids.
DialogTemplate MakeEditTemplate() {
  DialogTemplate t;
  t.id = 175;
  t.caption = "Edit Template Dialog";
  t.cx = 330;
  t.cy = 220;
  t.root = Column({
      LabelId(1233, "", 0, 300),
      MultiEdit(1228, 316, 120, kVScroll),
      Row({
          Column({
              Check(1226, "Terminate with end block delimeter"),
              Check(1230, "Clear @InterpCode modal information"),
              Check(1231, "Clear @AbsIncCode modal information"),
              Check(1232, "Clear @SpeedWords modal information"),
          }, kExpand),
          Column({
              Button(1289, "Insert RunTimeData...", 0, 80),
              Button(1288, "Insert @Directive...", 0, 80),
          }),
      }),
      Row({Stretch(), DefButton(IDOK, "OK", 0, 50), Button(IDCANCEL, "Cancel", 0, 50)}),
  });
  return t;
}

}  // namespace qmr::ui
