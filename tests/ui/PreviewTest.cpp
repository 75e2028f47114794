// The code preview beside the editor and the load-segment dialog.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/gdicmn.h>

#include "EditorHarness.h"
#include "GenTestUtil.h"
#include "PageTestUtil.h"
#include "TestUtil.h"
#include "UiDriver.h"
#include "generator/TavrinMgr.h"
#include "ui/editor/CodePreview.h"
#include "ui/pages/NCParamsTemplates.h"

using namespace uitest;

namespace {

// These tests drive the code preview and the load-segment dialog through scripts of UI steps that
// play while a modal window is open. Do adds a step and Until holds the script back until its
// condition is true; none of them runs before RunEditor or Script::Run starts the modal loop. A
// test therefore builds its whole script first, and variables that the steps fill are valid only
// after the run. FileDialogs and MessageBoxes answer the file dialogs and message boxes and record
// what was asked, so no step waits for a user.
const std::string kData = QMR_TEST_DATA_DIR;
const std::string kSource = QMR_SOURCE_DIR;

CNCParamsTemplates& TemplatesPage() { return *EditorPageOf<CNCParamsTemplates>(); }

// Copies the texts out of the list box, so that a test can hold the rows from before a click and
// compare them with those after it.
std::vector<CString> Rows(CListBox& l) {
  std::vector<CString> v;
  for (int i = 0; i < l.GetCount(); ++i) v.push_back(l.GetText(i));
  return v;
}

// Returns void because gtest's ASSERT macros need that. The tuning is loaded first and the layout
// second, which leaves the manager ready for GenerateOutput.
void LoadIso(CTavrinMgr& mgr) {
  ASSERT_TRUE(gentest::LoadTuningFile(mgr, kSource + "/examples/iso-gcode.tun"));
  ASSERT_TRUE(mgr.ReadCF2File((kData + "/data/cff2/mm-bottle-layout.cf2").c_str()));
}

}  // namespace

