// The job data and the running state of the machine during generation, and
// the modal memory of what was last written.
#pragma once

#include <memory>

#include "generator/geometry/NCData.h"
#include "generator/geometry/Trans.h"
#include "platform/CString.h"
#include "platform/Types.h"

class CTavrinOpts;

// The tool's direction in radians. Set to where an element ends it is worked
// out when first read: only moves, lifts and rotation words ask, and the arc
// tangent is a good part of what a plain line costs.
class CToolDirection {
 public:
  CToolDirection& operator=(double rad) {
    m_rad = rad;
    m_pending = Pending::None;
    return *this;
  }
  // e.GetEndAngle(FALSE), taken from the coordinates e has now.
  void SetToEndOf(const CNCData& e) { SetTo(e, false); }
  // e.GetStartAngle(FALSE), likewise.
  void SetToStartOf(const CNCData& e) { SetTo(e, true); }
  operator double() const { return m_pending == Pending::None ? m_rad : Resolve(); }

 private:
  enum class Pending : unsigned char { None, Line, ArcClockwise, ArcCounterClockwise };
  void SetTo(const CNCData& e, bool atStart);
  double Resolve() const;

  mutable double m_rad = 0.0;
  mutable Pending m_pending = Pending::None;
  double m_at[4] = {};  // a line's start and end, an arc's end (or start) and centre
};

class CNCControllerState {
 public:
  CNCControllerState();
  virtual ~CNCControllerState() = default;
  CNCControllerState(const CNCControllerState&) = delete;
  CNCControllerState& operator=(const CNCControllerState&) = delete;

  void SetTrans(const CTrans& t) { m_trans.CopyFrom(t); }
  // Takes transformed copies of the current and the next element; each line
  // or arc is shifted by its tool's software offset.
  void SetCurItems(CTavrinOpts* opts, const CNCData* cur, const CNCData* next, const CTrans& t);
  void AdvanceBlockNum(UINT inc);
  void SetFinalPosition(double x, double y);
  double GetToolDir(BOOL bDegrees) const;
  CString GetCurProgName() const { return m_strProgName; }

  CToolDirection m_dToolDir;
  BOOL m_bToolDirSet = FALSE;
  int m_nMoveKind = -1;
  int m_nTile = 0;
  BOOL m_bFlyMode = FALSE;
  BOOL m_bAbsMode = TRUE;
  BOOL m_bToolDown = FALSE;
  BOOL m_bInches = TRUE;
  int m_nCurProg = -1;
  CString m_strProgName;
  BOOL m_bBlockNumOn = FALSE;
  int m_nBlockInc = 10;
  int m_nBlockNum = 0;
  double m_dLastX = 0.0;
  double m_dLastY = 0.0;
  CNCGeomItem m_curItem;
  CNCGeomItem m_nextItem;
  CTrans m_trans;
  BOOL m_bAutoInches = FALSE;
  CString m_strTime;
  CString m_strDate;
  double m_dBlankX = 0.0;
  double m_dBlankY = 0.0;
  CString m_strDataSetName;
  CString m_strTuneFile;
  CString m_strTuneMenuPick;
  CString m_strOutputName;
  CString m_strCADFile;
  CString m_strMaterialFile;
  double m_dRotaryRadius = 0.0;
  BOOL m_bFinalPos = FALSE;
  double m_dFinalX = 0.0;
  double m_dFinalY = 0.0;

