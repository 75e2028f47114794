// The geometry store: the programs of the job (program 0 is the main program)
// with their elements, and the include variants, the distinct placements of
// sub-programs that decide which sub-programs the output contains.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "generator/geometry/NCData.h"
#include "generator/geometry/Trans.h"
#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/Types.h"

// The memory of a job's elements: objects placed one after another in blocks
// of their own, so that a layout of a million elements is not a million
// allocations, and its elements lie in the order they are written.
class CNCElementStore {
 public:
  CNCElementStore() = default;
  ~CNCElementStore() = default;
  CNCElementStore(const CNCElementStore&) = delete;
  CNCElementStore& operator=(const CNCElementStore&) = delete;

  // A new element in the store. Its owner ends its life (the destructor)
  // before the store lets its memory go.
  template <class T, class... Args>
  T* Make(Args&&... args) {
    // Blocks start at the alignment of new.
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    return new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }
  // Lets the memory go; every element in it must be destroyed already.
  void Release();

 private:
  static constexpr size_t kBlockSize = 64 * 1024;  // below the usual threshold of mapped allocations
  // align: a power of two.
  void* Allocate(size_t size, size_t align) {
    const size_t at = (m_used + align - 1) & ~(align - 1);
    if (at + size > kBlockSize) return AllocateInNewBlock(size);
    m_used = at + size;
    return m_blocks.back().get() + at;
  }
  void* AllocateInNewBlock(size_t size);

  std::vector<std::unique_ptr<std::byte[]>> m_blocks;
  size_t m_used = kBlockSize;  // in the last block
};

// One program.
// The elements of one program in the order added, in chunks of 64 KB: a
// long program grows without copying its list into ever larger arrays, each
// of them in fresh pages. The first chunk starts small and doubles up to the
// full size, as most sub-programs hold a few elements.
class CNCElementList {
 public:
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  CNCData* operator[](size_t i) const { return m_chunks[i >> kShift][i & kMask]; }
  CNCData* front() const { return (*this)[0]; }
  CNCData* back() const { return (*this)[m_size - 1]; }
  // The new last entry, set to p.
  CNCData*& emplace_back(CNCData* p) {
    if (m_size == m_firstRoom && m_size < kChunk) {
      GrowFirst();
    } else if ((m_size >> kShift) == m_chunks.size()) {
      m_chunks.push_back(std::make_unique_for_overwrite<CNCData*[]>(kChunk));
    }
    CNCData*& slot = m_chunks[m_size >> kShift][m_size & kMask];
    slot = p;
    ++m_size;
    return slot;
  }
  void pop_back() { --m_size; }
  // f(element) for each entry in order, chunk by chunk.
  template <class F>
  void ForEach(F f) const {
    for (size_t c = 0, left = m_size; left > 0; ++c) {
      const size_t n = left < kChunk ? left : kChunk;
      for (size_t k = 0; k < n; ++k) f(m_chunks[c][k]);
      left -= n;
    }
  }

 private:
  static constexpr size_t kShift = 13;
  static constexpr size_t kChunk = size_t{1} << kShift;  // pointers
  static constexpr size_t kMask = kChunk - 1;
  static constexpr size_t kFirstRoom = 16;
  void GrowFirst() {
    const size_t room = m_firstRoom ? m_firstRoom * 2 : kFirstRoom;
    auto first = std::make_unique_for_overwrite<CNCData*[]>(room);
    if (m_size) std::copy(m_chunks[0].get(), m_chunks[0].get() + m_size, first.get());
    if (m_chunks.empty())
      m_chunks.push_back(std::move(first));
    else
      m_chunks[0] = std::move(first);
    m_firstRoom = room;
  }
  std::vector<std::unique_ptr<CNCData*[]>> m_chunks;
  size_t m_size = 0;
  size_t m_firstRoom = 0;  // entries the first chunk holds; kChunk once it is whole
};

class CNCGeomData {
 public:
  CNCGeomData(const CString& name, double x, double y, int side, int grain)
      : m_strName(name), m_dCenX(x), m_dCenY(y), m_nSide(side), m_nGrain(grain) {}
  virtual ~CNCGeomData() = default;

