// Whole programs from tunings edited through the pages: values clicked and
// typed into the real windows, OK, then the tuning's lines, the job and the
// generation through the entry points of the loaded library, as a host does.
// Each program shows the words that the edited settings mean.
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <sstream>
#include <string>
#include <vector>

#include "../e2e/EntryApi.h"
#include "DrawnRows.h"
#include "GenTestUtil.h"
#include "PageTestSupport.h"
#include "PageTestUtil.h"
#include "generator/TavrinMgr.h"
#include "tuning/KVItemContainer.h"
#include "ui/dialogs/EditTemplateDlg.h"
#include "ui/pages/NCParamsArcs.h"
#include "ui/pages/NCParamsData.h"
#include "ui/pages/NCParamsGeneral.h"
#include "ui/pages/NCParamsSpeed.h"
#include "ui/pages/NCParamsSubs.h"
#include "ui/pages/NCParamsTemplates.h"
#include "ui/pages/NCParamsText.h"
#include "ui/pages/NCParamsToolRot.h"
#include "ui/pages/NCParamsUnitCodes.h"

using namespace uitest;

namespace {

std::wstring Wide(const std::string& s) {
  std::wstring w;
  for (unsigned char c : s) w += static_cast<wchar_t>(c);
  return w;
}

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 0x100 ? static_cast<char>(c) : '?';
  return s;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// The entry points a host calls for a job.
struct Host {
  decltype(&::Qmr_Clear) Clear = QMR_ENTRY(Qmr_Clear);
  decltype(&::Qmr_ClearTuning) ClearTuning = QMR_ENTRY(Qmr_ClearTuning);
  decltype(&::Qmr_ReadTuneLine) ReadTuneLine = QMR_ENTRY(Qmr_ReadTuneLine);
  decltype(&::Qmr_SetBlankSize) SetBlankSize = QMR_ENTRY(Qmr_SetBlankSize);
  decltype(&::Qmr_StartMain) StartMain = QMR_ENTRY(Qmr_StartMain);
  decltype(&::Qmr_StartSub) StartSub = QMR_ENTRY(Qmr_StartSub);
  decltype(&::Qmr_AddLine) AddLine = QMR_ENTRY(Qmr_AddLine);
  decltype(&::Qmr_AddArc) AddArc = QMR_ENTRY(Qmr_AddArc);
  decltype(&::Qmr_AddText) AddText = QMR_ENTRY(Qmr_AddText);
  decltype(&::Qmr_AddInclude) AddInclude = QMR_ENTRY(Qmr_AddInclude);
  decltype(&::Qmr_End) End = QMR_ENTRY(Qmr_End);
  decltype(&::Qmr_GetNumOfBuffers) GetNumOfBuffers = QMR_ENTRY(Qmr_GetNumOfBuffers);
  decltype(&::Qmr_SetCurBuffer) SetCurBuffer = QMR_ENTRY(Qmr_SetCurBuffer);
  decltype(&::Qmr_CurBufferHasMoreData) CurBufferHasMoreData = QMR_ENTRY(Qmr_CurBufferHasMoreData);
  decltype(&::Qmr_GetOutputBuffer) GetOutputBuffer = QMR_ENTRY(Qmr_GetOutputBuffer);

  // One job line of the form of gentest::LoadJobText (MAIN, SUB, LINE, ARC,
  // TEXT, INCLUDE); false when it is not one.
  bool JobLine(const std::string& line) {
    const std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') return true;
    auto d = [&](size_t i) { return std::stod(w.at(i)); };
    auto n = [&](size_t i) { return static_cast<short>(std::stoi(w.at(i))); };
    const std::string& k = w[0];
    if (k == "MAIN" && w.size() == 6) return StartMain(Wide(w[1]).c_str(), d(2), d(3), n(4), n(5)) == 0;
    if (k == "SUB" && w.size() == 6) return StartSub(Wide(w[1]).c_str(), d(2), d(3), n(4), n(5)) == 0;
    if (k == "LINE" && w.size() == 10) return AddLine(n(1), n(2), d(3), d(4), d(5), d(6), d(7), d(8), n(9)) == 0;
    if (k == "ARC" && w.size() == 13)
      return AddArc(n(1), n(2), d(3), d(4), d(5), d(6), d(7), d(8), d(9), d(10), d(11), n(12)) == 0;
    if (k == "TEXT" && w.size() == 13)
      return AddText(n(1), n(2), d(3), d(4), d(5), d(6), d(7), d(8), d(9), d(10), d(11), Wide(w[12]).c_str()) == 0;
    if (k == "INCLUDE" && w.size() == 9)
      return AddInclude(Wide(w[1]).c_str(), d(2), d(3), d(4), d(5), d(6), n(7), n(8)) == 0;
    return false;
  }

