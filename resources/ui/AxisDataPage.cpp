// Page "AxisData" (162): the two axes side by side, each with its rotary
// output (shown only while the axis is rotary) and its formats per output
// unit; below them the addresses and the rotary radius.
#include "resources/ui/Templates.h"

namespace qmr::ui {

namespace {

// Builds the axis page from two helpers, so that the layout of an axis is written once and only
// captions and control ids differ. Format makes one factor-and-rounding group, Axis stacks an inch
// and an mm group under the rotary controls, and MakeAxisDataPage sets two axes side by side above
// the addresses and the rotary radius. The result is a description of controls only; it holds no
// axis values.
Node Format(const char* caption, int factorId, int decId) {
  return Group(caption, {Grid(3,
                              {Label("&Factor by:"), Edit(factorId, 60), Space(0), Label("&Round to:"),
                               DropList(decId, 30), Label("places")},
                              1)});
}

// The ids are plain ints told apart by position, so two swapped arguments still compile and put a
// control under the wrong caption. No id can be computed from another: the inch and mm factors are
// 1144 and 1145 for axis 1, but 1146 and 1008 for axis 2.
Node Axis(const char* caption, int rotId, int outputId, int degId, int linId, int inFactor, int inDec, int mmFactor,
          int mmDec) {
  // The output label and both radios start hidden, so all three have to be shown or hidden
  // together by id when the rotary check changes.
  return Group(caption, {
                            Check(rotId, "Is &rotary axis"),
                            Row({LabelId(outputId, "Output:", kHidden), Radio(degId, "In &degrees", kGroup | kHidden),
                                 Radio(linId, "Pseudo &linear", kHidden)}),
                            Format("Format for inch", inFactor, inDec),
                            Format("Format for mm", mmFactor, mmDec),
                        });
}

}  // namespace

DialogTemplate MakeAxisDataPage() {
  DialogTemplate t;
  t.id = 162;
  t.caption = "AxisData";
  t.cx = 380;
  t.cy = 315;
  // The labels of the start point address have ids (1237 to 1239) and those of the axis data
  // address have none, so only the start point labels can be reached singly, for instance to
  // follow check 1142.
  t.root = Column({
      Group(
          "  Axis data   (@StartPtWords, @EndPtWords)  ",
          {
              Row({
                  With(Axis("Axis 1", 1092, 1240, 1039, 1044, 1144, 1040, 1145, 1041), kExpand),
                  With(Axis("Axis 2", 1093, 1241, 1043, 1045, 1146, 1042, 1008, 1046), kExpand),
              }),
              Group("Addresses",
                    {
                        Row({Check(1236, "&Modal"), Space(12), Check(1142, "Use &separate address for start data")}),
                        Row({
                            With(Column({Label("Address for axis data"),
                                         Grid(2, {Label("Axis &1:"), Edit(1140, 50), Label("Axis &2:"), Edit(1141, 50)},
                                              1)}),
                                 kExpand),
                            Space(12),
                            With(Column({LabelId(1239, "Address for start point data"),
                                         Grid(2,
                                              {LabelId(1237, "Axis &1:"), Edit(1143, 50), LabelId(1238, "Axis &2:"),
                                               Edit(1031, 50)},
                                              1)}),
                                 kExpand),
                        }),
                    }),
              Group("Rotary Radius",
                    {Row({LabelId(1347, "Default effective radius:"), Edit(1346, 60), LabelId(1348, "mm.")})}),
          }),
  });
  return t;
}

}  // namespace qmr::ui