  CNCElementList m_arrData;  // in the order added, in the manager's store
  // Those of them that hold more than numbers (texts, placements), in the
  // same order: only they are looked at again for variants and destroyed.
  std::vector<CNCData*> m_withStrings;
  CString m_strName;        // found case-sensitively by includes
  double m_dCenX, m_dCenY;  // reference point, mm
  int m_nSide;              // nonzero: inside
  int m_nGrain;             // nonzero: horizontal
};

// One include variant.
class CIncludeInfo {
 public:
  CIncludeInfo(const CString& name, double angle, BOOL mirrorX, BOOL mirrorY)
      : m_strName(name), m_dAngle(angle), m_bMirrorX(mirrorX), m_bMirrorY(mirrorY) {}
  virtual ~CIncludeInfo() = default;

  CString m_strName;
  int m_nMark = -1;  // block number recorded by @MarkAsSub; -1 none
  double m_dAngle;   // radians
  BOOL m_bMirrorX;
  BOOL m_bMirrorY;
  // Called from inside another called sub-program: its whole placement,
  // composed with what that sub-program has built in, is built into its own
  // sub-program, and the call writes no turn or mirror words (a controller's
  // words would replace the turn of the outer call, not add to it).
  BOOL m_bNested = FALSE;
  int m_nDepth = 0;  // nested: how many calls lie around it
  // Called from inside a called sub-program (AddNestedIncludes): written in
  // increments, it ends where it began, so that its caller goes on from
  // where it called it.
  BOOL m_bCalledInside = FALSE;
};

// Equality of two placements (names case-sensitive, angles within 0.0001 rad
// unless bIgnoreRot, mirror flags unless bIgnoreMirror).
bool IsSameInclude(BOOL bIgnoreRot, BOOL bIgnoreMirror, const CIncludeInfo& a, const CIncludeInfo& b);

// What the CFF2 reader found wrong with the layout it read, reported by the
// next generation; a new job (StartMain, RemoveAll) forgets it.
struct CLayoutNotes {
  std::vector<CString> warnings;  // records left out, in the order of the file
  CString cutShort;               // the layout ends before its end: the warning; else empty
};

class CNCGeomMgr {
 public:
  // Sub-programs that nested placements may add (AddNestedIncludes).
  static constexpr int kMaxNestedVariants = 100000;

  CNCGeomMgr() = default;
  virtual ~CNCGeomMgr() { RemoveAll(); }
  CNCGeomMgr(const CNCGeomMgr&) = delete;
  CNCGeomMgr& operator=(const CNCGeomMgr&) = delete;

  // Building. Elements go to the current program; without one they are dropped.
  void StartMain(const CString& name, double x, double y, int side, int grain);
  void StartSub(const CString& name, double x, double y, int side, int grain);
  void AddLine(int type, int lineType, double cutWidth, double xs, double ys, double xe, double ye, double bridgeWidth,
               int bridgeNum);
  void AddArc(int type, int lineType, double cutWidth, double xs, double ys, double xe, double ye, double xc, double yc,
              double radius, double bridgeWidth, int bridgeNum);
  // Texts are kept only in the main program.
  void AddText(int type, int lineType, double x1, double y1, double x2, double y2, double len1, double rotation,
               double ang2, double len2, double height, const CString& text);
  void AddInclude(const CString& name, double x, double y, double x2, double y2, double angle, int mirrorX,
                  int mirrorY);
  // Deletes every program and variant; the current index stays as it is.
  void RemoveAll();

  // Queries; every index out of range (negative included) gives the answer
  // stated in brackets.
  CNCGeomData* GetCurGeomData();                            // [null]
  int FindGeomData(const CString& name) const;              // first exact match [-1]
  CString GetGeomDataName(int i) const;                     // [""]
  BOOL GetGeomDataCen(int i, double* x, double* y) const;   // [0]
  BOOL GetFirstStartPt(int i, double* x, double* y) const;  // [0, also without elements]
  BOOL GetLastEndPt(int i, double* x, double* y) const;     // [0, also without elements]
  int GetDataCount(int i) const;                            // [0]
  // Whether a placement of program i writes anything: not when it has no
  // element, nor when its one element is a single point or a closed arc.
  BOOL IsPlaceable(int i) const;
  CNCData* GetData(int i, int j) const;  // [null]
  CNCData* GetItem(int i, int j) const { return GetData(i, j); }
  int GetIncludeMark(int v) const;           // [-1]
  BOOL SetIncludeMark(int v, int blockNum);  // [0]
  // v < 0: the main program; else the program named by variant v [null].
  CNCGeomData* GetGeomDataForInclude(int v) const;
  int GetSide(int v) const;   // [1]
  int GetGrain(int v) const;  // [1]
  // The program index, the sequence number v + 1 and the name of variant v;
  // with bMirror its mirror flags, with bRot its angle go into *trans [0].
  BOOL GetIncludeInfo(int v, int* prog, int* seq, CString* name, BOOL bMirror, BOOL bRot, CTrans* trans) const;

