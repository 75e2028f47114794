// What a user who changes nothing gets back: the editor opened on a tuning
// (an example, or one written by hand), every page visited or every control
// tabbed through with the real Tab key, OK: the program and every value are
// what they were, and a radio group that held its TRUE key alone still
// holds that choice and no second TRUE.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "PageTestSupport.h"
#include "PageTestUtil.h"
#include "generator/TavrinMgr.h"
#include "tuning/KVItemContainer.h"

using namespace uitest;

namespace {

const std::string kSource = QMR_SOURCE_DIR;

// The radio groups of the editor's pages and the rows of its lists of BOOL
// keys: in each, one key TRUE and the others FALSE.
const std::vector<std::vector<std::string>> kGroups = {
    {"bOutUnitsInches", "bOutUnitsMetric", "bOutUnitsAuto"},
    {"bOutModeAbs", "bOutModeInc"},
    {"bBlockDelimStd", "bBlockDelimCus"},
    {"bParenSquare", "bParenRound", "bParenCurly"},
    {"bSubsInAbs", "bSubsInInc"},
    {"bOutputSubsAfter", "bOutputSubsFirst"},
    {"SubNum_bUseFormula", "SubNum_bUseSequence", "SubNum_bUseBlockNum"},
    {"bStartSubsAtCen", "bStartSubsAtLine"},
    {"bEndSubsAtCen", "bEndSubsAtLine"},
    {"Fly_bForPreceeding", "Fly_bForFollowing"},
    {"bRotAxisInDegrees", "bRotAxisPLinear"},
    {"bArcByCen", "bArcByRad", "bArcBySub"},
    {"bRadCWArcPosIsShort", "bRadCWArcPosIsLong"},
    {"bRadCCWArcPosIsShort", "bRadCCWArcPosIsLong"},
    {"bSubArcPosCW", "bSubArcPosCCW"},
    {"Speed_bAsValue", "Speed_bAsExpress"},
    {"Speed_b1", "Speed_b2", "Speed_b4"},
    {"Speed_bNearest1", "Speed_bNearest2"},
    {"Speed_b1Param", "Speed_b2Params"},
    {"ToolRot_bPosIsCW", "ToolRot_bPosIsCCW"},
    {"bInIncCenFromStart", "bInIncCenFromEnd"},
    {"bInAbsCenFromStart", "bInAbsCenFromEnd", "bInAbsCenIsAbs"},
};
// The type of each tool, behind its prefix.
const std::vector<std::string> kToolTypeGroup = {"bToolTool", "bToolSubordinate", "bToolUnused"};

std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool IsGroupKey(const std::string& key) {
  for (const auto& g : kGroups)
    for (const std::string& k : g)
      if (k == key) return true;
  return false;
}

// The keys of the groups that the generator reads with the default TRUE: a
// tuning that leaves one out while another key of its group is TRUE posts
// the key left out, not the TRUE one.
bool GeneratorReadsTrue(const std::string& key) {
  for (const char* k : {"bOutModeAbs", "bBlockDelimStd", "bRadCWArcPosIsShort", "bRadCCWArcPosIsShort", "bSubArcPosCW",
                        "bRotAxisInDegrees", "Fly_bForFollowing", "bInIncCenFromStart", "bInAbsCenFromStart"})
    if (key == k) return true;
  return false;
}

// The tuning as a hand-written one often is: of each radio group only the
// key that is TRUE (the lines "BOOL key false" of the groups left out, but
// for those the generator reads TRUE when they are missing).
std::vector<std::string> TrueKeysAlone(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    char key[128] = {}, value[16] = {};
    if (std::sscanf(l.c_str(), "BOOL %127s %15s", key, value) == 2 && IsGroupKey(key) && !GeneratorReadsTrue(key) &&
        std::string(value) == "false")
      continue;
    out.push_back(l);
  }
  return out;
}

std::vector<std::string> Without(std::vector<std::string> lines, const std::string& line) {
  std::erase(lines, line);
  return lines;
}

