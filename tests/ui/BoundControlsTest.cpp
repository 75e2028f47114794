// The tuning-bound controls on a page of their own in a real sheet: what
// binding writes, what storing keeps or refuses, and whom they tell.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cmath>
#include <vector>

#include "EditorHarness.h"
#include "UiDriver.h"
#include "generator/TavrinMgr.h"
#include "platform/StringTable.h"
#include "platform/ui/DialogTemplate.h"
#include "ui/controls/KVControls.h"
#include "ui/dialogs/Choosers.h"
#include "ui/editor/ParamsPage.h"

using namespace uitest;
using namespace qmr::ui;

namespace {

// Binds the KV controls to keys of a CTavrinMgr on a small page built here, without the editor
// around it. WithPage opens that page in a sheet, lets the test bind its controls when the page is
// activated, runs the test's body once the sheet is visible and then cancels. The page records
// update calls and clicked buttons, so a test can tell what was stored from who was told. Cancel
// does not undo what a control stored, so many checks read the tuning after the sheet has closed.
// Two tests build the sheet themselves because they need several script steps.
enum : int {
  kReal = 2001,
  kUint = 2002,
  kText = 2003,
  kText2 = 2004,
  kRadioA = 2010,
  kRadioB = 2011,
  kCheck = 2012,
  kCombo = 2020,
  kNDec = 2021,
  kTools = 2030,
  kMulti = 2040,
  kOther = 2050,
};

// Built once on first use and kept for the whole run, since each page is given its address rather
// than a copy. Only radio A carries kGroup, so B belongs to the same group.
const DialogTemplate& TestTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.id = 9001;
    d.caption = "Bound";
    d.cx = 200;
    d.cy = 150;
    d.root = Column({
        Row({Label("Real:"), Edit(kReal, 60), Label("Int:"), Edit(kUint, 40)}),
        Row({Label("Text:"), Edit(kText, 60), Edit(kText2, 60), Edit(kOther, 40)}),
        Row({Radio(kRadioA, "&A", kGroup), Radio(kRadioB, "&B"), Check(kCheck, "&Check")}),
        Row({DropList(kCombo, 60), DropList(kNDec, 40), ListBox(kTools, 40, 40)}),
        MultiEdit(kMulti, 180, 40),
    });
    return d;
  }();
  return t;
}

// Overrides the page's notifications to record them instead of acting on them. The controls are
// public members, so tests can bind and drive them directly.
class CTestPage : public CNCParamsPage {
 public:
  explicit CTestPage(CTavrinMgr* mgr) : CNCParamsPage(mgr, 9001) { SetTemplate(&TestTemplate()); }
  // Ties each member to its control on the template. kOther is left out, so it is an edit that
  // nothing binds.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kReal, real);
    DDX_Control(pDX, kUint, uint);
    DDX_Control(pDX, kText, text);
    DDX_Control(pDX, kText2, text2);
    DDX_Control(pDX, kRadioA, a);
    DDX_Control(pDX, kRadioB, b);
    DDX_Control(pDX, kCheck, check);
    DDX_Control(pDX, kCombo, combo);
    DDX_Control(pDX, kNDec, ndec);
    DDX_Control(pDX, kTools, tools);
    DDX_Control(pDX, kMulti, multi);
  }
  BOOL OnSetActive() override {
    // Has to run before onActivate: it calls DoDataExchange, which attaches the members to their
    // controls, and the callback then binds and fills them.
    UpdateData(FALSE);
    // Tests that bind nothing pass nullptr, and calling an empty std::function would throw.
    if (onActivate) onActivate(*this);
    return CNCParamsPage::OnSetActive();
  }
  void UpdateControls() override { ++updates; }
  void OnButtonClicked(UINT id) override { clicked.push_back(id); }

  CKVRealEdit real;
  CKVUintEdit uint;
  CKVTextEdit text, text2;
  CKVItemButton a, b, check;
  CKVItemCombo combo;
  CNDecCombo ndec;
  CPerToolListBox tools;
  CKVItemMulti multi;
  // Has to be set before the sheet opens, because it is called from OnSetActive.
  std::function<void(CTestPage&)> onActivate;
  // Tests compare this count with one taken at the start of their body, so calls made during
  // binding do not matter.
  int updates = 0;
  std::vector<UINT> clicked;
};

// Runs the test page alone in a sheet; body runs once it is on the screen.
void WithPage(CTavrinMgr& mgr, bool inch, const std::function<void(CTestPage&)>& activate,
              const std::function<void(CTestPage&)>& body) {
  // Declared before the sheet, so it is destroyed after it. The sheet holds a pointer to this
  // local page until RemovePage.
  CTestPage page(&mgr);
  page.onActivate = activate;
  CNCParamsSheet sheet("Test", nullptr, 0);
  // Set before DoModal, so the display unit is already known when the page is activated and binds
  // its edits.
  sheet.m_bInchDisplay = inch ? TRUE : FALSE;
  sheet.AddPage(&page);
  Script s;
  s.Until([&] { return IsShownOnScreen(sheet.GetWx()); }, "the sheet on the screen");
  s.Do([&] { body(page); });
  // Cancel is a step of its own, so the sheet still closes when an ASSERT leaves the body early.
  s.Do([&] { sheet.PressButton(PSBTN_CANCEL); });
  s.Run([&] { return sheet.DoModal(); });
  sheet.RemovePage(&page);
}

