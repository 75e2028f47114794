/*
 * Reads CF2 text into a Layout and flattens its nested subprograms into plain lists of cuts in
 * millimetres. ReadCf2 only records cuts and placements, each in the coordinates of its own
 * program, so a subprogram may be placed before it is defined. PlacedCuts and AllCuts resolve the
 * placements afterwards through Collect, and AsCut turns a single result into a Cut.
 */
#include "Cf2Layout.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace nctest {
namespace {

// Empty fields are kept and an empty line still gives one empty field, so ReadCf2 may read f[0]
// without a check.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    std::string part = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.pop_back();
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.erase(0, 1);
    f.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return f;
}

// from_chars ignores the locale but does not accept a leading '+', hence the erase. Text that is
// no number gives 0.
double Num(const std::string& s) {
  std::string t = s;
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  double v = 0.0;
  std::from_chars(t.data(), t.data() + t.size(), v);
  return v;
}

// Scales, then turns counter-clockwise, then moves. With sx 2, angle 90 and at (10, 0), the point
// (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Point Place(const Placement& p, Point q) {
  const double a = p.angleDeg * std::numbers::pi / 180.0;
  const double x = q.x * p.sx, y = q.y * p.sy;
  return {p.at.x + std::cos(a) * x - std::sin(a) * y, p.at.y + std::sin(a) * x + std::cos(a) * y};
}

void Collect(const Layout& l, const Placement& p, int depth, std::vector<LayoutCut>& out) {
  // Ends the recursion for a subprogram that places itself, directly or through others.
  if (depth > 8) return;
  auto cuts = l.subCuts.find(p.sub);
  if (cuts != l.subCuts.end()) {
    for (LayoutCut c : cuts->second) {
      c.start = Place(p, c.start);
      c.end = Place(p, c.end);
      c.centre = Place(p, c.centre);
      // A mirror on one axis reverses an arc's direction; on both axes it is a half turn and the
      // direction stays.
      if (p.sx * p.sy < 0.0) c.cw = !c.cw;
      out.push_back(c);
    }
  }
  auto inner = l.subPlacements.find(p.sub);
  if (inner == l.subPlacements.end()) return;
  for (const Placement& q : inner->second) {
    std::vector<LayoutCut> nested;
    // Comes back in the coordinates of p.sub, so p is applied after the inner placement.
    Collect(l, q, depth + 1, nested);
    for (LayoutCut c : nested) {
      c.start = Place(p, c.start);
      c.end = Place(p, c.end);
      c.centre = Place(p, c.centre);
      if (p.sx * p.sy < 0.0) c.cw = !c.cw;
      out.push_back(c);
    }
  }
}

}  // namespace

Layout ReadCf2(const std::string& text) {
  Layout l;
  // Holds from a unit record onward, across programs, until the next one: after UI a length of 2
  // is stored as 50.8.
  double scale = 1.0;
  std::string current;  // "" the main program
  bool inProgram = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> f = Fields(line);
    const std::string& rec = f[0];
    auto len = [&](size_t i) { return Num(f[i]) * scale; };
    if (rec == "MAIN" && f.size() >= 2) {
      l.mainName = f[1];
      current.clear();
      inProgram = true;
    } else if (rec == "SUB" && f.size() >= 2) {
      current = f[1];
      // Creates the entry even if no cut follows.
      l.subCuts[current];
      inProgram = true;
    } else if (rec == "UM") {
      scale = 1.0;
      l.inches = false;
    } else if (rec == "UI") {
      scale = 25.4;
      l.inches = true;
    } else if (!inProgram) {
      continue;
    } else if (rec == "L" && f.size() >= 8) {
      LayoutCut c;
      c.type = static_cast<int>(Num(f[2]));
      c.start = {len(4), len(5)};
      c.end = {len(6), len(7)};
      (current.empty() ? l.mainCuts : l.subCuts[current]).push_back(c);
    } else if (rec == "A" && f.size() >= 11) {
      LayoutCut c;
      c.arc = true;
      c.type = static_cast<int>(Num(f[2]));
      c.start = {len(4), len(5)};
      c.end = {len(6), len(7)};
      c.centre = {len(8), len(9)};
      c.cw = Num(f[10]) < 0.0;
      (current.empty() ? l.mainCuts : l.subCuts[current]).push_back(c);
    } else if (rec == "C" && f.size() >= 7) {
      Placement p;
      p.sub = f[1];
      p.at = {len(2), len(3)};
      p.angleDeg = Num(f[4]);
      p.sx = Num(f[5]);
      p.sy = Num(f[6]);
      (current.empty() ? l.placements : l.subPlacements[current]).push_back(p);
    }
  }
  return l;
}

std::vector<LayoutCut> PlacedCuts(const Layout& l, const Placement& p) {
  std::vector<LayoutCut> out;
  Collect(l, p, 0, out);
  return out;
}

// A subprogram that is never placed adds nothing.
std::vector<LayoutCut> AllCuts(const Layout& l) {
  std::vector<LayoutCut> out = l.mainCuts;
  for (const Placement& p : l.placements) {
    const std::vector<LayoutCut> placed = PlacedCuts(l, p);
    out.insert(out.end(), placed.begin(), placed.end());
  }
  return out;
}

Cut AsCut(const LayoutCut& c) {
  Cut k;
  k.arc = c.arc;
  k.start = c.start;
  k.end = c.end;
  k.centre = c.centre;
  k.cw = c.cw;
  if (c.arc) {
    k.radius = std::hypot(c.start.x - c.centre.x, c.start.y - c.centre.y);
    // Start and end in the same spot mean a full circle, not an arc of no length.
    k.full = std::hypot(c.end.x - c.start.x, c.end.y - c.start.y) < 1e-6;
  }
  return k;
}

}  // namespace nctest
