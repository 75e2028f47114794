// The Tools page through the real windows: the table of tools, the settings
// of the selected tool under its prefix, creating, redefining and deleting
// tools, the enable and show rules, and the two dialogs behind its buttons.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/window.h>

#include <map>
#include <string>
#include <vector>

#include "DrawnRows.h"
#include "EditorHarness.h"
#include "ToolsPageUtil.h"
#include "generator/TavrinMgr.h"
#include "tuning/TavrinOpts.h"
#include "ui/dialogs/ToolDialogs.h"
#include "ui/pages/NCParamsToolData.h"

using namespace uitest;

TEST(Screenshots, ToolsPage) {
  if (ScreenshotDir().empty()) GTEST_SKIP() << "QMR_SCREENSHOT_DIR is not set";
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    LoadTuningLines(mgr, {"INT nNumOfTools 3", "BOOL T1_bTangential true", "REAL T1_rLiftAngDEG 30",
                          "TEXT T1_Speed_P1_sV1 3000", "MULTI T1_ToolSel_tTmpl NNUL T1!#SP#!M06 NNUL (KNIFE)",
                          "MULTI T1_ToolOn_tTmpl NNUL M03", "BOOL T2_bToolTool false", "BOOL T2_bToolSubordinate true",
                          "INT T2_nPhysicalTool 1", "BOOL T3_bToolTool false", "BOOL T3_bToolUnused true",
                          "BOOL Speed_b1 false", "BOOL Speed_b4 true", "BOOL Speed_b2Params true"});
    const std::string unit = inch ? "inch" : "mm";
    Script s = ToolsPageScript();
    s.Do([&] { Screenshot(EditorSheet()->GetWx(), "tools-tool-" + unit); });
    s.Do([] { SelectTool(2); });
    s.Do([&] { Screenshot(EditorSheet()->GetWx(), "tools-subordinate-" + unit); });
    s.Do([] { SelectTool(3); });
    s.Do([&] { Screenshot(EditorSheet()->GetWx(), "tools-unused-" + unit); });
    s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(mgr, s, inch);
  }
}

namespace {

// The controls that belong to the tool shown.
const std::vector<int> kPerToolIds = {1104, 1225, 1276, 1277, 1278, 1186, 1187, 1188, 1286, 1056, 1006, 1007, 1090,
                                      1298, 1221, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1317, 1205, 1215, 1206};

wxWindow* Win(int id) {
  CNCParamsToolData* p = ToolsPage();
  return p ? p->FindControl(id) : nullptr;
}
// What the user sees: a control inside a disabled frame is disabled too.
bool Enabled(int id) {
  wxWindow* w = Win(id);
  return w && w->IsEnabled();
}
bool Shown(int id) {
  wxWindow* w = Win(id);
  return w && w->IsShown();
}
int NumTools(CTavrinMgr& mgr) {
  int n = -1;
  mgr.m_opts.GetInt("nNumOfTools", n);
  return n;
}
std::vector<std::string> SelectorRows() {
  std::vector<std::string> rows;
  CComboBox& c = ToolsPage()->m_toolCombo;
  for (int i = 0; i < c.GetCount(); ++i) rows.push_back(c.GetLBText(i).str());
  return rows;
}
void CancelEditor(Script& s) {
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
}
CRedefToolDlg* DefineToolDialog() { return dynamic_cast<CRedefToolDlg*>(FindDialog(204)); }
void WaitForDefineTool(Script& s) {
  s.Until([] { return DefineToolDialog() && IsShownOnScreen(DefineToolDialog()->GetWx()); }, "the Define Tool dialog");
}
// Picks tool n in the Define Tool dialog and clicks its OK button.
void ChooseSource(Script& s, int n) {
  s.Do([n] {
    CRedefToolDlg* d = DefineToolDialog();
    ASSERT_NE(d, nullptr);
    bool found = false;
    for (int i = 0; i < d->m_list.GetCount(); ++i)
      if (static_cast<int>(d->m_list.GetItemData(i)) == n) {
        d->m_list.SetCurSel(i);
        found = true;
      }
    ASSERT_TRUE(found) << "no row for T" << n;
    Click(d->FindControl(IDOK));
  });
  s.Until([] { return DefineToolDialog() == nullptr; }, "the Define Tool dialog closed");
}

// Tool n of a tuning with `count` tools, with settings that differ from tool to tool.
std::vector<std::string> ToolLines(int n) {
  const std::string p = "T" + std::to_string(n) + "_";
  return {"BOOL " + p + "bTangential " + (n % 2 ? "true" : "false"), "REAL " + p + "rLiftAngDEG " + std::to_string(n),
          "TEXT " + p + "Speed_P1_sV1 F" + std::to_string(100 * n),
          "MULTI " + p + "ToolOn_tTmpl NNUL M" + std::to_string(n), "TEXT " + p + "sOnlyT" + std::to_string(n) + " x"};
}

}  // namespace