  // The blocks of every buffer in order, each without its CR LF.
  std::vector<std::string> Run(const CTavrinMgr& edited, const std::string& job) {
    Clear();
    CStringList lines;
    edited.m_opts.WriteLines(lines);
    for (const CString& l : lines) ReadTuneLine(Wide(l.c_str()).c_str());
    std::istringstream in(job);
    for (std::string line; std::getline(in, line);) EXPECT_TRUE(JobLine(line)) << line;
    End();
    std::vector<std::string> blocks;
    short count = 0;
    GetNumOfBuffers(&count);
    for (short b = 1; b <= count; ++b) {
      SetCurBuffer(b);
      for (int more = 0; CurBufferHasMoreData(&more), more == 1;) {
        wchar_t* entry = nullptr;
        GetOutputBuffer(&entry);
        std::string text = Narrow(qmrentry::Take(entry));
        EXPECT_TRUE(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) << text;
        if (text.size() >= 2) text.resize(text.size() - 2);
        blocks.push_back(text);
      }
    }
    Clear();
    return blocks;
  }
};

std::string Join(const std::vector<std::string>& blocks) {
  std::string out;
  for (const std::string& b : blocks) out += b + "\n";
  return out;
}

// want is found in blocks in its order, each whole block (others between them).
void ExpectBlocksInOrder(const std::vector<std::string>& blocks, const std::vector<std::string>& want) {
  size_t at = 0;
  for (const std::string& w : want) {
    while (at < blocks.size() && blocks[at] != w) ++at;
    EXPECT_LT(at, blocks.size()) << "missing block \"" << w << "\" (in this order) in:\n" << Join(blocks);
    if (at == blocks.size()) return;
    ++at;
  }
}

int Count(const std::vector<std::string>& blocks, const std::string& block) {
  int n = 0;
  for (const std::string& b : blocks) n += b == block ? 1 : 0;
  return n;
}

template <class T>
T& Page() {
  T* p = EditorPageOf<T>();
  EXPECT_NE(p, nullptr);
  return *p;
}

template <class T>
void ShowPage(Script& s) {
  s.Do([] { ASSERT_TRUE(EditorSheet()->SetActivePage(EditorPageIndex<T>())); });
  s.Until([] { return EditorPageOf<T>() && IsShownOnScreen(EditorPageOf<T>()->GetWx()); }, "the page on the screen");
}

// A row of a list chosen as a click on it chooses it.
void ChooseRow(CDialog& page, UINT id, int row) {
  auto* list = dynamic_cast<CListBox*>(page.GetDlgItem(id));
  ASSERT_NE(list, nullptr) << id;
  ASSERT_LT(row, list->GetCount()) << id;
  list->SetCurSel(row);
  page.Dispatch(id, LBN_SELCHANGE);
}

// A row of a decimals list ("0", ".0" to ".4") chosen.
void ChooseDecimals(CDialog& page, UINT id, int decimals) {
  auto* combo = dynamic_cast<CComboBox*>(page.GetDlgItem(id));
  ASSERT_NE(combo, nullptr) << id;
  combo->SetCurSel(decimals + 1);
  page.Dispatch(id, CBN_SELCHANGE);
}

// Real input: a click into the edit, its text typed over, Tab.
void TypeAndTab(CDialog& page, UINT id, const char* text) {
  ClickAndType(page, static_cast<int>(id), text);
  PressTab();
}

void Preset(CTavrinMgr& mgr, const std::vector<std::string>& lines) {
  EXPECT_EQ(gentest::LoadTuningLines(mgr, lines), 0);
}

}  // namespace

