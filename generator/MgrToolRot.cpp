// Not built yet: placeholders so the manager links while this part is written.
#include "generator/AtDirKeywords.h"
#include "generator/TavrinMgr.h"

BOOL CTavrinMgr::IsLiftNeeded(BOOL /*bForce*/) { return FALSE; }
void CTavrinMgr::FormatToolRotValue(CString& /*out*/, double /*newRad*/, double /*oldRad*/, CString /*toolPrefix*/, BOOL /*bAbs*/) { }
void CTavrinMgr::BuildToolRotWord(CString& /*out*/, BOOL /*bStart*/, BOOL /*bAbs*/, BOOL /*bWord*/, BOOL /*bModal*/) { }
CString CTavrinMgr::BuildAtFinAngle(const CAtDirKeywords& /*kw*/, BOOL /*bStart*/) { return CString(); }
CString CTavrinMgr::HandleSetToolDir(const CAtDirKeywords& /*kw*/) { return CString(); }
double AngleDiff(double a, double b, BOOL /*b180Sym*/) { return a - b; }
void FormatRadialToolAngle(CString& out, CNCData* /*item*/, BOOL /*bAtStart*/, int /*nNDec*/, double /*rFactor*/,
                           BOOL /*bPosIsCW*/, double /*rDEG_Offset*/, BOOL /*bTrimZeros*/, BOOL /*bTrimDPoint*/) {
  out.Empty();
}