// A tuning without tool keys: nothing to select, every per-tool control
// disabled; the first tool is created without a question and shown with all
// its defaults written.
TEST(ToolsPage, EmptyTuningCreatesT1WithoutAskingAndWritesItsDefaults) {
  CTavrinMgr mgr;
  std::vector<std::string> general;  // what the first page wrote
  Script s = ToolsPageScript([&] { general = AllLines(mgr.m_opts); });
  s.Do([&] {
    EXPECT_TRUE(SelectorRows().empty());
    for (int id : kPerToolIds) EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {1105, 1349, 1182, 1183}) EXPECT_FALSE(Shown(id)) << id;
    EXPECT_FALSE(Enabled(1180));
    EXPECT_FALSE(Enabled(1318));
    EXPECT_TRUE(Enabled(1179));
    EXPECT_EQ(ToolsPage()->GetDlgItemText(1181), "0");
    // Only the table's own key is written.
    std::vector<std::string> lines = AllLines(mgr.m_opts);
    EXPECT_EQ(lines.size(), general.size() + 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "BOOL bDefaultTool false "), lines.end());
  });
  s.Do([] { Click(Win(1179)); });
  s.Until([&] { return NumTools(mgr) == 1; }, "T1 created");
  s.Do([&] {
    EXPECT_EQ(DefineToolDialog(), nullptr);
    EXPECT_EQ(SelectorRows(), std::vector<std::string>{"T1"});
    EXPECT_EQ(SelectedTool(), "T1");
    EXPECT_EQ(ToolsPage()->GetDlgItemText(1181), "1");
    for (int id : kPerToolIds) {
      // Shown and usable unless its own check box is off or the tuning has no fly mode.
      const bool off = id == 1277 || id == 1187 || id == 1188 || id == 1006 || id == 1007 || id == 1090 || id == 1298 ||
                       id == 1205 || id == 1215 || id == 1206 || id == 1104;
      if (id != 1104) {
        EXPECT_EQ(Enabled(id), !off) << id;
      }
    }
    EXPECT_TRUE(Enabled(1104));
    EXPECT_FALSE(Shown(1278));  // not a tangential tool
    EXPECT_TRUE(Shown(1182));
    EXPECT_TRUE(Shown(1183));
    EXPECT_FALSE(Shown(1105));
  });
  CancelEditor(s);
  RunEditor(mgr, s);
  const std::map<std::string, std::string> expected = {
      {"bToolTool", "BOOL true"},
      {"bToolSubordinate", "BOOL false"},
      {"bToolUnused", "BOOL false"},
      {"bOnAfterSelect", "BOOL false"},
      {"bOffReqBeforeDesel", "BOOL true"},
      {"bTangential", "BOOL false"},
      {"b180Symmetry", "BOOL false"},
      {"rLiftAngDEG", "REAL 0.000000000"},
      {"SmFacet_bUse", "BOOL false"},
      {"SmFacet_rMaxRadiusMM", "REAL 0.000000000"},
      {"SmFacet_rLiftAngleDEG", "REAL 0.000000000"},
      {"rMinMoveMM", "REAL 0.000000000"},
      {"ToolOff_bUse", "BOOL false"},
      {"ToolOff_rAxis1MM", "REAL 0.000000000"},
      {"ToolOff_rAxis2MM", "REAL 0.000000000"},
      {"Fly_bUse", "BOOL false"},
      {"Fly_rDEG_MaxAngDeviation", "REAL 10.000000000"},
      {"Speed_P1_sV1", "TEXT !#EMPTY#!"},
      {"Speed_P1_sV2", "TEXT !#EMPTY#!"},
      {"Speed_P1_sV3", "TEXT !#EMPTY#!"},
      {"Speed_P1_sV4", "TEXT !#EMPTY#!"},
      {"Speed_P2_sV1", "TEXT !#EMPTY#!"},
      {"Speed_P2_sV2", "TEXT !#EMPTY#!"},
      {"Speed_P2_sV3", "TEXT !#EMPTY#!"},
      {"Speed_P2_sV4", "TEXT !#EMPTY#!"},
      {"Speed_bSepForArcs", "BOOL false"},
      {"Speed_sForArcs_P1", "TEXT !#EMPTY#!"},
      {"Speed_sForArcs_P2", "TEXT !#EMPTY#!"},
      {"Speed_bUseSmallRadiiFormula", "BOOL false"},
  };
  EXPECT_EQ(KeysOf(mgr.m_opts, "T1_"), expected);  // no master tool written, no template created
  EXPECT_EQ(NumTools(mgr), 1);
  // The speed grid reads the Speed page's keys and creates none of them.
  EXPECT_EQ(mgr.m_opts.Lookup("Speed_b1"), nullptr);
  EXPECT_EQ(mgr.m_opts.Lookup("Speed_b2Params"), nullptr);
}

