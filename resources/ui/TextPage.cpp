// Page "Text" (168): whether texts are output at all, then the text data,
// rotation and height words.
#include "resources/ui/Templates.h"

namespace qmr::ui {

// The root is one checkbox above a row of two halves: data and rotation stacked on the left,
// height on the right. Control ids do not follow this order (the height address is 1001, its
// neighbours 1262 and 1299), so a control's place says nothing about its id.
DialogTemplate MakeTextPage() {
  DialogTemplate t;
  t.id = 168;
  t.caption = "Text";
  // The same 380 by 315 as the ToolRot and Tools pages.
  t.cx = 380;
  t.cy = 315;
  // The rotation grid spreads nine children over three columns, which gives three rows. The empty
  // Label stands where the other rows have a unit; without it "Factor by" would slide up into the
  // address row and shift every cell after it.
  t.root = Column({
      Check(1258, "&Support text"),
      Row({
          With(Column({
                   Group("Text data   (@TextDataWord)", {Grid(2,
                                                              {Label("&Address:"), Edit(1259, 50), Label("&Replace:"),
                                                               Edit(1367, 50), Label("&With:"), Edit(1368, 50)},
                                                              1)}),
                   Group("Text rotation   (@TextRotWord)",
                         {Grid(3,
                               {Label("&Address:"), Edit(1260, 50), Label(""), Label("&Factor by:"), Edit(1264, 50),
                                Label("deg."), Label("&Round to:"), DropList(1265, 30), Label("places")},
                               1),
                          Check(1263, "&Modal")}),
               }),
               kExpand),
          With(Group("Text height   (@TextHgtWord)",
                     {Row({Label("&Address:"), With(Edit(1001, 50), kExpand)}), Check(1262, "&Modal"),
                      Check(1299, "Output in text &points"),
                      Group("Format for inch", {Grid(3,
                                                     {Label("&Factor by:"), Edit(1003, 50), Label("in."),
                                                      Label("&Round to:"), DropList(1261, 30), Label("places")},
                                                     1)}),
                      Group("Format for metric", {Grid(3,
                                                       {Label("&Factor by:"), Edit(1004, 50), Label("mm."),
                                                        Label("&Round to:"), DropList(1266, 30), Label("places")},
                                                       1)})}),
               kExpand),
      }),
  });
  return t;
}

}  // namespace qmr::ui
