// Values typed into the pages' edits: a change is stored rounded to what the
// edit shows, a text that is no finite number is refused, and a value still
// being typed belongs to the tool it was typed for when another tool is
// clicked in the list.
#include <gtest/gtest.h>
#include <wx/listbox.h>

#include "DrawnRows.h"
#include "PageTestSupport.h"
#include "PageTestUtil.h"
#include "generator/TavrinMgr.h"
#include "ui/pages/NCParamsUnitCodes.h"

using namespace uitest;

TEST(TypedValues, AChangeIsStoredRoundedAndATextThatIsNoFiniteNumberIsRefused) {
  struct Stored {
    const char* page;
    int id;
    const char* typed;
    const char* key;
    const char* value;
  };
  for (const Stored& c : {Stored{"ArcData", 1030, "0.456", "rFacetTolMM", "r:0.46"},
                          Stored{"ArcData", 1030, "0.004", "rFacetTolMM", "r:0"},
                          Stored{"General", 1116, "250000", "nNWordBigInc", "n:250000"}}) {
    SCOPED_TRACE(std::string(c.page) + " '" + c.typed + "'");
    CTavrinMgr mgr;
    mgr.m_opts.SetReal("rFacetTolMM", 0.004);
    ExpectTypedValueStored(mgr, c.page, c.id, c.typed, c.key, c.value, Leave::ByOK);
  }
  struct Refused {
    const char* page;
    int id;
    const char* typed;
    const char* key;
    const char* message;
  };
  const Refused refused[] = {
      {"ArcData", 1030, "1e308", "rFacetTolMM", "Please enter a number."},
      {"ArcData", 1030, "inf", "rFacetTolMM", "Please enter a number."},
      {"ArcData", 1030, "-inf", "rFacetTolMM", "Please enter a number."},
      {"ArcData", 1030, "nan", "rFacetTolMM", "Please enter a number."},
      // No decimals of its own: stored as typed, unless it overflows.
      {"AxisData", 1346, "1e400", "rDefRotRadiusMM", "Please enter a number."},
      {"General", 1116, "99999999999", "nNWordBigInc", "Please enter an integer."},
      {"General", 1116, "-99999999999", "nNWordBigInc", "Please enter an integer."},
  };
  for (const Refused& c : refused) {
    CTavrinMgr mgr;
    mgr.m_opts.SetReal("rFacetTolMM", 0.004);
    mgr.m_opts.SetReal("rDefRotRadiusMM", 12.5);
    mgr.m_opts.SetInt("nNWordBigInc", 5);
    ExpectValueRefused(mgr, c.page, c.id, c.typed, c.key, c.message);
  }
}

// 33 typed into T1's fly deviation angle, then T2 clicked in the list where
// GTK draws its row: T1 keeps the 33, T2 its own angle.
TEST(TypedValues, AValueBeingTypedOnTheCodesPageSurvivesAClickOnAnotherTool) {
  CTavrinMgr mgr;
  for (const char* l : {"INT nNumOfTools 2", "BOOL Fly_bSupport true", "BOOL T1_Fly_bUse true", "BOOL T2_Fly_bUse true",
                        "REAL T1_Fly_rDEG_MaxAngDeviation 5", "REAL T2_Fly_rDEG_MaxAngDeviation 7"})
    mgr.m_opts.ParseTuneLine(l, 2);
  auto page = [] { return static_cast<CDialog*>(EditorPageOf<CNCParamsUnitCodes>()); };
  Script s = EditorScriptFor<CNCParamsUnitCodes>();
  s.Do([&] { EXPECT_EQ(page()->GetDlgItemText(1053), "5.00"); });
  TypeInto(s, page, 1053, "33");
  auto tools = [&] { return static_cast<wxListBox*>(page()->FindControl(1028)); };
  s.Until([&] { return IsShownOnScreen(tools()); }, "the tool list on the screen");
  s.Do([&] {
    // Where GTK draws row T2.
    const wxRect r = DrawnListBoxRow(tools(), 1);
    ASSERT_FALSE(r.IsEmpty());
    ClickAt(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  });
  s.Until([&] { return EditorPageOf<CNCParamsUnitCodes>()->Ctl<CPerToolListBox>(1028).GetCurSel() == 1; },
          "T2 chosen by the click");
  s.Wait(100);
  s.Do([&] {
    EXPECT_EQ(Value(mgr.m_opts, "T1_Fly_rDEG_MaxAngDeviation"), "r:33");
    EXPECT_EQ(Value(mgr.m_opts, "T2_Fly_rDEG_MaxAngDeviation"), "r:7");
    EXPECT_EQ(page()->GetDlgItemText(1053), "7.00");
    EditorSheet()->PressButton(PSBTN_OK);
  });
  EXPECT_TRUE(RunEditor(mgr, s));
  EXPECT_EQ(Value(mgr.m_opts, "T1_Fly_rDEG_MaxAngDeviation"), "r:33");
  EXPECT_EQ(Value(mgr.m_opts, "T2_Fly_rDEG_MaxAngDeviation"), "r:7");
}