std::vector<std::string> Lines(const CKVItemContainer& c) {
  CStringList lines;
  c.WriteLines(lines);
  std::vector<std::string> out;
  for (const CString& l : lines) out.push_back(l.c_str());
  return out;
}

// The program a host posts for the layouts with these tuning lines.
std::string Post(const std::vector<std::string>& tuning) {
  std::string out;
  for (const char* layout : {"/examples/mm-tray-layout.cf2", "/examples/mm-bottle-layout.cf2"}) {
    CTavrinMgr mgr;
    gentest::LoadTuningLines(mgr, tuning);
    EXPECT_TRUE(mgr.ReadCF2File((kSource + layout).c_str())) << layout;
    mgr.GenerateOutput();
    out += std::string("== ") + layout + "\n" + gentest::FormatBuffers(gentest::TakeBuffers(mgr));
  }
  return out;
}

struct GroupState {
  std::vector<std::string> group;
  std::string prefix;
};

std::vector<GroupState> AllGroups(const CKVItemContainer& c) {
  std::vector<GroupState> all;
  for (const auto& g : kGroups) all.push_back({g, ""});
  int tools = 0;
  c.GetInt("nNumOfTools", tools);
  all.push_back({kToolTypeGroup, "T_"});
  for (int t = 1; t <= tools; ++t) all.push_back({kToolTypeGroup, "T" + std::to_string(t) + "_"});
  return all;
}

// The keys of the group that are TRUE.
std::vector<std::string> TrueKeys(const CKVItemContainer& c, const GroupState& g) {
  std::vector<std::string> on;
  for (const std::string& k : g.group) {
    BOOL b = FALSE;
    if (c.GetBool((g.prefix + k).c_str(), b) && b) on.push_back(g.prefix + k);
  }
  return on;
}

// No group holds two TRUE keys, and the one that was TRUE before still is.
void ExpectGroupsKept(const CKVItemContainer& before, const CKVItemContainer& after, const std::string& where) {
  for (const GroupState& g : AllGroups(after)) {
    const std::vector<std::string> was = TrueKeys(before, g);
    const std::vector<std::string> now = TrueKeys(after, g);
    EXPECT_LE(now.size(), 1u) << where << ": " << (now.empty() ? "" : now[0] + " and " + now.back()) << " both TRUE";
    if (was.size() == 1) {
      EXPECT_EQ(now, was) << where << ": the group of " << was[0] << " changed its choice";
    }
  }
}

}  // namespace

