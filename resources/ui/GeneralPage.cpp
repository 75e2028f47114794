// Page "General" (154): output-wide settings, in two columns of groups and a
// group along the foot of the page.
#include "resources/ui/Templates.h"

namespace qmr::ui {

// Describes the general page: two expanding columns share the width of the upper row, and the
// reference tool group lies below them across the page. Most settings are checks, edits and radio
// sets whose first button carries kGroup, which separates one set of exclusive choices from the
// next.
DialogTemplate MakeGeneralPage() {
  DialogTemplate t;
  t.id = 154;
  t.caption = "General";
  t.cx = 380;
  t.cy = 315;
  // The delimiter set starts at 1037 and runs on into the nested row with 1121, so 1121 must not
  // get a kGroup of its own or the two would stop excluding each other. The doubled backslashes
  // make the caption show the four characters \r\n instead of breaking the line. Edit 1110 stands
  // beside 1121 because it holds the custom delimiter. The two groups with an empty caption each
  // open with a check box that says what the group is about.
  t.root = Column({
      Row({
          Column({
              Group("Output units", {Radio(1104, "&Inches", kGroup), Radio(1118, "&Millimeters"),
                                     Radio(1119, "&Current units")}),
              Group("Output mode for main program", {Radio(1106, "&Absolute", kGroup), Radio(1042, "&Incremental")}),
              Group("  Main program number    (@MainProgNum)  ",
                    {Row({Label("&Program number:"), With(Edit(1107, 50), kExpand), Button(1234, "...", 0, 16)})}),
              Group("", {Check(1108, "&Use file segmenting"),
                         Row({LabelId(1122, "&Maximum # bytes per file:"), Edit(1109, 45)})}),
              Group("Block end delimiter",
                    {Ctl(CtrlKind::Radio, 1037, "\\r\\n", kGroup, 150),
                     Row({Radio(1121, "&Custom"), With(Edit(1110, 80), kExpand)})}),
          }, kExpand),
          Column({
              Group("Expression parentheses", {Radio(1105, "&[ ... ] ", kGroup), Radio(1120, "&( ... )"),
                                               Radio(1041, "&{  ... }")}),
              Group("Comment indicators",
                    {Check(1235, "&Output errors as comments"),
                     Grid(2, {Label("&Open comment id:"), Edit(1111, 50), Label("&Close comment id:"), Edit(1112, 50)},
                          1)}),
              Group("Readability", {Check(1113, "&Space after words and codes"),
                                    Check(1290, "&Trim trailing zeros from data"),
                                    Check(1291, "Trim trailing decimal &point")}),
              Group("Block numbering  ",
                    {Grid(2, {Label("&Address:"), Edit(1114, 40), Label("&Initial value:"), Edit(1115, 40),
                              Label("&Normal increment:"), Edit(1116, 40), Label("&Special increment:"),
                              Edit(1124, 40)},
                          1)}),
          }, kExpand),
      }, kExpand),
      Group("", {Check(1336, "Define reference tool"),
                 Row({Label("Tool to use for final move:"), Edit(1335, 30), Space(12),
                      Check(1337, "Output tool ON/Down code")})},
            kCheckLabel),
  });
  return t;
}

}  // namespace qmr::ui
