// Page "Subs" (155): whether and how sub-programs are written. The numbering
// edits stand in one row that reads as the formula of a sub-program's number:
// (@MainProgNum + 1254) x 1253 + (SubSequence# + 1255) x 1256 + 1257.
#include "resources/ui/Templates.h"

namespace qmr::ui {

namespace {

// A number of the formula: a few digits wide.
Node FormulaEdit(int id) { return Edit(id, 26, kExactWidth); }

}  // namespace

// Lays out the sub-program page from the general choices at the top, through the numbering scheme,
// to mirroring and rotation on the left and the start and end points on the right. The start and
// end sets both offer "Center of design" but are separate choices, so 1127 and 1040 each carry
// kGroup.
DialogTemplate MakeSubsPage() {
  DialogTemplate t;
  t.id = 155;
  t.caption = "Subs";
  t.cx = 380;
  t.cy = 315;
  // The formula row belongs to radio 1301; its order of parts is its meaning, so an edit moved
  // within it would be read as a different term. The ids do not run in reading order: 1254 is
  // added to the main number first, and 1253 then multiplies the sum. With 1253 = 100, 1256 = 1
  // and the other three at 0, main program 12 and sequence 3 give (12 + 0) x 100 + (3 + 0) x 1 + 0
  // = 1203. Brackets and operators are icons with id -1, as nothing needs to address them. The row
  // holds seventeen parts, which is why it is set tight and its edits have an exact narrow width.
  // The mirror grid has four columns, so its eight children form two rows of two label and edit
  // pairs.
  t.root = Column({
      Check(1043, "&Support subprograms"),
      Row({
          With(Group("Output mode for subs", {Radio(1014, "&Absolute", kGroup), Radio(1015, "&Incremental")}), kExpand),
          With(Group("Output subs",
                     {Radio(1125, "&Main followed by Subs", kGroup), Radio(1124, "&Subs followed by Main")}),
               kExpand),
      }),
      Group("Subprogram numbering scheme    (@CurProgNum)  ",
            {
                Row({Radio(1301, "By &formula", kGroup), Radio(1303, "Use &sequence starting at @MainProgNum"),
                     Radio(1126, "Use &block numbers")}),
                Row({Icon(-1, "lparen"), Label("@MainProgNum"), Icon(-1, "plus"), FormulaEdit(1254), Icon(-1, "rparen"),
                     Icon(-1, "times"), FormulaEdit(1253), Icon(-1, "plus"), Icon(-1, "lparen"), Label("SubSequence#"),
                     Icon(-1, "plus"), FormulaEdit(1255), Icon(-1, "rparen"), Icon(-1, "times"), FormulaEdit(1256),
                     Icon(-1, "plus"), FormulaEdit(1257)},
                    kTight | kCenter),
            }),
      Row({
          With(Column({
                   Group("Subprogram mirroring    (@IncludeMirCode, @IncludeMirResetCode)  ",
                         {
                             Check(1130, "&Mirroring supported"),
                             Grid(4,
                                  {LabelId(1077, "Mirror in &X:"), Edit(1132, 50), LabelId(1079, "Mirror in &Y:"),
                                   Edit(1133, 50), LabelId(1084, "Mirror in X &and Y:"), Edit(1085, 50),
                                   LabelId(1086, "Mirror &reset:"), Edit(1087, 50)},
                                  1),
                         }),
                   Group("Subprogram rotation    (@IncludeRotWord, @IncludeRotResetWord)   ",
                         {
                             Check(1131, "&Rotations supported"),
                             Row({
                                 Grid(3,
                                      {LabelId(1083, "&Address:"), Edit(1088, 50), Space(0), Label("&Factor by:"),
                                       Edit(1009, 50), Label("deg."), Label("&Round to:"), DropList(1037, 30),
                                       Label("places")},
                                      1),
                                 With(Grid(2,
                                           {LabelId(1081, "&Rotation code:"), Edit(1082, 50),
                                            LabelId(1089, "&Reset code:"), Edit(1090, 50)},
                                           1),
                                      kExpand),
                             }),
                         }),
               }),
               kExpand),
          Column({
              Group("Start subprograms at", {Radio(1127, "&Center of design", kGroup), Radio(1128, "First line")}),
              Group("End subprograms at", {Radio(1040, "&Center of design", kGroup), Radio(1129, "Last line")}),
          }),
      }),
  });
  return t;
}

}  // namespace qmr::ui
