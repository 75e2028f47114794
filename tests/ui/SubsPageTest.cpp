// The Subs page through the real windows.
#include <gtest/gtest.h>

#include "PageFinder.h"
#include "generator/TavrinMgr.h"
#include "ui/pages/NCParamsSubs.h"

using namespace uitest;

TEST(Screenshots, SubsPage) {
  for (bool inch : {false, true}) {
    CTavrinMgr mgr;
    ShootPage<CNCParamsSubs>(mgr, inch ? "subs-inch" : "subs-mm", inch);
  }
  CTavrinMgr mgr;
  mgr.m_opts.SetBool("bUseSubs", TRUE);
  mgr.m_opts.SetBool("bUseRotations", TRUE);
  mgr.m_opts.SetBool("bUseMirror", TRUE);
  ShootPage<CNCParamsSubs>(mgr, "subs-features-mm", false);
}
