// The Text page through the real windows: its keys and defaults (the
// rotation decimals following the display), the one enable rule, storing
// the replacement text at every keystroke and the three factors' rules.
#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/window.h>

#include "PageTestSupport.h"
#include "generator/TavrinMgr.h"
#include "platform/ui/Controls.h"

using namespace uitest;

namespace {

// PageByCaption and PageScript both find the page by this string, so it is the one place to edit
// if the caption changes.
constexpr const char* kPage = "Text";

// Looks the page up at each call and dereferences the result, so it may be used only in steps that
// run while the editor is open.
CPropertyPage& TextPage() { return *PageByCaption(kPage); }

// The controls that must follow the "Support text" box. The box itself, 1258, is left out because
// it has to stay usable in both states.
constexpr int kFollowers[] = {1259, 1367, 1368, 1260, 1264, 1265, 1263, 1001, 1262, 1299, 1003, 1261, 1004, 1266};

// Checks one state for all followers at once. 1258 is expected enabled either way, since otherwise
// the feature could not be switched back.
void ExpectFollowersEnabled(bool on, const std::string& where) {
  for (int id : kFollowers) EXPECT_EQ(Enabled(TextPage(), id), on) << where << ": " << id;
  EXPECT_TRUE(Enabled(TextPage(), 1258)) << where;
}

}  // namespace

TEST(TextPage, OpeningOnAnEmptyTuningWritesItsKeysWithTheirDefaults) {
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    // The callback looks at the page while it is open, and the result holds only the keys that the
    // opening added to the tuning.
    const KeyValues added = KeysAddedByOpening(mgr, kPage, inch, [inch](CPropertyPage& p) {
      ExpectFollowersEnabled(false, inch ? "inches" : "millimetres");
      EXPECT_EQ(Text(p, 1264), "1.000000");
      ExpectPageFits(p, inch ? "Text, inches" : "Text, millimetres");
    });
    // The letter before the colon is the stored type: b, s, r or n. "s:" is a key that exists with
    // an empty text. Only TextRot_nNDec depends on the display; the height keys come in an _in and
    // a _mm set, and both are written either way.
    const KeyValues expected = {
        {"bUseText", "b:0"},
        {"TextData_sAddr", "s:"},
        {"TextData_sFROM_1", "s:"},
        {"TextData_sTO_1", "s:"},
        {"TextRot_sAddr", "s:"},
        {"TextRot_rFactor", "r:1"},
        {"TextRot_nNDec", inch ? "n:3" : "n:2"},
        {"TextRot_bModal", "b:1"},
        {"TextHgt_sAddr", "s:"},
        {"TextHgt_bModal", "b:1"},
        {"TextHgt_bOutInPts", "b:0"},
        {"TextHgt_rFactor_in", "r:1"},
        {"TextHgt_nNDec_in", "n:3"},
        {"TextHgt_rFactor_mm", "r:1"},
        {"TextHgt_nNDec_mm", "n:2"},
    };
    EXPECT_EQ(added.size(), 15u);
    EXPECT_EQ(added, expected) << (inch ? "inches" : "millimetres");
  }
}

TEST(TextPage, RotationDecimalsAlreadyInTheTuningAreKeptWhateverTheDisplay) {
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    // 4 differs from both defaults, 2 and 3, so an overwritten value would show up in either
    // display.
    mgr.m_opts.SetInt("TextRot_nNDec", 4);
    KeysAddedByOpening(mgr, kPage, inch, [](CPropertyPage& p) {
      auto* list = dynamic_cast<CComboBox*>(p.GetDlgItem(1265));
      EXPECT_EQ(list->GetLBText(list->GetCurSel()), ".4");
    });
    EXPECT_EQ(Value(mgr.m_opts, "TextRot_nNDec"), "n:4") << (inch ? "inches" : "millimetres");
  }
}

