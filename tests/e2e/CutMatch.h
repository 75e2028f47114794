// Compares the cuts that an NC program makes with the cuts a layout asks for.
#pragma once

#include <string>
#include <vector>

#include "Cf2Layout.h"
#include "NcReader.h"

namespace nctest {

struct MatchOptions {
  double tolPoint = 0.002;      // per axis, mm: start and end points
  double tolMid = 0.005;        // mm: the point halfway along an arc; < 0 leaves it out
  double tolRadius = -1.0;      // mm: the arc's radius; < 0 leaves it out
  bool checkLongShort = false;  // arcs: more or less than half a turn, as the layout says
  bool checkTools = true;       // the tool that cut it is the one of its type
};

struct MatchReport {
  int expected = 0;  // cuts of the layout that must appear
  int optional = 0;  // cuts too short to appear at the output resolution
  int matched = 0;
  std::vector<std::string> missing;  // descriptions, at most a few
  int missingCount = 0;
  std::vector<std::string> extra;  // output cuts that match nothing
  int extraCount = 0;
};

// The tool a cut of the given type is made with in the example tunings:
// types 1 and 2 have tools of their own, every other type is selected by its
// number.
inline int ToolOfType(int type) { return type; }

// The tool on and off codes of the example tunings.
inline ReadOptions IsoCodes() {
  ReadOptions o;
  o.toolOnCodes = {3, 7};
  o.toolOffCodes = {5, 9};
  return o;
}
inline ReadOptions RadiusCodes() {
  ReadOptions o;
  o.toolOnCodes = {3, 8};
  o.toolOffCodes = {5, 9};
  return o;
}

// Joins two arcs that make one whole circle (a full circle written as two
// arcs with radius words) into one cut.
std::vector<Cut> JoinSplitCircles(const std::vector<Cut>& cuts, double tol);

MatchReport MatchCuts(const std::vector<LayoutCut>& layout, const std::vector<Cut>& output,
                      const MatchOptions& opts = MatchOptions());

std::string Describe(const Cut& c);

}  // namespace nctest
