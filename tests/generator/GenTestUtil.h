// Helpers for generator tests: build a tuning, run a generation, collect what
// was written.
#pragma once

#include <string>
#include <vector>

#include "generator/TavrinMgr.h"
#include "platform/CString.h"
#include "platform/Types.h"

namespace gentest {

// Feeds tuning lines to the manager's tuning, as the host sends them.
// Returns the number of lines that were not taken.
int LoadTuningLines(CTavrinMgr& mgr, const std::vector<std::string>& lines);
// The same from a file, line by line; false when it cannot be read.
bool LoadTuningFile(CTavrinMgr& mgr, const std::string& path);

// Stores template name + "tTmpl" with the given lines (no block-number tags).
void SetTemplate(CTavrinMgr& mgr, const CString& name, const std::vector<std::string>& lines);

// Every string of every buffer, buffer by buffer; reading removes them.
std::vector<std::vector<std::string>> TakeBuffers(CTavrinMgr& mgr);
// All strings of all buffers joined in order; reading removes them.
std::string TakeOutput(CTavrinMgr& mgr);
// Runs GenerateOutput and returns TakeOutput.
std::string Generate(CTavrinMgr& mgr);

// The texts of the debug records of one kind (DEBUG_TEMPLATE, DEBUG_MESSAGE,
// DEBUG_BLOCK), in order.
std::vector<std::string> DebugTexts(const CTavrinMgr& mgr, WORD kind);

// text with every CR LF turned into LF, for readable expected programs.
std::string ToLf(const std::string& text);

}  // namespace gentest