// Opening the editor, showing every page and OK changes neither the program
// nor the choice of any radio group, for the examples as they are and as a
// user may write them: each radio group with its TRUE key alone (both
// examples hold Speed_bAsValue TRUE without Speed_bAsExpress; the inch unit
// given by bOutUnitsInches alone).
TEST(UntouchedTuning, VisitingEveryPageAndOkKeepsTheProgramAndEachRadioChoice) {
  struct Case {
    std::string name;
    std::vector<std::string> lines;
    bool sameProgram;
  };
  const std::vector<std::string> iso = FileLines(kSource + "/examples/iso-gcode.tun");
  const std::vector<std::string> inch = FileLines(kSource + "/examples/radius-inch.tun");
  std::vector<std::string> isoInchAlone;
  for (const std::string& l : iso)
    if (l.rfind("BOOL bOutUnits", 0) != 0) isoInchAlone.push_back(l);
  isoInchAlone.push_back("BOOL bOutUnitsInches true");
  const std::vector<Case> cases = {
      {"iso-gcode.tun", iso, true},
      {"radius-inch.tun", inch, true},
      {"iso-gcode.tun with bOutUnitsInches alone", isoInchAlone, true},
      {"iso-gcode.tun with the TRUE keys alone", TrueKeysAlone(iso), true},
      {"radius-inch.tun with the TRUE keys alone", TrueKeysAlone(inch), true},
      // Every default written at once: still one TRUE in each group.
      {"an empty tuning", {}, false},
      // The custom block delimiter named by its TRUE key alone: the
      // generator reads the missing bBlockDelimStd as TRUE; the editor keeps
      // the tuning's choice, and the program then follows it.
      {"radius-inch.tun with bBlockDelimCus alone", TrueKeysAlone(Without(inch, "BOOL bBlockDelimStd false")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTavrinMgr mgr, before;
    gentest::LoadTuningLines(mgr, c.lines);
    gentest::LoadTuningLines(before, c.lines);
    const std::string program = Post(Lines(mgr.m_opts));
    bool valueShown = false, unitShown = false;
    Script s = EditorScript(0);
    for (int i = 0; i < 11; ++i) {
      s.Do([i] { ASSERT_TRUE(EditorSheet()->SetActivePage(i)); });
      s.Until([i] { return IsShownOnScreen(EditorPage(i)->GetFrameWx()); }, "page " + std::to_string(i));
      // What the pages show is the choice the generator reads.
      if (i == 0)
        s.Do([&] {
          CPropertyPage& p = *PageByCaption("General");
          const CString key = Checked(p, 1104)   ? "bOutUnitsInches"
                              : Checked(p, 1118) ? "bOutUnitsMetric"
                                                 : "bOutUnitsAuto";
          BOOL b = FALSE;
          unitShown = mgr.m_opts.GetBool(key, b) && b;
        });
      if (i == 5)
        s.Do([&] {
          CPropertyPage& p = *PageByCaption("Speed");
          BOOL asValue = FALSE;
          before.m_opts.GetBool("Speed_bAsValue", asValue);
          valueShown = Checked(p, 1191) == (asValue != FALSE) && Checked(p, 1192) == !asValue;
        });
    }
    s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
    EXPECT_TRUE(RunEditor(mgr, s));
    EXPECT_TRUE(unitShown) << "the General page shows a unit choice that is not the TRUE key";
    EXPECT_TRUE(valueShown) << "the Speed page shows another speed format than Speed_bAsValue says";
    ExpectGroupsKept(before.m_opts, mgr.m_opts, c.name);
    if (c.sameProgram) {
      EXPECT_EQ(Post(Lines(mgr.m_opts)), program);
    }
  }
}

namespace {

// The widget that has the keyboard focus in the editor's window, as GTK
// keeps it (a drop-down list's focus is in a button of its own).
GtkWidget* FocusWidget() {
  CNCParamsSheet* sheet = EditorSheet();
  if (!sheet || !sheet->GetWx()) return nullptr;
  return gtk_window_get_focus(GTK_WINDOW(sheet->GetWx()->GetHandle()));
}

bool IsIn(GtkWidget* w, GtkWidget* top) { return w && (w == top || gtk_widget_is_ancestor(w, top)); }

// The first control of the page that the keyboard can reach.
wxWindow* FirstFocusable(wxWindow* parent) {
  for (wxWindow* c : parent->GetChildren()) {
    if (!c->IsShown() || !c->IsEnabled()) continue;
    if (c->AcceptsFocusFromKeyboard() && c->GetChildren().empty()) return c;
    if (wxWindow* inner = FirstFocusable(c)) return inner;
  }
  return nullptr;
}

// Every edit of the page that the keyboard can reach.
void ReachableEdits(wxWindow* parent, std::set<wxWindow*>& out) {
  for (wxWindow* c : parent->GetChildren()) {
    if (!c->IsShown() || !c->IsEnabled()) continue;
    if (auto* t = dynamic_cast<wxTextCtrl*>(c); t && t->IsEditable()) out.insert(c);
    ReachableEdits(c, out);
  }
}

// Real Tab presses from the page's first control on, until the focus leaves
// the page or comes back to a control it was in; every edit on the way
// gets and loses the focus.
void TabThroughPage(CPropertyPage& page, const std::string& where) {
  wxWindow* panel = page.GetFrameWx();
  GtkWidget* top = panel->GetHandle();
  wxWindow* first = FirstFocusable(panel);
  ASSERT_NE(first, nullptr) << where;
  first->SetFocus();
  for (int i = 0; i < 40 && !IsIn(FocusWidget(), first->GetHandle()); ++i) Pump(25);
  std::set<GtkWidget*> visited;
  std::set<wxWindow*> edits;
  ReachableEdits(panel, edits);
  GtkWidget* at = FocusWidget();
  for (int presses = 0; presses < 150 && IsIn(at, top) && visited.insert(at).second; ++presses) {
    Key(WXK_TAB);
    GtkWidget* next = at;
    for (int i = 0; i < 40 && next == at; ++i) {
      Pump(15);
      next = FocusWidget();
    }
    at = next;
  }
  for (wxWindow* e : edits) {
    bool reached = false;
    for (GtkWidget* w : visited) reached = reached || IsIn(w, e->GetHandle());
    EXPECT_TRUE(reached) << where << ": the Tab key never reached edit " << e->GetId();
  }
}

}  // namespace

// Values with more digits than their edits show (0.004 mm shows as 0.00,
// 0.01 mm as 0.000 in.) are kept as they are when the Tab key only passes
// through their edits, on every page, in millimetres and in inches.
TEST(UntouchedTuning, TabbingThroughEveryControlKeepsEveryValue) {
  std::vector<std::string> lines = FileLines(kSource + "/examples/iso-gcode.tun");
  for (const char* l :
       {"REAL rFacetTolMM 0.004", "REAL rMinRapidMoveMM 0.0123", "REAL SRF_rThreshold5MM 0.3333",
        "REAL SRF_rThreshold100MM 0.01", "REAL ToolRot_rFactor 1.23456789", "REAL ToolRot_rDEG_Offset 0.125",
        "REAL T_rMinMoveMM 0.0049", "BOOL T_SmFacet_bUse true", "REAL T_SmFacet_rMaxRadiusMM 0.01",
        "REAL T_SmFacet_rLiftAngleDEG 12.345", "REAL IN_AX1_rFactor 1.0000004", "REAL MM_AX2_rFactor 0.99999999",
        "REAL rMaxOrdMM 1234.5678", "REAL SubRot_rFactor 0.0001234", "BOOL bUseText true",
        "REAL TextRot_rFactor 0.0174532925", "REAL TextHgt_rFactor_mm 1.23456789"})
    lines.push_back(l);
  for (bool inch : {false, true}) {
    SCOPED_TRACE(inch ? "inch display" : "mm display");
    CTavrinMgr mgr;
    gentest::LoadTuningLines(mgr, lines);
    // First the defaults the pages write when they are shown.
    {
      Script s = EditorScript(0);
      for (int i = 1; i < 11; ++i) {
        s.Do([i] { ASSERT_TRUE(EditorSheet()->SetActivePage(i)); });
        s.Until([i] { return IsShownOnScreen(EditorPage(i)->GetFrameWx()); }, "page " + std::to_string(i));
      }
      s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
      RunEditor(mgr, s, inch);
    }
    const KeyValues before = Values(mgr.m_opts);
    EXPECT_EQ(before.at("rFacetTolMM"), "r:0.004");
    MessageBoxes boxes;
    Script s = EditorScript(0);
    for (int i = 0; i < 11; ++i) {
      s.Do([i] { ASSERT_TRUE(EditorSheet()->SetActivePage(i)); });
      s.Until([i] { return IsShownOnScreen(EditorPage(i)->GetFrameWx()); }, "page " + std::to_string(i));
      s.Wait(100);
      s.Do([i] {
        CPropertyPage& p = *EditorPage(i);
        TabThroughPage(p, p.GetCaption().c_str());
      });
    }
    s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
    EXPECT_TRUE(RunEditor(mgr, s, inch));
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front().c_str();
    const KeyValues after = Values(mgr.m_opts);
    for (const auto& [key, value] : before) {
      auto it = after.find(key);
      EXPECT_TRUE(it != after.end() && it->second == value)
          << key << " was " << value << ", now " << (it == after.end() ? "missing" : it->second);
    }
    EXPECT_EQ(after.size(), before.size());
  }
}