TEST(TextPage, SupportTextEnablesEveryOtherControl) {
  CTavrinMgr mgr;
  // The steps are only queued here and run once RunEditor opens the editor at the end, so what
  // they capture by reference must live until then.
  Script s = PageScript(kPage);
  // A real click on "Support text".
  s.Do([] { Click(Win(TextPage(), 1258)); });
  // A real click takes effect later than the call that sends it, so the script polls the tuning.
  // ClickButton, used below, can be checked on the very next line.
  s.Until([&] { return Value(mgr.m_opts, "bUseText") == "b:1"; }, "the click stored");
  s.Do([&] {
    ExpectFollowersEnabled(true, "support text on");
    // Output in points changes nothing of what is enabled.
    ClickButton(TextPage(), 1299);
    EXPECT_EQ(Value(mgr.m_opts, "TextHgt_bOutInPts"), "b:1");
    ExpectFollowersEnabled(true, "output in points on");
    // A factor typed and left by Tab.
    ClickAndType(TextPage(), 1264, "2");
  });
  s.Do([] { PressTab(); });
  // The factor is stored when the field is left, not while typing, so the Tab is what this wait
  // depends on.
  s.Until([&] { return Value(mgr.m_opts, "TextRot_rFactor") == "r:2"; }, "the factor stored by Tab");
  s.Do([&] {
    EXPECT_EQ(Text(TextPage(), 1264), "2.000000");
    ClickButton(TextPage(), 1258);
    EXPECT_EQ(Value(mgr.m_opts, "bUseText"), "b:0");
    ExpectFollowersEnabled(false, "support text off");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}

TEST(TextPage, ReplaceIsStoredAtEveryKeystroke) {
  CTavrinMgr mgr;
  // 1367 follows "Support text"; without this key it would be disabled and could not take the
  // click.
  mgr.m_opts.SetBool("bUseText", TRUE);
  Script s = PageScript(kPage);
  s.Do([] { ClickAndType(TextPage(), 1367, "a"); });
  s.Until([&] { return Value(mgr.m_opts, "TextData_sFROM_1") == "s:a"; }, "the first keystroke stored");
  s.Do([] {
    // The focus is still in the field, so the store came from the keystroke and not from leaving
    // the field.
    EXPECT_TRUE(Win(TextPage(), 1367)->HasFocus());
    TypeText("b");
  });
  s.Until([&] { return Value(mgr.m_opts, "TextData_sFROM_1") == "s:ab"; }, "the second keystroke stored");
  s.Do([&] {
    EXPECT_TRUE(Win(TextPage(), 1367)->HasFocus());
    // Typing in one field must not write the key of its partner.
    EXPECT_EQ(Value(mgr.m_opts, "TextData_sTO_1"), "s:");
    Key(WXK_BACK);
  });
  s.Until([&] { return Value(mgr.m_opts, "TextData_sFROM_1") == "s:a"; }, "the backspace stored");
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
}

TEST(TextPage, ZeroFactorsAreRefused) {
  // Each row pairs a factor's control with its key and gets a fresh tuning, so one refusal cannot
  // affect the next.
  for (const auto& [id, key] : {std::pair{1264, "TextRot_rFactor"}, std::pair{1003, "TextHgt_rFactor_in"},
                                std::pair{1004, "TextHgt_rFactor_mm"}}) {
    CTavrinMgr mgr;
    mgr.m_opts.SetBool("bUseText", TRUE);
    ExpectValueRefused(mgr, kPage, id, "0", key, "Zero value not allowed");
    // The tuning started without this key, so r:1 is the default written by the opening, and the
    // refused 0 did not replace it.
    EXPECT_EQ(Value(mgr.m_opts, key), "r:1") << key;
  }
  CTavrinMgr mgr;
  mgr.m_opts.SetBool("bUseText", TRUE);
  // Collects the message boxes of the run below; it has to stay empty, because only zero is
  // refused and a negative factor is valid.
  MessageBoxes none;
  Script s = PageScript(kPage);
  s.Do([&] {
    TypeAndLeave(TextPage(), 1003, "-0.5");
    EXPECT_EQ(Value(mgr.m_opts, "TextHgt_rFactor_in"), "r:-0.5");
    EXPECT_EQ(Text(TextPage(), 1003), "-0.500000");
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
  EXPECT_TRUE(none.texts.empty());
}

TEST(TextPage, TypedFactorIsStoredWhenThePageOrTheEditorIsLeft) {
  // Neither way out sends a Tab first, so each has to store the pending text by itself.
  for (Leave how : {Leave::BySwitchingPage, Leave::ByOK}) {
    CTavrinMgr mgr;
    mgr.m_opts.SetBool("bUseText", TRUE);
    ExpectTypedValueStored(mgr, kPage, 1004, "25.4", "TextHgt_rFactor_mm", "r:25.4", how);
  }
}

TEST(Screenshots, TextPage) {
  if (ScreenshotDir().empty()) GTEST_SKIP() << "no QMR_SCREENSHOT_DIR";
  for (bool inch : {false, true}) {
    const std::string unit = inch ? "-inch" : "-mm";
    CTavrinMgr empty;
    Script e = PageScript(kPage);
    e.Do([unit] { Screenshot(EditorSheet()->GetWx(), "text" + unit); });
    e.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(empty, e, inch);

    // The second picture needs bUseText on, or all the filled fields would appear disabled.
    CTavrinMgr mgr;
    mgr.m_opts.SetBool("bUseText", TRUE);
    mgr.m_opts.SetText("TextData_sAddr", "T", 0);
    mgr.m_opts.SetText("TextData_sFROM_1", "_", 0);
    mgr.m_opts.SetText("TextData_sTO_1", "-", 0);
    mgr.m_opts.SetText("TextRot_sAddr", "A", 0);
    mgr.m_opts.SetText("TextHgt_sAddr", "H", 0);
    mgr.m_opts.SetReal("TextHgt_rFactor_in", 72.0);
    Script s = PageScript(kPage);
    s.Do([unit] { Screenshot(EditorSheet()->GetWx(), "text-features" + unit); });
    s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(mgr, s, inch);
  }
}
