/*
 * Supplies a constant job and the checks run after it. Tuning lines, geometry and job data are
 * loaded into a caller's manager, the generation runs through EndChecked, and DrainOutput then
 * empties the buffers. The tuning text and the template names are built once per process and
 * shared, while all job state lives in the manager passed in. A failed check aborts the process.
 */
#include "FuzzJob.h"

#include <cstdio>
#include <cstdlib>

#include "FuzzCommon.h"
#include "generator/state/DebugMgr.h"
#include "platform/StringTable.h"
#include "platform/TextFile.h"
#include "tuning/Helpers.h"
#include "tuning/RunTimeDataDef.h"

namespace qmrfuzz {

// The file is read on the first call and kept for the life of the process, so a target that calls
// this while initializing meets a missing fixture before its first input.
const CStringList& FixedTuningLines() {
  static const CStringList lines = [] {
    CStringList l;
    const CString path = CString(QMR_FUZZ_FIXTURE_DIR) + "/generic.tun";
    if (!qmr::ReadTextFileLines(path, l)) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      std::abort();
    }
    return l;
  }();
  return lines;
}

void LoadFixedTuning(CTavrinMgr& mgr) {
  // Nothing is cleared first, so settings a target wants to override have to be made after this
  // call.
  for (const CString& line : FixedTuningLines()) mgr.m_opts.ParseTuneLine(line, RTD_MODE_TUNING);
}

// Elements follow the program they belong to: those before StartSub go to PART, the rest to HOLE,
// which PART places before it is defined.
void AddFixedGeometry(CNCGeomMgr& geom) {
  geom.StartMain("PART", 50.0, 25.0, 1, 1);
  geom.AddLine(1, 3, 0.7, 0.0, 0.0, 100.0, 0.0, 2.0, 2);
  geom.AddArc(1, 3, 0.7, 100.0, 0.0, 100.0, 50.0, 100.0, 25.0, -25.0, 0.0, 0);
  geom.AddLine(0, 1, 0.5, 100.0, 50.0, 0.0, 50.0, 0.0, 0);
  geom.AddArc(2, 2, 0.5, 10.0, 10.0, 10.0, 10.0, 12.0, 10.0, 2.0, 0.0, 0);   // a small full circle
  // The centre (24, 10) lies 4 from both ends, the size of the radius -4.
  geom.AddArc(2, 2, 0.5, 20.0, 10.0, 24.0, 14.0, 24.0, 10.0, -4.0, 0.0, 0);  // a small quarter
  geom.AddLine(2, 2, 0.5, 24.0, 14.0, 24.0, 14.0, 0.0, 0);                   // no length
  // The chr(65) gives DrainOutput's search for leftover notation something to catch.
  geom.AddText(1, 0, 5.0, 5.0, 0.0, 0.0, 1.0, 0.5, 0.0, 1.0, 3.0, "HELLO chr(65)");
  geom.AddInclude("HOLE", 30.0, 30.0, 0.0, 0.0, 0.0, 0, 0);
  // The angle is pi/2, a quarter turn, so HOLE is placed in a second orientation.
  geom.AddInclude("HOLE", 60.0, 30.0, 0.0, 0.0, 1.5707963267948966, 1, 0);
  // No program of this name is started here, so the placement has no target.
  geom.AddInclude("MISSING", 70.0, 30.0, 0.0, 0.0, 0.0, 0, 1);
  geom.StartSub("HOLE", 0.0, 0.0, 1, 1);
  geom.AddArc(1, 1, 0.7, 3.0, 0.0, 3.0, 0.0, 0.0, 0.0, 3.0, 0.0, 0);
  geom.AddLine(1, 1, 0.7, 3.0, 0.0, 6.0, 0.0, 0.0, 0);
  geom.AddInclude("HOLE", 10.0, 0.0, 0.0, 0.0, 0.0, 0, 0);  // calls itself
}

