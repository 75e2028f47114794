// The Codes page through the real windows.
#include <gtest/gtest.h>

#include "PageTestUtil.h"
#include "generator/TavrinMgr.h"
#include "tuning/KVItemContainer.h"
#include "ui/pages/NCParamsUnitCodes.h"

using namespace uitest;

namespace {

// Asks for the page on each call, so no step keeps a pointer from before the page was opened.
CNCParamsUnitCodes* Page() { return EditorPageOf<CNCParamsUnitCodes>(); }
// TypeInto and PressTab are handed this function rather than a pointer, because they are called
// while the script is being built, before the editor runs.
CDialog* PageDlg() { return Page(); }

bool Enabled(int id) { return Page()->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
bool Shown(int id) { return Page()->GetDlgItem(id)->IsWindowVisible() != FALSE; }

// The result starts as "(missing)", so a lookup that leaves it untouched cannot pass for a key
// stored with an empty text.
CString Text(CTavrinMgr& mgr, const CString& key) {
  CString t = "(missing)";
  mgr.m_opts.GetText(key, t);
  return t;
}

// Serves both per-tool lists: 1028 in the fly group and 1268 for the tool dependent codes.
std::vector<CString> ListRows(int id) {
  auto& l = Page()->Ctl<CPerToolListBox>(static_cast<UINT>(id));
  std::vector<CString> rows;
  for (int i = 0; i < l.GetCount(); ++i) rows.push_back(l.GetText(i));
  return rows;
}

// Every line of the tuning's text form.
std::set<std::string> Lines(const CTavrinMgr& mgr) {
  // A line carries type, key and value, so a changed value shows up as one line removed and one
  // added. The set drops the order of the lines, which the comparisons do not need.
  CStringList lines;
  mgr.m_opts.WriteLines(lines);
  std::set<std::string> out;
  for (const CString& l : lines) out.insert(l.c_str());
  return out;
}

const CKVItemContainer& Opts(const CTavrinMgr& mgr) { return mgr.m_opts; }

}  // namespace

// Merely showing the page stores a default for each of its keys that is missing. The test pins the
// full list, so a key added to or dropped from the page must be changed here too.
TEST(CodesPage, OpeningOnAnEmptyTuningWritesItsKeysWithTheirDefaults) {
  // The fly radius: 1 mm with millimetre display, a quarter of an inch with
  // inch display.
  for (bool inch : {false, true}) {
    SCOPED_TRACE(inch ? "inch display" : "mm display");
    CTavrinMgr mgr;
    std::set<std::string> before;
    Script s;
    s.Until([] { return EditorSheet() && IsShownOnScreen(EditorSheet()->GetWx()); }, "the editor on the screen");
    s.Do([&] {
      // Taken in the same step as the page change and just before it, so that keys written while
      // the editor itself opened are not counted as the page's.
      before = KeySet(mgr.m_opts);
      EditorSheet()->SetActivePage(EditorPageIndex<CNCParamsUnitCodes>());
    });
    s.Do([&, inch] {
      // The letter gives the stored type: s for text, b for switch, r for real. The radius is kept
      // in millimetres whatever the display, so a quarter inch is 0.25 * 25.4 = 6.35.
      ExpectWrittenExactly(Opts(mgr), before,
                           {{"sInchCode", 's'},
                            {"sMetricCode", 's'},
                            {"bUCodeModal", 'b', 0},
                            {"sAbsCode", 's'},
                            {"sIncCode", 's'},
                            {"bMCodeModal", 'b', 0},
                            {"bToolDependInterp", 'b', 0},
                            {"bICodesModal", 'b', 0},
                            {"sRTCode", 's'},
                            {"sLTCode", 's'},
                            {"sCWCode", 's'},
                            {"sCCWCode", 's'},
                            {"rMinRapidMoveMM", 'r', 0.0},
                            {"sHorizCode", 's'},
                            {"sVertCode", 's'},
                            {"sInsideCode", 's'},
                            {"sOutsideCode", 's'},
                            {"Fly_bSupport", 'b', 0},
                            {"Fly_sOnCode", 's'},
                            {"Fly_sOffCode", 's'},
                            {"Fly_bForPreceeding", 'b', 0},
                            {"Fly_bForFollowing", 'b', 1},
                            {"Fly_rMM_Threshold", 'r', inch ? 6.35 : 1.0}},
                           "Codes");
      EXPECT_EQ(KeySet(mgr.m_opts).size(), before.size() + 23);
      // Inch display shows three decimals and millimetre display two, so the stored 6.35 reads
      // "0.250" and the stored 1.0 reads "1.00".
      EXPECT_EQ(Page()->GetDlgItemText(1315), CString(inch ? "0.250" : "1.00"));
      EXPECT_EQ(Page()->GetDlgItemText(1287), CString(inch ? "0.000" : "0.00"));
      EXPECT_EQ(Page()->GetDlgItemText(1296), CString(inch ? "in." : "mm."));
      EXPECT_EQ(Page()->GetDlgItemText(1316), CString(inch ? "in." : "mm."));
      // Global codes: the per-tool list is hidden, the codes are open.
      EXPECT_FALSE(Shown(1268));
      EXPECT_FALSE(Shown(1045));
      for (int id : {1047, 1048, 1049, 1050}) EXPECT_TRUE(Enabled(id)) << id;
      // No tool: nothing per tool; fly mode off: its group is closed.
      EXPECT_TRUE(ListRows(1028).empty());
      for (int id : {1091, 1053, 1051, 1052, 1266, 1267, 1315, 1028}) EXPECT_FALSE(Enabled(id)) << id;
      // Writing the defaults already marks the page as modified, although nothing was typed or
      // clicked.
      EXPECT_TRUE(Page()->IsModified());
      EditorSheet()->PressButton(PSBTN_CANCEL);
    });
    RunEditor(mgr, s, inch);
  }
}

// Tool 2 is subordinate, so both lists offer only T1. T1 is bound without a click, which is seen
// from the keys that opening the page creates for it.
TEST(CodesPage, BothListsHideSubordinateToolsAndTheFirstToolIsBound) {
  CTavrinMgr mgr;
  mgr.m_opts.SetInt("nNumOfTools", 2);
  mgr.m_opts.SetBool("T2_bToolSubordinate", TRUE);
  mgr.m_opts.SetText("sRTCode", "G00", 0);
  std::set<std::string> before;
  Script s;
  s.Until([] { return EditorSheet() && IsShownOnScreen(EditorSheet()->GetWx()); }, "the editor on the screen");
  s.Do([&] {
    before = KeySet(mgr.m_opts);
    EditorSheet()->SetActivePage(EditorPageIndex<CNCParamsUnitCodes>());
  });
  s.Do([&] {
    EXPECT_EQ(ListRows(1028), std::vector<CString>{"T1"});
    EXPECT_EQ(ListRows(1268), std::vector<CString>{"T1"});
    std::set<std::string> added;
    // Keeps new keys that begin with "T", the tool prefix. The page's global keys begin with a
    // small letter or "Fly_" and drop out.
    for (const std::string& k : KeySet(mgr.m_opts))
      if (!before.count(k) && k.rfind("T", 0) == 0) added.insert(k);
    EXPECT_EQ(added, (std::set<std::string>{"T1_Fly_bUse", "T1_Fly_rDEG_MaxAngDeviation"}));
    double dev = 0;
    EXPECT_TRUE(mgr.m_opts.GetReal("T1_Fly_rDEG_MaxAngDeviation", dev));
    EXPECT_EQ(dev, 10.0);
    // The codes stay global until they are made tool dependent.
    EXPECT_EQ(Page()->GetDlgItemText(1047), CString("G00"));
    // Binding the four code edits to a tool would create this key, so its absence shows they still
    // work on the global ones.
    EXPECT_FALSE(mgr.m_opts.Lookup("T1_sRTCode"));
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

// Turning the switch on moves the edits 1047 to 1050 from the global keys to those of the first
// listed tool, and turning it off moves them back. That tool is T1, with prefix "T1_", or the
// default tool, with the bare prefix "T_", when bDefaultTool is set.
TEST(CodesPage, ToolDependentCodesRebindTheFourEditsAndTouchNothingElse) {
  struct Case {
    const char* what;
    bool defaultTool;
    const char* prefix;
  };
  for (const Case& c : {Case{"numbered tools", false, "T1_"}, Case{"the default tool first", true, "T_"}}) {
    SCOPED_TRACE(c.what);
    CTavrinMgr mgr;
    mgr.m_opts.SetInt("nNumOfTools", 2);
    mgr.m_opts.SetBool("T2_bToolSubordinate", TRUE);
    mgr.m_opts.SetBool("bDefaultTool", c.defaultTool ? TRUE : FALSE);
    // Four different global texts make it visible which key an edit is bound to.
    mgr.m_opts.SetText("sRTCode", "G00", 0);
    mgr.m_opts.SetText("sLTCode", "G01", 0);
    mgr.m_opts.SetText("sCWCode", "G02", 0);
    mgr.m_opts.SetText("sCCWCode", "G03", 0);
    const CString p = c.prefix;
    std::set<std::string> linesBefore;
    Script s = EditorScriptFor<CNCParamsUnitCodes>();
    // Taken after the page has opened, since opening writes defaults of its own that would
    // otherwise count as effects of the click.
    s.Do([&] { linesBefore = Lines(mgr); });
    // A real click turns the codes tool dependent.
    s.Do([] { Click(Page()->FindControl(1025)); });
    s.Until([] { return Page()->IsDlgButtonChecked(1025) == 1 && Shown(1268); }, "the per-tool list");
    s.Do([&] {
      EXPECT_TRUE(Shown(1045));
      for (int id : {1047, 1048, 1049, 1050}) {
        EXPECT_TRUE(Enabled(id)) << id;
        // The global codes are not copied to the tool; its edits start out empty.
        EXPECT_EQ(Page()->GetDlgItemText(id), CString()) << id;
      }
      // The tool's four keys written empty, the switch stored, nothing else.
      std::set<std::string> added, removed;
      const std::set<std::string> now = Lines(mgr);
      for (const std::string& l : now)
        if (!linesBefore.count(l)) added.insert(l);
      for (const std::string& l : linesBefore)
        if (!now.count(l)) removed.insert(l);
      // Five lines are new: the four empty tool texts and the switch line with its new value. The
      // switch's old line is the only one that goes.
      EXPECT_EQ(added.size(), 5u);
      EXPECT_EQ(removed, std::set<std::string>{"BOOL bToolDependInterp false "});
      for (const char* k : {"sRTCode", "sLTCode", "sCWCode", "sCCWCode"}) EXPECT_EQ(Text(mgr, p + k), CString());
      EXPECT_EQ(Text(mgr, "sRTCode"), CString("G00"));
    });
    // Typed into the tool's key.
    TypeInto(s, PageDlg, 1047, "G0");
    s.Do([&] {
      // Typing reaches the tool's key at once, without leaving the edit, and the global "G00"
      // stays as it was.
      EXPECT_EQ(Text(mgr, p + "sRTCode"), CString("G0"));
      EXPECT_EQ(Text(mgr, "sRTCode"), CString("G00"));
      ClickButton(*Page(), 1025);  // global again
    });
    s.Do([&] {
      EXPECT_FALSE(Shown(1268));
      EXPECT_FALSE(Shown(1045));
      EXPECT_EQ(Page()->GetDlgItemText(1047), CString("G00"));
      EXPECT_EQ(Page()->GetDlgItemText(1050), CString("G03"));
      // Going back to global codes only rebinds the edits. The tool's "G0" stays stored and would
      // be found again on the next switch.
      EXPECT_EQ(Text(mgr, p + "sRTCode"), CString("G0"));
      EXPECT_EQ(Text(mgr, "sCCWCode"), CString("G03"));
      EditorSheet()->PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(RunEditor(mgr, s));
  }
}

// No number of tools is set, so the list is shown but empty. With no tool key to write to, the
// four edits must stay closed.
TEST(CodesPage, ToolDependentCodesWithoutAToolAreClosed) {
  CTavrinMgr mgr;
  mgr.m_opts.SetBool("bToolDependInterp", TRUE);
  Script s = EditorScriptFor<CNCParamsUnitCodes>();
  s.Do([&] {
    EXPECT_TRUE(Shown(1268));
    EXPECT_TRUE(ListRows(1268).empty());
    for (int id : {1047, 1048, 1049, 1050}) EXPECT_FALSE(Enabled(id)) << id;
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

// The switch 1091 and the angle 1053 show the values of the tool selected in list 1028. A tool's
// missing keys are written when it is selected, not when the page opens, so T2 has none at first.
TEST(CodesPage, TheFlyListRebindsThePerToolSwitchAndAngle) {
  CTavrinMgr mgr;
  mgr.m_opts.SetInt("nNumOfTools", 2);
  mgr.m_opts.SetBool("Fly_bSupport", TRUE);
  mgr.m_opts.SetBool("T1_Fly_bUse", TRUE);
  mgr.m_opts.SetReal("T1_Fly_rDEG_MaxAngDeviation", 5.0);
  Script s = EditorScriptFor<CNCParamsUnitCodes>();
  s.Do([&] {
    EXPECT_EQ(Page()->IsDlgButtonChecked(1091), 1u);
    EXPECT_EQ(Page()->GetDlgItemText(1053), CString("5.00"));
    EXPECT_TRUE(Enabled(1053));
    EXPECT_FALSE(mgr.m_opts.Lookup("T2_Fly_bUse"));
    // As in MFC, selecting a row from code sends no notification, so the selection change is
    // dispatched by hand; without it the page would stay bound to T1.
    Page()->Ctl<CPerToolListBox>(1028).SetCurSel(1);
    Page()->Dispatch(1028, LBN_SELCHANGE);
  });
  s.Do([&] {
    // Starts as the opposite of the expected value, so a read that leaves it alone fails the
    // check.
    BOOL use = TRUE;
    EXPECT_TRUE(mgr.m_opts.GetBool("T2_Fly_bUse", use));
    EXPECT_FALSE(use);
    EXPECT_EQ(Page()->IsDlgButtonChecked(1091), 0u);
    EXPECT_EQ(Page()->GetDlgItemText(1053), CString("10.00"));
    // The default angle of 10 is shown for T2 but cannot be edited until its own switch is on.
    EXPECT_FALSE(Enabled(1053));
    ClickButton(*Page(), 1091);
  });
  s.Do([&] {
    BOOL use = FALSE;
    EXPECT_TRUE(mgr.m_opts.GetBool("T2_Fly_bUse", use));
    EXPECT_TRUE(use);
    EXPECT_TRUE(Enabled(1053));
    // A negative angle is stored as typed. T1 must keep its 5.0, which proves that the edit was
    // really rebound to T2.
    TypeAndLeave(*Page(), 1053, "-2.5");
    double v = 0;
    EXPECT_TRUE(mgr.m_opts.GetReal("T2_Fly_rDEG_MaxAngDeviation", v));
    EXPECT_EQ(v, -2.5);
    EXPECT_TRUE(mgr.m_opts.GetReal("T1_Fly_rDEG_MaxAngDeviation", v));
    EXPECT_EQ(v, 5.0);
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

// Fly_bSupport governs the whole group except the angle edit, which depends only on the current
// tool's switch. T1 has that switch on, so 1053 is open before fly mode is; the click on 1092 then
// opens the rest.
TEST(CodesPage, WithoutFlyModeTheGroupIsClosedButTheAngleFollowsItsSwitch) {
  CTavrinMgr mgr;
  mgr.m_opts.SetInt("nNumOfTools", 1);
  mgr.m_opts.SetBool("T1_Fly_bUse", TRUE);
  Script s = EditorScriptFor<CNCParamsUnitCodes>();
  s.Do([] {
    for (int id : {1091, 1051, 1052, 1266, 1267, 1315, 1028}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(1053));
    ClickButton(*Page(), 1092);
  });
  s.Do([] {
    for (int id : {1091, 1051, 1052, 1266, 1267, 1315, 1028, 1053}) EXPECT_TRUE(Enabled(id)) << id;
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

// With fly mode on, leaving the page by either way fills in a check template that is missing, has
// no lines, or has a plain text under its key. The pre-check gets one "<@FlyModeCode>" line
// without a block number type of NWORD_NBIG, namely NWORD_NNUL. With fly mode off nothing is
// filled in.
TEST(CodesPage, LeavingWithFlyModeWritesTheMissingChecks) {
  enum class Leave { OtherPage, OK };
  enum class Pre { Missing, Empty, Text };
  struct Case {
    const char* what;
    bool fly;
    Leave leave;
    Pre pre;
  };
  const Case cases[] = {
      {"another page, template missing", true, Leave::OtherPage, Pre::Missing},
      {"OK, template missing", true, Leave::OK, Pre::Missing},
      {"another page, template without lines", true, Leave::OtherPage, Pre::Empty},
      {"OK, a text under the template's key", true, Leave::OK, Pre::Text},
      {"fly mode off", false, Leave::OK, Pre::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTavrinMgr mgr;
    mgr.m_opts.SetBool("Fly_bSupport", c.fly ? TRUE : FALSE);
    // The post-check already has two lines, so each case also proves that an existing template is
    // neither replaced nor extended.
    CTemplateLineArray two;
    two.push_back(std::make_unique<CTemplateLine>("G61", NWORD_NBIG));
    two.push_back(std::make_unique<CTemplateLine>("M8", NWORD_NNUL));
    mgr.m_opts.SetMulti("Fly_PostCheck_tTmpl", two);
    if (c.pre == Pre::Empty) mgr.m_opts.SetMulti("Fly_PreCheck_tTmpl", CTemplateLineArray());
    if (c.pre == Pre::Text) mgr.m_opts.SetText("Fly_PreCheck_tTmpl", "x", 0);
    Script s = EditorScriptFor<CNCParamsUnitCodes>();
    s.Do([&] {
      // Nothing is written while the page is shown.
      const CTemplateLineArray* pre = mgr.m_opts.LookupMulti("Fly_PreCheck_tTmpl");
      EXPECT_TRUE(!pre || pre->empty());
      if (c.leave == Leave::OK)
        EditorSheet()->PressButton(PSBTN_OK);
      else
        EditorSheet()->SetActivePage(0);
    });
    // Changing the page leaves the editor open, so a further step has to close it. The checks
    // below still expect the template after this Cancel: it does not take back what leaving the
    // page wrote.
    if (c.leave == Leave::OtherPage) s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(mgr, s);
    const CTemplateLineArray* pre = mgr.m_opts.LookupMulti("Fly_PreCheck_tTmpl");
    if (c.fly) {
      ASSERT_NE(pre, nullptr);
      ASSERT_EQ(pre->size(), 1u);
      EXPECT_EQ((*pre)[0]->m_sText, CString("<@FlyModeCode>"));
      EXPECT_EQ((*pre)[0]->m_NWordInfo.m_nType, NWORD_NNUL);
      EXPECT_FALSE(mgr.m_opts.Lookup("Fly_PreCheck_bTerminiate"));
    } else {
      EXPECT_TRUE(!pre || pre->empty());
    }
    const CTemplateLineArray* post = mgr.m_opts.LookupMulti("Fly_PostCheck_tTmpl");
    ASSERT_NE(post, nullptr);
    ASSERT_EQ(post->size(), 2u);
    EXPECT_EQ((*post)[0]->m_sText, CString("G61"));
    EXPECT_EQ((*post)[0]->m_NWordInfo.m_nType, NWORD_NBIG);
    EXPECT_EQ((*post)[1]->m_sText, CString("M8"));
  }
}

// Three ways of ending an edit must all store the typed length: tabbing out, changing the page and
// pressing OK. Fly mode starts off and is turned on by a click, so the templates found at the end
// show that leaving goes by the current switch, not the one the tuning was opened with.
TEST(CodesPage, TypedLengthsInInchesAreStoredAndFlyModeTurnedOnByAClickIsWhatLeavingReads) {
  CTavrinMgr mgr;
  Script s = EditorScriptFor<CNCParamsUnitCodes>();
  s.Do([] { Click(Page()->FindControl(1092)); });
  s.Until([] { return Enabled(1315); }, "the fly group open");
  // A radius typed in inches, rounded to three decimals, stored in mm.
  TypeInto(s, PageDlg, 1315, "0.12345");
  // Moving the focus away is what rounds and stores the radius: 0.12345 becomes 0.123 in., which
  // is 3.1242 mm.
  PressTab(s, PageDlg, 1315);
  s.Do([&] {
    double r = 0;
    EXPECT_TRUE(mgr.m_opts.GetReal("Fly_rMM_Threshold", r));
    EXPECT_NEAR(r, 0.123 * 25.4, 1e-12);
    EXPECT_EQ(Page()->GetDlgItemText(1315), CString("0.123"));
  });
  // A length left by another page.
  TypeInto(s, PageDlg, 1287, "-0.5");
  // The edit still has its text uncommitted when the page changes. Leaving must store it first:
  // -0.5 in. becomes -12.7 mm, sign kept.
  s.Do([] { EditorSheet()->SetActivePage(0); });
  s.Do([&] {
    double r = 0;
    EXPECT_TRUE(mgr.m_opts.GetReal("rMinRapidMoveMM", r));
    EXPECT_NEAR(r, -0.5 * 25.4, 1e-12);
    EditorSheet()->SetActivePage(EditorPageIndex<CNCParamsUnitCodes>());
  });
  // And one left by OK.
  TypeInto(s, PageDlg, 1287, "0.0004");
  s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
  EXPECT_TRUE(RunEditor(mgr, s, true));
  double r = 0;
  // Stored unrounded, 0.0004 in. would be 0.01016 mm. Rounding to three decimals first gives
  // 0.000, hence exactly zero.
  EXPECT_TRUE(mgr.m_opts.GetReal("rMinRapidMoveMM", r));
  EXPECT_EQ(r, 0.0);  // rounded to the shown decimals first
  const CTemplateLineArray* pre = mgr.m_opts.LookupMulti("Fly_PreCheck_tTmpl");
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->size(), 1u);
  EXPECT_NE(mgr.m_opts.LookupMulti("Fly_PostCheck_tTmpl"), nullptr);
}

// Shoots the page in both units, first on an empty tuning and then with two tools and the optional
// groups open. Each shot gets a fresh manager, because opening the page writes unit dependent
// defaults, such as 1.0 or 6.35 for the fly radius, that would carry over into the next one.
TEST(Screenshots, CodesPage) {
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    ShootPage<CNCParamsUnitCodes>(mgr, inch ? "codes-inch" : "codes-mm", inch);
  }
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    mgr.m_opts.SetInt("nNumOfTools", 2);
    mgr.m_opts.SetBool("Fly_bSupport", TRUE);
    // Makes the second per-tool list visible, which stays hidden while the codes are global.
    mgr.m_opts.SetBool("bToolDependInterp", TRUE);
    mgr.m_opts.SetBool("T1_Fly_bUse", TRUE);
    ShootPage<CNCParamsUnitCodes>(mgr, inch ? "codes-features-inch" : "codes-features-mm", inch);
  }
}