// The start value lies outside what the tests store, so a failed read that leaves v alone cannot
// look like a stored number.
double Real(CTavrinMgr& mgr, const char* key) {
  double v = -999;
  EXPECT_TRUE(mgr.m_opts.GetReal(key, v)) << key;
  return v;
}

}  // namespace

struct RealCase {
  // Also becomes the name of the test instance, so it must be unique and made of letters, digits
  // or underscores.
  const char* name;
  bool inch;
  // Goes into m_nDecimals. With -1 a value is shown with six decimals, and typed text is neither
  // rounded nor rewritten.
  int dec;
  // Whether negative values and zero are accepted; they are passed to Bind in this order.
  bool neg, zero;
  double stored;
  const char* shownAtBind;
  const char* typed;
  // In millimetres, as is stored above, also when the case types inches.
  double expectStored;
  const char* expectShown;
  int message;                        // 0 none, else the string id
  const char* messageText = nullptr;  // a message that is not in the string table
};

class RealEditCases : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealEditCases, ShowsRoundsConvertsAndRefuses) {
  const RealCase& c = GetParam();
  CTavrinMgr mgr;
  mgr.m_opts.SetReal("rLenMM", c.stored);
  MessageBoxes boxes;
  WithPage(
      mgr, c.inch,
      [&](CTestPage& p) {
        // The decimals have to be set before Bind, because binding already writes the text with
        // them: 25.4 mm in inches shows as 1.000 with three decimals and as 1.00 with two.
        p.real.m_nDecimals = c.dec;
        p.real.Bind(p.GetOpts(), "rLenMM", 0.0, c.inch ? TRUE : FALSE, c.neg, c.zero);
      },
      [&](CTestPage& p) {
        EXPECT_EQ(p.real.GetWindowText(), c.shownAtBind);
        const int updatesBefore = p.updates;
        // Cleared so that the check below sees a flag raised by leaving the edit and not one left
        // over from binding.
        p.SetModified(FALSE);
        TypeAndLeave(p, kReal, c.typed);
        EXPECT_NEAR(Real(mgr, "rLenMM"), c.expectStored, 1e-9);
        EXPECT_EQ(p.real.GetWindowText(), c.expectShown);
        // Told in every case, also after a refusal.
        EXPECT_TRUE(p.IsModified());
        EXPECT_EQ(p.updates, updatesBefore + 1);
      });
  // Checked after the sheet has closed, so a second message on Cancel would be counted as well.
  if (c.message || c.messageText) {
    ASSERT_EQ(boxes.texts.size(), 1u) << c.name;
    EXPECT_EQ(boxes.texts[0], c.message ? LoadResString(c.message) : CString(c.messageText));
  } else {
    EXPECT_TRUE(boxes.texts.empty()) << c.name;
  }
}

// Rounding happens in the displayed unit, before conversion: 1.23456 inches with three decimals
// becomes 1.235 and is stored as 31.369 mm. Letters read as zero, so "abc" stores 0 where zero is
// allowed and is refused where it is not. The overflow cases lie near the double limit of about
// 1.8e308: 1e307 inches is finite, but times 25.4 it is not, whereas 1e300 without decimals goes
// through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Bound, RealEditCases,
    ::testing::Values(
        RealCase{"inch3", true, 3, true, true, 25.4, "1.000", "1.23456", 1.235 * 25.4, "1.235", 0},
        RealCase{"inch2", true, 2, true, true, 25.4, "1.00", "2", 50.8, "2.00", 0},
        RealCase{"mm2", false, 2, true, true, 12.345, "12.35", "7.777", 7.78, "7.78", 0},
        RealCase{"negative", false, 2, false, true, 3.0, "3.00", "-1", 3.0, "-1", 21275},
        RealCase{"zero", false, 6, true, false, 1.0, "1.000000", "0", 1.0, "0", 21295},
        RealCase{"letters0", false, 2, true, true, 1.0, "1.00", "abc", 0.0, "0.00", 0},
        RealCase{"lettersRefused", false, 2, true, false, 1.0, "1.00", "abc", 1.0, "abc", 21295},
        RealCase{"undecided", false, -1, true, true, 25.4, "25.400000", "1.23456789", 1.23456789, "1.23456789", 0},
        RealCase{"inchUndecided", true, -1, true, true, 25.4, "1.000000", "2", 50.8, "2", 0},
        // No finite number: refused, also when only the rounding or the
        // conversion to millimetres overflows.
        RealCase{"infinity", false, 2, true, true, 3.0, "3.00", "inf", 3.0, "inf", 0, "Please enter a number."},
        RealCase{"minusInfinity", false, 2, true, false, 3.0, "3.00", "-INF", 3.0, "-INF", 0, "Please enter a number."},
        RealCase{"notANumber", false, -1, true, true, 3.0, "3.000000", "nan", 3.0, "nan", 0, "Please enter a number."},
        RealCase{"overflow", false, -1, true, true, 3.0, "3.000000", "1e400", 3.0, "1e400", 0,
                 "Please enter a number."},
        RealCase{"roundingOverflows", false, 2, true, true, 3.0, "3.00", "1e308", 3.0, "1e308", 0,
                 "Please enter a number."},
        RealCase{"inchesOverflow", true, -1, true, true, 25.4, "1.000000", "1e307", 25.4, "1e307", 0,
                 "Please enter a number."},
        RealCase{"largeButFinite", false, -1, true, true, 3.0, "3.000000", "1e300", 1e300, "1e300", 0}),
    [](const ::testing::TestParamInfo<RealCase>& i) { return std::string(i.param.name); });

