// Template expansion of a fuzzed tuning over a small fixed job: the input's
// lines are read as tuning lines (on top of the fixed tuning when the first
// byte's low bit is set), a whole generation runs, every template is written
// once more on its own, and every input line is expanded as template text.
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzCommon.h"
#include "FuzzJob.h"
#include "generator/TavrinMgr.h"
#include "tuning/RunTimeDataDef.h"

namespace {

// A small arc is cut into lines of at most the lift angle each, down to the
// finest faceting step: a full circle then takes 62,832 lines, correct but
// seconds of work per input here. At least one degree keeps every input
// quick without losing the path.
void LimitSmallArcFacets(CTavrinOpts& opts) {
  static const std::string_view suffix = "SmFacet_rLiftAngleDEG";
  std::vector<CString> keys;
  CString key;
  for (auto pos = opts.GetStartPosition(); pos;) {
    opts.GetNextAssoc(pos, key);
    if (key.view().size() >= suffix.size() && key.view().substr(key.view().size() - suffix.size()) == suffix)
      keys.push_back(key);
  }
  for (const CString& k : keys) {
    double v = 0.0;
    if (opts.GetReal(k, v) && v != 0.0 && std::fabs(v) < 1.0) opts.SetReal(k, 1.0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qmrfuzz::UsePrivateStore();
  qmrfuzz::FixedTuningLines();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const CStringList lines = qmrfuzz::SplitLines(data + 1, size - 1);

  CTavrinMgr mgr;
  if (data[0] & 1) qmrfuzz::LoadFixedTuning(mgr);
  for (const CString& line : lines) mgr.m_opts.ParseTuneLine(line, RTD_MODE_TUNING);
  LimitSmallArcFacets(mgr.m_opts);
  qmrfuzz::AddFixedGeometry(mgr.m_geom);
  qmrfuzz::SetFixedJobData(mgr);
  if (data[0] & 2) mgr.m_ctl.m_nTile = 1;
  if (data[0] & 4) mgr.SetAutoUnitsToInches(TRUE);

  qmrfuzz::EndChecked(mgr);
  qmrfuzz::CheckEngineAtRest(mgr);
  qmrfuzz::DrainOutput(mgr);

  // A second generation on the same manager carries state over.
  if (data[0] & 8) {
    qmrfuzz::EndChecked(mgr);
    qmrfuzz::CheckEngineAtRest(mgr);
    qmrfuzz::DrainOutput(mgr);
  }

  for (const CString& name : qmrfuzz::TemplateNames()) mgr.OutputTemplate(name);
  qmrfuzz::CheckEngineAtRest(mgr);
  int budget = 64;
  for (const CString& line : lines) {
    if (--budget < 0) break;
    CTemplateLine tl(line, 0);
    mgr.OutputTemplateLine(&tl, (budget & 1) ? TRUE : FALSE);
    (void)mgr.ExpandTemplateText(line);
    qmrfuzz::CheckEngineAtRest(mgr);
  }
  qmrfuzz::DrainOutput(mgr);
  return 0;
}
