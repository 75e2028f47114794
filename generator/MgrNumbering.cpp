// Not built yet: placeholders so the manager links while this part is written.
#include "generator/AtDirKeywords.h"
#include "generator/TavrinMgr.h"

CString CTavrinMgr::BuildMainProgNum() { return CString(); }
CString CTavrinMgr::BuildCurProgNum(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildCurProgName() { return CString(); }
CString CTavrinMgr::BuildIncludeNum() { return CString(); }
int CTavrinMgr::CalcProgNum(int /*main*/, int /*sub*/) { return 0; }
CString CTavrinMgr::BuildSeqProgNum(int /*incBy*/) { return CString(); }
CString CTavrinMgr::BuildSeqIncludeNum() { return CString(); }
CString CTavrinMgr::BuildMarkedProgNum() { return CString(); }