TEST(Bound, IntegerEditReadsTheLeadingNumberAndRefusesZeroWhenAsked) {
  struct Case {
    const char* typed;
    bool zeroAllowed;
    int expect;
    bool refused;
  };
  // The stored value starts at 99, so 99 in the result means the entry was refused. Text without a
  // leading number reads as 0 and is refused only where zero is. The smallest int is written as
  // -2147483647 - 1 because 2147483648 does not fit an int literal. The last row shows that the
  // range check applies to the leading number even with letters after it.
  const Case cases[] = {{"-5", true, -5, false},
                        {"12abc", true, 12, false},
                        {"  7", true, 7, false},
                        {"x", true, 0, false},
                        {"0", false, 99, true},
                        {"x", false, 99, true},
                        {"2147483647", true, 2147483647, false},
                        {"-2147483648", true, -2147483647 - 1, false},
                        // Too large for an integer: refused, not cut to the largest one.
                        {"2147483648", true, 99, true},
                        {"-2147483649x", true, 99, true}};
  for (const Case& c : cases) {
    CTavrinMgr mgr;
    mgr.m_opts.SetInt("nCount", 99);
    MessageBoxes boxes;
    WithPage(
        mgr, false,
        [&](CTestPage& p) {
          // The default of 1 is not used, since nCount already holds 99. The zero flag may follow
          // Bind because it matters when a typed text is stored.
          p.uint.Bind(p.GetOpts(), "nCount", 1);
          p.uint.m_bAllowZero = c.zeroAllowed ? TRUE : FALSE;
        },
        [&](CTestPage& p) {
          EXPECT_EQ(p.uint.GetWindowText(), "99");
          TypeAndLeave(p, kUint, c.typed);
        });
    int v = 0;
    EXPECT_TRUE(mgr.m_opts.GetInt("nCount", v));
    EXPECT_EQ(v, c.expect) << c.typed;
    EXPECT_EQ(boxes.texts.size(), c.refused ? 1u : 0u) << c.typed;
  }
}

