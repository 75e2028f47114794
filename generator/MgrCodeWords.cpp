// Not built yet: placeholders so the manager links while this part is written.
#include "generator/AtDirKeywords.h"
#include "generator/TavrinMgr.h"

// Gives an empty string for either value of bModal and leaves m_out alone: m_strLastAbsInc is
// neither compared nor updated by this call.
CString CTavrinMgr::BuildAbsIncCode(BOOL /*bModal*/) { return CString(); }
CString CTavrinMgr::BuildUnitsCode(BOOL /*bModal*/) { return CString(); }
CString CTavrinMgr::BuildInterpCode(BOOL /*bModal*/) { return CString(); }
CString CTavrinMgr::GetInterpCodeText() { return CString(); }
CString CTavrinMgr::BuildLineType() { return CString(); }
CString CTavrinMgr::BuildArcSign() { return CString(); }
CString CTavrinMgr::BuildToolId() { return CString(); }
CString CTavrinMgr::BuildBridgeNum() { return CString(); }
CString CTavrinMgr::BuildSideCode() { return CString(); }
CString CTavrinMgr::BuildGrainCode() { return CString(); }
// kw is not read, so the result is the same empty text whatever keywords the directive carries.
CString CTavrinMgr::BuildBlankX(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildBlankY(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildRotaryRadius(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildTextDataWord(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildTextRotWord(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildTextHgtWord(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildIncludeMirCode(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildIncludeMirResetCode(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildIncludeRotWord(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildIncludeRotResetWord(const CAtDirKeywords& /*kw*/) { return CString(); }
CString CTavrinMgr::BuildFlyModeCode() { return CString(); }
// A free function, declared outside the class in TavrinMgr.h: it needs no manager and has no
// access to job state through one.
CString GetLibraryVersion() { return CString(); }