  int GetGeomDataCount() const { return static_cast<int>(m_arrGeomData.size()); }
  CNCGeomData* GetGeomData(int i) const;  // [null]
  int GetIncludeCount() const { return static_cast<int>(m_arrIncludes.size()); }
  const CIncludeInfo* GetInclude(int v) const;  // [null]
  int GetCurGeomDataIndex() const { return m_nCurGeomData; }

  // Include variants.
  void BuildIncludeList(BOOL bIgnoreRot, BOOL bIgnoreMirror);
  // After BuildIncludeList with the same flags, for sub-programs that are
  // called: the placements inside the sub-programs of the variants, in list
  // order, each composed with what its sub-program has built in; where no
  // variant's sub-program is written with that whole placement, a nested
  // variant is added (and its own placements looked at in turn). False when
  // that would go beyond kMaxNestedVariants or round a loop of placements;
  // the list then stops there.
  bool AddNestedIncludes(BOOL bIgnoreRot, BOOL bIgnoreMirror);
  // Index of the variant that info matches, directly or through its half-turn
  // equivalent (angle - pi, both mirrors flipped), to which info is then
  // rewritten; -1 if none. Nested variants are not among them.
  int FindInclude(CIncludeInfo* info, BOOL bIgnoreRot, BOOL bIgnoreMirror) const;
  // The variant whose sub-program is written with exactly the turn and
  // mirrors of info built in (the flags as for BuildIncludeList say what a
  // variant that is not nested builds in); -1 if none.
  int FindWrittenInclude(const CIncludeInfo& info, BOOL bIgnoreRot, BOOL bIgnoreMirror) const;
  // What the sub-program of variant v builds in: its turn and mirrors, as
  // GetIncludeInfo puts them into a transform with these flags.
  static void WrittenPlacement(const CIncludeInfo& v, BOOL bIgnoreRot, BOOL bIgnoreMirror, double& angle, BOOL& mirrorX,
                               BOOL& mirrorY);

  void SetLayoutNotes(CLayoutNotes notes) { m_layoutNotes = std::move(notes); }
  const CLayoutNotes& GetLayoutNotes() const { return m_layoutNotes; }

 private:
  template <class T, class... Args>
  void Append(Args&&... args);
  // Brings the name index up to the variants added since it was last used.
  void SyncIncludeIndex() const;

  int m_nCurGeomData = -1;
  CLayoutNotes m_layoutNotes;
  CNCElementStore m_store;  // the elements of every program
  COwnedArray<CNCGeomData> m_arrGeomData;
  COwnedArray<CIncludeInfo> m_arrIncludes;
  // The variants by sub-program name, in list order: placements of other
  // names never match, and a layout may place thousands of sub-programs.
  mutable std::unordered_map<std::string, std::vector<int>> m_includeIndex;
  mutable size_t m_nIndexedIncludes = 0;
  // The variants by what their sub-programs build in (the name, the mirrors
  // and the turn in steps of the angle tolerance), for the flags it was made
  // with: nested placements may ask for very many of them.
  void SyncWrittenIndex(BOOL bIgnoreRot, BOOL bIgnoreMirror) const;
  mutable std::unordered_map<std::string, std::vector<int>> m_writtenIndex;
  mutable size_t m_nWrittenIndexed = 0;
  mutable int m_nWrittenFlags = -1;
  // The first program of each name, asked for at every placement.
  mutable std::unordered_map<std::string, int> m_programIndex;
  mutable size_t m_nIndexedPrograms = 0;
};