// Losing the focus stores only a text the user changed: the value shown is
// rounded to the edit's decimals, the value kept is not; a text set by the
// program (binding, rounding after a store) is no change of the user's.
TEST(Bound, LosingTheFocusWithoutAChangeStoresNothing) {
  CTavrinMgr mgr;
  // 0.004 mm is about 0.00016 inches and shows as 0.000. Storing the shown text on leaving the
  // edit would turn the value into 0.
  mgr.m_opts.SetReal("rLenMM", 0.004);
  mgr.m_opts.SetInt("nCount", 7);
  MessageBoxes boxes;
  WithPage(
      mgr, true,
      [&](CTestPage& p) {
        p.real.m_nDecimals = 3;
        p.real.Bind(p.GetOpts(), "rLenMM", 0.0, TRUE, TRUE, TRUE);
        p.uint.Bind(p.GetOpts(), "nCount", 1);
      },
      [&](CTestPage& p) {
        EXPECT_EQ(p.real.GetWindowText(), "0.000");
        const int updates = p.updates;
        p.SetModified(FALSE);
        // Sends the notification directly, with no typing before it, so only the edit's own record
        // of a change can decide whether to store.
        p.Dispatch(kReal, EN_KILLFOCUS);
        p.Dispatch(kUint, EN_KILLFOCUS);
        EXPECT_DOUBLE_EQ(Real(mgr, "rLenMM"), 0.004);
        // Nothing stored, so nobody is told.
        EXPECT_EQ(p.updates, updates);
        EXPECT_FALSE(p.IsModified());
        // The tuning changed behind the edits (another control on the key).
        mgr.m_opts.SetInt("nCount", 8);
        // The edits now disagree with the tuning: the integer edit still shows 7 while the key
        // holds 8, and the real edit shows a 5 set by the program. Neither text may be written
        // back.
        p.real.SetWindowText("5");
        p.Dispatch(kReal, EN_KILLFOCUS);
        p.Dispatch(kUint, EN_KILLFOCUS);
        EXPECT_DOUBLE_EQ(Real(mgr, "rLenMM"), 0.004);
        int n = 0;
        EXPECT_TRUE(mgr.m_opts.GetInt("nCount", n));
        EXPECT_EQ(n, 8);
        // Typed: stored rounded to the three decimals of inches, once.
        for (const char* typed : {"0.0004", "0.000"}) {
          mgr.m_opts.SetReal("rLenMM", 0.004);
          TypeAndLeave(p, kReal, typed);
          EXPECT_DOUBLE_EQ(Real(mgr, "rLenMM"), 0.0) << typed;
          EXPECT_EQ(p.real.GetWindowText(), "0.000");
          EXPECT_EQ(p.updates, updates + 1);
          // Changing the key behind the edit shows that the store above cleared the mark of a
          // change: a second loss of focus must leave 0.5 alone.
          mgr.m_opts.SetReal("rLenMM", 0.5);
          p.Dispatch(kReal, EN_KILLFOCUS);
          EXPECT_DOUBLE_EQ(Real(mgr, "rLenMM"), 0.5) << typed;
          // Puts the counter back, so that the next round again expects exactly one call.
          p.updates = updates;
        }
      });
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(Bound, MissingKeysAreWrittenWithTheirDefaultsAtBinding) {
  CTavrinMgr mgr;
  mgr.m_opts.SetInt("bFlag", 3);  // another type: replaced
  // Nothing is typed or dispatched in the body, so whatever the tuning holds afterwards was
  // written by Bind.
  WithPage(
      mgr, false,
      [&](CTestPage& p) {
        p.check.Bind(p.GetOpts(), "bFlag", TRUE);
        p.real.Bind(p.GetOpts(), "rValMM", 2.5, FALSE, TRUE, TRUE);
        p.uint.Bind(p.GetOpts(), "nVal", 42);
        p.text.Bind(p.GetOpts(), "sVal", "abc");
        p.ndec.Bind(p.GetOpts(), "nNDec", 3);
      },
      [&](CTestPage& p) {
        EXPECT_EQ(p.check.GetCheck(), 1);
        // The combo shows the row whose item data equals the stored number, so 3 selects ".3".
        EXPECT_EQ(p.ndec.GetLBText(p.ndec.GetCurSel()), ".3");
      });
  BOOL b = FALSE;
  EXPECT_TRUE(mgr.m_opts.GetBool("bFlag", b));
  EXPECT_TRUE(b);
  EXPECT_DOUBLE_EQ(Real(mgr, "rValMM"), 2.5);
  int n = 0;
  EXPECT_TRUE(mgr.m_opts.GetInt("nVal", n));
  EXPECT_EQ(n, 42);
  CString t;
  // Starts at a kind other than the expected 0, so the 0 checked below must come from the tuning.
  WORD kind = 9;
  EXPECT_TRUE(mgr.m_opts.GetTextAndKind("sVal", t, kind));
  EXPECT_EQ(t, "abc");
  EXPECT_EQ(kind, 0);
  EXPECT_TRUE(mgr.m_opts.GetInt("nNDec", n));
  EXPECT_EQ(n, 3);
}

TEST(Bound, TextEditRewritesAnExpressionAsPlainTextAndTakesItsNewKeyFirst) {
  CTavrinMgr mgr;
  // Kind 2 marks the text as something other than plain text. Binding a text edit keeps the
  // characters but sets the kind to 0, which also marks the page modified.
  mgr.m_opts.SetText("sOne", "a+b", 2);
  mgr.m_opts.SetText("sTwo", "second", 0);
  WithPage(
      mgr, false, [&](CTestPage& p) { p.text.Bind(p.GetOpts(), "sOne", ""); },
      [&](CTestPage& p) {
        CString t;
        WORD kind = 9;
        EXPECT_TRUE(mgr.m_opts.GetTextAndKind("sOne", t, kind));
        EXPECT_EQ(t, "a+b");
        EXPECT_EQ(kind, 0);
        EXPECT_TRUE(p.IsModified());
        const int updates = p.updates;
        // Rebinding: the change of the text belongs to the new key.
        p.text.Bind(p.GetOpts(), "sTwo", "");
        // Showing "second" changes the window text, and every change is stored under the current
        // key. If the edit took its new key only afterwards, sOne would be overwritten with
        // "second".
        EXPECT_TRUE(mgr.m_opts.GetText("sOne", t));
        EXPECT_EQ(t, "a+b");
        EXPECT_EQ(p.text.GetWindowText(), "second");
        // Every change is stored, with the page marked modified only.
        p.text.SetWindowText("typed");
        // Unlike the real and integer edits, a text edit also stores text set by the program, at
        // once and without losing the focus.
        EXPECT_TRUE(mgr.m_opts.GetText("sTwo", t));
        EXPECT_EQ(t, "typed");
        EXPECT_EQ(p.updates, updates);
      });
}

TEST(Bound, RadioClickStoresTheWholeGroupOthersFirst) {
  CTavrinMgr mgr;
  WithPage(
      mgr, false,
      [&](CTestPage& p) {
        // Both members on one key: only "others first, then the clicked one"
        // leaves it TRUE after a click on A.
        p.a.Bind(p.GetOpts(), "bShared", FALSE);
        p.b.Bind(p.GetOpts(), "bShared", FALSE);
        // Existing links are dropped first, then the two buttons are linked both ways, so that a
        // click on either one also stores the other.
        p.a.ClearDependents();
        p.b.ClearDependents();
        p.a.AddDependent(&p.b);
        p.b.AddDependent(&p.a);
      },
      [&](CTestPage& p) {
        // No member checked: the group shows none.
        EXPECT_EQ(p.a.GetCheck(), 0);
        EXPECT_EQ(p.b.GetCheck(), 0);
        // B is stored first and writes FALSE to the shared key, then A writes TRUE. In the
        // opposite order the key would end up FALSE.
        ClickButton(p, kRadioA);
        // The page hears of the clicked button alone, although its partner was stored as well.
        EXPECT_EQ(p.clicked, std::vector<UINT>{kRadioA});
      });
  BOOL v = FALSE;
  EXPECT_TRUE(mgr.m_opts.GetBool("bShared", v));
  EXPECT_TRUE(v);
}

TEST(Bound, ComboRowsStandForOneKeyEach) {
  CTavrinMgr mgr;
  WithPage(
      mgr, false,
      [&](CTestPage& p) {
        // AddItem appends a row with its own BOOL key, so the list is emptied before the rows are
        // added.
        p.combo.ResetContent();
        p.combo.AddItem(p.GetOpts(), "bRow0", "zero", FALSE);
        p.combo.AddItem(p.GetOpts(), "bRow1", "one", FALSE);
        p.combo.AddItem(p.GetOpts(), "bRow2", "two", FALSE);
      },
      [&](CTestPage& p) {
        // All three keys were just created as FALSE, and without a TRUE key no row is selected.
        EXPECT_EQ(p.combo.GetCurSel(), -1);
        p.combo.SetCurSel(1);
        // Stands for the user's choice: the notification makes the combo write TRUE to the chosen
        // row's key and FALSE to the others.
        p.Dispatch(kCombo, CBN_SELCHANGE);
      });
  const char* keys[] = {"bRow0", "bRow1", "bRow2"};
  for (int i = 0; i < 3; ++i) {
    BOOL v = TRUE;
    EXPECT_TRUE(mgr.m_opts.GetBool(keys[i], v));
    EXPECT_EQ(v, i == 1 ? TRUE : FALSE) << keys[i];
  }
}

// A tuning that names the choice of a list by its TRUE key alone keeps it:
// the rows whose keys are missing are written FALSE, also the ones added
// before it with a TRUE default. Without a TRUE key each row gets its default.
TEST(Bound, ComboRowsWhoseKeysAreMissingBesideATrueOneAreFalse) {
  // held lists the keys in the tuning before binding, want the values of bRow0 to bRow2
  // afterwards, and selected the row shown.
  struct Case {
    std::vector<std::pair<const char*, BOOL>> held;
    std::vector<BOOL> want;
    int selected;
  };
  // In the first case bRow0 is missing and has a TRUE default, but bRow2 holds TRUE, so bRow0 must
  // end FALSE. With only bRow1 held as FALSE there is no TRUE key, and bRow0 gets its default.
  // When all three are held as FALSE, no default applies and nothing is selected.
  const Case cases[] = {
      {{{"bRow2", TRUE}}, {FALSE, FALSE, TRUE}, 2},
      {{{"bRow0", TRUE}}, {TRUE, FALSE, FALSE}, 0},
      {{{"bRow1", TRUE}, {"bRow2", FALSE}}, {FALSE, TRUE, FALSE}, 1},
      {{}, {TRUE, FALSE, FALSE}, 0},
      {{{"bRow1", FALSE}}, {TRUE, FALSE, FALSE}, 0},
      {{{"bRow0", FALSE}, {"bRow1", FALSE}, {"bRow2", FALSE}}, {FALSE, FALSE, FALSE}, -1},
  };
  for (const Case& c : cases) {
    CTavrinMgr mgr;
    for (const auto& [key, value] : c.held) mgr.m_opts.SetBool(key, value);
    // Neither a row nor the -1 of an empty selection, so a body that never ran cannot pass.
    int selected = -2;
    WithPage(
        mgr, false,
        [&](CTestPage& p) {
          p.combo.ResetContent();
          p.combo.AddItem(p.GetOpts(), "bRow0", "zero", TRUE);
          p.combo.AddItem(p.GetOpts(), "bRow1", "one", FALSE);
          p.combo.AddItem(p.GetOpts(), "bRow2", "two", FALSE);
        },
        [&](CTestPage& p) { selected = p.combo.GetCurSel(); });
    EXPECT_EQ(selected, c.selected) << c.held.size();
    const char* keys[] = {"bRow0", "bRow1", "bRow2"};
    for (int i = 0; i < 3; ++i) {
      BOOL v = 2;
      EXPECT_TRUE(mgr.m_opts.GetBool(keys[i], v));
      EXPECT_EQ(v, c.want[static_cast<size_t>(i)]) << keys[i] << " with " << c.held.size() << " keys held";
    }
  }
}

TEST(Bound, DecimalsComboMatchingNoRowShowsNoneAndStoresNothing) {
  CTavrinMgr mgr;
  mgr.m_opts.SetInt("nDec", 7);
  WithPage(
      mgr, false, [&](CTestPage& p) { p.ndec.Bind(p.GetOpts(), "nDec", 2); },
      [&](CTestPage& p) {
        // The test stops here if the count differs, because the loop below reads six rows by
        // index.
        ASSERT_EQ(p.ndec.GetCount(), 6);
        // The first two rows look alike but differ in their data: "0" stands for 4545 and ".0" for
        // 0.
        const char* rows[] = {"0", ".0", ".1", ".2", ".3", ".4"};
        const int data[] = {4545, 0, 1, 2, 3, 4};
        for (int i = 0; i < 6; ++i) {
          EXPECT_EQ(p.ndec.GetLBText(i), rows[i]);
          EXPECT_EQ(static_cast<int>(p.ndec.GetItemData(i)), data[i]);
        }
        EXPECT_EQ(p.ndec.GetCurSel(), -1);
        // Without a selected row there is no item data to write, so StoreValue reports FALSE and
        // the 7 survives.
        EXPECT_FALSE(p.ndec.StoreValue());
        int v = 0;
        EXPECT_TRUE(mgr.m_opts.GetInt("nDec", v));
        EXPECT_EQ(v, 7);
        p.ndec.SetCurSel(0);
        p.Dispatch(kNDec, CBN_SELCHANGE);
        EXPECT_TRUE(mgr.m_opts.GetInt("nDec", v));
        // The row's item data is stored, not its index, which is 0 here.
        EXPECT_EQ(v, 4545);
      });
}

TEST(Bound, ToolListListsTheDefinedTools) {
  struct Case {
    bool defaultTool;
    int tools;
    bool showSubs;
    std::vector<CString> rows;
    CString prefix;
  };
  // With four tools and T3 unused the rows are T1, T2 and T4. Hiding subordinates removes T2, and
  // the default tool adds a plain T in front. No row is ever chosen by the test, so the expected
  // prefix is that of the first row, or empty for an empty list.
  const std::vector<Case> cases = {
      {false, 0, true, {}, ""},
      {true, 0, true, {"T"}, "T_"},
      {false, 4, true, {"T1", "T2", "T4"}, "T1_"},  // T3 unused
      {true, 4, false, {"T", "T1", "T4"}, "T_"},    // T2 subordinate
  };
  for (const Case& c : cases) {
    CTavrinMgr mgr;
    mgr.m_opts.SetBool("bDefaultTool", c.defaultTool);
    mgr.m_opts.SetInt("nNumOfTools", c.tools);
    // Set in every case, also with no tools, where flags of tools beyond the count must not
    // produce rows.
    mgr.m_opts.SetBool("T2_bToolSubordinate", TRUE);
    mgr.m_opts.SetBool("T3_bToolUnused", TRUE);
    // Unlike Bind, Fill must not create keys it finds missing, so the count has to be the same at
    // the end.
    const int before = mgr.m_opts.GetCount();
    WithPage(
        mgr, false,
        [&](CTestPage& p) {
          // Fill decides which tools become rows, so the flag has to be set before it.
          p.tools.m_bShowSubordinates = c.showSubs ? TRUE : FALSE;
          p.tools.Fill(p.GetOpts());
        },
        [&](CTestPage& p) {
          std::vector<CString> rows;
          for (int i = 0; i < p.tools.GetCount(); ++i) rows.push_back(p.tools.GetText(i));
          EXPECT_EQ(rows, c.rows);
          EXPECT_EQ(p.tools.GetSelectedPrefix(), c.prefix);
        });
    EXPECT_EQ(mgr.m_opts.GetCount(), before);  // nothing created
  }
}

TEST(Bound, MultiEditSelectionLosesOneBlankEachSide) {
  CTavrinMgr mgr;
  WithPage(mgr, false, nullptr, [&](CTestPage& p) {
    struct Case {
      const char* text;
      int a, b;
      const char* expect;
    };
    // In "x RTD(1) y" positions 1 to 9 take in a blank on each side, and both are dropped. Of two
    // leading blanks one remains. A selection that is a single blank gives an empty text. CR and
    // LF count as two positions and are not treated as blanks.
    const Case cases[] = {{"x RTD(1) y", 1, 9, "RTD(1)"}, {"x  RTD(1)", 1, 9, " RTD(1)"}, {"abc", 1, 1, ""},
                          {" ", 0, 1, ""},                {"L1\r\nL2", 2, 6, "\r\nL2"}};
    for (const Case& c : cases) {
      p.multi.SetWindowText(c.text);
      p.multi.SetSel(c.a, c.b);
      int a = -1, b = -1;
      p.multi.GetSel(a, b);
      // Only the returned text is trimmed; the selection itself keeps the positions that were set.
      EXPECT_EQ(a, c.a) << c.text;
      EXPECT_EQ(b, c.b) << c.text;
      EXPECT_EQ(p.multi.GetSelectedText(), c.expect) << c.text;
    }
    // Inserting puts the caret after what was inserted; lines count CR LF.
    p.multi.SetWindowText("A\r\nB");
    // Position 3 lies after A, CR and LF, at the start of the second line. Inserting three
    // characters moves the caret to 6.
    p.multi.SetSel(3, 3);
    p.multi.InsertText("<x>");
    EXPECT_EQ(p.multi.GetWindowText(), "A\r\n<x>B");
    int a = 0, b = 0;
    p.multi.GetSel(a, b);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 6);
  });
}

