// The code preview (132) and the load-segment dialog (201).
#include "resources/ui/Templates.h"

namespace qmr::ui {

// Describes two small dialogs around generated code: one lists it and offers to open or save a
// file, the other asks for a segment number. The preview has a single closing button, which
// returns IDOK although it reads "Close".
DialogTemplate MakeCodePreview() {
  DialogTemplate t;
  t.id = 132;
  t.caption = "NC Code Preview";
  t.cx = 240;
  t.cy = 260;
  t.root = Column({
      Row({Check(1220, "Show errors"), Space(12), Check(1219, "Show template headers")}),
      With(ListBox(1024, 226, 200, kVScroll | kHScroll), kExpand),
      Row({Button(1326, "Open CF2 File...", 0, 70), Button(1327, "Save to File...", 0, 70), Stretch(),
           DefButton(IDOK, "Close", 0, 50)}),
  });
  return t;
}

// Label 1290 is empty here and takes the number of segments at run time; the template itself puts
// no upper limit on edit 1291.
DialogTemplate MakeLoadSegment() {
  DialogTemplate t;
  t.id = 201;
  t.caption = "NC Output Load Segment";
  t.cx = 150;
  t.cy = 50;
  t.root = Column({
      Row({Label("Segment to output:"), Edit(1291, 30, kNumber), Label("of"), LabelId(1290, "", 0, 24)}),
      Row({Stretch(), DefButton(IDOK, "OK", 0, 50), Button(IDCANCEL, "Cancel", 0, 50)}),
  });
  return t;
}

}  // namespace qmr::ui
