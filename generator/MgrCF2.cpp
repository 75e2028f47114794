/*
 * Reads a CFF2 file into m_geom and passes its unit records on to SetAutoUnitsToInches.
 */
#include "generator/CF2Reader.h"
#include "generator/TavrinMgr.h"

BOOL CTavrinMgr::ReadCF2File(const CString& path) {
  // The leading :: picks the free function; unqualified, the name would find this member.
  return ::ReadCF2File(m_geom, path, [this](BOOL bInches) { SetAutoUnitsToInches(bInches); });
}