// A new or redefined tool gets a copy of every key of its source and loses
// every key it had; the keys of T10 and T11 are not T1's.
TEST(ToolsPage, CopyTakesEveryKeyOfTheSourceAndNoKeyOfT10OrT11) {
  struct Case {
    int count;     // tools in the tuning
    int redefine;  // the tool to redefine; 0 creates a new one
    int target;    // the tool that gets the copy
    const char* prompt;
  };
  const Case cases[] = {
      {2, 0, 3, "Define new tool using data from which tool?"},
      {11, 3, 3, "Redefine tool 3 using data from which tool?"},
      {11, 0, 12, "Define new tool using data from which tool?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tools " + std::to_string(c.count) + ", target T" + std::to_string(c.target));
    CTavrinMgr mgr;
    LoadTuningLines(mgr, {"INT nNumOfTools " + std::to_string(c.count)});
    // T1, T10, T11 and whatever the target held before, whether it exists or not.
    for (int n : {1, 3, 10, 11, 12}) LoadTuningLines(mgr, ToolLines(n));
    std::map<std::string, std::string> t10, t11, t1;
    Script s = ToolsPageScript();
    s.Do([&] {
      t1 = KeysOf(mgr.m_opts, "T1_");  // T1 is shown: its defaults are written
      t10 = KeysOf(mgr.m_opts, "T10_");
      t11 = KeysOf(mgr.m_opts, "T11_");
      if (c.redefine) SelectTool(c.redefine);
    });
    s.Open([&] { ToolsPage()->Dispatch(c.redefine ? 1180 : 1179, BN_CLICKED); });
    WaitForDefineTool(s);
    s.Do([&] {
      CRedefToolDlg* d = DefineToolDialog();
      EXPECT_EQ(d->GetDlgItemText(1285), c.prompt);
      // The rows are sorted by their text.
      std::vector<std::string> rows, expected;
      for (int i = 0; i < d->m_list.GetCount(); ++i) rows.push_back(d->m_list.GetText(i).str());
      for (int i = 1; i <= c.count; ++i) expected.push_back("T" + std::to_string(i));
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(rows, expected);
      EXPECT_EQ(d->m_list.GetCurSel(), 0);
    });
    ChooseSource(s, 1);
    s.Do([&] {
      EXPECT_EQ(SelectedTool(), "T" + std::to_string(c.target));
      EXPECT_EQ(ToolsPage()->GetDlgItemText(1221), "F100");
    });
    CancelEditor(s);
    RunEditor(mgr, s);
    EXPECT_EQ(NumTools(mgr), c.redefine ? c.count : c.count + 1);
    EXPECT_EQ(KeysOf(mgr.m_opts, "T" + std::to_string(c.target) + "_"), t1);
    EXPECT_EQ(KeysOf(mgr.m_opts, "T1_"), t1);
    EXPECT_EQ(KeysOf(mgr.m_opts, "T10_"), t10);
    EXPECT_EQ(KeysOf(mgr.m_opts, "T11_"), t11);
    EXPECT_EQ(t1.count("sOnlyT10"), 0u);
    EXPECT_EQ(t1.count("sOnlyT11"), 0u);
    EXPECT_EQ(t1.at("rLiftAngDEG"), "REAL 1.000000000");
  }
}

// Redefining a tool from itself, or cancelling the question, changes nothing.
TEST(ToolsPage, RedefiningFromItselfOrCancellingChangesNothing) {
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "Cancel" : "T2 from T2");
    CTavrinMgr mgr;
    LoadTuningLines(mgr, {"INT nNumOfTools 3"});
    for (int n : {1, 2, 3}) LoadTuningLines(mgr, ToolLines(n));
    std::vector<std::string> before;
    Script s = ToolsPageScript();
    s.Do([&] { SelectTool(2); });
    s.Open([&] {
      before = AllLines(mgr.m_opts);
      ToolsPage()->Dispatch(1180, BN_CLICKED);
    });
    WaitForDefineTool(s);
    s.Do([] { EXPECT_EQ(DefineToolDialog()->GetDlgItemText(1285), "Redefine tool 2 using data from which tool?"); });
    if (cancel) {
      s.Do([] { Click(DefineToolDialog()->FindControl(IDCANCEL)); });
      s.Until([] { return DefineToolDialog() == nullptr; }, "the Define Tool dialog closed");
    } else {
      ChooseSource(s, 2);
    }
    s.Do([&] {
      EXPECT_EQ(AllLines(mgr.m_opts), before);
      EXPECT_EQ(SelectedTool(), "T2");
    });
    CancelEditor(s);
    RunEditor(mgr, s);
  }
}

