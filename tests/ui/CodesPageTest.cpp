// The Codes page through the real windows.
#include <gtest/gtest.h>

#include "PageTestUtil.h"
#include "generator/TavrinMgr.h"
#include "ui/pages/NCParamsUnitCodes.h"

using namespace uitest;

TEST(Screenshots, CodesPage) {
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    ShootPage<CNCParamsUnitCodes>(mgr, inch ? "codes-inch" : "codes-mm", inch);
  }
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    mgr.m_opts.SetInt("nNumOfTools", 2);
    mgr.m_opts.SetBool("Fly_bSupport", TRUE);
    mgr.m_opts.SetBool("bToolDependInterp", TRUE);
    mgr.m_opts.SetBool("T1_Fly_bUse", TRUE);
    ShootPage<CNCParamsUnitCodes>(mgr, inch ? "codes-features-inch" : "codes-features-mm", inch);
  }
}
