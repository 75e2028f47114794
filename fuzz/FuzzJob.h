// A small fixed job for the targets that run a generation: a tuning that
// reaches most templates and directive words, a main program with lines,
// arcs, a text and placements of a sub-program, and the job data.
#pragma once

#include <cstddef>

#include "generator/TavrinMgr.h"
#include "platform/CString.h"
#include "platform/Collections.h"

namespace qmrfuzz {

// The lines of fixtures/generic.tun.
const CStringList& FixedTuningLines();
// Reads them into the manager's tuning.
void LoadFixedTuning(CTavrinMgr& mgr);
// Replaces the geometry with the fixed programs.
void AddFixedGeometry(CNCGeomMgr& geom);
// File names, date, blank size and the rest of the job data.
void SetFixedJobData(CTavrinMgr& mgr);

// Every template the generator writes, by name (tool prefixes not included).
const CStringArray& TemplateNames();

// Reads every string of every buffer and checks what the buffers promise:
// no chr(N) notation is left. Returns the number of bytes read.
std::size_t DrainOutput(CTavrinMgr& mgr);

// After a generation or an expansion: the nesting count is back at rest.
void CheckEngineAtRest(const CTavrinMgr& mgr);

// No program holds a number that is not finite: the number writer writes
// none, and when it was given one during the generation since before (a
// count of NonFiniteNumbersFormatted), the job was refused and its output
// and debug list hold the message alone.
void CheckNoNonFiniteNumber(const CTavrinMgr& mgr, unsigned long long before);
// mgr.End() with that check.
void EndChecked(CTavrinMgr& mgr);

}  // namespace qmrfuzz