// The last tool goes with every key of its prefix, and the page shows the
// tool that is left in its place.
TEST(ToolsPage, DeletingTheLastToolRemovesItsKeysAndShowsAToolLeft) {
  struct Case {
    int count;
    bool defaultTool;
    int shown;               // the tool shown when Delete is pressed
    const char* shownAfter;  // "" for none
  };
  const Case cases[] = {
      {3, false, 3, "T2"}, {3, false, 1, "T1"}, {3, true, -1, "T2"}, {1, true, 1, "T"}, {1, false, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tools " + std::to_string(c.count) + (c.defaultTool ? " and T" : "") + ", shown " +
                 std::to_string(c.shown));
    CTavrinMgr mgr;
    LoadTuningLines(mgr, {"INT nNumOfTools " + std::to_string(c.count),
                          std::string("BOOL bDefaultTool ") + (c.defaultTool ? "true" : "false")});
    for (int n = 1; n <= c.count; ++n) LoadTuningLines(mgr, ToolLines(n));
    const std::string gone = "T" + std::to_string(c.count) + "_";
    Script s = ToolsPageScript();
    s.Do([&] { SelectTool(c.shown); });
    s.Do([] { Click(Win(1318)); });
    s.Until([&] { return NumTools(mgr) == c.count - 1; }, "the last tool deleted");
    s.Do([&] {
      EXPECT_TRUE(KeysOf(mgr.m_opts, gone).empty());
      EXPECT_EQ(SelectedTool(), c.shownAfter);
      EXPECT_EQ(ToolsPage()->GetDlgItemText(1181), std::to_string(c.count - 1).c_str());
      if (*c.shownAfter == 0) {
        // Nothing left to show: as on a tuning without tools.
        EXPECT_TRUE(SelectorRows().empty());
        for (int id : kPerToolIds) EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_FALSE(Enabled(1318));
      }
    });
    CancelEditor(s);
    RunEditor(mgr, s);
    EXPECT_TRUE(KeysOf(mgr.m_opts, gone).empty());
    // A tuning without the default tool gets none of its keys.
    if (!c.defaultTool) {
      EXPECT_TRUE(KeysOf(mgr.m_opts, "T_").empty());
    }
    for (int n = 1; n < c.count; ++n) EXPECT_FALSE(KeysOf(mgr.m_opts, "T" + std::to_string(n) + "_").empty()) << n;
  }
}

TEST(ToolsPage, AThirtyFirstToolIsRefused) {
  CTavrinMgr mgr;
  LoadTuningLines(mgr, {"INT nNumOfTools 30"});
  MessageBoxes boxes;
  Script s = ToolsPageScript();
  s.Do([] { Click(Win(1179)); });
  s.Until([&] { return !boxes.texts.empty(); }, "the refusal");
  s.Do([&] {
    EXPECT_EQ(boxes.texts, std::vector<CString>{"No more than 30 tools allowed."});
    EXPECT_EQ(DefineToolDialog(), nullptr);
    EXPECT_EQ(SelectorRows().size(), 30u);
  });
  CancelEditor(s);
  RunEditor(mgr, s);
  EXPECT_EQ(NumTools(mgr), 30);
  EXPECT_TRUE(KeysOf(mgr.m_opts, "T31_").empty());
}

