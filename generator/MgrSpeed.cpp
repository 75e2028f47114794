// Not built yet: placeholders so the manager links while this part is written.
#include "generator/AtDirKeywords.h"
#include "generator/TavrinMgr.h"

CString CTavrinMgr::BuildSpeedWords(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::CalcCurToolSpeed(BOOL /*bParam1*/) { return CString(); }
BOOL CTavrinMgr::CalcSpeed(const CString& /*toolPrefix*/, BOOL /*bParam1*/, CString& /*out*/) { return FALSE; }
CString CTavrinMgr::FormatSpeedValue(double /*v*/) { return CString(); }
double SmallRadiusFactor(const CKVItemContainer* /*tuning*/, double /*r*/) { return 1.0; }
double Interpolate(double /*x*/, double /*x1*/, double /*x2*/, double y1, double /*y2*/) { return y1; }
