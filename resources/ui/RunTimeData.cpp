// The run-time data dialogs: the dialog of a job's values (131) with its reset
// dialog (173), the page "RunTimeData" (205) with the copy-values (211) and
// new-dataset (209) dialogs, and the definition editor (207) with the dialog
// of a new item's description (208).
#include "resources/ui/Templates.h"

namespace qmr::ui {

// Describes the dialogs around run-time data: viewing and resetting a job's values, keeping the
// default values of datasets, and defining the messages, columns and rows themselves. The job
// dialog and the page show their values in two reports with the same ids, 1162 and 1022, and the
// same flags, of which the second takes the spare height. The smaller dialogs each ask for one
// choice or one text and end in OK and Cancel.
DialogTemplate MakeRunTimeData() {
  DialogTemplate t;
  t.id = 131;
  t.caption = "Run Time Data";
  t.cx = 400;
  t.cy = 270;
  t.root = Column({
      Row({Label("Dataset:"), DropList(1313, 150)}),
      Report(1162, 386, 80, kSingleSel | kShowSelAlways | kNoSortHeader),
      With(Report(1022, 386, 130, kSingleSel | kShowSelAlways | kNoSortHeader), kExpand),
      Label("Double click to reset or edit the values."),
      Row({Button(1328, "Reset to default values", 0, 90), Stretch(), DefButton(IDOK, "OK", 0, 50),
           Button(IDCANCEL, "Cancel", 0, 50)}),
  });
  return t;
}

// Two independent radio sets share one grid of three columns: the first row chooses what to reset
// (1037, 1038), the second what to reset it to (1176, 1040). The kGroup on 1176 keeps a choice in
// the second row from clearing the one in the first.
DialogTemplate MakeResetRunTimeData() {
  DialogTemplate t;
  t.id = 173;
  t.caption = "Reset Runtime Data";
  t.cx = 200;
  t.cy = 50;
  // The first button's caption becomes the row's description.
  t.root = Column({
      Grid(3, {Label("Reset:"), Ctl(CtrlKind::Radio, 1037, "Row", kGroup, 70), Radio(1038, "All"), Label("To:"),
               Radio(1176, "Last used value", kGroup), Radio(1040, "Default value")}),
      Row({Stretch(), DefButton(IDOK, "OK", 0, 50), Button(IDCANCEL, "Cancel", 0, 50)}),
  });
  return t;
}

// Take care with 1313 when sharing code with dialog 131: it is the dataset drop list there, but
// the "Add Dataset" button here, where the drop list is 1036.
DialogTemplate MakeRunTimeDataPage() {
  DialogTemplate t;
  t.id = 205;
  t.caption = "RunTimeData";
  t.cx = 380;
  t.cy = 315;
  t.root = Column({
      With(Group("&Dataset default values",
                 {
                     Row({DropList(1036, 150), Stretch(), Button(1313, "Add &Dataset...", 0, 70),
                          Button(1312, "De&lete Dataset...", 0, 70)}),
                     Report(1162, 356, 60, kSingleSel | kShowSelAlways | kNoSortHeader),
                     With(Report(1022, 356, 100, kSingleSel | kShowSelAlways | kNoSortHeader), kExpand),
                     Label("Double click to edit the default values."),
                 }),
           kExpand),
      Row({Button(1314, "Copy &Values...", 0, 70), Stretch(), Button(1311, "Edit &RTD Definition...", 0, 90)}),
  });
  return t;
}

DialogTemplate MakeCopyRTDValues() {
  DialogTemplate t;
  t.id = 211;
  t.caption = "Copy RTD Values";
  t.cx = 180;
  t.cy = 150;
  t.root = Column({
      Label("Copy RunTimeData default values from:"),
      With(ListBox(1024, 166, 100), kExpand),
      Row({Stretch(), DefButton(IDOK, "OK", 0, 50), Button(IDCANCEL, "Cancel", 0, 50)}),
  });
  return t;
}

// The name is typed into edit 1019, the same id that dialog 208 uses for its description.
DialogTemplate MakeNewDataset() {
  DialogTemplate t;
  t.id = 209;
  t.caption = "New Dataset";
  t.cx = 180;
  t.cy = 50;
  t.root = Column({
      Row({Label("&Dataset name:"), With(Edit(1019, 100), kExpand)}),
      Row({Stretch(), DefButton(IDOK, "OK", 0, 50), Button(IDCANCEL, "Cancel", 0, 50)}),
  });
  return t;
}

DialogTemplate MakeRTDDefEditor() {
  DialogTemplate t;
  t.id = 207;
  t.caption = "RunTimeData Definition Editor";
  t.cx = 390;
  t.cy = 200;
  // One column of list and buttons per kind of item.
  auto kind = [](const char* label, int list, int add, int del, int hide) {
    // The caller gives all four ids because they follow no common step: Add and Delete are 1305
    // and 1306 for columns, but 1302 and 1304 for messages.
    return With(Column({Label(label), With(ListBox(list, 120, 130), kExpand),
                        Row({Button(add, "Add...", 0, 40), Button(del, "&Delete", 0, 40), Check(hide, "Hide")})}),
                kExpand);
  };
  // The three columns all expand, so they share the width and the lists grow together.
  t.root = Column({
      With(Row({kind("&Messages:", 1309, 1302, 1304, 1349), kind("&Columns:", 1026, 1305, 1306, 1350),
                kind("&Rows:", 1025, 1307, 1308, 1351)}),
           kExpand),
      Row({Stretch(), DefButton(IDOK, "OK", 0, 50), Button(IDCANCEL, "Cancel", 0, 50)}),
  });
  return t;
}

// Label 1310 has an id so that its text can be adapted to the kind of item being added. The "Text"
// check 1089 starts hidden and has to be shown where it applies.
DialogTemplate MakeNewRTDDef() {
  DialogTemplate t;
  t.id = 208;
  t.caption = "New RTD Definition";
  t.cx = 200;
  t.cy = 60;
  t.root = Column({
      LabelId(1310, "Description:", 0, 186),
      Edit(1019, 186),
      Check(1089, "Text", kHidden),
      Row({Stretch(), DefButton(IDOK, "OK", 0, 50), Button(IDCANCEL, "Cancel", 0, 50)}),
  });
  return t;
}

}  // namespace qmr::ui
