/*
 * Pairs each cut a layout asks for with one output cut that agrees within the tolerances, and
 * reports what is left over on both sides. MatchCuts brings a layout cut into the reader's form
 * with AsCut, looks among the output cuts whose start X is close enough, and lets Matches decide.
 * Pairing is greedy: the first fit is marked used, so a cut listed twice in the layout needs two
 * in the output. MatchCuts does not call JoinSplitCircles; a caller that wants split circles
 * joined does that first.
 */
#include "CutMatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nctest {
namespace {

bool Near(Point a, Point b, double tol) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }

double Length(const Cut& c) { return std::hypot(c.end.x - c.start.x, c.end.y - c.start.y); }

// A cut that the output resolution may turn into nothing or into a dot.
bool TooShort(const Cut& c, double tol) {
  // A full circle ends where it starts, so its chord says nothing about its size and the radius is
  // judged instead.
  if (c.arc && c.full) return c.radius <= 2.0 * tol;
  return Length(c) <= 2.0 * tol;
}

bool Matches(const Cut& want, int wantTool, const Cut& got, const MatchOptions& o) {
  if (want.arc != got.arc) return false;
  if (o.checkTools && got.tool != wantTool) return false;
  // Start is held against start, so the same line cut in the other direction does not match.
  if (!Near(want.start, got.start, o.tolPoint) || !Near(want.end, got.end, o.tolPoint)) return false;
  if (!want.arc) return true;
  if (want.cw != got.cw || want.full != got.full) return false;
  if (o.tolMid >= 0.0 && !Near(MidPoint(want), MidPoint(got), o.tolMid)) return false;
  if (o.tolRadius >= 0.0 && std::fabs(want.radius - got.radius) > o.tolRadius) return false;
  if (o.checkLongShort && !want.full) {
    const double sw = SweepDeg(want);
    // Within 2 degrees of half a turn the sides are not compared, since a tiny shift of the ends
    // can turn 179.9 into 180.1.
    if (std::fabs(sw - 180.0) > 2.0 && (sw > 180.0) != (SweepDeg(got) > 180.0)) return false;
  }
  return true;
}

}  // namespace

std::string Describe(const Cut& c) {
  char buf[256];
  if (c.arc)
    std::snprintf(buf, sizeof buf, "%s arc (%.4f, %.4f) -> (%.4f, %.4f) centre (%.4f, %.4f)%s tool %d %s",
                  c.cw ? "cw" : "ccw", c.start.x, c.start.y, c.end.x, c.end.y, c.centre.x, c.centre.y,
                  c.full ? " full" : "", c.tool, c.where.c_str());
  else
    std::snprintf(buf, sizeof buf, "line (%.4f, %.4f) -> (%.4f, %.4f) tool %d %s", c.start.x, c.start.y, c.end.x,
                  c.end.y, c.tool, c.where.c_str());
  return buf;
}

std::vector<Cut> JoinSplitCircles(const std::vector<Cut>& cuts, double tol) {
  std::vector<Cut> out;
  for (size_t i = 0; i < cuts.size(); ++i) {
    const Cut& a = cuts[i];
    if (i + 1 < cuts.size()) {
      const Cut& b = cuts[i + 1];
      // Only neighbours in the list are joined; the second arc must also return to where the first
      // began.
      if (a.arc && b.arc && !a.full && !b.full && a.cw == b.cw && a.tool == b.tool && Near(a.end, b.start, tol) &&
          Near(b.end, a.start, tol) && Near(a.centre, b.centre, 10.0 * tol)) {
        Cut c = a;
        c.end = a.start;
        c.full = true;
        out.push_back(c);
        ++i;
        continue;
      }
    }
    out.push_back(a);
  }
  return out;
}

MatchReport MatchCuts(const std::vector<LayoutCut>& layout, const std::vector<Cut>& output, const MatchOptions& opts) {
  MatchReport r;
  // Output cuts ordered by their start X, each taken once.
  std::vector<size_t> order(output.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return output[a].start.x < output[b].start.x; });
  std::vector<double> keys;
  for (size_t i : order) keys.push_back(output[i].start.x);
  std::vector<bool> used(output.size(), false);

  for (const LayoutCut& lc : layout) {
    const Cut want = AsCut(lc);
    const bool optional = TooShort(want, opts.tolPoint);
    if (optional)
      ++r.optional;
    else
      ++r.expected;
    const int tool = ToolOfType(lc.type);
    // With tolPoint 0.002, a cut starting at X 10 visits only the keys from 9.998 to 10.002.
    auto first = std::lower_bound(keys.begin(), keys.end(), want.start.x - opts.tolPoint);
    bool found = false;
    for (size_t k = static_cast<size_t>(first - keys.begin());
         k < keys.size() && keys[k] <= want.start.x + opts.tolPoint; ++k) {
      const size_t i = order[k];
      if (used[i] || !Matches(want, tool, output[i], opts)) continue;
      used[i] = true;
      found = true;
      break;
    }
    if (found) {
      // A short cut that is found uses up its output cut but is not counted, so matched plus
      // missingCount equals expected.
      if (!optional) ++r.matched;
    } else if (!optional) {
      ++r.missingCount;
      if (r.missing.size() < 8) {
        Cut c = want;
        c.tool = tool;
        r.missing.push_back(Describe(c));
      }
    }
  }
  for (size_t i = 0; i < output.size(); ++i) {
    if (used[i] || TooShort(output[i], opts.tolPoint)) continue;
    ++r.extraCount;
    if (r.extra.size() < 8) r.extra.push_back(Describe(output[i]));
  }
  return r;
}

}  // namespace nctest