// A subordinate tool names its master among the tools of type Tool.
TEST(ToolsPage, SubordinateToolShowsTheToolsOfTypeToolAsMasters) {
  CTavrinMgr mgr;
  LoadTuningLines(mgr, {"INT nNumOfTools 5", "BOOL T2_bToolTool false", "BOOL T2_bToolSubordinate true",
                        "INT T2_nPhysicalTool 3", "BOOL T4_bToolTool false", "BOOL T4_bToolUnused true",
                        "BOOL T5_bToolTool false", "BOOL T5_bToolSubordinate true"});
  auto masterRows = [] {
    std::vector<std::string> rows;
    CComboBox& m = ToolsPage()->m_masterCombo;
    for (int i = 0; i < m.GetCount(); ++i) rows.push_back(m.GetLBText(i).str());
    return rows;
  };
  Script s = ToolsPageScript();
  // T3 is shown once, so that its type is written as Tool.
  s.Do([] { SelectTool(3); });
  s.Do([] { SelectTool(2); });
  s.Do([&] {
    EXPECT_TRUE(Shown(1105));
    EXPECT_TRUE(Shown(1349));
    EXPECT_FALSE(Shown(1182));
    EXPECT_FALSE(Shown(1183));
    EXPECT_EQ(masterRows(), (std::vector<std::string>{"T1", "T3"}));
    CComboBox& m = ToolsPage()->m_masterCombo;
    EXPECT_EQ(m.GetCurSel(), 1);
    // A subordinate tool takes its master's settings: only the speeds are its own.
    EXPECT_TRUE(Enabled(1221));
    EXPECT_TRUE(Enabled(1317));
    EXPECT_TRUE(Enabled(1225));
    for (int id : {1276, 1186, 1286, 1056, 1352, 1350}) EXPECT_FALSE(Enabled(id)) << id;
    m.SetCurSel(0);
    ToolsPage()->Dispatch(1105, CBN_SELCHANGE);
    int physical = 0;
    EXPECT_TRUE(mgr.m_opts.GetInt("T2_nPhysicalTool", physical));
    EXPECT_EQ(physical, 1);
  });
  s.Do([] { SelectTool(5); });
  s.Do([&] {
    // Its own number is no tool of type Tool: nothing is preselected, nothing written.
    EXPECT_EQ(ToolsPage()->m_masterCombo.GetCurSel(), -1);
    EXPECT_EQ(mgr.m_opts.Lookup("T5_nPhysicalTool"), nullptr);
  });
  s.Do([] { SelectTool(4); });
  s.Do([] {
    for (int id : {1105, 1182, 1183}) EXPECT_FALSE(Shown(id)) << id;
    for (int id : kPerToolIds)
      if (id != 1104) {
        EXPECT_FALSE(Enabled(id)) << id;
      }
    EXPECT_TRUE(Enabled(1104));
  });
  s.Do([] { SelectTool(1); });
  s.Do([&] {
    EXPECT_FALSE(Shown(1105));
    EXPECT_TRUE(Shown(1182));
    // The type chosen in the list: exactly its key is set.
    CKVItemCombo& type = ToolsPage()->m_typeCombo;
    EXPECT_EQ(type.GetCurSel(), 0);
    type.SetCurSel(1);
    ToolsPage()->Dispatch(1104, CBN_SELCHANGE);
    EXPECT_EQ(KeysOf(mgr.m_opts, "T1_bTool"),
              (std::map<std::string, std::string>{
                  {"Subordinate", "BOOL true"}, {"Tool", "BOOL false"}, {"Unused", "BOOL false"}}));
    EXPECT_TRUE(Shown(1105));
    EXPECT_FALSE(Shown(1182));
  });
  CancelEditor(s);
  RunEditor(mgr, s);
}

// The default tool comes first and is always a tool; the check box brings
// it and takes it away.
TEST(ToolsPage, DefaultToolComesFirstAndItsTypeCannotBeChanged) {
  CTavrinMgr mgr;
  LoadTuningLines(mgr, {"INT nNumOfTools 2", "BOOL bDefaultTool true"});
  Script s = ToolsPageScript();
  s.Do([] {
    EXPECT_EQ(SelectorRows(), (std::vector<std::string>{"T", "T1", "T2"}));
    EXPECT_EQ(SelectedTool(), "T");
    EXPECT_FALSE(Enabled(1104));
    EXPECT_TRUE(Enabled(1276));
    EXPECT_TRUE(Shown(1182));
  });
  s.Do([] { SelectTool(1); });
  s.Do([] { EXPECT_TRUE(Enabled(1104)); });
  s.Do([] { Click(Win(1284)); });
  s.Until(
      [&] {
        BOOL b = TRUE;
        return mgr.m_opts.GetBool("bDefaultTool", b) && !b;
      },
      "the default tool switched off");
  s.Do([] {
    EXPECT_EQ(SelectorRows(), (std::vector<std::string>{"T1", "T2"}));
    EXPECT_EQ(SelectedTool(), "T1");
  });
  s.Do([] { ClickButton(*ToolsPage(), 1284); });
  s.Do([] {
    EXPECT_EQ(SelectorRows(), (std::vector<std::string>{"T", "T1", "T2"}));
    EXPECT_EQ(SelectedTool(), "T1");
  });
  CancelEditor(s);
  RunEditor(mgr, s);
  EXPECT_FALSE(KeysOf(mgr.m_opts, "T_").empty());
}

// Sub-programs called rotated or mirrored cannot take a software offset:
// the offset is off for every tool then.
TEST(ToolsPage, RotatedOrMirroredCallsDisableTheSoftwareOffsetOfEveryTool) {
  struct Case {
    const char* rotations;
    const char* mirror;
    bool offset;
  };
  const Case cases[] = {{"", "", true}, {"true", "false", false}, {"false", "true", false}, {"false", "false", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("rotations '") + c.rotations + "', mirror '" + c.mirror + "'");
    CTavrinMgr mgr;
    LoadTuningLines(mgr, {"INT nNumOfTools 2", "BOOL bDefaultTool true", "BOOL T_ToolOff_bUse true",
                          "BOOL T1_ToolOff_bUse true", "BOOL T2_ToolOff_bUse true"});
    if (*c.rotations) LoadTuningLines(mgr, {std::string("BOOL bUseRotations ") + c.rotations});
    if (*c.mirror) LoadTuningLines(mgr, {std::string("BOOL bUseMirror ") + c.mirror});
    Script s = ToolsPageScript();
    for (int tool : {-1, 1, 2}) {
      s.Do([tool] { SelectTool(tool); });
      s.Do([&c, tool] {
        SCOPED_TRACE("tool " + std::to_string(tool));
        EXPECT_EQ(Enabled(1056), c.offset);
        EXPECT_EQ(Enabled(1006), c.offset);
        EXPECT_EQ(Enabled(1007), c.offset);
      });
    }
    CancelEditor(s);
    RunEditor(mgr, s);
    // Nothing of the Sub-programs page is written here.
    if (!*c.rotations) {
      EXPECT_EQ(mgr.m_opts.Lookup("bUseRotations"), nullptr);
    }
  }
}

