/*
 * Loads a CF2 file into m_geom and passes its units to SetAutoUnitsToInches.
 */
#include "generator/TavrinMgr.h"
#include "generator/input/CF2Reader.h"

BOOL CTavrinMgr::ReadCF2File(const CString& path) {
  return ::ReadCF2File(m_geom, path, [this](BOOL bInches) { SetAutoUnitsToInches(bInches); });
}
