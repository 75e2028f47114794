// CFF2 die-layout files: the input is read as the lines of a file into the
// geometry, the geometry is walked, and a generation with the fixed tuning
// runs over it.
#include <cmath>
#include <cstdint>

#include "FuzzCommon.h"
#include "FuzzJob.h"
#include "generator/TavrinMgr.h"
#include "generator/input/CF2Reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qmrfuzz::UsePrivateStore();
  qmrfuzz::FixedTuningLines();
  return 0;
}

namespace {

void WalkGeometry(const CNCGeomMgr& geom) {
  for (int i = 0; i < geom.GetGeomDataCount(); ++i) {
    double x = 0.0, y = 0.0;
    geom.GetGeomDataCen(i, &x, &y);
    geom.GetFirstStartPt(i, &x, &y);
    geom.GetLastEndPt(i, &x, &y);
    (void)geom.GetGeomDataName(i);
    const int n = geom.GetDataCount(i);
    for (int j = 0; j < n; ++j) {
      const CNCData* e = geom.GetData(i, j);
      QMR_FUZZ_CHECK(e != nullptr, "an element in range is missing");
      (void)e->GetStartAngle(TRUE);
      (void)e->GetEndAngle(FALSE);
      (void)e->GetSubtendedAngle(TRUE);
      (void)e->GetRadius();
      (void)e->GetText();
      std::unique_ptr<CNCData> copy = e->Clone();
      CTrans t;
      copy->Transform(t);
    }
    QMR_FUZZ_CHECK(geom.GetData(i, n) == nullptr && geom.GetData(i, -1) == nullptr, "an element out of range");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const CStringList lines = qmrfuzz::SplitLines(data + 1, size - 1);

  CTavrinMgr mgr;
  qmrfuzz::LoadFixedTuning(mgr);
  // An arc with a wild coordinate reaches the largest ordinate and is cut
  // into 62,832 lines (the finest faceting step); every mutated number would
  // then cost seconds. Faceting by tolerance is fuzzed by fuzz_template, on
  // arcs of sane sizes.
  mgr.m_opts.SetReal("rMaxOrdMM", 1e300);
  mgr.m_opts.SetReal("rMaxOrdIN", 1e300);
  qmrfuzz::SetFixedJobData(mgr);
  int unitCalls = 0;
  BOOL lastInches = -1;
  ReadCF2Lines(mgr.m_geom, lines, [&](BOOL inches) {
    ++unitCalls;
    lastInches = inches;
    mgr.SetAutoUnitsToInches(inches);
  });
  if (unitCalls > 0) QMR_FUZZ_CHECK(mgr.m_ctl.m_bAutoInches == lastInches, "the unit record was not passed on");
  WalkGeometry(mgr.m_geom);
  mgr.m_geom.BuildIncludeList(data[0] & 1, data[0] & 2);
  for (int v = 0; v < mgr.m_geom.GetIncludeCount(); ++v) {
    int prog = -1, seq = -1;
    CString name;
    CTrans t;
    mgr.m_geom.GetIncludeInfo(v, &prog, &seq, &name, data[0] & 4, data[0] & 8, &t);
  }

  if (data[0] & 16) mgr.m_ctl.m_nTile = 1;
  qmrfuzz::EndChecked(mgr);
  qmrfuzz::CheckEngineAtRest(mgr);
  qmrfuzz::DrainOutput(mgr);
  return 0;
}
