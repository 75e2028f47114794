// Tools edited on the Tools page give the NC program they mean: the example
// G-code tuning, its knife made tangential with a lift angle and its crease
// wheel made subordinate to the knife with a tool-on code of its own, then a
// job posted through the generator.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/window.h>

#include <fstream>
#include <string>
#include <vector>

#include "DrawnRows.h"
#include "EditorHarness.h"
#include "ToolsPageUtil.h"
#include "generator/TavrinMgr.h"
#include "tuning/TavrinOpts.h"
#include "ui/pages/NCParamsToolData.h"

using namespace uitest;

namespace {

// The tuning file line by line, as a host sends it.
void LoadTuningFile(CTavrinMgr& mgr, const std::string& path) {
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    mgr.m_opts.ParseTuneLine(CString(line), 2);
  }
}

// Every block of the program, one a line, without the block delimiter.
std::string Program(CTavrinMgr& mgr) {
  std::string out;
  for (int b = 1; b <= mgr.m_buffers.GetNumOfBuffers(); ++b) {
    mgr.m_buffers.SetCurBuffer(b);
    int more = 0;
    for (mgr.m_buffers.CurBufferHasMoreData(&more); more; mgr.m_buffers.CurBufferHasMoreData(&more)) {
      CString s;
      mgr.m_buffers.GetNextString(s);
      std::string t = s.str();
      while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
      out += t + "\n";
    }
  }
  return out;
}

}  // namespace

