// Include variants found through the name index are the variants the plain
// walk over the whole list finds: the same list, in the same order, with the
// same rewritten placements, for every combination of the two flags.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "generator/geometry/GeomMgr.h"
#include "generator/geometry/NCData.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Placement {
  std::string name;
  double angle;
  BOOL mx, my;
};

// The lookup without an index: every variant in list order, the placement
// itself first, then its equivalent turned by 180 degrees with both mirrors
// flipped.
int WalkFind(const std::vector<CIncludeInfo>& list, CIncludeInfo& info, BOOL ignoreRot, BOOL ignoreMirror) {
  // The first entry that fits wins, and for each entry the placement is tried as given before its
  // equivalent. A half turn less with both mirrors switched is the same placement: angle pi
  // without mirrors equals angle 0 with both. Only a match through the equivalent rewrites info;
  // with -1 it is unchanged.
  for (size_t v = 0; v < list.size(); ++v) {
    if (IsSameInclude(ignoreRot, ignoreMirror, info, list[v])) return static_cast<int>(v);
    CIncludeInfo equiv(info.m_strName, info.m_dAngle - kPi, info.m_bMirrorX ? FALSE : TRUE,
                       info.m_bMirrorY ? FALSE : TRUE);
    if (IsSameInclude(ignoreRot, ignoreMirror, equiv, list[v])) {
      info = equiv;
      return static_cast<int>(v);
    }
  }
  return -1;
}

std::vector<Placement> RandomPlacements(std::mt19937& rng, int n, int names) {
  std::vector<Placement> out;
  // Chosen to meet the comparison at its edges: angles a half or a full turn apart, such as 1.0
  // and 1.0 - kPi, and angles that differ by very little.
  const double angles[] = {0.0, kPi / 2, kPi, -kPi, 2 * kPi, 0.00009, 0.00011, 1.0, 1.0 - kPi, 1.0 + 0.0002};
  for (int i = 0; i < n; ++i) {
    Placement p;
    p.name = "S" + std::to_string(rng() % names);
    // Two out of three angles come from the table; the others are hundredths from 0 to 9.99.
    // Mirror Y is set for about one placement in four.
    p.angle = rng() % 3 ? angles[rng() % std::size(angles)] : static_cast<double>(rng() % 1000) / 100.0;
    p.mx = rng() % 2;
    p.my = rng() % 4 == 0;
    out.push_back(p);
  }
  return out;
}

TEST(IncludeIndex, SameVariantsAsTheWalk) {
  std::mt19937 rng(12);
  for (int round = 0; round < 40; ++round)
    for (BOOL ignoreRot : {FALSE, TRUE})
      for (BOOL ignoreMirror : {FALSE, TRUE}) {
        // 60 placements share at most six names, so each name gathers several variants and the
        // order among them matters.
        const std::vector<Placement> placements = RandomPlacements(rng, 60, 1 + static_cast<int>(rng() % 6));
        CNCGeomMgr g;
        g.StartMain("Main", 0, 0, 0, 0);
        for (const Placement& p : placements) g.AddInclude(CString(p.name), 1, 2, 0, 0, p.angle, p.mx, p.my);
        g.BuildIncludeList(ignoreRot, ignoreMirror);

        // The expected result, built beside the manager's: a placement that finds no variant
        // becomes a new one, unchanged, while one that finds a variant may have been rewritten by
        // the walk.
        std::vector<CIncludeInfo> list;
        std::vector<Placement> rewritten;
        for (const Placement& p : placements) {
          CIncludeInfo info(CString(p.name), p.angle, p.mx, p.my);
          if (WalkFind(list, info, ignoreRot, ignoreMirror) < 0) list.push_back(info);
          rewritten.push_back({p.name, info.m_dAngle, info.m_bMirrorX, info.m_bMirrorY});
        }

        ASSERT_EQ(g.GetIncludeCount(), static_cast<int>(list.size()));
        for (size_t v = 0; v < list.size(); ++v) {
          const CIncludeInfo* got = g.GetInclude(static_cast<int>(v));
          ASSERT_EQ(got->m_strName, list[v].m_strName);
          ASSERT_EQ(got->m_dAngle, list[v].m_dAngle);
          ASSERT_EQ(got->m_bMirrorX, list[v].m_bMirrorX);
          ASSERT_EQ(got->m_bMirrorY, list[v].m_bMirrorY);
        }
        for (size_t i = 0; i < placements.size(); ++i) {
          const CNCData* e = g.GetData(0, static_cast<int>(i));
          // The angles are compared exactly, not within a tolerance, so the rewritten angle must
          // come from the same subtraction as in the walk.
          ASSERT_EQ(e->GetAngle(), rewritten[i].angle) << i;
          ASSERT_EQ(e->GetMirrorX(), rewritten[i].mx) << i;
          ASSERT_EQ(e->GetMirrorY(), rewritten[i].my) << i;
        }
        // Lookups afterwards, as the numbering asks them, of names there and not.
        for (const Placement& p : RandomPlacements(rng, 30, 8)) {
          // The names run from S0 to S7 but the list holds at most S0 to S5, so some lookups must
          // give -1. Both finders may rewrite their argument, so each gets its own copy.
          CIncludeInfo a(CString(p.name), p.angle, p.mx, p.my);
          CIncludeInfo b = a;
          ASSERT_EQ(g.FindInclude(&a, ignoreRot, ignoreMirror), WalkFind(list, b, ignoreRot, ignoreMirror));
          ASSERT_EQ(a.m_dAngle, b.m_dAngle);
          ASSERT_EQ(a.m_bMirrorX, b.m_bMirrorX);
        }
      }
}

