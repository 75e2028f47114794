// The AxisData page through the real windows.
#include <gtest/gtest.h>

#include "PageTestUtil.h"
#include "generator/TavrinMgr.h"
#include "ui/pages/NCParamsData.h"

using namespace uitest;

TEST(Screenshots, AxisDataPage) {
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    ShootPage<CNCParamsData>(mgr, inch ? "axisdata-inch" : "axisdata-mm", inch);
  }
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    mgr.m_opts.SetBool("bAx1IsRot", TRUE);
    mgr.m_opts.SetBool("bStartEndOnBlock", TRUE);
    mgr.m_opts.SetReal("rDefRotRadiusMM", 25.4);
    ShootPage<CNCParamsData>(mgr, inch ? "axisdata-features-inch" : "axisdata-features-mm", inch);
  }
}
