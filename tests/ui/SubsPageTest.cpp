// The Subs page through the real windows.
#include <gtest/gtest.h>

#include "PageTestUtil.h"
#include "generator/TavrinMgr.h"
#include "platform/StringTable.h"
#include "ui/pages/NCParamsSubs.h"

using namespace uitest;

namespace {

// Runs the Subs page in the editor and compares its controls, the stored keys and the message
// boxes. The rule behind many of these tests is that the page may show something other than what
// is stored: with an incremental main program or with block numbers it overrides the display but
// must leave the keys alone. Check boxes and radios store at the click, while typed numbers are
// stored when the field, the page or the editor is left. The helpers look the page up anew at each
// call, so they belong in steps that run while the editor is open.
CNCParamsSubs* Page() { return EditorPageOf<CNCParamsSubs>(); }
// A function rather than a pointer, because TypeInto and PressTab are called while the script is
// still being put together and the page does not exist yet. It also gives them the CDialog* type.
CDialog* PageDlg() { return Page(); }

// Compares with 1, so the indeterminate state 2 does not count as checked.
bool Checked(int id) { return Page()->IsDlgButtonChecked(id) == 1; }
bool Enabled(int id) { return Page()->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

// The key has to exist: a missing one is reported by name and the test goes on. The start value 2
// is neither TRUE nor FALSE, so a failed read does not look like a stored flag in comparisons with
// either.
BOOL Bool(CTavrinMgr& mgr, const char* key) {
  BOOL b = 2;
  EXPECT_TRUE(mgr.m_opts.GetBool(key, b)) << key;
  return b;
}

// Works like Bool; the odd start value keeps a failed read from passing for a stored 0 or 1.
int Int(CTavrinMgr& mgr, const char* key) {
  int v = -12345;
  EXPECT_TRUE(mgr.m_opts.GetInt(key, v)) << key;
  return v;
}

// The controls that must be disabled while bUseSubs is off. 1043 is left out because it is the one
// that turns sub-programs on.
constexpr int kAllButSupport[] = {1014, 1015, 1125, 1124, 1301, 1303, 1126, 1254, 1253, 1255, 1256, 1257, 1130, 1132,
                                  1133, 1085, 1087, 1131, 1088, 1009, 1037, 1082, 1090, 1127, 1128, 1040, 1129};

}  // namespace

TEST(SubsPage, OpeningOnAnEmptyTuningWritesItsKeysWithTheirDefaults) {
  CTavrinMgr mgr;
  std::set<std::string> before;
  // Built by hand so that the editor first shows another page. The key set can then be taken just
  // before the Subs page appears, which leaves out what the editor wrote earlier.
  Script s;
  s.Until([] { return EditorSheet() && IsShownOnScreen(EditorSheet()->GetWx()); }, "the editor on the screen");
  s.Do([&] {
    before = KeySet(mgr.m_opts);
    EditorSheet()->SetActivePage(EditorPageIndex<CNCParamsSubs>());
  });
  s.Do([&] {
    // An entry is the key, a type letter and the default; texts carry no value. Offsets start at 0
    // and factors at 1, so the default numbers pass through unchanged.
    ExpectWrittenExactly(mgr.m_opts, before,
                         {{"bUseSubs", 'b', 0},
                          {"bSubsInAbs", 'b', 0},
                          {"bSubsInInc", 'b', 1},
                          {"bOutputSubsAfter", 'b', 1},
                          {"bOutputSubsFirst", 'b', 0},
                          {"SubNum_bUseFormula", 'b', 1},
                          {"SubNum_bUseSequence", 'b', 0},
                          {"SubNum_bUseBlockNum", 'b', 0},
                          {"SubNum_nMainOffset", 'i', 0},
                          {"SubNum_nMainFactor", 'i', 1},
                          {"SubNum_nSubOffset", 'i', 0},
                          {"SubNum_nSubFactor", 'i', 1},
                          {"SubNum_nTotalOffset", 'i', 0},
                          {"bUseMirror", 'b', 0},
                          {"sMirrorX", 's'},
                          {"sMirrorY", 's'},
                          {"sMirrorXY", 's'},
                          {"sMirrorReset", 's'},
                          {"bUseRotations", 'b', 0},
                          {"SubRot_sAddr", 's'},
                          {"SubRot_rFactor", 'r', 1.0},
                          {"SubRot_nNDec", 'i', 3},
                          {"SubRot_sCode", 's'},
                          {"SubRot_sResetCode", 's'},
                          {"bStartSubsAtCen", 'b', 1},
                          {"bStartSubsAtLine", 'b', 0},
                          {"bEndSubsAtCen", 'b', 1},
                          {"bEndSubsAtLine", 'b', 0}},
                         "Subs");
    // Ties the total to the 28 entries above, so a key that was added or lost cannot go unnoticed.
    EXPECT_EQ(KeySet(mgr.m_opts).size(), before.size() + 28);
    // Without sub-programs the page offers only to support them.
    EXPECT_TRUE(Enabled(1043));
    for (int id : kAllButSupport) EXPECT_FALSE(Enabled(id)) << id;
    // Showing the page was enough to mark it modified, as it wrote its missing keys.
    EXPECT_TRUE(Page()->IsModified());
    EXPECT_EQ(Page()->GetDlgItemText(1009), CString("1.000000"));
    auto& places = Page()->Ctl<CNDecCombo>(1037);
    // An ASSERT, because GetLBText below needs a valid index and GetCurSel gives -1 when nothing
    // is selected.
    ASSERT_GE(places.GetCurSel(), 0);
    EXPECT_EQ(places.GetLBText(places.GetCurSel()), CString(".3"));
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  // RunEditor returns false after Cancel and true after OK; other tests here rely on the latter.
  EXPECT_FALSE(RunEditor(mgr, s));
}

TEST(SubsPage, IncrementalMainShowsIncrementalSubsAndNoEndButStoresNothing) {
  // Either stored end of the subs is shown as neither.
  for (const bool endAtCen : {false, true}) {
    SCOPED_TRACE(endAtCen ? "bEndSubsAtCen" : "bEndSubsAtLine");
    CTavrinMgr mgr;
    // The stored keys contradict what must be shown: the main program is incremental but the subs
    // are stored as absolute. A page that wrote its display back would flip bSubsInAbs and
    // bSubsInInc.
    mgr.m_opts.SetBool("bUseSubs", TRUE);
    mgr.m_opts.SetBool("bOutModeAbs", FALSE);
    mgr.m_opts.SetBool("bOutModeInc", TRUE);
    mgr.m_opts.SetBool("bSubsInAbs", TRUE);
    mgr.m_opts.SetBool("bSubsInInc", FALSE);
    mgr.m_opts.SetBool("bEndSubsAtCen", endAtCen);
    mgr.m_opts.SetBool("bEndSubsAtLine", !endAtCen);
    // Called at three moments: after the page is shown, after another key is stored, and once the
    // editor has closed.
    auto keysKept = [&] {
      EXPECT_TRUE(Bool(mgr, "bSubsInAbs"));
      EXPECT_FALSE(Bool(mgr, "bSubsInInc"));
      EXPECT_EQ(Bool(mgr, "bEndSubsAtCen"), endAtCen);
      EXPECT_EQ(Bool(mgr, "bEndSubsAtLine"), !endAtCen);
    };
    Script s = EditorScriptFor<CNCParamsSubs>();
    s.Do([&] {
      EXPECT_FALSE(Checked(1014));
      EXPECT_TRUE(Checked(1015));
      EXPECT_FALSE(Checked(1040));
      EXPECT_FALSE(Checked(1129));
      // The radios are disabled as well, so the user cannot choose what an incremental main
      // program rules out.
      for (int id : {1014, 1015, 1040, 1129}) EXPECT_FALSE(Enabled(id)) << id;
      // The start of a sub-program is free in both modes.
      EXPECT_TRUE(Enabled(1127));
      EXPECT_TRUE(Enabled(1128));
      keysKept();
      // Another store runs the rules again; still nothing of theirs is written.
      ClickButton(*Page(), 1128);
    });
    s.Do([&] {
      // The click on 1128 itself must be stored; only the overridden groups are left alone.
      EXPECT_TRUE(Bool(mgr, "bStartSubsAtLine"));
      EXPECT_TRUE(Checked(1015));
      EXPECT_FALSE(Checked(1040));
      keysKept();
    });
    // OK instead of Cancel, so that the keys are also checked after the path that accepts the
    // page's values.
    s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
    EXPECT_TRUE(RunEditor(mgr, s));
    keysKept();
  }
}

TEST(SubsPage, AbsoluteMainShowsTheStoredModeAndEnd) {
  // bOutModeAbs missing counts absolute; this page does not write it.
  CTavrinMgr mgr;
  mgr.m_opts.SetBool("bUseSubs", TRUE);
  mgr.m_opts.SetBool("bSubsInAbs", TRUE);
  mgr.m_opts.SetBool("bSubsInInc", FALSE);
  mgr.m_opts.SetBool("bEndSubsAtCen", FALSE);
  mgr.m_opts.SetBool("bEndSubsAtLine", TRUE);
  mgr.m_opts.SetInt("bOutModeAbs", 0);  // another type counts as missing
  Script s;
  s.Until([] { return EditorSheet() && IsShownOnScreen(EditorSheet()->GetWx()); }, "the editor on the screen");
  s.Do([&] {
    // The General page would bind the key; the Subs page is shown first here.
    mgr.m_opts.SetInt("bOutModeAbs", 0);
    EditorSheet()->SetActivePage(EditorPageIndex<CNCParamsSubs>());
  });
  s.Do([&] {
    // With an absolute main program nothing is overridden: the stored absolute mode and the stored
    // end at the line appear as they are, and the radios are enabled.
    EXPECT_TRUE(Checked(1014));
    EXPECT_FALSE(Checked(1015));
    EXPECT_TRUE(Checked(1129));
    for (int id : {1014, 1015, 1040, 1129}) EXPECT_TRUE(Enabled(id)) << id;
    int v = -1;
    // Succeeds only while the key still holds an integer, which shows that the Subs page did not
    // bind it as a flag.
    EXPECT_TRUE(mgr.m_opts.GetInt("bOutModeAbs", v));
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

TEST(SubsPage, BlockNumbersShowSubsFirstAndKeepTheStoredOrder) {
  CTavrinMgr mgr;
  mgr.m_opts.SetBool("bUseSubs", TRUE);
  mgr.m_opts.SetBool("SubNum_bUseFormula", FALSE);
  mgr.m_opts.SetBool("SubNum_bUseSequence", FALSE);
  mgr.m_opts.SetBool("SubNum_bUseBlockNum", TRUE);
  mgr.m_opts.SetBool("bOutputSubsAfter", TRUE);
  mgr.m_opts.SetBool("bOutputSubsFirst", FALSE);
  Script s = EditorScriptFor<CNCParamsSubs>();
  s.Do([&] {
    // The display is the reverse of the stored order: 1124 stands for subs first, yet
    // bOutputSubsAfter is the TRUE key. Both radios are disabled while block numbers are used.
    EXPECT_TRUE(Checked(1124));
    EXPECT_FALSE(Checked(1125));
    EXPECT_FALSE(Enabled(1124));
    EXPECT_FALSE(Enabled(1125));
    // These are the numbers of the formula, which has no part in block numbering.
    for (int id : {1254, 1253, 1255, 1256, 1257}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Bool(mgr, "bOutputSubsAfter"));
    EXPECT_FALSE(Bool(mgr, "bOutputSubsFirst"));
  });
  // A real click on "By formula".
  s.Do([] { Click(Page()->FindControl(1301)); });
  s.Until([&] { return Bool(mgr, "SubNum_bUseFormula") == TRUE; }, "the formula stored");
  s.Do([&] {
    // The three numbering flags form one group, so storing the formula has to clear the block
    // number flag.
    EXPECT_FALSE(Bool(mgr, "SubNum_bUseBlockNum"));
    // The stored order shows again at once.
    EXPECT_TRUE(Checked(1125));
    EXPECT_FALSE(Checked(1124));
    EXPECT_TRUE(Enabled(1124));
    EXPECT_TRUE(Enabled(1125));
    EXPECT_TRUE(Bool(mgr, "bOutputSubsAfter"));
    for (int id : {1254, 1253, 1255, 1256, 1257}) EXPECT_TRUE(Enabled(id)) << id;
    ClickButton(*Page(), 1303);
  });
  s.Do([&] {
    EXPECT_TRUE(Bool(mgr, "SubNum_bUseSequence"));
    // By sequence, the offset and factor of the main program (1254 and 1253) drop out, while those
    // of the sub-program and the total offset remain editable.
    EXPECT_FALSE(Enabled(1254));
    EXPECT_FALSE(Enabled(1253));
    for (int id : {1255, 1256, 1257}) EXPECT_TRUE(Enabled(id)) << id;
    EditorSheet()->PressButton(PSBTN_OK);
  });
  EXPECT_TRUE(RunEditor(mgr, s));
}

TEST(SubsPage, TurningMirroringOrRotationsOnWarnsOnceAfterTheKeyIsStored) {
  struct Case {
    int id;
    const char* key;
  };
  for (const Case& c : {Case{1131, "bUseRotations"}, Case{1130, "bUseMirror"}}) {
    SCOPED_TRACE(c.key);
    CTavrinMgr mgr;
    mgr.m_opts.SetBool("bUseSubs", TRUE);
    MessageBoxes boxes;
    std::vector<BOOL> storedWhenShown;
    // Runs while the message is being shown and reads the key at that moment. This is what proves
    // the order: the flag is stored first, then the warning appears.
    boxes.onShow = [&](const CString&) {
      BOOL b = 2;
      mgr.m_opts.GetBool(c.key, b);
      storedWhenShown.push_back(b);
    };
    Script s = EditorScriptFor<CNCParamsSubs>();
    s.Do([&] { Click(Page()->FindControl(c.id)); });
    s.Until([&] { return !boxes.texts.empty(); }, "the warning");
    s.Do([&] {
      // The ASSERT guards the index below and also shows that a single click gives a single
      // warning.
      ASSERT_EQ(boxes.texts.size(), 1u);
      EXPECT_EQ(boxes.texts[0], LoadResString(21296));
      ASSERT_EQ(storedWhenShown.size(), 1u);
      EXPECT_TRUE(storedWhenShown[0]);
      ClickButton(*Page(), c.id);  // off again
    });
    s.Do([&] {
      EXPECT_FALSE(Bool(mgr, c.key));
      // Still one: turning the option off again stores FALSE without a further message.
      EXPECT_EQ(boxes.texts.size(), 1u);
      EditorSheet()->PressButton(PSBTN_CANCEL);
    });
    RunEditor(mgr, s);
  }
}

TEST(SubsPage, FactorsRefuseZeroAndTheRotationFactorTakesNegatives) {
  struct Case {
    int id;
    const char* typed;
    const char* message;  // "" when stored
    const char* key;
    // One field serves both kinds of key; for the integer keys it is cast back before comparing.
    double stored;
    const char* shown;
  };
  // A refused entry leaves the stored 1 and the typed text in place. "x" reads as zero, so a
  // factor refuses it too, while an offset takes a real 0. "12ab" is read up to the first letter
  // and stores 12.
  const Case cases[] = {
      {1253, "0", "Zero value not allowed", "SubNum_nMainFactor", 1, "0"},
      {1256, "0", "Zero value not allowed", "SubNum_nSubFactor", 1, "0"},
      {1256, "x", "Zero value not allowed", "SubNum_nSubFactor", 1, "x"},
      {1253, "-2", "", "SubNum_nMainFactor", -2, "-2"},
      {1254, "0", "", "SubNum_nMainOffset", 0, "0"},
      {1257, "12ab", "", "SubNum_nTotalOffset", 12, "12ab"},
      {1009, "0", "Zero value not allowed", "SubRot_rFactor", 1.0, "0"},
      {1009, "-1", "", "SubRot_rFactor", -1.0, "-1.000000"},
      {1009, "0.1234567", "", "SubRot_rFactor", 0.123457, "0.123457"},
  };
  CTavrinMgr mgr;
  mgr.m_opts.SetBool("bUseSubs", TRUE);
  // Field 1009 is disabled unless rotations are on, and it could not be typed into then.
  mgr.m_opts.SetBool("bUseRotations", TRUE);
  MessageBoxes boxes;
  Script s = EditorScriptFor<CNCParamsSubs>();
  s.Do([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " <- " + c.typed);
      // Messages pile up over the cases, so the list is emptied before each one; otherwise the
      // size check below would count earlier refusals.
      boxes.texts.clear();
      // Each case starts from the page's default.
      if (c.id == 1009)
        mgr.m_opts.SetReal(c.key, 1.0);
      else
        mgr.m_opts.SetInt(c.key, c.id == 1253 || c.id == 1256 ? 1 : 0);
      TypeAndLeave(*Page(), c.id, c.typed);
      if (*c.message) {
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], CString(c.message));
      } else {
        EXPECT_TRUE(boxes.texts.empty());
      }
      if (c.id == 1009) {
        double v = 0;
        EXPECT_TRUE(mgr.m_opts.GetReal(c.key, v));
        // EXPECT_DOUBLE_EQ allows only a few units in the last place, so 0.1234567 must really be
        // stored as 0.123457 and not merely shown rounded.
        EXPECT_DOUBLE_EQ(v, c.stored);
      } else {
        EXPECT_EQ(Int(mgr, c.key), static_cast<int>(c.stored));
      }
      // Integer fields keep what was typed, even "12ab". The rotation factor is rewritten with six
      // decimals once stored, so "-1" becomes "-1.000000", but a refused "0" stays as it is.
      EXPECT_EQ(Page()->GetDlgItemText(c.id), CString(c.shown));
    }
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

TEST(SubsPage, ATypedValueIsStoredByTabByAnotherPageAndByOK) {
  CTavrinMgr mgr;
  mgr.m_opts.SetBool("bUseSubs", TRUE);
  Script s = EditorScriptFor<CNCParamsSubs>();
  // Real typing and Tab.
  TypeInto(s, PageDlg, 1257, "7");
  PressTab(s, PageDlg, 1257);
  s.Do([&] { EXPECT_EQ(Int(mgr, "SubNum_nTotalOffset"), 7); });
  // Typed and left by showing another page.
  TypeInto(s, PageDlg, 1255, "3");
  s.Do([&] {
    // Typing alone has not stored the 3 yet. Without this check the test could not tell storing at
    // a keystroke from storing on leaving the page.
    EXPECT_EQ(Int(mgr, "SubNum_nSubOffset"), 0);
    EditorSheet()->SetActivePage(0);
  });
  s.Do([&] {
    EXPECT_EQ(Int(mgr, "SubNum_nSubOffset"), 3);
    EditorSheet()->SetActivePage(EditorPageIndex<CNCParamsSubs>());
  });
  // Typed and left by OK.
  TypeInto(s, PageDlg, 1256, "4");
  // The field still has the focus here, so OK itself has to bring the typed 4 into the options.
  s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
  EXPECT_TRUE(RunEditor(mgr, s));
  EXPECT_EQ(Int(mgr, "SubNum_nSubFactor"), 4);
}

TEST(SubsPage, ARefusedFactorTypedBeforeOKStoresNothing) {
  CTavrinMgr mgr;
  mgr.m_opts.SetBool("bUseSubs", TRUE);
  MessageBoxes boxes;
  Script s = EditorScriptFor<CNCParamsSubs>();
  TypeInto(s, PageDlg, 1253, "0");
  s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
  // A refused value does not hold the editor open: OK still closes it and RunEditor returns true.
  EXPECT_TRUE(RunEditor(mgr, s));
  // Exactly one message, although both leaving the field and pressing OK could lead to the check.
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], LoadResString(21295));
  // The page wrote the default 1 when it was shown, and the refused 0 did not replace it.
  EXPECT_EQ(Int(mgr, "SubNum_nMainFactor"), 1);
}

TEST(Screenshots, SubsPage) {
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    ShootPage<CNCParamsSubs>(mgr, inch ? "subs-inch" : "subs-mm", inch);
  }
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    // With the three features on, the dependent controls are enabled, so these pictures show the
    // page in the state the first pair cannot.
    mgr.m_opts.SetBool("bUseSubs", TRUE);
    mgr.m_opts.SetBool("bUseRotations", TRUE);
    mgr.m_opts.SetBool("bUseMirror", TRUE);
    ShootPage<CNCParamsSubs>(mgr, inch ? "subs-features-inch" : "subs-features-mm", inch);
  }
}