TEST(Preview, ListsBlocksAndOnRequestHeadersAndErrors) {
  CTavrinMgr mgr;
  // The unknown word in the template gives the generator something to report, so that the preview
  // has an error row to show later on.
  gentest::SetTemplate(mgr, "FileStart_", {"%", "<@NoSuchWord>"});
  gentest::SetTemplate(mgr, "FileEnd_", {"M30"});
  mgr.m_opts.SetBool("bErrorsAsComments", FALSE);
  Script s = EditorScriptFor<CNCParamsTemplates>();
  // Dispatch hands the page the button notification directly, without the mouse; control 1300
  // opens the preview.
  s.Do([] { TemplatesPage().Dispatch(1300, BN_CLICKED); });
  // PeekPreview gives null while there is no preview, so it is tested before GetWx is called on
  // it.
  s.Until([] { return EditorSheet()->PeekPreview() && IsShownOnScreen(EditorSheet()->PeekPreview()->GetWx()); },
          "the preview");
  s.Do([] {
    CNCCodePreview* p = EditorSheet()->PeekPreview();
    const std::vector<CString> blocks = Rows(p->m_list);
    ASSERT_FALSE(blocks.empty());
    for (const CString& r : blocks) {
      EXPECT_NE(r.Left(15), "---------------");
      EXPECT_NE(r.Left(4), " -> ");
    }
    // Real clicks on the preview's check boxes while the sheet is modal.
    Click(p->FindControl(1219));
  });
  // A real click takes effect only after its step has returned, so the script waits for the flag
  // before it goes on.
  s.Until([] { return EditorSheet()->PeekPreview()->m_bShowHeaders == TRUE; }, "headers shown by a real click");
  s.Do([] { Click(EditorSheet()->PeekPreview()->FindControl(1220)); });
  s.Until([] { return EditorSheet()->PeekPreview()->m_bShowErrors == TRUE; }, "errors shown by a real click");
  s.Do([] {
    const std::vector<CString> rows = Rows(EditorSheet()->PeekPreview()->m_list);
    bool header = false, error = false;
    for (const CString& r : rows) {
      if (r == "---------------<FileStart_tTmpl>") header = true;
      // An error row is framed by " -> " and " <-". Find gives the position of the match, where 0
      // counts as found and -1 does not.
      if (r.Left(4) == " -> " && r.Right(3) == " <-" && r.Find("@NoSuchWord") >= 0) error = true;
    }
    EXPECT_TRUE(header);
    EXPECT_TRUE(error);
    ExpectLayoutClean(EditorSheet()->PeekPreview()->GetWx(), "the preview");
    Screenshot(EditorSheet()->PeekPreview()->GetWx(), "preview");
    // Cancel ends the modal sheet and with it RunEditor, so it has to come last in the script.
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
  // Closing the sheet closed the preview.
  EXPECT_TRUE(qmr::ui::OpenDialogs().empty());
}

TEST(Preview, PreviewTwiceReusesItAndAfterClosingOpensANewOneBesideTheSheet) {
  CTavrinMgr mgr;
  CNCCodePreview* first = nullptr;
  Script s = EditorScriptFor<CNCParamsTemplates>();
  s.Do([] { TemplatesPage().Dispatch(1300, BN_CLICKED); });
  s.Until([] { return EditorSheet()->PeekPreview() != nullptr; }, "the preview");
  s.Do([&] {
    first = EditorSheet()->PeekPreview();
    TemplatesPage().Dispatch(1300, BN_CLICKED);
    // The same pointer after a second click shows that the open preview was used again. The page
    // must not count as modified by it either.
    EXPECT_EQ(EditorSheet()->PeekPreview(), first);
    EXPECT_FALSE(TemplatesPage().IsModified());
    // The Close button by a real click.
    Click(first->FindControl(IDOK));
  });
  s.Until([] { return EditorSheet()->PeekPreview() == nullptr; }, "the preview closed");
  s.Do([] { TemplatesPage().Dispatch(1300, BN_CLICKED); });
  s.Until([] { return EditorSheet()->PeekPreview() && IsShownOnScreen(EditorSheet()->PeekPreview()->GetWx()); },
          "a new preview");
  s.Do([] {
    const CRect sheet = EditorSheet()->GetWindowRect();
    const CRect preview = EditorSheet()->PeekPreview()->GetWindowRect();
    // To the right of the sheet, as far as the screen lets it.
    const int screen = wxGetDisplaySize().x;
    // The right side of a CRect is exclusive, so sheet.right is the first column beside the sheet.
    // On a screen 1000 wide with the sheet ending at 700 and a preview 400 wide, the preview
    // starts at min(700, 600) = 600 and overlaps the sheet.
    EXPECT_EQ(preview.left, std::min(sheet.right, screen - preview.Width()));
    EXPECT_GT(preview.left, sheet.left);
    EXPECT_EQ(preview.top, sheet.top);
    EditorSheet()->PressButton(PSBTN_OK);
  });
  EXPECT_TRUE(RunEditor(mgr, s));
}

// With room on the screen the preview stands just right of the sheet, tops
// level; without, it keeps whole at the screen's right edge, over the sheet.
TEST(Preview, StandsBesideTheSheetWhenThereIsRoomElseAtTheScreensRightEdge) {
  for (const bool room : {true, false}) {
    SCOPED_TRACE(room ? "room beside the sheet" : "no room");
    CTavrinMgr mgr;
    Script s = EditorScriptFor<CNCParamsTemplates>();
    // The client rectangle leaves out areas such as a task bar, so it can be smaller than the
    // display size.
    const wxRect screen = wxGetClientDisplayRect();
    s.Do([&] {
      wxWindow* sheet = EditorSheet()->GetWx();
      // At the left edge there is room for both; at the right edge none.
      sheet->Move(room ? screen.x : screen.GetRight() + 1 - sheet->GetSize().x, screen.y + 40);
    });
    // The move may take effect later than the call, and the preview is placed by the sheet's
    // position, so the script waits before opening it.
    s.Until([&] { return EditorSheet()->GetWx()->GetScreenPosition().y == screen.y + 40; }, "the sheet moved");
    s.Do([] { TemplatesPage().Dispatch(1300, BN_CLICKED); });
    s.Until([] { return EditorSheet()->PeekPreview() && IsShownOnScreen(EditorSheet()->PeekPreview()->GetWx()); },
            "the preview");
    s.Do([&] {
      const wxRect sheet = EditorSheet()->GetWx()->GetScreenRect();
      const wxRect preview = EditorSheet()->PeekPreview()->GetWx()->GetScreenRect();
      if (room) {
        // GetRight is the last column inside a wxRect, hence the + 1 for the first one beyond it.
        // A sheet at 0 with width 800 has GetRight 799, and the preview belongs at 800.
        ASSERT_LE(sheet.GetRight() + 1 + preview.width, screen.GetRight() + 1) << "the screen is too small to try";
        EXPECT_EQ(preview.x, sheet.GetRight() + 1);
      } else {
        EXPECT_EQ(preview.GetRight(), screen.GetRight());
      }
      EXPECT_EQ(preview.y, sheet.y);
    });
    s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
    RunEditor(mgr, s);
  }
}

TEST(Preview, OpenCf2FileReadsTheLayoutAndGeneratesByRealClick) {
  CTavrinMgr mgr;
  ASSERT_TRUE(gentest::LoadTuningFile(mgr, kSource + "/examples/iso-gcode.tun"));
  FileDialogs files((kData + "/data/cff2/mm-bottle-layout.cf2").c_str());
  size_t before = 0;
  Script s = EditorScriptFor<CNCParamsTemplates>();
  s.Do([] { TemplatesPage().Dispatch(1300, BN_CLICKED); });
  s.Until([] { return EditorSheet()->PeekPreview() && IsShownOnScreen(EditorSheet()->PeekPreview()->GetWx()); },
          "the preview");
  s.Do([&] {
    before = Rows(EditorSheet()->PeekPreview()->m_list).size();
    Click(EditorSheet()->PeekPreview()->FindControl(1326));
  });
  // The rows counted before the click are the measure: more than 50 additional ones show that the
  // layout was generated and not just that the list was refilled.
  s.Until([&] { return files.count == 1 && Rows(EditorSheet()->PeekPreview()->m_list).size() > before + 50; },
          "the layout's program in the preview");
  s.Do([] { EditorSheet()->PressButton(PSBTN_CANCEL); });
  RunEditor(mgr, s);
  EXPECT_TRUE(files.lastOpen);
  EXPECT_EQ(files.lastDefExt, ".CF2");
  EXPECT_EQ(files.lastFilter, "CFF2 Files (*.CF2)|*.cf2|All Files (*.*)|*.*||");
  // Either case of the extension is found.
  EXPECT_EQ(qmr::ui::FilterToWildcard(files.lastFilter),
            "CFF2 Files (*.CF2)|*.cf2;*.Cf2;*.cF2;*.CF2|All Files (*.*)|*");
}

TEST(Preview, CancelInTheFileDialogChangesNothing) {
  CTavrinMgr mgr;
  LoadIso(mgr);
  // An empty path stands for a cancelled file dialog.
  FileDialogs files("");
  Script s = EditorScriptFor<CNCParamsTemplates>();
  std::vector<CString> rows;
  s.Do([] { TemplatesPage().Dispatch(1300, BN_CLICKED); });
  s.Until([] { return EditorSheet()->PeekPreview() != nullptr; }, "the preview");
  s.Do([&] {
    rows = Rows(EditorSheet()->PeekPreview()->m_list);
    EditorSheet()->PeekPreview()->Dispatch(1326, BN_CLICKED);
    EXPECT_EQ(Rows(EditorSheet()->PeekPreview()->m_list), rows);
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
  // Shows that the dialog did come up, so the unchanged rows are due to the cancel.
  EXPECT_EQ(files.count, 1);
}

TEST(Preview, SaveToFileWritesTheCurrentSegmentAsItIs) {
  CTavrinMgr mgr;
  LoadIso(mgr);
  const std::string dir = qmrtest::MakeTempDir();
  const std::string path = dir + "/out.txt";
  FileDialogs files(path.c_str());
  std::string expected;
  Script s = EditorScriptFor<CNCParamsTemplates>();
  s.Do([] { TemplatesPage().Dispatch(1300, BN_CLICKED); });
  s.Until([] { return EditorSheet()->PeekPreview() != nullptr; }, "the preview");
  s.Do([&] {
    // What the host would read from the current segment.
    CTavrinMgr copy;
    // The expected text comes from a second manager loaded in the same way, so generating it does
    // not touch the one being edited.
    LoadIso(copy);
    copy.GenerateOutput();
    expected = gentest::TakeOutput(copy);
    EditorSheet()->PeekPreview()->Dispatch(1327, BN_CLICKED);
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
  EXPECT_FALSE(files.lastOpen);
  EXPECT_EQ(files.lastDefExt, ".txt");
  EXPECT_EQ(qmrtest::ReadFile(path), expected);
  // Keeps the comparison above from passing with two empty texts.
  EXPECT_GT(expected.size(), 1000u);
}

TEST(Preview, SaveToAFileThatCannotBeMadeSaysSo) {
  CTavrinMgr mgr;
  LoadIso(mgr);
  FileDialogs files("/nonexistent-dir/out.txt");
  MessageBoxes boxes;
  Script s = EditorScriptFor<CNCParamsTemplates>();
  s.Do([] { TemplatesPage().Dispatch(1300, BN_CLICKED); });
  s.Until([] { return EditorSheet()->PeekPreview() != nullptr; }, "the preview");
  s.Do([] {
    EditorSheet()->PeekPreview()->Dispatch(1327, BN_CLICKED);
    EditorSheet()->PressButton(PSBTN_CANCEL);
  });
  RunEditor(mgr, s);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Could not create file: /nonexistent-dir/out.txt");
}

TEST(LoadSegment, RefusesNumbersOutsideTheSegmentsAndTakesOneInside) {
  struct Case {
    const char* typed;
    int expectResult;  // IDOK, or -1 when the dialog stays open
    const char* message;
  };
  // With three segments, 0 and 4 are the nearest numbers outside the range on either side; "x" is
  // no number at all and gets a message of its own.
  const Case cases[] = {{"0", -1, "Segment must be between 1 and 3"},
                        {"4", -1, "Segment must be between 1 and 3"},
                        {"x", -1, "Please enter a positive integer."},
                        {"2", IDOK, nullptr}};
  for (const Case& c : cases) {
    MessageBoxes boxes;
    CLoadSegmentDlg dlg(nullptr);
    // Has to be set before DoModal, since the dialog shows the count as soon as it opens.
    dlg.m_nSegments = 3;
    Script s;
    s.Until([&] { return IsShownOnScreen(dlg.GetWx()); }, "the dialog");
    s.Do([&] {
      EXPECT_EQ(dlg.GetDlgItemText(1290), "3");
      EXPECT_EQ(dlg.GetDlgItemText(1291), "1");
      dlg.SetDlgItemText(1291, c.typed);
      dlg.Dispatch(IDOK, BN_CLICKED);
    });
    // A refused entry leaves the dialog open, so it must be cancelled here or DoModal would not
    // return. That is why these cases end with IDCANCEL below.
    if (c.expectResult != IDOK) {
      s.Do([&] {
        EXPECT_TRUE(IsShownOnScreen(dlg.GetWx()));  // still open
        dlg.Dispatch(IDCANCEL, BN_CLICKED);
      });
    }
    const int r = s.Run([&] { return dlg.DoModal(); });
    EXPECT_EQ(r, c.expectResult == IDOK ? IDOK : IDCANCEL) << c.typed;
    if (c.message) {
      ASSERT_EQ(boxes.texts.size(), 1u) << c.typed;
      EXPECT_EQ(boxes.texts[0], c.message);
    } else {
      EXPECT_TRUE(boxes.texts.empty());
      EXPECT_EQ(dlg.m_nSegment, 2u);
    }
  }
}

TEST(LoadSegment, TypedAndEnteredByRealKeys) {
  CLoadSegmentDlg dlg(nullptr);
  dlg.m_nSegments = 3;
  Script s;
  s.Until([&] { return IsShownOnScreen(dlg.GetWx()); }, "the dialog");
  s.Do([&] { Click(dlg.FindControl(1291)); });
  s.Until([&] { return dlg.FindControl(1291)->HasFocus(); }, "the focus in the edit");
  s.Do([&] {
    // The field opens with "1" in it, which would otherwise stay next to the typed digit.
    dlg.GetDlgItem(1291)->SetWindowText("");
    TypeText("3");
  });
  // Waits until the key has arrived in the field, so that Return does not confirm an empty one.
  s.Until([&] { return dlg.GetDlgItemText(1291) == "3"; }, "3 typed");
  s.Do([&] {
    ExpectLayoutClean(dlg.GetWx(), "the load-segment dialog");
    Screenshot(dlg.GetWx(), "load-segment");
    Key(WXK_RETURN);
  });
  EXPECT_EQ(s.Run([&] { return dlg.DoModal(); }), IDOK);
  EXPECT_EQ(dlg.m_nSegment, 3u);
}