TEST(Bound, InsertDirectivePresetsTheChooserFromTheSelection) {
  struct Case {
    const char* text;
    int a, b;
    const char* expectSelected;  // the chooser's row when it opens
    const char* expectText;
  };
  // Positions 2 to 13 cover exactly the eleven characters of @SpeedWords, so the chooser opens on
  // that row. In the second case the selection includes the angle brackets, matches no directive,
  // and the chooser opens on @InterpCode. Accepting replaces the whole selection with the row in
  // brackets.
  const Case cases[] = {
      {"X @SpeedWords Y", 2, 13, "@SpeedWords", "X <@SpeedWords> Y"},
      {"<@SpeedWords>", 0, 13, "@InterpCode", "<@InterpCode>"},
  };
  for (const Case& c : cases) {
    CTavrinMgr mgr;
    WithPage(mgr, false, nullptr, [&](CTestPage& p) {
      p.multi.SetWindowText(c.text);
      p.multi.SetSel(c.a, c.b);
      // The chooser is modal, so OnInsertAtDirective does not return until it closes. A second
      // script, nested in the running step, has to find it and press OK.
      Script inner;
      CString opened;
      inner.Until([] { return FindDialog(144) != nullptr; }, "the directive chooser");
      inner.Do([&] {
        auto* dlg = dynamic_cast<CChooseAtDirDlg*>(FindDialog(144));
        // Copied before OK is dispatched, since the dialog and its list are gone once the call
        // returns.
        opened = dlg->m_list.GetText(dlg->m_list.GetCurSel());
        dlg->Dispatch(IDOK, BN_CLICKED);
      });
      inner.Run([&] {
        p.multi.OnInsertAtDirective();
        return 0;
      });
      EXPECT_EQ(opened, c.expectSelected) << c.text;
      EXPECT_EQ(p.multi.GetWindowText(), c.expectText) << c.text;
    });
  }
}

