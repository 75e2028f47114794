// Not built yet: placeholders so the manager links while this part is written.
#include "generator/AtDirKeywords.h"
#include "generator/TavrinMgr.h"

void CTavrinMgr::GenerateOutput() { }
BOOL CTavrinMgr::PrepareRunTimeData() { return FALSE; }
void CTavrinMgr::InitOutputTransform(CTrans* /*t*/) { }
void CTavrinMgr::OutputMain() { }
void CTavrinMgr::OutputSubs() { }
void CTavrinMgr::OutputGeomData(int /*prog*/, CTrans* /*t*/) { }
void CTavrinMgr::OutputItem(CNCData* /*cur*/, CNCData* /*next*/, CTrans* /*t*/) { }
void CTavrinMgr::BreakSegment(BOOL /*bFinalOnly*/) { }
int CTavrinMgr::MeasureSegmentTrailer() { return 0; }
