// Not built yet: placeholders so the manager links while this part is written.
#include "generator/AtDirKeywords.h"
#include "generator/TavrinMgr.h"

void CTavrinMgr::OutputLine(CNCData* /*line*/, CNCData* /*next*/, const CTrans& /*trans*/, BOOL /*bFacet*/) { }
void CTavrinMgr::OutputArc(CNCData* /*arc*/, CNCData* /*next*/, const CTrans& /*trans*/) { }
void CTavrinMgr::OutputSingleArc() { }
void CTavrinMgr::OutputText(CNCData* /*text*/, CNCData* /*next*/, const CTrans& /*trans*/) { }
void CTavrinMgr::ChangeTool() { }
void CTavrinMgr::ToolOn(BOOL /*bForce*/) { }
void CTavrinMgr::ToolOff(BOOL /*bForce*/, BOOL /*bKeep*/) { }
void CTavrinMgr::OutputMove(const CString& /*tmplName*/) { }
BOOL CTavrinMgr::IsAtLastOutputPos(double /*x*/, double /*y*/) { return FALSE; }
BOOL CTavrinMgr::IsBelowMinMove(double /*x1*/, double /*y1*/, double /*toolDirDeg*/, double /*x2*/, double /*y2*/, double /*angleDeg*/) { return FALSE; }
