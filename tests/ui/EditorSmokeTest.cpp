// The editor opens on an empty tuning, shows its pages and closes.
#include <gtest/gtest.h>
#include <wx/window.h>

#include "PageTestUtil.h"
#include "UiDriver.h"
#include "generator/TavrinMgr.h"
#include "ui/editor/ParamsPage.h"
#include "ui/pages/NCParamsTemplates.h"

using namespace uitest;

TEST(EditorSmoke, OpensShowsEveryPageAndCancels) {
  CTavrinMgr mgr;
  Script s;
  s.Until([] { return TopSheet() && IsShownOnScreen(TopSheet()->GetWx()); }, "the sheet on the screen");
  s.Do([] { Screenshot(TopSheet()->GetWx(), "smoke-general"); });
  // The Templates page writes nothing: the keys are the General page's.
  s.Do([] { TopSheet()->SetActivePage(EditorPageIndex<CNCParamsTemplates>()); });
  s.Do([] { Screenshot(TopSheet()->GetWx(), "smoke-templates"); });
  s.Do([] { TopSheet()->PressButton(PSBTN_CANCEL); });
  const int r = s.Run([&] { return ShowTuningEditor(0, "", &mgr) ? IDOK : IDCANCEL; });
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(mgr.m_opts.GetCount(), 27);
}