// Inch output, block numbers with an address, a first value and an
// increment, and a Line template changed in the template editor.
TEST(EditedPrograms, InchOutputNumberedBlocksAndANewLineTemplate) {
  CTavrinMgr mgr;
  // What this program does not edit: the tool, and templates around the cuts.
  Preset(mgr, {"INT nNumOfTools 1", "MULTI FileStart_tTmpl NNUL %",
               "MULTI MainInit_tTmpl NNUL <@NBlockOn><@AbsIncCode><@UnitsCode>",
               "MULTI Move_tTmpl NNUL <@InterpCode><@StartPtWords>", "MULTI Line_tTmpl NNUL <@InterpCode><@EndPtWords>",
               "MULTI MainTerm_tTmpl NNUL M30 NNUL <@NBlockOff>", "MULTI FileEnd_tTmpl NNUL %"});
  Script s = EditorScript(0);
  s.Do([] {
    auto& p = Page<CNCParamsGeneral>();
    Click(Win(p, 1104));  // "Inches"
  });
  s.Until([&] { return Value(mgr.m_opts, "bOutUnitsInches") == "b:1"; }, "inch output stored by the click");
  s.Do([] {
    auto& p = Page<CNCParamsGeneral>();
    TypeAndTab(p, 1114, "N");
    TypeAndTab(p, 1115, "100");
    TypeAndTab(p, 1116, "5");
  });
  ShowPage<CNCParamsUnitCodes>(s);
  s.Do([] {
    auto& p = Page<CNCParamsUnitCodes>();
    TypeAndLeave(p, 1134, "G20");
    TypeAndLeave(p, 1135, "G21");
    TypeAndLeave(p, 1138, "G90");
    TypeAndLeave(p, 1047, "G00");
    TypeAndLeave(p, 1048, "G01");
  });
  ShowPage<CNCParamsData>(s);
  s.Do([] {
    auto& p = Page<CNCParamsData>();
    TypeAndLeave(p, 1140, "X");
    TypeAndLeave(p, 1141, "Y");
  });
  ShowPage<CNCParamsTemplates>(s);
  // A double click on the blank row after Line opens its template.
  s.Do([] {
    auto& list = Page<CNCParamsTemplates>().m_list;
    int row = -1;
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetItemText(i, 0) == "Line") row = i + 1;
    ASSERT_GT(row, 0);
    const wxRect r = DrawnReportCell(dynamic_cast<wxListCtrl*>(list.GetWx()), row, 2);
    ASSERT_FALSE(r.IsEmpty());
    DoubleClickAt(wxPoint(r.x + 20, r.y + r.height / 2));
  });
  s.Until([] { return FindDialog(175) && IsShownOnScreen(FindDialog(175)->GetWx()); }, "the template editor");
  s.Do([] {
    auto* dlg = dynamic_cast<CEditTemplateDlg*>(FindDialog(175));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->m_strPrefix, "Line_");
    dlg->m_edit.SetWindowText("<@InterpCode><@EndPtWords[NONMODAL]>\r\n(CUT)");
    Click(dlg->FindControl(IDOK));
  });
  s.Until([] { return FindDialog(175) == nullptr; }, "the template editor closed by OK");
  s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
  ASSERT_TRUE(RunEditor(mgr, s));

  // One inch along X, then half an inch along Y.
  const std::vector<std::string> blocks = Host().Run(mgr,
                                                     "MAIN Part 0 0 1 1\n"
                                                     "LINE 1 0 0 0 0 25.4 0 0 0\n"
                                                     "LINE 1 0 0 25.4 0 25.4 12.7 0 0\n");
  // Numbering starts from 100 at the next multiple of 5 on the line of
  // <@NBlockOn>, and every block after it has its N word; coordinates in
  // inches with three decimals; the Line template writes both its lines, the
  // end point whole every time.
  ExpectBlocksInOrder(blocks, {"N105G90G20", "N110G00X0.000Y0.000", "N115G01X1.000Y0.000", "N120(CUT)",
                               "N125G01X1.000Y0.500", "N130(CUT)", "N135M30"});
  EXPECT_EQ(blocks.size(), 9u) << Join(blocks);
}

