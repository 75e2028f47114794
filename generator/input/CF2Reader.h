// Reader of CFF2 die-layout files: the main program, its sub-programs, their
// lines, arcs and texts and the calls of sub-programs. Lengths are converted
// to millimetres while they are read; every record not understood is skipped.
#pragma once

#include <functional>

#include "generator/geometry/GeomMgr.h"
#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/Types.h"

// Called with TRUE for an inch file, FALSE for a millimetre file.
using CF2UnitsCallback = std::function<void(BOOL bInches)>;

// Replaces the geometry with the layout of the file. FALSE when the file
// cannot be opened; the geometry is then left as it was.
BOOL ReadCF2File(CNCGeomMgr& geom, const CString& path, const CF2UnitsCallback& setAutoUnitsToInches);

// The same over lines already read (line ends removed).
void ReadCF2Lines(CNCGeomMgr& geom, const CStringList& lines, const CF2UnitsCallback& setAutoUnitsToInches);
