// Not built yet: placeholders so the manager links while this part is written.
#include "generator/AtDirKeywords.h"
#include "generator/TavrinMgr.h"

void CTavrinMgr::OutputInclude(CNCData* /*include*/, CNCData* /*next*/, const CTrans& /*trans*/) { }
