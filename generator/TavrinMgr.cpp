/*
 * Builds the manager from its members' defaults, stores the job's date, time and unit choice in
 * m_ctl, and starts a generation through End().
 */
#include "generator/TavrinMgr.h"

CTavrinMgr::CTavrinMgr() = default;

CTavrinMgr::~CTavrinMgr() = default;

void CTavrinMgr::SetDate(const CString& text) { m_ctl.m_strDate = text; }

void CTavrinMgr::SetTime(const CString& text) { m_ctl.m_strTime = text; }

void CTavrinMgr::SetAutoUnitsToInches(BOOL b) { m_ctl.m_bAutoInches = b; }

// Drops the run-time values together with the tune file name; the tuning in m_opts stays.
void CTavrinMgr::ClearRunTimeData() {
  m_rtdValues.RemoveAll();
  m_strRTDTuneFile.Empty();
}

void CTavrinMgr::End() { GenerateOutput(); }
