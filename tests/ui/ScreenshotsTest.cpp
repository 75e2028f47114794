// Pictures of the General and Templates pages and of the small dialogs, with
// millimetre and inch display (scripts/screenshots.sh); the layout of each is
// checked on the way.
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "GenTestUtil.h"
#include "PageTestUtil.h"
#include "UiDriver.h"
#include "generator/TavrinMgr.h"
#include "tuning/RunTimeDataDef.h"
#include "ui/dialogs/Choosers.h"
#include "ui/dialogs/EditTemplateDlg.h"
#include "ui/editor/CodePreview.h"
#include "ui/pages/NCParamsGeneral.h"
#include "ui/pages/NCParamsTemplates.h"

using namespace uitest;

namespace {

// The build passes in the source directory, and the example files are addressed from it rather
// than from the working directory.
const std::string kSource = QMR_SOURCE_DIR;

// A modal dialog pictured once it is up, then cancelled.
void ShootDialog(CDialog& dlg, const std::string& name) {
  // The script is filled before DoModal, which does not return until the last step has cancelled
  // the dialog. Waiting for the window to be on the screen keeps the layout check and the picture
  // from running too early.
  Script s;
  s.Until([&] { return IsShownOnScreen(dlg.GetWx()); }, name);
  s.Do([&] {
    ExpectLayoutClean(dlg.GetWx(), name);
    Screenshot(dlg.GetWx(), name);
    dlg.Dispatch(IDCANCEL, BN_CLICKED);
  });
  s.Run([&] { return dlg.DoModal(); });
}

}  // namespace

TEST(Screenshots, GeneralPage) {
  for (bool inch : {false, true}) {
    // A new manager for each unit, so that nothing set while the page was open in millimetres
    // carries over to inches.
    CTavrinMgr mgr;
    ShootPage<CNCParamsGeneral>(mgr, inch ? "general-inch" : "general-mm", inch);
  }
  // With its options on: segments, a custom delimiter, comments, a reference tool.
  CTavrinMgr mgr;
  for (const char* k : {"bUseFileSeg", "bBlockDelimCus", "bErrorsAsComments", "bUsePrimaryTool"})
    mgr.m_opts.SetBool(k, TRUE);
  // The standard delimiter is switched off because the custom one was switched on above.
  mgr.m_opts.SetBool("bBlockDelimStd", FALSE);
  ShootPage<CNCParamsGeneral>(mgr, "general-features-mm", false);
}

TEST(Screenshots, TemplatesPage) {
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    // The templates come from an example tuning. If it fails to load, the test stops here instead
    // of picturing a page without them.
    ASSERT_TRUE(gentest::LoadTuningFile(mgr, kSource + "/examples/iso-gcode.tun"));
    ShootPage<CNCParamsTemplates>(mgr, inch ? "templates-inch" : "templates-mm", inch);
  }
}

TEST(Screenshots, TemplateEditorPreviewAndSmallDialogs) {
  CTavrinMgr mgr;
  ASSERT_TRUE(gentest::LoadTuningFile(mgr, kSource + "/examples/iso-gcode.tun"));
  // The same editor is pictured with two templates, once with the button for clearing modal values
  // and once without.
  for (bool codes : {false, true}) {
    CEditTemplateDlg dlg(nullptr);
    dlg.SetData(&mgr.m_opts, codes ? "T1_ToolSel_" : "Line_", codes ? "Tool Selection" : "Line");
    dlg.m_bShowClearModal = codes ? TRUE : FALSE;
    ShootDialog(dlg, codes ? "template-editor-codes" : "template-editor");
  }
  {
    CLoadSegmentDlg dlg(nullptr);
    dlg.m_nSegments = 3;
    ShootDialog(dlg, "load-segment");
  }
  {
    CChooseAtDirDlg dlg(nullptr);
    dlg.m_strDirective = "@SpeedWords";
    ShootDialog(dlg, "choose-directive");
  }
  {
    CRunTimeDataDef def;
    def.AddMessage("Operator", FALSE);
    def.AddRow("Board", FALSE);
    def.AddColumn("Height", FALSE);
    def.AddColumn("Width", FALSE);
    CChooseRunTimeDataDlg dlg(nullptr, &def);
    // The reference preselects row 1 and column 2 of the definition built above, that is Board and
    // Width.
    dlg.m_strRef = "RTD(1,2)";
    ShootDialog(dlg, "choose-run-time-data");
  }
  // The flag goes to the constructor and also selects the kind, 2 for a default and 0, plain text,
  // for a value. The labels and texts are the same both times, so the two pictures differ only by
  // mode.
  for (BOOL def : {TRUE, FALSE}) {
    CEditRTDataDlg dlg(def, nullptr);
    dlg.m_strRowLabel = "Row:";
    dlg.m_strRowName = "Board";
    dlg.m_strColumnLabel = "Column:";
    dlg.m_strColumnName = "Height";
    dlg.m_strKey = "RTD(1,1)";
    dlg.m_strValue = "23.8";
    dlg.m_strDefault = "23.8";
    dlg.m_strLast = "24.1";
    dlg.m_nKind = def ? 2 : 0;
    ShootDialog(dlg, def ? "value-editor-default" : "value-editor-value");
  }
  // The preview beside the sheet, with the program of the example layout.
  ASSERT_TRUE(mgr.ReadCF2File((kSource + "/examples/mm-bottle-layout.cf2").c_str()));
  Script s = EditorScriptFor<CNCParamsTemplates>();
  s.Do([] { EditorPageOf<CNCParamsTemplates>()->Dispatch(1300, BN_CLICKED); });
  // The preview is tested for null first, because it may not exist yet while the script is
  // waiting.
  s.Until([] { return EditorSheet()->PeekPreview() && IsShownOnScreen(EditorSheet()->PeekPreview()->GetWx()); },
          "the preview");
  s.Do([] {
    CNCCodePreview* p = EditorSheet()->PeekPreview();
    // The box is checked first and its click dispatched afterwards, so that the handler finds the
    // new state.
    p->CheckDlgButton(1219, 1);
    p->Dispatch(1219, BN_CLICKED);
  });
  s.Do([] {
    ExpectLayoutClean(EditorSheet()->PeekPreview()->GetWx(), "preview");
    Screenshot(EditorSheet()->PeekPreview()->GetWx(), "preview");
    // Cancel closes the sheet and lets RunEditor return; the script has no later step that could
    // do so.
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
}