TEST(Bound, InsertRunTimeDataWithNothingChosenInsertsTheBracketsAlone) {
  CTavrinMgr mgr;
  mgr.m_opts.GetRunTimeDataDef()->AddMessage("Operator", FALSE);
  WithPage(mgr, false, nullptr, [&](CTestPage& p) {
    // The run-time data chooser takes its entries from the tuning, so the control needs this
    // pointer; the directive test above works without it.
    p.multi.m_pOpts = p.GetOpts();
    p.multi.SetWindowText("AB");
    p.multi.SetSel(1, 1);
    Script inner;
    inner.Until([] { return FindDialog(163) != nullptr; }, "the run-time data chooser");
    inner.Do([] { FindDialog(163)->Dispatch(IDOK, BN_CLICKED); });
    inner.Run([&] {
      p.multi.OnInsertRunTimeData();
      return 0;
    });
    // Accepting without a choice still inserts the pair of brackets at the caret between A and B.
    EXPECT_EQ(p.multi.GetWindowText(), "A<>B");
  });
}

TEST(Bound, ContextMenusByRealRightClicks) {
  CTavrinMgr mgr;
  PopupMenus menus(ID_SELECT_ALL);
  // The clicks need the window up and the events processed, so they are
  // steps of their own.
  CTestPage page(&mgr);
  page.onActivate = [&](CTestPage& p) {
    p.text.Bind(p.GetOpts(), "sCode", "G01");
    p.multi.m_pOpts = p.GetOpts();
    p.multi.SetWindowText("L1\r\nL2");
  };
  CNCParamsSheet sheet("Test", nullptr, 0);
  sheet.AddPage(&page);
  Script s;
  s.Until([&] { return IsShownOnScreen(sheet.GetWx()); }, "the sheet");
  s.Do([&] { RightClick(page.text.GetWx()); });
  // The second click waits until the first menu has been recorded, which keeps the two apart and
  // fixes their order in the list.
  s.Until([&] { return menus.shown.size() == 1; }, "the text's menu");
  s.Do([&] { RightClick(page.multi.GetWx()); });
  s.Until([&] { return menus.shown.size() == 2; }, "the template text's menu");
  s.Do([&] { sheet.PressButton(PSBTN_CANCEL); });
  s.Run([&] { return sheet.DoModal(); });
  sheet.RemovePage(&page);
  // Guards the two indexed reads below.
  ASSERT_EQ(menus.shown.size(), 2u);
  // A "-" stands for a separator line, so the grouping of the entries is checked along with their
  // texts.
  const std::vector<CString> text = {"Reference RunTimeData", "-", "Undo", "-", "Cut", "Copy", "Paste", "-", "Select All"};
  const std::vector<CString> multi = {"Insert RunTimeData", "Insert @Directive", "-",     "Undo", "-",
                                      "Cut",                "Copy",              "Paste", "-",    "Select All"};
  EXPECT_EQ(menus.shown[0], text);
  EXPECT_EQ(menus.shown[1], multi);
}