void SetFixedJobData(CTavrinMgr& mgr) {
  mgr.m_ctl.m_strTuneFile = "machine.tun";
  mgr.m_ctl.m_strCADFile = "part.dwg";
  mgr.m_ctl.m_strOutputName = "part.nc";
  mgr.m_ctl.m_strMaterialFile = "steel.mat";
  mgr.m_ctl.m_strDataSetName = "Default";
  mgr.m_ctl.m_strTuneMenuPick = "Fuzz";
  mgr.SetDate("2009");
  mgr.SetTime("12-14 10:30");
  mgr.m_ctl.m_dBlankX = 120.0;
  mgr.m_ctl.m_dBlankY = 80.0;
  mgr.m_ctl.m_dRotaryRadius = 40.0;
  mgr.m_ctl.SetFinalPosition(-10.0, -10.0);
}

const CStringArray& TemplateNames() {
  static const CStringArray names = {
      "FileStart_",
      "FileEnd_",
      "MainInit_",
      "MainTerm_",
      "SubInit_",
      "SubTerm_",
      "Move_",
      "Line_",
      "Arc_",
      "Text_",
      "ToolSel_",
      "ToolDesel_",
      "ToolOn_",
      "ToolOff_",
      "SubCall_",
      "SubReset_",
      "OriTransSet_",
      "OriTransReset_",
      "MoveToIncludePt_",
      "Fly_PreCheck_",
      "Fly_PostCheck_",
      "T1_ToolSel_",
      "T1_ToolOn_",
      "T_ToolOff_",
  };
  return names;
}

std::size_t DrainOutput(CTavrinMgr& mgr) {
  std::size_t bytes = 0;
  const int n = mgr.m_buffers.GetNumOfBuffers();
  // Buffers are numbered from 1, so the last one is n itself.
  for (int i = 1; i <= n; ++i) {
    QMR_FUZZ_CHECK(mgr.m_buffers.SetCurBuffer(i) != FALSE, "a buffer cannot be selected");
    int more = 0;
    mgr.m_buffers.CurBufferHasMoreData(&more);
    while (more) {
      CString s;
      mgr.m_buffers.GetNextString(s);
      QMR_FUZZ_CHECK(s.Find("chr(") < 0, "chr(N) notation left in the output");
      bytes += static_cast<std::size_t>(s.GetLength());
      mgr.m_buffers.CurBufferHasMoreData(&more);
    }
  }
  // The last buffer is still selected here, and reading past its end must give an empty text.
  CString empty;
  mgr.m_buffers.GetNextString(empty);
  QMR_FUZZ_CHECK(empty.IsEmpty(), "a drained buffer gave more text");
  return bytes;
}

void CheckEngineAtRest(const CTavrinMgr& mgr) {
  QMR_FUZZ_CHECK(mgr.m_nExpandDepth == 0, "expansion depth not back at 0");
  QMR_FUZZ_CHECK(mgr.m_bExpandOverflow == FALSE, "expansion overflow left set");
}

void CheckNoNonFiniteNumber(const CTavrinMgr& mgr, unsigned long long before) {
  // The counter only matters as a difference: unchanged means no such number was formatted since
  // the caller's reading.
  if (NonFiniteNumbersFormatted() == before) return;
  QMR_FUZZ_CHECK(mgr.m_buffers.GetNumOfBuffers() == 1, "a number that is not finite, and more than the message");
  QMR_FUZZ_CHECK(mgr.m_debug.GetCount() == 2, "a number that is not finite, and more than the message");
  // Record 0 exists because the count was just checked to be 2.
  const CNCDebugInfo& message = mgr.m_debug.GetRecord(0);
  QMR_FUZZ_CHECK(message.m_wCode == DEBUG_MESSAGE && message.m_strText == LoadResString(21403),
                 "a number that is not finite, and no refusal");
}

void EndChecked(CTavrinMgr& mgr) {
  // Must be read before End, or numbers formatted during the generation would go unnoticed.
  const unsigned long long before = NonFiniteNumbersFormatted();
  mgr.End();
  CheckNoNonFiniteNumber(mgr, before);
}

}  // namespace qmrfuzz
