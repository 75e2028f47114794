// The run-time data road as a CAD host drives it, through the sample host's
// job and the real library loaded in this process: the definition read, its
// expressions evaluated, the dialog of the library's dialog module shown and
// a value typed into a cell, the program made with it, and the next dialog
// offering it again. The module's windows are found through the toolkit, as
// the module's dialog objects are its own.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/defs.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DrawnRows.h"
#include "HostJob.h"
#include "HostLibrary.h"
#include "HostText.h"
#include "RtdTestUtil.h"
#include "TestUtil.h"
#include "UiDriver.h"
#include "platform/ui/Builder.h"

using namespace uitest;

namespace {

std::string DataPath(const std::string& rel) { return std::string(QMR_TEST_DATA_DIR) + "/" + rel; }

// The shown dialog of that caption, whoever made it.
wxDialog* ShownDialog(const char* caption) {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<wxDialog*>(w); d && d->GetTitle() == caption && d->IsShownOnScreen()) return d;
  return nullptr;
}

wxWindow* Control(wxDialog* d, int id) { return d ? d->FindWindow(qmr::ui::ToWxId(id)) : nullptr; }
wxListCtrl* Table() { return dynamic_cast<wxListCtrl*>(Control(ShownDialog("Run Time Data"), 1022)); }
wxDialog* ValueEditor() { return ShownDialog("Edit RunTimeData"); }

// A real double click on a cell of the module's table, where it is drawn.
void DoubleClickTableCell(long row, int col) {
  wxListCtrl* t = Table();
  ASSERT_NE(t, nullptr);
  const wxRect r = DrawnReportCell(t, row, col);
  ASSERT_FALSE(r.IsEmpty());
  DoubleClickAt(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
}

struct HostRun {
  int status = -1;
  std::string program;
  std::vector<std::string> errors;
};

HostRun RunHostWithDialog(const CString& prefix, Script& s) {
  const std::string out = qmrtest::MakeTempDir() + "/out.nc";
  const std::vector<std::string> args = {"--library",
                                         QMR_LIBRARY_PATH,
                                         "--tuning",
                                         DataPath("data/rtd/rtd-words.tun"),
                                         "--rtd",
                                         DataPath("data/rtd/board.rtd"),
                                         "--expr",
                                         "board_mm*1.0=18.5",
                                         "--expr",
                                         "operator()=Ada Lovelace",
                                         "--expr",
                                         "thin_mm=12",
                                         "--rtd-dialog",
                                         "--dataset",
                                         "Default",
                                         "--tune-menu-pick",
                                         prefix.str(),
                                         "--output",
                                         out,
                                         "--quiet",
                                         "--date",
                                         "2024-05-02",
                                         "--time",
                                         "09:30:00"};
  HostRun run;
  qmrhost::Reporter rep;
  rep.error = [&](const std::string& m) { run.errors.push_back(m); };
  rep.warning = [&](const std::string& m) { run.errors.push_back("warning: " + m); };
  rep.info = [](const std::string&) {};
  s.Run([&] {
    run.status = qmrhost::RunHost(args, "quillmar-host", rep);
    return IDOK;
  });
  if (std::filesystem::exists(out)) run.program = qmrtest::ReadFile(out);
  return run;
}

void WaitForDialog(Script& s) {
  s.Until([] { return Table() != nullptr; }, "the library's run-time data dialog on the screen", 20000);
}

}  // namespace

TEST(RtdRoad, AValueTypedInTheDialogReachesTheProgramAndComesBackAsTheLastUsed) {
  const CString prefix = FreshPrefix("Road");
  Script s;
  WaitForDialog(s);
  s.Do([] {
    // Only the visible row; its material is the second column.
    ASSERT_EQ(Table()->GetItemCount(), 1);
    EXPECT_EQ(Table()->GetItemText(0, 1), "18.5");
    EXPECT_EQ(Table()->GetItemText(0, 2), "birch plywood");
    DoubleClickTableCell(0, 2);
  });
  s.Until([] { return ValueEditor() != nullptr; }, "the value editor");
  s.Do([] {
    auto* edit = dynamic_cast<wxTextCtrl*>(Control(ValueEditor(), 1168));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), "birch plywood");
    Click(edit);
    Pump(30);
    edit->SelectAll();
    TypeText("oak");
  });
  s.Until([] { return dynamic_cast<wxTextCtrl*>(Control(ValueEditor(), 1168))->GetValue() == "oak"; }, "oak typed");
  s.Do([] { Key(WXK_RETURN); });
  s.Until([] { return !ValueEditor() && Table()->GetItemText(0, 2) == "oak"; }, "oak in the table");
  s.Do([] { Click(Control(ShownDialog("Run Time Data"), IDOK)); });
  const HostRun first = RunHostWithDialog(prefix, s);
  ASSERT_EQ(first.status, 0) << testing::PrintToString(first.errors);
  EXPECT_EQ(first.program,
            "%\r\nO4711\r\n(DATASET Default)\r\n(BOARD 18.5 MM oak)\r\n(RULE 0.71)\r\n(OPERATOR Ada Lovelace)\r\n"
            "M30\r\n%\r\n");
  const ValueMap record = RecordValues(prefix, "Default");
  ASSERT_TRUE(record.count("RTD(1,2)"));
  EXPECT_EQ(record.at("RTD(1,2)"), "oak");

  // The next export on that dataset starts from it and offers it as the last used.
  Script again;
  WaitForDialog(again);
  again.Do([] {
    EXPECT_EQ(Table()->GetItemText(0, 2), "oak");
    DoubleClickTableCell(0, 2);
  });
  again.Until([] { return ValueEditor() != nullptr; }, "the value editor");
  again.Do([] {
    auto* last = dynamic_cast<wxStaticText*>(Control(ValueEditor(), 1169));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetLabel(), "oak");
    EXPECT_TRUE(Control(ValueEditor(), 1174)->IsEnabled());
    Click(Control(ValueEditor(), IDCANCEL));
  });
  again.Until([] { return !ValueEditor(); }, "the value editor closed");
  again.Do([] { Click(Control(ShownDialog("Run Time Data"), IDCANCEL)); });
  const HostRun second = RunHostWithDialog(prefix, again);
  EXPECT_EQ(second.status, qmrhost::kExitDialog);
  EXPECT_TRUE(second.program.empty());
  EXPECT_EQ(RecordValues(prefix, "Default"), record);
}