// The speed grid has the shape the Speed page gives it.
TEST(ToolsPage, SpeedGridFollowsTheSpeedPageKeys) {
  struct Case {
    const char* b1;  // "" leaves the key out
    const char* b4;
    const char* b2Params;
    std::vector<int> cells;  // shown
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"true", "false", "false", {1221}, {"Value", "", "", ""}},
      {"true", "", "", {1221, 1210}, {"Value", "", "", ""}},
      {"false", "false", "false", {1221, 1207}, {"Axis 1", "Axis 2", "", ""}},
      {"", "", "", {1221, 1210, 1207, 1211}, {"Axis 1", "Axis 2", "", ""}},
      {"false",
       "true",
       "true",
       {1221, 1210, 1207, 1211, 1208, 1209, 1212, 1213},
       {"Axis 1 +", "Axis 2 +", "Axis 1 -", "Axis 2 -"}},
      {"false", "true", "false", {1221, 1207, 1208, 1209}, {"Axis 1 +", "Axis 2 +", "Axis 1 -", "Axis 2 -"}},
  };
  const int all[] = {1221, 1207, 1208, 1209, 1210, 1211, 1212, 1213};
  const int labels[] = {1077, 1079, 1081, 1083};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("b1 '") + c.b1 + "' b4 '" + c.b4 + "' b2Params '" + c.b2Params + "'");
    CTavrinMgr mgr;
    LoadTuningLines(mgr, {"INT nNumOfTools 1"});
    if (*c.b1) LoadTuningLines(mgr, {std::string("BOOL Speed_b1 ") + c.b1});
    if (*c.b4) LoadTuningLines(mgr, {std::string("BOOL Speed_b4 ") + c.b4});
    if (*c.b2Params) LoadTuningLines(mgr, {std::string("BOOL Speed_b2Params ") + c.b2Params});
    int before = 0;
    Script s = ToolsPageScript([&] { before = mgr.m_opts.GetCount(); });
    s.Do([&] {
      for (int id : all) {
        const bool shown = std::find(c.cells.begin(), c.cells.end(), id) != c.cells.end();
        EXPECT_EQ(Shown(id), shown) << id;
      }
      for (int i = 0; i < 4; ++i) EXPECT_EQ(ToolsPage()->GetDlgItemText(labels[i]), c.labels[i].c_str()) << i;
    });
    CancelEditor(s);
    RunEditor(mgr, s);
    // Opening the page wrote the table's key and T1's keys, nothing of the Speed page.
    EXPECT_EQ(mgr.m_opts.GetCount(), before + 1 + static_cast<int>(KeysOf(mgr.m_opts, "T1_").size()));
  }
}

// Check boxes that switch other controls, clicked for real.
TEST(ToolsPage, TangentialFacetAndFlyControlsFollowTheirCheckBoxes) {
  CTavrinMgr mgr;
  LoadTuningLines(mgr, {"INT nNumOfTools 1", "BOOL Fly_bSupport true"});
  Script s = ToolsPageScript();
  s.Do([] {
    EXPECT_FALSE(Shown(1278));
    EXPECT_FALSE(Enabled(1277));
    EXPECT_FALSE(Enabled(1187));
    EXPECT_TRUE(Enabled(1090));
    EXPECT_FALSE(Enabled(1298));
  });
  s.Do([] { Click(Win(1276)); });
  s.Until([] { return Shown(1278); }, "the lift angle shown");
  s.Do([&] {
    EXPECT_TRUE(Enabled(1277));
    BOOL b = FALSE;
    EXPECT_TRUE(mgr.m_opts.GetBool("T1_bTangential", b) && b);
  });
  s.Do([] { ClickButton(*ToolsPage(), 1186); });
  s.Do([] {
    EXPECT_TRUE(Enabled(1187));
    EXPECT_TRUE(Enabled(1188));
  });
  s.Do([] { ClickButton(*ToolsPage(), 1090); });
  s.Do([] { EXPECT_TRUE(Enabled(1298)); });
  s.Do([] { ClickButton(*ToolsPage(), 1317); });
  s.Do([] {
    EXPECT_TRUE(Enabled(1205));
    EXPECT_TRUE(Enabled(1206));
    EXPECT_TRUE(Enabled(1215));  // two parameters while the Speed page has not said otherwise
  });
  CancelEditor(s);
  RunEditor(mgr, s);
}

