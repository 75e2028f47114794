// The placements of a job looked at before anything is written: a loop of
// sub-programs that place each other is refused, and so is a program written
// in place that would be larger than any machine's memory. Both walks keep
// their own stacks, so any depth of nesting is walked.
#include <algorithm>
#include <string>
#include <vector>

#include "generator/TavrinMgr.h"
#include "platform/StringTable.h"

namespace {

constexpr UINT IDS_PLACEMENT_LOOP = 21400;
constexpr UINT IDS_IN_PLACE_TOO_LARGE = 21401;

// Counts saturate here: far beyond the limit, still a number to name.
constexpr unsigned long long kCountCap = 1000000000000000000ull;

std::string Grouped(unsigned long long n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

const CString& PlacedName(const CNCData* item) { return static_cast<const CNCIncludeData*>(item)->m_strName; }

bool PlacesAny(const CNCGeomData* prog) {
  if (!prog) return false;
  for (const CNCData* item : prog->m_withStrings)
    if (item->IsInclude()) return true;
  return false;
}

// The programs that each program places, once for each placement, where the
// placement writes something.
std::vector<std::vector<int>> PlacedPrograms(const CNCGeomMgr& geom) {
  const int n = geom.GetGeomDataCount();
  std::vector<std::vector<int>> edges(static_cast<size_t>(n));
  for (int p = 0; p < n; ++p) {
    const CNCGeomData* prog = geom.GetGeomData(p);
    if (!prog) continue;
    for (const CNCData* item : prog->m_withStrings) {
      if (!item->IsInclude()) continue;
      const int q = geom.FindGeomData(PlacedName(item));
      if (geom.IsPlaceable(q)) edges[static_cast<size_t>(p)].push_back(q);
    }
  }
  return edges;
}

}  // namespace

CString CTavrinMgr::CheckPlacements(BOOL bInPlace) {
  // Called, and no sub-program places any: a loop can only be the main
  // program placing itself, found by name, without a look-up for every
  // placement of a large layout.
  const int programs = m_geom.GetGeomDataCount();
  if (!bInPlace) {
    bool subsPlace = false;
    for (int p = 1; p < programs && !subsPlace; ++p) subsPlace = PlacesAny(m_geom.GetGeomData(p));
    const CNCGeomData* main = m_geom.GetGeomData(0);
    if (!subsPlace && main) {
      bool self = false;
      for (const CNCData* item : main->m_withStrings)
        if (item->IsInclude() && PlacedName(item) == main->m_strName) self = true;
      if (!self) return CString();
    }
  }

  const std::vector<std::vector<int>> edges = PlacedPrograms(m_geom);
  const size_t n = edges.size();
  if (n == 0) return CString();

  // Depth first, from the main program in place (only what it reaches is
  // written), from every program when sub-programs are called (all of them
  // are written). A program met again while it is on the path closes a loop.
  enum : unsigned char { kNew, kOnPath, kDone };
  std::vector<unsigned char> state(n, kNew);
  // Elements each program writes in place, its placements expanded.
  std::vector<unsigned long long> size(n, 0);
  struct Step {
    int prog;
    size_t next;  // the index of the next placement to follow
  };
  std::vector<Step> path;
  for (size_t root = 0; root < (bInPlace ? 1 : n); ++root) {
    if (state[root] != kNew) continue;
    path.push_back({static_cast<int>(root), 0});
    state[root] = kOnPath;
    while (!path.empty()) {
      Step& top = path.back();
      const std::vector<int>& out = edges[static_cast<size_t>(top.prog)];
      if (top.next < out.size()) {
        const int q = out[top.next++];
        if (state[static_cast<size_t>(q)] == kOnPath) {
          CString names;
          size_t from = 0;
          while (path[from].prog != q) ++from;
          for (size_t k = from; k < path.size(); ++k) names += m_geom.GetGeomDataName(path[k].prog) + " > ";
          names += m_geom.GetGeomDataName(q);
          CString msg;
          msg.Format(LoadResString(IDS_PLACEMENT_LOOP).c_str(), names.c_str());
          return msg;
        }
        if (state[static_cast<size_t>(q)] == kNew) {
          state[static_cast<size_t>(q)] = kOnPath;
          path.push_back({q, 0});
        }
        continue;
      }
      // Every program it places is done: its size is known.
      unsigned long long total = static_cast<unsigned long long>(m_geom.GetDataCount(top.prog));
      for (const int q : out) total = std::min(kCountCap, total + size[static_cast<size_t>(q)]);
      size[static_cast<size_t>(top.prog)] = total;
      state[static_cast<size_t>(top.prog)] = kDone;
      path.pop_back();
    }
  }

  if (bInPlace && size[0] > kInPlaceElementLimit) {
    std::string asked = size[0] >= kCountCap ? std::string("more than ") : std::string();
    asked += Grouped(std::min(size[0], kCountCap));
    CString msg;
    msg.Format(LoadResString(IDS_IN_PLACE_TOO_LARGE).c_str(), asked.c_str(), Grouped(kInPlaceElementLimit).c_str());
    return msg;
  }
  return CString();
}