// Without a display the entry point shows nothing, gives "" and writes no record.
TEST(RtdRoad, WithoutADisplayTheHostIsToldNoDatasetAndNothingIsSaved) {
  const CString prefix = FreshPrefix("NoDisplay");
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  Script s;
  const HostRun run = RunHostWithDialog(prefix, s);
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(run.status, qmrhost::kExitDialog);
  EXPECT_TRUE(run.program.empty());
  EXPECT_FALSE(HasRecord(prefix, "Default"));
}

// A definition file given to the entry point makes a definition for this
// dialog alone: read as from the file's first reading (expressions left
// empty), and the tuning's own definition the same before and after.
TEST(RtdRoad, ADefinitionFileGivesTheDialogADefinitionOfItsOwn) {
  qmrhost::QmrLibrary lib;
  std::string why;
  ASSERT_TRUE(lib.Open(QMR_LIBRARY_PATH, why)) << why;
  auto readLine = reinterpret_cast<decltype(&::Qmr_ReadTuneLine)>(lib.Symbol("Qmr_ReadTuneLine"));
  auto getTuning = reinterpret_cast<decltype(&::Qmr_GetTuning)>(lib.Symbol("Qmr_GetTuning"));
  auto display = reinterpret_cast<decltype(&::Qmr_DisplayRTDataDlg)>(lib.Symbol("Qmr_DisplayRTDataDlg"));
  auto clear = reinterpret_cast<decltype(&::Qmr_Clear)>(lib.Symbol("Qmr_Clear"));
  auto bstrFree = reinterpret_cast<decltype(&::QmrBstrFree)>(lib.Symbol("QmrBstrFree"));
  ASSERT_TRUE(readLine && getTuning && display && clear && bstrFree);
  auto take = [&](wchar_t* b) {
    std::wstring t = b ? b : L"";
    bstrFree(b);
    return t;
  };
  clear();
  for (const wchar_t* line : {L"ROW TEXT Own", L"COL TEXT Width", L"DATASETDEF Mine", L"DSD Mine TEXT RTD(1,1) 7"})
    readLine(line);
  wchar_t* raw = nullptr;
  getTuning(&raw);
  const std::wstring before = take(raw);
  const std::wstring file = qmrhost::Cp1252ToWide(DataPath("data/rtd/board.rtd"));
  const CString prefix = FreshPrefix("File");
  const std::wstring wprefix = qmrhost::ArgToWide(prefix.str());

  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    Script s;
    WaitForDialog(s);
    s.Do([button] {
      auto* combo = dynamic_cast<wxChoice*>(Control(ShownDialog("Run Time Data"), 1313));
      ASSERT_NE(combo, nullptr);
      ASSERT_EQ(combo->GetCount(), 2u);
      EXPECT_EQ(combo->GetString(0), "Default");
      EXPECT_EQ(combo->GetStringSelection(), "Thin board");
      EXPECT_EQ(Table()->GetItemText(0, 0), "Board");
      EXPECT_EQ(Table()->GetItemText(0, 1), "");  // thin_mm, never evaluated
      EXPECT_EQ(Table()->GetItemText(0, 2), "poplar");
    });
    s.Do([button] { Click(Control(ShownDialog("Run Time Data"), button)); });
    wchar_t* chosen = nullptr;
    s.Run([&] {
      display(file.c_str(), L"Thin board", wprefix.c_str(), &chosen);
      return IDOK;
    });
    EXPECT_EQ(take(chosen), button == IDOK ? L"Thin board" : L"");
    EXPECT_EQ(HasRecord(prefix, "Thin board"), button == IDOK);
    raw = nullptr;
    getTuning(&raw);
    EXPECT_TRUE(take(raw) == before);
  }
  clear();
}