// Sub-programs placed turned and mirrored, called with the rotation and
// mirror codes of the Subs page (the angle rounded by the ToolRot page's
// decimals), and interpolation codes of each tool.
TEST(EditedPrograms, TurnedAndMirroredCallsAndCodesOfEachTool) {
  CTavrinMgr mgr;
  Preset(mgr,
         {"INT nNumOfTools 2", "MULTI FileStart_tTmpl NNUL %", "MULTI MainInit_tTmpl NNUL O1",
          "MULTI Move_tTmpl NNUL <@InterpCode><@StartPtWords>", "MULTI Line_tTmpl NNUL <@InterpCode><@EndPtWords>",
          "MULTI MoveToIncludePt_tTmpl NNUL <@InterpCode><@IncludePtWords>",
          "MULTI SubCall_tTmpl NNUL <@IncludeMirCode><@IncludeRotWord> NNUL M98P<@IncludeNum>",
          "MULTI SubReset_tTmpl NNUL <@IncludeMirResetCode><@IncludeRotResetWord>",
          "MULTI SubInit_tTmpl NNUL O<@CurProgNum>", "MULTI SubTerm_tTmpl NNUL M99", "MULTI T1_ToolSel_tTmpl NNUL T1",
          "MULTI T2_ToolSel_tTmpl NNUL T2", "MULTI MainTerm_tTmpl NNUL M30", "MULTI FileEnd_tTmpl NNUL %"});
  MessageBoxes boxes;
  Script s = EditorScript(0);
  ShowPage<CNCParamsSubs>(s);
  s.Do([] {
    auto& p = Page<CNCParamsSubs>();
    ClickButton(p, 1043);  // sub-programs
    ClickButton(p, 1131);  // rotations
    TypeAndLeave(p, 1082, "G68");
    TypeAndLeave(p, 1088, "R");
    TypeAndLeave(p, 1090, "G69");
    ClickButton(p, 1130);  // mirroring
    TypeAndTab(p, 1132, "M21");
    TypeAndLeave(p, 1133, "M22");
    TypeAndLeave(p, 1085, "M23");
    TypeAndLeave(p, 1087, "M20");
  });
  ShowPage<CNCParamsToolRot>(s);
  s.Do([] { ChooseDecimals(Page<CNCParamsToolRot>(), 1271, 1); });
  ShowPage<CNCParamsUnitCodes>(s);
  s.Do([] {
    // The global codes stay for what is not cut by a tool.
    auto& p = Page<CNCParamsUnitCodes>();
    TypeAndLeave(p, 1047, "G0");
    TypeAndLeave(p, 1048, "G1");
    ClickButton(p, 1025);  // codes are tool dependent
  });
  s.Do([] {
    auto& p = Page<CNCParamsUnitCodes>();
    ChooseRow(p, 1268, 0);
    TypeAndLeave(p, 1047, "G00");
    TypeAndLeave(p, 1048, "G01");
    ChooseRow(p, 1268, 1);
    TypeAndLeave(p, 1047, "G10");
    TypeAndTab(p, 1048, "G31");
  });
  ShowPage<CNCParamsData>(s);
  s.Do([] {
    auto& p = Page<CNCParamsData>();
    TypeAndLeave(p, 1140, "X");
    TypeAndLeave(p, 1141, "Y");
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
  ASSERT_TRUE(RunEditor(mgr, s));
  EXPECT_EQ(boxes.texts.size(), 2u);

  const std::vector<std::string> blocks = Host().Run(mgr,
                                                     "MAIN Part 0 0 1 1\n"
                                                     "LINE 2 0 0 0 0 50 0 0 0\n"
                                                     "INCLUDE Square 100 100 0 0 0 0 0\n"
                                                     "INCLUDE Square 200 100 0 0 1.5707963267948966 0 0\n"
                                                     "INCLUDE Square 300 100 0 0 0 1 0\n"
                                                     "INCLUDE Square 400 100 0 0 0 1 1\n"
                                                     "SUB Square 0 0 1 1\n"
                                                     "LINE 1 0 0 0 0 10 0 0 0\n"
                                                     "LINE 1 0 0 10 0 10 10 0 0\n");
  // Tool 2's cut with its own codes; the calls of one sub-program, turned by
  // the rotation word and mirrored by the mirror codes, each reset after it.
  // The moves to the calls have no tool: the global rapid code.
  ExpectBlocksInOrder(blocks, {"T2", "G10X0.00Y0.00", "G31X50.00Y0.00", "G0X100.00Y100.00", "M98P2", "G0X200.00Y100.00",
                               "G68R90.0", "M98P2", "G69", "G0X300.00Y100.00", "M21", "M98P2", "M20",
                               "G0X400.00Y100.00", "M23", "M98P2", "M20", "M30"});
  // One sub-program for all four: the controller turns and mirrors it. Its
  // cuts are tool 1's, with tool 1's codes, incremental (the Subs page's
  // default).
  EXPECT_EQ(Count(blocks, "M99"), 1) << Join(blocks);
  ExpectBlocksInOrder(blocks, {"O2", "T1", "G00X0.00Y0.00", "G01X10.00Y0.00", "G01X0.00Y10.00", "M99"});
  for (const std::string& b : blocks) EXPECT_EQ(b.find("G1X"), std::string::npos) << b;
}

// Inch axes with their own factor and decimals, arcs by a radius whose sign
// says the long way round, four speeds of one parameter, and a text.
TEST(EditedPrograms, InchAxesRadiusArcsSpeedsPerDirectionAndAText) {
  CTavrinMgr mgr;
  Preset(mgr, {"INT nNumOfTools 1", "MULTI FileStart_tTmpl NNUL %", "MULTI MainInit_tTmpl NNUL <@AbsIncCode>",
               "MULTI Move_tTmpl NNUL <@InterpCode><@StartPtWords>",
               "MULTI Line_tTmpl NNUL <@InterpCode><@EndPtWords><@SpeedWords>",
               "MULTI Arc_tTmpl NNUL <@InterpCode><@EndPtWords><@ArcDataWords><@SpeedWords>",
               "MULTI Text_tTmpl NNUL <@TextDataWord><@TextRotWord><@TextHgtWord>", "MULTI MainTerm_tTmpl NNUL M30",
               "MULTI FileEnd_tTmpl NNUL %"});
  Script s = EditorScript(0);
  s.Do([] { ClickButton(Page<CNCParamsGeneral>(), 1104); });  // "Inches"
  ShowPage<CNCParamsData>(s);
  s.Do([] {
    auto& p = Page<CNCParamsData>();
    TypeAndLeave(p, 1140, "X");
    TypeAndLeave(p, 1141, "Y");
    ChooseDecimals(p, 1040, 4);  // axis 1 in inches: 4 decimals
    TypeAndTab(p, 1146, "2");    // axis 2 in inches: twice the length
  });
  ShowPage<CNCParamsUnitCodes>(s);
  s.Do([] {
    auto& p = Page<CNCParamsUnitCodes>();
    TypeAndLeave(p, 1047, "G00");
    TypeAndLeave(p, 1048, "G01");
    TypeAndLeave(p, 1049, "G02");
    TypeAndLeave(p, 1050, "G03");
  });
  ShowPage<CNCParamsArcs>(s);
  s.Do([] {
    auto& p = Page<CNCParamsArcs>();
    ClickButton(p, 1148);  // by radius
  });
  s.Do([] {
    auto& p = Page<CNCParamsArcs>();
    TypeAndTab(p, 1161, "R");
    ClickButton(p, 1251);  // a clockwise arc: positive the long way round
  });
  ShowPage<CNCParamsSpeed>(s);
  s.Do([] { ClickButton(Page<CNCParamsSpeed>(), 1075); });  // two values per axis
  s.Do([] {
    auto& p = Page<CNCParamsSpeed>();
    TypeAndLeave(p, 1202, "F");
    TypeAndTab(p, 1221, "100");  // axis 1 +
    TypeAndLeave(p, 1207, "200");
    TypeAndLeave(p, 1208, "300");
    TypeAndLeave(p, 1209, "400");
  });
  ShowPage<CNCParamsText>(s);
  s.Do([] { ClickButton(Page<CNCParamsText>(), 1258); });  // texts
  s.Do([] {
    auto& p = Page<CNCParamsText>();
    TypeAndLeave(p, 1259, "TXT");
    TypeAndTab(p, 1367, "O");
    TypeAndLeave(p, 1368, "0");
    TypeAndLeave(p, 1260, "A");
    TypeAndLeave(p, 1001, "H");
  });
  s.Do([] { EditorSheet()->PressButton(PSBTN_OK); });
  ASSERT_TRUE(RunEditor(mgr, s));

  // Cuts in the four directions, one of them a clockwise arc of half an inch
  // radius through 106 degrees (its chord runs along -Y), then a text turned
  // 30 degrees, 0.2 inch high.
  const std::vector<std::string> blocks = Host().Run(mgr,
                                                     "MAIN Part 0 0 1 1\n"
                                                     "LINE 1 0 0 0 0 0 25.4 0 0\n"
                                                     "LINE 1 0 0 0 25.4 25.4 25.4 0 0\n"
                                                     "ARC 1 0 0 25.4 10.16 25.4 -10.16 17.78 0 12.7 0 0\n"
                                                     "LINE 1 0 0 25.4 -10.16 0 -10.16 0 0\n"
                                                     "LINE 1 0 0 0 -10.16 0 -25.4 0 0\n"
                                                     "TEXT 1 0 10.16 5.08 20 5.08 10 0.5235987755982988 0 0 5.08 "
                                                     "HELLO\n");
  // Axis 1 with four decimals, axis 2 doubled with three (the AxisData page
  // writes its words every time); +Y is V2, +X V1, -Y V4, -X V3; the short
  // clockwise arc is negative, its radius with axis 1's decimals; the text
  // replaced, turned and sized.
  ExpectBlocksInOrder(
      blocks, {"G00X0.0000Y0.000", "G01X0.0000Y2.000F200", "G01X1.0000Y2.000F100", "G02X1.0000Y-0.800R-0.5000F400",
               "G01X0.0000Y-0.800F300", "G01X0.0000Y-2.000F400", "G00X0.4000Y0.400", "TXTHELL0A30.00H0.200"});
}
