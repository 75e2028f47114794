// A reader of CFF2 die layouts for the end-to-end tests, independent of the
// library: it gives the cuts that a layout asks for, in millimetres, with the
// readings that real files need (a unit record alone on its line, the 11th
// field of an arc its direction with 1 counter-clockwise, a placement's angle
// in degrees and its two scale factors mirroring an axis when negative, lines
// ending in CR LF).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "NcReader.h"

namespace nctest {

struct LayoutCut {
  bool arc = false;
  Point start, end, centre;
  bool cw = false;
  int type = 0;
};

struct Placement {
  std::string sub;
  Point at;
  double angleDeg = 0.0;
  double sx = 1.0, sy = 1.0;
};

struct Layout {
  bool inches = false;
  std::string mainName;
  std::vector<LayoutCut> mainCuts;
  std::vector<Placement> placements;  // of the main program, in file order
  std::map<std::string, std::vector<LayoutCut>> subCuts;
  std::map<std::string, std::vector<Placement>> subPlacements;
};

Layout ReadCf2(const std::string& text);

// The cuts of a sub-program placed as p (nested placements included).
std::vector<LayoutCut> PlacedCuts(const Layout& l, const Placement& p);

// Every cut of the layout where it lands: the main program's own cuts and
// those of every placement.
std::vector<LayoutCut> AllCuts(const Layout& l);

// As a cut of the NC reader, for the comparisons (tool -1).
Cut AsCut(const LayoutCut& c);

}  // namespace nctest
