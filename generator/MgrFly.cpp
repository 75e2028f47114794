// Not built yet: placeholders so the manager links while this part is written.
#include "generator/AtDirKeywords.h"
#include "generator/TavrinMgr.h"

BOOL CTavrinMgr::CheckArcRatio(double /*maxDevDeg*/, double /*threshold*/, double /*sweepDeg*/, double /*radius*/) { return FALSE; }
BOOL CTavrinMgr::CanFlyBetween(CNCData* /*cur*/, CNCData* /*next*/, double /*maxDevDeg*/) { return FALSE; }
void CTavrinMgr::FlyPreCheck() { }
void CTavrinMgr::FlyPostCheck() { }