// A value typed for real and left with Tab is stored under the tool shown;
// lengths in inches with inch display, angles never converted.
TEST(ToolsPage, TypedValuesAreStoredUnderTheToolShown) {
  for (bool inch : {false, true}) {
    SCOPED_TRACE(inch ? "inch display" : "millimetres");
    CTavrinMgr mgr;
    LoadTuningLines(mgr, {"INT nNumOfTools 2", "BOOL T2_bTangential true", "REAL T1_rMinMoveMM 2.54"});
    Script s = ToolsPageScript();
    s.Do([&] {
      EXPECT_EQ(ToolsPage()->GetDlgItemText(1286), inch ? "0.100" : "2.54");
      EXPECT_EQ(ToolsPage()->GetDlgItemText(1294), inch ? "in." : "mm.");
    });
    s.Do([] { SelectTool(2); });
    s.Do([] { Click(Win(1278)); });
    s.Until([] { return Win(1278)->HasFocus(); }, "the lift angle edit focused");
    // The click's own selection handling first, then the whole text selected.
    s.Wait(100);
    s.Do([] {
      auto* e = dynamic_cast<CEdit*>(ToolsPage()->GetDlgItem(1278));
      e->SetSel(0, -1);
      int a = 0, b = 0;
      e->GetSel(a, b);
      EXPECT_EQ(b - a, e->GetWindowText().GetLength());
      TypeText("30");
    });
    s.Until([] { return ToolsPage()->GetDlgItemText(1278) == "30"; }, "30 typed");
    s.Do([] { Key(WXK_TAB); });
    s.Until(
        [&] {
          double v = 0;
          return mgr.m_opts.GetReal("T2_rLiftAngDEG", v) && v == 30;
        },
        "the lift angle stored");
    s.Do([&] {
      EXPECT_EQ(ToolsPage()->GetDlgItemText(1278), inch ? "30.000" : "30.00");
      TypeAndLeave(*ToolsPage(), 1286, "0.5");
      double v = 0;
      EXPECT_TRUE(mgr.m_opts.GetReal("T2_rMinMoveMM", v));
      EXPECT_DOUBLE_EQ(v, inch ? 0.5 * 25.4 : 0.5);
      // Negative values are allowed on this page.
      TypeAndLeave(*ToolsPage(), 1006, "-1");
      EXPECT_TRUE(mgr.m_opts.GetReal("T2_ToolOff_rAxis1MM", v));
      EXPECT_DOUBLE_EQ(v, inch ? -25.4 : -1.0);
    });
    CancelEditor(s);
    RunEditor(mgr, s, inch);
    double t1 = 0;
    EXPECT_TRUE(mgr.m_opts.GetReal("T1_rLiftAngDEG", t1));
    EXPECT_EQ(t1, 0.0);
  }
}

// A double click on a row of the template list edits that template of the
// tool shown.
TEST(ToolsPage, DoubleClickEditsTheTemplateOfTheToolShown) {
  CTavrinMgr mgr;
  LoadTuningLines(mgr, {"INT nNumOfTools 2", "MULTI T2_ToolSel_tTmpl NNUL T2!#SP#!M06"});
  Script s = ToolsPageScript();
  s.Do([] { SelectTool(2); });
  s.Do([] {
    CNCTemplateListCtrl& list = ToolsPage()->m_templates;
    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(0, 0), "Tool Selection");
    EXPECT_EQ(list.GetItemText(0, 2), "T2 M06");
    EXPECT_EQ(list.GetItemText(2, 0), "Tool On");
    EXPECT_EQ(list.GetColumnCount(), 7);  // with the clear-flag columns
    const wxRect r = DrawnReportCell(dynamic_cast<wxListCtrl*>(list.GetWx()), 2, 0);
    ASSERT_FALSE(r.IsEmpty());
    DoubleClickAt(wxPoint(r.x + 10, r.y + r.height / 2));
  });
  s.Until([] { return FindDialog(175) && IsShownOnScreen(FindDialog(175)->GetWx()); }, "the template editor");
  s.Do([] {
    CDialog* d = FindDialog(175);
    EXPECT_EQ(d->GetDlgItemText(1233), "Tool On");
    EXPECT_TRUE(d->FindControl(1232)->IsShown());  // the clear flags of a list with codes
    d->GetDlgItem(1228)->SetWindowText("M08\r\n(SUB ON)");
    Click(d->FindControl(IDOK));
  });
  s.Until([] { return FindDialog(175) == nullptr; }, "the template editor closed");
  s.Do([] {
    CNCTemplateListCtrl& list = ToolsPage()->m_templates;
    EXPECT_EQ(list.GetItemText(2, 2), "M08");
    EXPECT_EQ(list.GetItemText(3, 2), "(SUB ON)");
  });
  CancelEditor(s);
  RunEditor(mgr, s);
  EXPECT_EQ(KeysOf(mgr.m_opts, "T2_ToolOn_tTmpl").at(""), "MULTI NNUL M08 NNUL (SUB!#SP#!ON)");
  EXPECT_TRUE(KeysOf(mgr.m_opts, "T1_ToolOn_").empty());
}

