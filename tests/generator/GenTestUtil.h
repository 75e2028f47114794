// Helpers for generator tests: build a tuning, run a generation, collect what
// was written.
#pragma once

#include <functional>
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

// Buffers as readable text: every string on a line of its own (a trailing
// CR LF removed), and, when there is more than one buffer, a line
// "@@ segment N" before each.
std::string FormatBuffers(const std::vector<std::vector<std::string>>& buffers);

// Job data and geometry in a small text form, one item a line, numbers in
// the C locale; blank lines and lines starting with "#" are skipped:
//   CADFILE|OUTPUT|MATERIAL|DATASET|TUNEFILE|TUNEPICK|DATE|TIME <rest of line>
//   BLANK x y      AUTOINCHES 0|1      ROTARY r      TILE n      FINAL x y
//   MAIN name x y side grain           SUB name x y side grain
//   LINE type lineType cutWidth xs ys xe ye bridgeWidth bridgeNum
//   ARC type lineType cutWidth xs ys xe ye xc yc radius bridgeWidth bridgeNum
//   TEXT type lineType x1 y1 x2 y2 len1 rotation ang2 len2 height <text>
//   INCLUDE name x y x2 y2 angle mirrorX mirrorY
// Angles in radians, lengths in millimetres, as the host passes them. False,
// with the line in *error, at the first line it does not understand.
bool LoadJobText(CTavrinMgr& mgr, const std::string& text, std::string* error = nullptr);
bool LoadJobFile(CTavrinMgr& mgr, const std::string& path, std::string* error = nullptr);

// A main program that places D0, and levels sub-programs D0, D1, ... that
// each cut a line from (0, 0) to (1, 0) and place the next one twice, at
// (0, 0) and at (2, 0), turned by turn(level, 0) and turn(level, 1): the
// placements double at every level.
void AddDoublingChain(CTavrinMgr& mgr, int levels, const std::function<double(int, int)>& turn);

// A golden program under tests/golden/<name>/: tuning.tun (tuning lines),
// job.txt (the form above) and expected.nc (FormatBuffers of the output).
struct GoldenRun {
  bool loaded = false;  // all three files read and understood
  std::string error;
  std::string actual;
  std::string expected;
};
GoldenRun RunGolden(const std::string& name);

}  // namespace gentest