 private:
  // The offsets of a transform used for one copy (the rest is the transform
  // asked for).
  struct COffsets {
    double x = 0.0, y = 0.0;
  };
  // What the held copies were made from. Element output asks for the same
  // pair right after the generation run did, and each element is the next
  // one before it is the current one: such requests take the copies made
  // already instead of transforming the element again.
  struct CMade {
    std::unique_ptr<CNCData> cur, next;  // clones of the sources; null for none
    CTrans trans;                        // asked for
    COffsets curUsed, nextUsed;          // with the tool offsets
    const CTavrinOpts* opts = nullptr;
    unsigned long long optsVersion = 0;
    const CNCData* heldCur = nullptr;
    const CNCData* heldNext = nullptr;
    unsigned curChanges = 0, nextChanges = 0;
    bool valid = false;
  };
  // A copy no longer held, with what it was made from and how.
  struct CAside {
    std::unique_ptr<CNCData> source, copy;
    CTrans trans;
    COffsets used;
    const CTavrinOpts* opts = nullptr;
    unsigned long long optsVersion = 0;
  };
  // The software offset of the last tool asked for, while the tuning stays
  // the same.
  struct CToolOffset {
    const CTavrinOpts* opts = nullptr;
    unsigned long long version = 0;
    int tool = 0;
    bool known = false;
    double ax1 = 0.0, ax2 = 0.0;
  };
  // Element objects no longer in use, kept by class (lines, arcs,
  // placements) to be made into the next copies of that class: a job then
  // makes and frees none for its elements.
  struct CSpares {
    std::unique_ptr<CNCData> items[4];
    int count = 0;
  };

  bool MadeStillHeld(const CTavrinOpts* opts, const CTrans& t) const;
  // The copy set aside was made with t under the tuning as it is.
  bool AsideFits(const CTavrinOpts* opts, const CTrans& t) const;
  std::unique_ptr<CNCData> CloneOf(const CNCData& from);
  // CloneOf(from), made in into's object when it is of from's class; into
  // is then null.
  std::unique_ptr<CNCData> CopyOf(const CNCData& from, std::unique_ptr<CNCData>& into);
  // Keeps p's object as a spare (or frees it); p is null after. Half the
  // calls find nothing to keep, so that test is made where it is called.
  void Retire(std::unique_ptr<CNCData>& p) {
    if (p) Keep(p);
  }
  void Keep(std::unique_ptr<CNCData>& p);
  // Transforms elem with t, shifted by the software offset of its tool when
  // it is a line or an arc; returns the offsets used.
  COffsets TransformWithToolOffset(CTavrinOpts* opts, CNCData& elem, const CTrans& t);
  void SetTransUsed(const CTrans& t, const COffsets* used);

  CMade m_made;
  CAside m_aside;
  CToolOffset m_toolOffset;
  CSpares m_spares[3];
};

class CNCOutputState {
 public:
  CNCOutputState() { Reset(); }
  virtual ~CNCOutputState() = default;

  void Reset();
  void ClearModalWords();
  void ClearLastAxisWords() {
    m_strLastAx1.Empty();
    m_strLastAx2.Empty();
  }
  void ResetLastToolAngle() { m_dLastToolAngle = -1.0; }
  void SetLastToolAngle(double rad);

  BOOL IsNewSubtended(const CString& w) const { return IsNew(m_strLastSubtended, w); }
  BOOL IsNewCenAx1(const CString& w) const { return IsNew(m_strLastCenAx1, w); }
  BOOL IsNewCenAx2(const CString& w) const { return IsNew(m_strLastCenAx2, w); }
  BOOL IsNewRadius(const CString& w) const { return IsNew(m_strLastRadius, w); }
  BOOL IsNewSpeed2(const CString& w) const { return IsNew(m_strLastSpeed2, w); }
  BOOL IsNewToolRot(CString w, BOOL bIgnoreSign) const;

  int m_nCurTool = -1;
  int m_nToolOn = -1;
  int m_nFlyCode = 0;
  double m_dLastToolAngle = -1.0;
  CString m_strLastIncludeRot;
  CString m_strLastMirCode;
  CString m_strLastAx1;
  CString m_strLastAx2;
  CString m_strLastCenAx1;
  CString m_strLastCenAx2;
  CString m_strLastRadius;
  CString m_strLastAbsInc;
  CString m_strLastUnits;
  CString m_strLastInterp;
  CString m_strLastToolRot;
  CString m_strLastSpeed1;
  CString m_strLastSpeed2;
  CString m_strLastTextRot;
  CString m_strLastTextHgt;
  CString m_strLastSubtended;

 private:
  // An empty remembered word never suppresses the next one.
  static BOOL IsNew(const CString& last, const CString& w) { return (last.IsEmpty() || last != w) ? TRUE : FALSE; }
};