// The clear-flag columns show "Y" for a flag that is TRUE, "N" for one that is
// FALSE or missing; listing writes none of them.
TEST(ToolsPage, TheClearFlagColumnsShowYOnlyForAFlagThatIsTrue) {
  CTavrinMgr mgr;
  LoadTuningLines(mgr,
                  {"INT nNumOfTools 2", "MULTI T2_ToolOn_tTmpl NNUL M07 NNUL M08", "BOOL T2_ToolOn_bClearAbsInc true",
                   "BOOL T2_ToolOn_bClearSpeed false", "MULTI T2_ToolSel_tTmpl NNUL T2"});
  Script s = ToolsPageScript();
  s.Do([] { SelectTool(2); });
  s.Do([&] {
    CNCTemplateListCtrl& list = ToolsPage()->m_templates;
    struct Row {
      int row;
      std::vector<CString> flags;  // @InterpCode, @AbsIncCode, @SpeedWords
    };
    // Tool Selection (no flags at all), Tool Deselection (no lines), Tool On (two lines).
    for (const Row& r : {Row{0, {"N", "N", "N"}}, Row{2, {"N", "Y", "N"}}, Row{3, {"N", "Y", "N"}}}) {
      std::vector<CString> shown;
      for (int col = 4; col <= 6; ++col) shown.push_back(list.GetItemText(r.row, col));
      EXPECT_EQ(shown, r.flags) << list.GetItemText(r.row, 0).str() << " row " << r.row;
    }
    BOOL b = FALSE;
    EXPECT_FALSE(mgr.m_opts.GetBool("T2_ToolOn_bClearInterp", b));
    EXPECT_FALSE(mgr.m_opts.GetBool("T2_ToolSel_bClearSpeed", b));
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

// Every page of the tool types fits the sheet that the General page gives,
// in millimetres and in inches, and no control is cut or overlaps another.
TEST(ToolsPage, LayoutIsCleanForEveryTypeAndFitsTheSheet) {
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    LoadTuningLines(mgr, {"INT nNumOfTools 3", "BOOL bDefaultTool true", "BOOL T1_bTangential true",
                          "BOOL T2_bToolTool false", "BOOL T2_bToolSubordinate true", "BOOL T3_bToolTool false",
                          "BOOL T3_bToolUnused true", "BOOL Speed_b1 false", "BOOL Speed_b4 true"});
    Script s = ToolsPageScript();
    // Controls that come and go keep their place: nothing else moves.
    std::vector<wxRect> places;
    auto where = [] {
      std::vector<wxRect> r;
      for (int id : {1183, 1225, 1278, 1277, 1186, 1210, 1317}) r.push_back(Win(id) ? Win(id)->GetRect() : wxRect());
      return r;
    };
    // A new tool may change captions, and the page is laid out again; the
    // template list places its rows window once it has seen its new size.
    auto settled = [] {
      wxWindow* list = Win(1225);
      const wxSize room = list->GetClientSize();
      for (wxWindow* c : list->GetChildren())
        if (c->IsShown() && (c->GetRect().GetRight() >= room.x || c->GetRect().GetBottom() >= room.y)) return false;
      return true;
    };
    for (int tool : {-1, 1, 2, 3}) {
      s.Do([tool] { SelectTool(tool); });
      s.Until(settled, "the template list laid out");
      s.Do([tool, inch, &places, &where] {
        const std::string at = "Tools page, tool " + std::to_string(tool) + (inch ? ", inch" : ", mm");
        ExpectLayoutClean(ToolsPage()->GetFrameWx(), at);
        if (places.empty()) places = where();
        EXPECT_EQ(where(), places) << at;
      });
    }
    s.Do([] {
      // The page asks for no more room than the General page.
      const wxSize tools = ToolsPage()->GetFrameWx()->GetMinSize();
      const wxSize general = EditorPage(0)->GetFrameWx()->GetMinSize();
      EXPECT_LE(tools.x, general.x);
      EXPECT_LE(tools.y, general.y);
    });
    CancelEditor(s);
    RunEditor(mgr, s, inch);
  }
}
