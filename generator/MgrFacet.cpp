// Not built yet: placeholders so the manager links while this part is written.
#include "generator/AtDirKeywords.h"
#include "generator/TavrinMgr.h"

void CTavrinMgr::FacetArc(CNCData* /*arc*/, double /*tol*/, unsigned /*n*/, COwnedArray<CNCData>* /*out*/) { }
void CTavrinMgr::FacetArcByTol(CNCData* /*arc*/, double /*tol*/, COwnedArray<CNCData>* /*out*/) { }
void CTavrinMgr::FacetSmallArc(CNCData* /*arc*/, double /*maxAngDeg*/, COwnedArray<CNCData>* /*out*/) { }
double ArcFacetDeviation(double /*sweep*/, unsigned /*n*/, double /*r*/) { return 0.0; }
