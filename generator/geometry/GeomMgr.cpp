/*
 * Stores the programs of one job, a main program and its subprograms, as lists of elements, and
 * works out the distinct placements (variants) in which programs are included. A program is
 * started first and elements are then appended to the current one; the element store owns their
 * memory, and the program lists only point into it. BuildIncludeList gathers the variants from the
 * include elements, after which AddNestedIncludes adds those that arise when an included program
 * includes another. Lookups by name or placement use indexes that catch up with the growing lists
 * on demand, so even const queries may change them.
 */
#include "generator/geometry/GeomMgr.h"

#include <cmath>
#include <string>
#include <type_traits>

#include "tuning/Helpers.h"

namespace {

constexpr double kPi = 3.141592653589793;
// How many entries ahead BuildIncludeList prefetches. It affects speed only, never the result.
constexpr size_t kLookAhead = 8;

// Indices are tested as unsigned numbers, so negative ones are out of range.
template <class T>
T* At(const COwnedArray<T>& arr, int i) {
  return static_cast<size_t>(static_cast<unsigned>(i)) < arr.size() ? arr[static_cast<size_t>(i)].get() : nullptr;
}

// Overload for element lists, which hold plain pointers because the store owns the elements.
CNCData* At(const CNCElementList& arr, int i) {
  return static_cast<size_t>(static_cast<unsigned>(i)) < arr.size() ? arr[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

// The element store

void* CNCElementStore::AllocateInNewBlock(size_t size) {
  // The bytes stay uninitialised until an element is constructed in them. Growing m_blocks moves
  // only the owning pointers, not the blocks, so element addresses handed out earlier stay valid.
  m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size > kBlockSize ? size : kBlockSize));
  // A larger element fills its block; the next starts a new one.
  m_used = size > kBlockSize ? kBlockSize : size;
  return m_blocks.back().get();
}

// Frees the memory without running any element destructor, so the caller must have destroyed the
// elements that need it. Setting m_used to a full block makes the next element start a new block
// instead of writing into a freed one.
void CNCElementStore::Release() {
  m_blocks.clear();
  m_used = kBlockSize;
}

namespace {

// IsSameInclude apart from the names.
bool SamePlacement(BOOL bIgnoreRot, BOOL bIgnoreMirror, double angle, BOOL mirrorX, BOOL mirrorY,
                   const CIncludeInfo& b) {
  // The difference is reduced before it is compared, so angles on both sides of the half turn
  // match: 3.14155 and -3.14155 differ by 6.2831, which reduces to about -0.000085, within 0.0001.
  if (!bIgnoreRot) {
    const double d = NormalizeAngleHalfPeriod(angle - b.m_dAngle, FALSE);
    if (std::fabs(d) > 0.0001) return false;
  }
  if (!bIgnoreMirror) {
    if (mirrorX != b.m_bMirrorX || mirrorY != b.m_bMirrorY) return false;
  }
  return true;
}

}  // namespace

// Compares the placements as given. The half-turn equivalent that FindInclude also accepts is not
// tried here.
bool IsSameInclude(BOOL bIgnoreRot, BOOL bIgnoreMirror, const CIncludeInfo& a, const CIncludeInfo& b) {
  if (a.m_strName != b.m_strName) return false;
  return SamePlacement(bIgnoreRot, bIgnoreMirror, a.m_dAngle, a.m_bMirrorX, a.m_bMirrorY, b);
}

// Building

void CNCGeomMgr::StartMain(const CString& name, double x, double y, int side, int grain) {
  // Clearing first guarantees that the main program gets index 0, on which AddText and
  // GetGeomDataForInclude rely.
  RemoveAll();
  m_arrGeomData.push_back(std::make_unique<CNCGeomData>(name, x, y, side, grain));
  m_nCurGeomData = 0;
}

void CNCGeomMgr::StartSub(const CString& name, double x, double y, int side, int grain) {
  m_arrGeomData.push_back(std::make_unique<CNCGeomData>(name, x, y, side, grain));
  m_nCurGeomData = GetGeomDataCount() - 1;
}

// Constructs an element in the store and lists it in the current program; without a current
// program the call does nothing. If anything throws, both lists return to their former length, so
// no null entry stays behind.
template <class T, class... Args>
void CNCGeomMgr::Append(Args&&... args) {
  CNCGeomData* g = GetCurGeomData();
  if (!g) return;
  // The place in the list first, so that every element made is listed.
  CNCData*& slot = g->m_arrData.emplace_back(nullptr);
  // RemoveAll runs no destructors for the types named here, so a type that owns a string or other
  // resource must not be added.
  constexpr bool kNumbersOnly = std::is_same_v<T, CNCLineData> || std::is_same_v<T, CNCArcData>;
  // The length before the append lets the handler undo it whether the placeholder or the element
  // itself failed.
  const size_t listed = g->m_withStrings.size();
  try {
    // The placeholder is reserved before the element exists. Once the element is constructed
    // nothing more can throw, so it cannot be left out of the list that RemoveAll destroys from.
    if constexpr (!kNumbersOnly) g->m_withStrings.push_back(nullptr);
    slot = m_store.Make<T>(std::forward<Args>(args)...);
  } catch (...) {
    g->m_arrData.pop_back();
    g->m_withStrings.resize(listed);
    throw;
  }
  if constexpr (!kNumbersOnly) g->m_withStrings.back() = slot;
}

void CNCGeomMgr::AddLine(int type, int lineType, double cutWidth, double xs, double ys, double xe, double ye,
                         double bridgeWidth, int bridgeNum) {
  Append<CNCLineData>(type, lineType, cutWidth, xs, ys, xe, ye, bridgeWidth, bridgeNum);
}

void CNCGeomMgr::AddArc(int type, int lineType, double cutWidth, double xs, double ys, double xe, double ye, double xc,
                        double yc, double radius, double bridgeWidth, int bridgeNum) {
  Append<CNCArcData>(type, lineType, cutWidth, xs, ys, xe, ye, xc, yc, radius, bridgeWidth, bridgeNum);
}

void CNCGeomMgr::AddText(int type, int lineType, double x1, double y1, double x2, double y2, double len1,
                         double rotation, double ang2, double len2, double height, const CString& text) {
  // Texts are kept for the main program only; those of subprograms are dropped.
  if (m_nCurGeomData != 0) return;
  Append<CNCTextData>(type, lineType, x1, y1, x2, y2, len1, rotation, ang2, len2, height, text);
}

void CNCGeomMgr::AddInclude(const CString& name, double x, double y, double x2, double y2, double angle, int mirrorX,
                            int mirrorY) {
  Append<CNCIncludeData>(name, x, y, x2, y2, angle, mirrorX, mirrorY);
}

void CNCGeomMgr::RemoveAll() {
  // The store holds the elements. Lines and arcs are numbers only: their
  // storage goes with it, without a pass over them.
  for (const auto& prog : m_arrGeomData)
    if (prog)
      for (CNCData* item : prog->m_withStrings) item->~CNCData();
  // This must follow the destructor pass, which needs both the lists cleared here and the element
  // memory released next.
  m_arrGeomData.clear();
  m_store.Release();
  m_arrIncludes.clear();
  m_includeIndex.clear();
  // Each counter is reset together with its index. With a counter left at 3, a refill to five
  // variants would index only the last two, because the sync functions notice a shrunken list only
  // when the counter exceeds its size.
  m_nIndexedIncludes = 0;
  m_writtenIndex.clear();
  m_nWrittenIndexed = 0;
  m_programIndex.clear();
  m_nIndexedPrograms = 0;
  m_layoutNotes = CLayoutNotes();
}

// Queries

CNCGeomData* CNCGeomMgr::GetCurGeomData() { return At(m_arrGeomData, m_nCurGeomData); }

CNCGeomData* CNCGeomMgr::GetGeomData(int i) const { return At(m_arrGeomData, i); }

const CIncludeInfo* CNCGeomMgr::GetInclude(int v) const { return At(m_arrIncludes, v); }

// Returns the index of the program with this name, or -1. Programs added since the last call are
// indexed first; emplace keeps an existing entry, so of several programs with one name the first
// is found.
int CNCGeomMgr::FindGeomData(const CString& name) const {
  if (m_nIndexedPrograms > m_arrGeomData.size()) {
    m_programIndex.clear();
    m_nIndexedPrograms = 0;
  }
  for (; m_nIndexedPrograms < m_arrGeomData.size(); ++m_nIndexedPrograms)
    if (const CNCGeomData* g = m_arrGeomData[m_nIndexedPrograms].get())
      m_programIndex.emplace(g->m_strName.str(), static_cast<int>(m_nIndexedPrograms));
  // Programs keep the name they were started with.
  const auto it = m_programIndex.find(name.str());
  return it == m_programIndex.end() ? -1 : it->second;
}

CString CNCGeomMgr::GetGeomDataName(int i) const {
  const CNCGeomData* g = At(m_arrGeomData, i);
  return g ? g->m_strName : CString();
}

// Either output pointer may be null. On FALSE the outputs are left untouched, as in the two point
// queries below.
BOOL CNCGeomMgr::GetGeomDataCen(int i, double* x, double* y) const {
  const CNCGeomData* g = At(m_arrGeomData, i);
  if (!g) return FALSE;
  if (x) *x = g->m_dCenX;
  if (y) *y = g->m_dCenY;
  return TRUE;
}

BOOL CNCGeomMgr::GetFirstStartPt(int i, double* x, double* y) const {
  const CNCGeomData* g = At(m_arrGeomData, i);
  if (!g || g->m_arrData.empty() || !g->m_arrData.front()) return FALSE;
  if (x) *x = g->m_arrData.front()->GetStartX();
  if (y) *y = g->m_arrData.front()->GetStartY();
  return TRUE;
}

BOOL CNCGeomMgr::GetLastEndPt(int i, double* x, double* y) const {
  const CNCGeomData* g = At(m_arrGeomData, i);
  if (!g || g->m_arrData.empty() || !g->m_arrData.back()) return FALSE;
  if (x) *x = g->m_arrData.back()->GetEndX();
  if (y) *y = g->m_arrData.back()->GetEndY();
  return TRUE;
}

int CNCGeomMgr::GetDataCount(int i) const {
  const CNCGeomData* g = At(m_arrGeomData, i);
  return g ? static_cast<int>(g->m_arrData.size()) : 0;
}

// Two or more elements are accepted unseen. A single one counts only if its ends are at least
// 0.0005 apart: a lone line from (0, 0) to (0.0003, 0) gives FALSE.
BOOL CNCGeomMgr::IsPlaceable(int i) const {
  const int count = GetDataCount(i);
  if (count <= 0) return FALSE;
  if (count > 1) return TRUE;
  const CNCData* only = GetData(i, 0);
  return only && Distance(only->GetStartX(), only->GetStartY(), only->GetEndX(), only->GetEndY()) < 0.0005 ? FALSE
                                                                                                           : TRUE;
}

CNCData* CNCGeomMgr::GetData(int i, int j) const {
  const CNCGeomData* g = At(m_arrGeomData, i);
  return g ? At(g->m_arrData, j) : nullptr;
}

int CNCGeomMgr::GetIncludeMark(int v) const {
  const CIncludeInfo* info = At(m_arrIncludes, v);
  return info ? info->m_nMark : -1;
}

// Marks live in the variant list, so they last until RemoveAll.
BOOL CNCGeomMgr::SetIncludeMark(int v, int blockNum) {
  CIncludeInfo* info = At(m_arrIncludes, v);
  if (!info) return FALSE;
  info->m_nMark = blockNum;
  return TRUE;
}

// A negative v stands for the main program. Otherwise the variant's name leads to its program, and
// an unknown name gives -1, which At turns into null.
CNCGeomData* CNCGeomMgr::GetGeomDataForInclude(int v) const {
  if (v < 0) return At(m_arrGeomData, 0);
  const CIncludeInfo* info = At(m_arrIncludes, v);
  return info ? At(m_arrGeomData, FindGeomData(info->m_strName)) : nullptr;
}

int CNCGeomMgr::GetSide(int v) const {
  const CNCGeomData* g = GetGeomDataForInclude(v);
  return g ? g->m_nSide : 1;
}

int CNCGeomMgr::GetGrain(int v) const {
  const CNCGeomData* g = GetGeomDataForInclude(v);
  return g ? g->m_nGrain : 1;
}

// Nothing is written unless both the variant and its program exist. In trans only the requested
// mirror and angle fields are replaced; the others keep the caller's values.
BOOL CNCGeomMgr::GetIncludeInfo(int v, int* prog, int* seq, CString* name, BOOL bMirror, BOOL bRot,
                                CTrans* trans) const {
  const CIncludeInfo* info = At(m_arrIncludes, v);
  if (!info) return FALSE;
  const int p = FindGeomData(info->m_strName);
  if (p < 0) return FALSE;
  if (prog) *prog = p;
  if (seq) *seq = v + 1;
  if (name) *name = info->m_strName;
  if (trans) {
    // A nested variant holds the combined placement of a chain of calls, so it is passed on whole
    // whatever the caller asked to leave out.
    if (info->m_bNested) bMirror = bRot = TRUE;
    if (bMirror) {
      trans->m_bMirrorX = info->m_bMirrorX;
      trans->m_bMirrorY = info->m_bMirrorY;
    }
    if (bRot) trans->m_dAngle = info->m_dAngle;
  }
  return TRUE;
}

// Include variants

void CNCGeomMgr::SyncIncludeIndex() const {
  // The list otherwise only grows at its end, so indexing the new tail is enough and the numbers
  // under each name stay ascending.
  if (m_nIndexedIncludes > m_arrIncludes.size()) {
    m_includeIndex.clear();
    m_nIndexedIncludes = 0;
  }
  for (; m_nIndexedIncludes < m_arrIncludes.size(); ++m_nIndexedIncludes)
    if (const CIncludeInfo* p = m_arrIncludes[m_nIndexedIncludes].get())
      m_includeIndex[p->m_strName.str()].push_back(static_cast<int>(m_nIndexedIncludes));
}

// Returns the first direct variant that matches, or -1. When the match comes through the half-turn
// equivalent, info is rewritten to that form, which BuildIncludeList recognises by the changed
// angle.
int CNCGeomMgr::FindInclude(CIncludeInfo* info, BOOL bIgnoreRot, BOOL bIgnoreMirror) const {
  if (!info || m_arrIncludes.empty()) return -1;
  // Only variants of the same name can match, directly or as the half-turn
  // equivalent, which keeps the name: the first of them in list order decides.
  SyncIncludeIndex();
  auto named = m_includeIndex.find(info->m_strName.str());
  if (named == m_includeIndex.end()) return -1;
  // Mirroring in both axes is a half turn: the same geometry.
  const double equivAngle = info->m_dAngle - kPi;
  const BOOL equivMirrorX = info->m_bMirrorX ? FALSE : TRUE;
  const BOOL equivMirrorY = info->m_bMirrorY ? FALSE : TRUE;
  for (const int v : named->second) {
    const CIncludeInfo* stored = m_arrIncludes[static_cast<size_t>(v)].get();
    // Listed under its own name: no need to compare the names again.
    if (!stored || stored->m_bNested) continue;
    if (SamePlacement(bIgnoreRot, bIgnoreMirror, info->m_dAngle, info->m_bMirrorX, info->m_bMirrorY, *stored))
      return static_cast<int>(v);
    // Example: an angle of pi without mirrors fails against a stored angle of 0 with both mirrors,
    // but its equivalent is angle 0 with both mirrors and matches.
    if (SamePlacement(bIgnoreRot, bIgnoreMirror, equivAngle, equivMirrorX, equivMirrorY, *stored)) {
      info->m_dAngle = equivAngle;
      info->m_bMirrorX = equivMirrorX;
      info->m_bMirrorY = equivMirrorY;
      return static_cast<int>(v);
    }
  }
  return -1;
}

// Gives the placement with ignored parts neutralised. With rotation ignored, angle 1.2 mirrored in
// X becomes angle 0 mirrored in X; a nested variant keeps 1.2 and its mirror.
void CNCGeomMgr::WrittenPlacement(const CIncludeInfo& v, BOOL bIgnoreRot, BOOL bIgnoreMirror, double& angle,
                                  BOOL& mirrorX, BOOL& mirrorY) {
  const bool rot = v.m_bNested || !bIgnoreRot;
  const bool mir = v.m_bNested || !bIgnoreMirror;
  angle = rot ? v.m_dAngle : 0.0;
  mirrorX = mir ? v.m_bMirrorX : FALSE;
  mirrorY = mir ? v.m_bMirrorY : FALSE;
}

namespace {

// Angles within the tolerance of placements (0.0001 rad, after reduction to
// (-pi, pi]) lie in the same step of this width or at most two apart (the
// rounding of the reduction), also across the half turn.
constexpr double kTurnStep = 0.0001;
constexpr long long kFirstStep = -31416;  // floor(-pi / kTurnStep)
constexpr long long kLastStep = 31415;    // floor(pi / kTurnStep)

// Maps an angle to its step: 0.00025 gives 2 and -0.00005 gives -1. The clamp catches a reduced
// angle that rounding puts just past either end.
long long TurnStep(double angle) {
  const double a = NormalizeAngleHalfPeriod(angle, FALSE);
  // Converting a non-finite value to an integer is undefined, so such angles get a number outside
  // the ring of steps.
  if (!std::isfinite(a)) return kLastStep + 1;  // all of them together
  const long long s = static_cast<long long>(std::floor(a / kTurnStep));
  return s < kFirstStep ? kFirstStep : (s > kLastStep ? kLastStep : s);
}

// The key is the name, a null character, one byte for the mirrors (0 to 3) and the step in
// decimal.
std::string WrittenKey(const CString& name, BOOL mirrorX, BOOL mirrorY, long long step) {
  std::string key = name.str();
  key += '\0';
  key += static_cast<char>((mirrorX ? 1 : 0) | (mirrorY ? 2 : 0));
  key += std::to_string(step);
  return key;
}

}  // namespace

void CNCGeomMgr::SyncWrittenIndex(BOOL bIgnoreRot, BOOL bIgnoreMirror) const {
  const int flags = (bIgnoreRot ? 1 : 0) | (bIgnoreMirror ? 2 : 0);
  // The keys depend on both flags, so the index serves one combination at a time and is rebuilt
  // when the other kind is asked for.
  if (flags != m_nWrittenFlags || m_nWrittenIndexed > m_arrIncludes.size()) {
    m_writtenIndex.clear();
    m_nWrittenIndexed = 0;
    m_nWrittenFlags = flags;
  }
  for (; m_nWrittenIndexed < m_arrIncludes.size(); ++m_nWrittenIndexed) {
    const CIncludeInfo* p = m_arrIncludes[m_nWrittenIndexed].get();
    if (!p) continue;
    double angle = 0.0;
    BOOL mx = FALSE, my = FALSE;
    WrittenPlacement(*p, bIgnoreRot, bIgnoreMirror, angle, mx, my);
    m_writtenIndex[WrittenKey(p->m_strName, mx, my, TurnStep(angle))].push_back(static_cast<int>(m_nWrittenIndexed));
  }
}

// Unlike FindInclude, this also considers nested variants and leaves info unchanged. The flags
// shape only the stored side; info is compared with its full angle and mirrors.
int CNCGeomMgr::FindWrittenInclude(const CIncludeInfo& info, BOOL bIgnoreRot, BOOL bIgnoreMirror) const {
  if (m_arrIncludes.empty()) return -1;
  SyncWrittenIndex(bIgnoreRot, bIgnoreMirror);
  // The placement itself and its half-turn equivalent, each in its step and
  // the two on either side; the first variant in list order that matches.
  const double equivAngle = info.m_dAngle - kPi;
  const BOOL equivMirrorX = info.m_bMirrorX ? FALSE : TRUE;
  const BOOL equivMirrorY = info.m_bMirrorY ? FALSE : TRUE;
  int best = -1;
  auto look = [&](double angle, BOOL mx, BOOL my) {
    const long long step = TurnStep(angle);
    constexpr long long kSteps = kLastStep - kFirstStep + 1;
    for (long long d = -2; d <= 2; ++d) {
      // The steps form a ring of 62832. Angle 3.14159 lies in step 31415; one further is 31416,
      // which wraps to -31416, the step of -3.14159.
      long long s = step + d;
      if (step <= kLastStep) {
        if (s < kFirstStep) s += kSteps;
        if (s > kLastStep) s -= kSteps;
      } else if (d != 0) {
        // Non-finite angles have no neighbouring steps, so only their own is searched.
        continue;
      }
      auto it = m_writtenIndex.find(WrittenKey(info.m_strName, mx, my, s));
      if (it == m_writtenIndex.end()) continue;
      for (const int v : it->second) {
        // Numbers in a step ascend, so from here on none can come before the best found so far.
        if (best >= 0 && v >= best) break;
        const CIncludeInfo& stored = *m_arrIncludes[static_cast<size_t>(v)];
        CIncludeInfo written(stored.m_strName, 0.0, FALSE, FALSE);
        WrittenPlacement(stored, bIgnoreRot, bIgnoreMirror, written.m_dAngle, written.m_bMirrorX, written.m_bMirrorY);
        // The step only narrows the search; the tolerance decides. Both flags are FALSE because
        // WrittenPlacement has already neutralised the ignored parts.
        if (SamePlacement(FALSE, FALSE, angle, mx, my, written)) {
          best = v;
          break;
        }
      }
    }
  };
  look(info.m_dAngle, info.m_bMirrorX, info.m_bMirrorY);
  look(equivAngle, equivMirrorX, equivMirrorY);
  return best;
}

void CNCGeomMgr::BuildIncludeList(BOOL bIgnoreRot, BOOL bIgnoreMirror) {
  // The list is kept: a second generation on the same geometry finds the same
  // variants with their marks.
  for (const auto& prog : m_arrGeomData) {
    if (!prog) continue;
    const std::vector<CNCData*>& listed = prog->m_withStrings;
    for (size_t k = 0; k < listed.size(); ++k) {
      // The placements lie far apart in the store, long since out of the
      // cache: the next ones are asked for while this one is looked up.
      if (k + kLookAhead < listed.size()) __builtin_prefetch(listed[k + kLookAhead]);
      CNCData* item = listed[k];
      // The list also holds texts, which have no placement.
      if (item->GetKind() != CNCData::Kind::Include) continue;
      auto* inc = static_cast<CNCIncludeData*>(item);
      CIncludeInfo info(inc->m_strName, inc->m_dAngle, inc->m_bMirrorX, inc->m_bMirrorY);
      if (FindInclude(&info, bIgnoreRot, bIgnoreMirror) < 0) {
        // Without a match info is still the element's own placement. The next lookup indexes the
        // new entry, so a later equal include finds it.
        m_arrIncludes.push_back(std::make_unique<CIncludeInfo>(info));
      } else if (inc->m_dAngle != info.m_dAngle) {
        // Matched through the half-turn equivalent: the element takes the
        // variant's placement.
        inc->m_dAngle = info.m_dAngle;
        inc->m_bMirrorX = info.m_bMirrorX;
        inc->m_bMirrorY = info.m_bMirrorY;
      }
    }
  }
}

// Expects the direct variants to be listed already. Returns false when a chain of calls grows too
// deep or the limit on nested variants is reached; the variants added until then stay in the list.
bool CNCGeomMgr::AddNestedIncludes(BOOL bIgnoreRot, BOOL bIgnoreMirror) {
  // The list grows while it is walked.
  int nested = 0;
  // Nested variants from an earlier run count towards the limit too.
  for (const auto& v : m_arrIncludes) nested += v && v->m_bNested ? 1 : 0;
  const int programs = GetGeomDataCount();
  // Walking by index with the size read anew each time lets variants appended below be expanded in
  // their turn; growth would invalidate an iterator.
  for (size_t v = 0; v < m_arrIncludes.size(); ++v) {
    if (!m_arrIncludes[v]) continue;
    const CIncludeInfo outer = *m_arrIncludes[v];
    const CNCGeomData* prog = At(m_arrGeomData, FindGeomData(outer.m_strName));
    if (!prog) continue;
    double outerAngle = 0.0;
    BOOL outerMirrorX = FALSE, outerMirrorY = FALSE;
    // Inner calls are combined with the outer placement as it is written, so an ignored outer turn
    // adds nothing to them.
    WrittenPlacement(outer, bIgnoreRot, bIgnoreMirror, outerAngle, outerMirrorX, outerMirrorY);
    for (const CNCData* item : prog->m_withStrings) {
      if (item->GetKind() != CNCData::Kind::Include) continue;
      const auto* inc = static_cast<const CNCIncludeData*>(item);
      CIncludeInfo info(inc->m_strName, inc->m_dAngle, inc->m_bMirrorX, inc->m_bMirrorY);
      ComposeTurnAndMirrors(outerAngle, outerMirrorX, outerMirrorY, info.m_dAngle, info.m_bMirrorX, info.m_bMirrorY);
      if (const int found = FindWrittenInclude(info, bIgnoreRot, bIgnoreMirror); found >= 0) {
        // A placement already listed is only marked, not added again, which also ends a chain that
        // returns to it.
        m_arrIncludes[static_cast<size_t>(found)]->m_bCalledInside = TRUE;
        continue;
      }
      // A chain of calls longer than the programs goes round a loop.
      info.m_bNested = TRUE;
      info.m_bCalledInside = TRUE;
      info.m_nDepth = outer.m_nDepth + 1;
      // Tested before the append, so no entry beyond either limit is listed. A loop that turns a
      // little further each round never repeats a placement and is stopped by its depth: with two
      // programs, depth 3 fails.
      if (info.m_nDepth > programs || nested >= kMaxNestedVariants) return false;
      m_arrIncludes.push_back(std::make_unique<CIncludeInfo>(info));
      ++nested;
    }
  }
  return true;
}
