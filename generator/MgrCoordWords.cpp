// Not built yet: placeholders so the manager links while this part is written.
#include "generator/AtDirKeywords.h"
#include "generator/TavrinMgr.h"

CString CTavrinMgr::FormatWithNDecKey(double /*v*/, CString /*prefix*/) { return CString(); }
CString CTavrinMgr::FormatAx1Value(double /*v*/) { return CString(); }
CString CTavrinMgr::FormatAx2Value(double /*v*/) { return CString(); }
CString CTavrinMgr::BuildStartAx1Word(BOOL /*bAbs*/, BOOL /*bWord*/, BOOL /*bModal*/) { return CString(); }
CString CTavrinMgr::BuildStartAx2Word(BOOL /*bAbs*/, BOOL /*bWord*/, BOOL /*bModal*/) { return CString(); }
CString CTavrinMgr::BuildEndAx1Word(BOOL /*bAbs*/, BOOL /*bWord*/, BOOL /*bModal*/) { return CString(); }
CString CTavrinMgr::BuildEndAx2Word(BOOL /*bAbs*/, BOOL /*bWord*/, BOOL /*bModal*/) { return CString(); }
CString CTavrinMgr::BuildCenAx1Word(BOOL /*bAbs*/, BOOL /*bWord*/, BOOL /*bModal*/) { return CString(); }
CString CTavrinMgr::BuildCenAx2Word(BOOL /*bAbs*/, BOOL /*bWord*/, BOOL /*bModal*/) { return CString(); }
void CTavrinMgr::CalcArcCenOffsets(BOOL /*bAbs*/, double* /*i*/, double* /*j*/) { }
CString CTavrinMgr::FormatRadiusValue(BOOL /*bUnsigned*/) { return CString(); }
CString CTavrinMgr::BuildRadius(BOOL /*bUnsigned*/, BOOL /*bWord*/, BOOL /*bModal*/) { return CString(); }
CString CTavrinMgr::BuildSubtended(BOOL /*bAbs*/, BOOL /*bWord*/, BOOL /*bModal*/) { return CString(); }
CString CTavrinMgr::BuildMidPtWords(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildCutWidth(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildOverallSize(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildLowerLeft(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildUpperRight(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildBridgeWidth() { return CString(); }
void CalcArcMidPoint(CNCData* /*arc*/, double* x, double* y) { *x = *y = 0.0; }