TEST(Bound, UndoTakesBackTheLastRunOfTyping) {
  CTavrinMgr mgr;
  WithPage(
      mgr, false, [&](CTestPage& p) { p.text.Bind(p.GetOpts(), "sCode", "G01"); },
      [&](CTestPage& p) {
        EXPECT_FALSE(p.text.CanUndo());  // setting the text is no edit
        p.text.SetSel(3, 3);
        // Works as the user's edit, not as text set by the program, so it can be undone. The caret
        // at 3 is the end of "G01", which makes this an append.
        p.text.ReplaceSel(" X1");
        EXPECT_EQ(p.text.GetWindowText(), "G01 X1");
        p.text.OnCommand(ID_EDIT_UNDO);
        EXPECT_EQ(p.text.GetWindowText(), "G01");
        CString t;
        EXPECT_TRUE(mgr.m_opts.GetText("sCode", t));
        EXPECT_EQ(t, "G01");  // the undone text is stored too
        // There is one level of undo: a second undo swaps the texts back instead of going further
        // into the past.
        p.text.OnCommand(ID_EDIT_UNDO);  // undo of the undo
        EXPECT_EQ(p.text.GetWindowText(), "G01 X1");
      });
}

TEST(Bound, DropDownListsTakeARealKeyboardSelection) {
  CTavrinMgr mgr;
  CTestPage page(&mgr);
  // bRow0 is created TRUE and so starts selected, which leaves bRow1 one Down key away. The list
  // follows the check box on the template, so a single Tab gets there.
  page.onActivate = [&](CTestPage& p) {
    p.check.Bind(p.GetOpts(), "bCheck", FALSE);
    p.combo.ResetContent();
    p.combo.AddItem(p.GetOpts(), "bRow0", "zero", TRUE);
    p.combo.AddItem(p.GetOpts(), "bRow1", "one", FALSE);
  };
  CNCParamsSheet sheet("Test", nullptr, 0);
  sheet.AddPage(&page);
  Script s;
  s.Until([&] { return IsShownOnScreen(sheet.GetWx()); }, "the sheet");
  // A real click on the check box (stored at once), then Tab to the list and
  // Down to its next row.
  s.Do([&] { Click(page.check.GetWx()); });
  s.Until([&] {
    BOOL b = FALSE;
    return mgr.m_opts.GetBool("bCheck", b) && b;
  }, "the check box stored by a real click");
  s.Do([] { Key(WXK_TAB); });
  // Moving the focus changes nothing in the tuning that an Until could watch, so a fixed pause
  // separates the two keys.
  s.Wait(200);
  s.Do([] { Key(WXK_DOWN); });
  s.Until([&] {
    BOOL b = FALSE;
    return mgr.m_opts.GetBool("bRow1", b) && b;
  }, "the next row stored");
  s.Do([&] { sheet.PressButton(PSBTN_OK); });
  EXPECT_EQ(s.Run([&] { return sheet.DoModal(); }), IDOK);
  sheet.RemovePage(&page);
  // Starts TRUE, so the FALSE checked below must have been stored when the selection moved on to
  // the next row.
  BOOL b = TRUE;
  EXPECT_TRUE(mgr.m_opts.GetBool("bRow0", b));
  EXPECT_FALSE(b);
}
