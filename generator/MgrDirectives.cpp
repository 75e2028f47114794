// Not built yet: placeholders so the manager links while this part is written.
#include "generator/AtDirKeywords.h"
#include "generator/TavrinMgr.h"

CString CTavrinMgr::EvaluateDirective(CString /*word*/) { return CString(); }
CString CTavrinMgr::GetWordSeparator() { return CString(); }