TEST(ToolsProgram, EditedToolsPostTheProgramTheyMean) {
  CTavrinMgr mgr;
  LoadTuningFile(mgr, std::string(QMR_SOURCE_DIR) + "/examples/iso-gcode.tun");
  // The knife's turn is written in its cuts; these keys belong to the
  // Tool rotation and Templates pages.
  LoadTuningLines(
      mgr, {"TEXT ToolRot_sAddr C", "MULTI Line_tTmpl NNUL <@InterpCode><@AtAngle[ABS]><@EndPtWords><@SpeedWords>"});

  Script s = ToolsPageScript();
  // T1, the knife: tangential (a real click), lifted for turns above 30
  // degrees (typed, then Tab).
  s.Do([] {
    ASSERT_EQ(SelectedTool(), "T");
    SelectTool(1);
  });
  s.Do([] { Click(ToolsPage()->FindControl(1276)); });
  s.Until([] { return ToolsPage()->FindControl(1278)->IsShown(); }, "the lift angle shown");
  s.Do([] { Click(ToolsPage()->FindControl(1278)); });
  s.Until([] { return ToolsPage()->FindControl(1278)->HasFocus(); }, "the lift angle edit focused");
  s.Wait(100);
  s.Do([] {
    dynamic_cast<CEdit*>(ToolsPage()->GetDlgItem(1278))->SetSel(0, -1);
    TypeText("30");
  });
  s.Until([] { return ToolsPage()->GetDlgItemText(1278) == "30"; }, "30 typed");
  s.Do([] { Key(WXK_TAB); });
  s.Until(
      [&] {
        double v = 0;
        return mgr.m_opts.GetReal("T1_rLiftAngDEG", v) && v == 30;
      },
      "the lift angle stored");
  // T2, the crease wheel: subordinate to T1.
  s.Do([] { SelectTool(2); });
  s.Do([] {
    CNCParamsToolData* page = ToolsPage();
    page->m_typeCombo.SetCurSel(1);
    page->Dispatch(1104, CBN_SELCHANGE);
  });
  s.Do([] {
    CNCParamsToolData* page = ToolsPage();
    ASSERT_TRUE(page->FindControl(1105)->IsShown());
    CComboBox& master = page->m_masterCombo;
    ASSERT_EQ(master.GetCount(), 1);  // T1 is the only tool of type Tool now
    EXPECT_EQ(master.GetLBText(0), "T1");
    master.SetCurSel(0);
    page->Dispatch(1105, CBN_SELCHANGE);
  });
  // Its own tool-on code, through the template editor (a real double click).
  s.Do([] {
    CNCTemplateListCtrl& list = ToolsPage()->m_templates;
    int row = -1;
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetItemText(i, 0) == "Tool On") row = i;
    ASSERT_GE(row, 0);
    const wxRect r = DrawnReportCell(dynamic_cast<wxListCtrl*>(list.GetWx()), row, 2);
    ASSERT_FALSE(r.IsEmpty());
    DoubleClickAt(wxPoint(r.x + 10, r.y + r.height / 2));
  });
  s.Until([] { return FindDialog(175) && IsShownOnScreen(FindDialog(175)->GetWx()); }, "the template editor");
  s.Do([] {
    CDialog* d = FindDialog(175);
    EXPECT_EQ(d->GetDlgItemText(1228), "M07");
    d->GetDlgItem(1228)->SetWindowText("M08 (WHEEL DOWN)");
    Click(d->FindControl(IDOK));
  });
  s.Until([] { return FindDialog(175) == nullptr; }, "the template editor closed");
  s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
  ASSERT_TRUE(RunEditor(mgr, s));

  int physical = 0;
  ASSERT_TRUE(mgr.m_opts.GetInt("T2_nPhysicalTool", physical));
  EXPECT_EQ(physical, 1);
  BOOL clears = FALSE;
  EXPECT_TRUE(mgr.m_opts.GetBool("T2_ToolOn_bClearAbsInc", clears) && clears);

  CNCGeomMgr& g = mgr.m_geom;
  g.StartMain("Layout", 0, 0, 0, 0);
  // Knife: along X, a square turn (lifted), a turn of 14 degrees (cut through).
  g.AddLine(1, 1, 0, 0, 0, 100, 0, 0, 0);
  g.AddLine(1, 1, 0, 100, 0, 100, 10, 0, 0);
  g.AddLine(1, 1, 0, 100, 10, 105, 30, 0, 0);
  // Crease wheel elsewhere; a line of type 5 uses the default tool.
  g.AddLine(2, 1, 0, 0, 50, 50, 50, 0, 0);
  g.AddLine(5, 1, 0, 50, 60, 0, 60, 0, 0);
  mgr.GenerateOutput();
  // Blocks built from words end with the word separator; plain codes do not.
  const std::string expected =
      "%\n"
      "O1000 (Layout)\n"
      "(OPERATOR nobody)\n"
      "(BOARD 18 MM)\n"
      "N10 G90 G21 G17\n"
      // T1, on after the rapid move, its direction in its cuts.
      "N20 T1 M06 (CUT)\n"
      "N30 G00 X0. Y0. \n"
      "N40 M03\n"
      "N50 G01 C0. X100. F3000 \n"
      // The square turn lifts the knife; the turn of 14 degrees (clockwise:
      // the sign) does not.
      "N60 M05\n"
      "N70 M03\n"
      "N80 C90. Y10. \n"
      "N90 C-75.964 X105. Y30. \n"
      // To the wheel: the knife's code off, the wheel selected, and down with
      // the knife's code and then its own; the wheel is the knife, so its
      // cuts turn it too, and its speed is its own.
      "N100 M05\n"
      "N110 T2 M06 (CREASE)\n"
      "N120 G00 X0. Y50. \n"
      "N130 M03\n"
      "N140 M08 (WHEEL DOWN)\n"
      "N150 G01 C0. X50. F2000 \n"
      // Off with its own code and then the knife's; the default tool is no
      // knife. The wheel's new tool-on template clears the modal codes (the
      // template editor wrote its flags), so G90 comes again.
      "N160 M09\n"
      "N170 M05\n"
      "N180 T5 M06\n"
      "N190 G90 G00 Y60. \n"
      "N200 M03\n"
      "N210 G01 X0. F1500 \n"
      "N220 M05\n"
      "N230 M30\n"
      "%\n";
  EXPECT_EQ(Program(mgr), expected);
}