// The variant whose sub-program builds in a placement, by a plain walk: the
// first in list order, the placement itself or its half-turn equivalent.
int WalkWritten(const CNCGeomMgr& g, const CIncludeInfo& info, BOOL ignoreRot, BOOL ignoreMirror) {
  CIncludeInfo equiv(info.m_strName, info.m_dAngle - kPi, info.m_bMirrorX ? FALSE : TRUE,
                     info.m_bMirrorY ? FALSE : TRUE);
  for (int v = 0; v < g.GetIncludeCount(); ++v) {
    const CIncludeInfo* stored = g.GetInclude(v);
    CIncludeInfo written(stored->m_strName, 0.0, FALSE, FALSE);
    CNCGeomMgr::WrittenPlacement(*stored, ignoreRot, ignoreMirror, written.m_dAngle, written.m_bMirrorX,
                                 written.m_bMirrorY);
    if (IsSameInclude(FALSE, FALSE, info, written) || IsSameInclude(FALSE, FALSE, equiv, written)) return v;
  }
  return -1;
}

TEST(IncludeIndex, WrittenPlacementsFoundAsByTheWalk) {
  // Nested placements compose turns near the half turn, near the tolerance
  // and across it: the index by steps of the tolerance finds what the walk
  // finds, also after variants were added and for the other flags.
  std::mt19937 rng(5);
  const double near[] = {kPi, -kPi, kPi - 0.00005, -kPi + 0.00005, 0.0, 0.00009, -0.00009, 0.0001, 2 * kPi, 1.0};
  for (int round = 0; round < 30; ++round) {
    CNCGeomMgr g;
    g.StartMain("Main", 0, 0, 0, 0);
    for (const Placement& p : RandomPlacements(rng, 40, 3))
      g.AddInclude(CString(p.name), 1, 2, 0, 0, p.angle, p.mx, p.my);
    g.StartSub("S0", 0, 0, 0, 0);
    g.AddLine(1, 0, 0, 0, 0, 1, 0, 0, 0);
    for (int k = 0; k < 20; ++k)
      g.AddInclude(CString("S" + std::to_string(1 + rng() % 2)), 0, 0, 0, 0,
                   near[rng() % std::size(near)] + (rng() % 3 ? 0.0 : 0.00004 * (static_cast<int>(rng() % 5) - 2)),
                   rng() % 2, rng() % 2);
    g.StartSub("S1", 0, 0, 0, 0);
    g.AddLine(1, 0, 0, 0, 0, 1, 0, 0, 0);
    g.StartSub("S2", 0, 0, 0, 0);
    g.AddLine(1, 0, 0, 0, 0, 1, 0, 0, 0);
    for (BOOL ignoreRot : {FALSE, TRUE})
      for (BOOL ignoreMirror : {FALSE, TRUE}) {
        g.BuildIncludeList(ignoreRot, ignoreMirror);
        ASSERT_TRUE(g.AddNestedIncludes(ignoreRot, ignoreMirror));
        for (int q = 0; q < 200; ++q) {
          CIncludeInfo info(CString("S" + std::to_string(rng() % 3)),
                            near[rng() % std::size(near)] + 0.00003 * (static_cast<int>(rng() % 7) - 3), rng() % 2,
                            rng() % 2);
          ASSERT_EQ(g.FindWrittenInclude(info, ignoreRot, ignoreMirror), WalkWritten(g, info, ignoreRot, ignoreMirror))
              << info.m_dAngle;
        }
      }
  }
}

TEST(IncludeIndex, NewGeometryIsIndexedAfresh) {
  // Both geometries have exactly one variant, so an index that is renewed only when the count
  // changes would still find "A" and miss "B".
  CNCGeomMgr g;
  g.StartMain("Main", 0, 0, 0, 0);
  g.AddInclude("A", 0, 0, 0, 0, 0.0, FALSE, FALSE);
  g.BuildIncludeList(FALSE, FALSE);
  CIncludeInfo a("A", 0.0, FALSE, FALSE);
  EXPECT_EQ(g.FindInclude(&a, FALSE, FALSE), 0);
  // The same number of variants again, of another name.
  g.StartMain("Main", 0, 0, 0, 0);
  g.AddInclude("B", 0, 0, 0, 0, 0.0, FALSE, FALSE);
  g.BuildIncludeList(FALSE, FALSE);
  CIncludeInfo a2("A", 0.0, FALSE, FALSE), b("B", 0.0, FALSE, FALSE);
  EXPECT_EQ(g.FindInclude(&a2, FALSE, FALSE), -1);
  EXPECT_EQ(g.FindInclude(&b, FALSE, FALSE), 0);
}

}  // namespace
