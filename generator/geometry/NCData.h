// Geometry elements: the abstract element with its queries, the five element
// classes and the holder of one element copy.
//
// Stored elements are in drawing coordinates (mm, radians); only clones are
// transformed, so the same geometry can be written several times under
// different transforms. Every class answers every query, with 0, 0.0 or an
// empty text where the query does not apply.
#pragma once

#include <memory>
#include <typeinfo>

#include "generator/geometry/Trans.h"
#include "platform/CString.h"
#include "platform/Types.h"
#include "tuning/Helpers.h"

class CNCData {
 public:
  // The class of an element, for code that keeps copies by class. Each of
  // the final classes below is the only one made with its kind, so a kind
  // test stands for a typeid test there.
  enum class Kind : unsigned char { Null, Line, Arc, Text, Include };

  virtual ~CNCData() = default;
  Kind GetKind() const { return m_kind; }

  virtual std::unique_ptr<CNCData> Clone() const = 0;
  // Makes target what Clone() would make, in place, when it is of this very
  // class; FALSE (target untouched) otherwise.
  virtual BOOL CloneInto(CNCData& target) const {
    (void)target;
    return FALSE;
  }
  virtual void Transform(const CTrans& t) = 0;
  // TRUE when o is of the same class and its Clone would equal this one's
  // bit for bit, so that both transform to the same copy.
  virtual BOOL IsSameElement(const CNCData& o) const = 0;

  // The class from the kind, without a call: which class comes next is as
  // good as random in a layout.
  BOOL IsLine() const { return m_kind == Kind::Line ? TRUE : FALSE; }
  BOOL IsArc() const { return m_kind == Kind::Arc ? TRUE : FALSE; }
  BOOL IsText() const { return m_kind == Kind::Text ? TRUE : FALSE; }
  BOOL IsInclude() const { return m_kind == Kind::Include ? TRUE : FALSE; }
  virtual double GetStartX() const { return 0.0; }
  virtual double GetStartY() const { return 0.0; }
  virtual double GetEndX() const { return 0.0; }
  virtual double GetEndY() const { return 0.0; }
  virtual double GetCenX() const { return 0.0; }
  virtual double GetCenY() const { return 0.0; }
  virtual double GetCutWidth() const { return 0.0; }
  virtual int GetLineType() const { return 0; }
  virtual BOOL IsClockwise() const { return FALSE; }
  virtual BOOL IsMinorArc() const { return FALSE; }
  // The tool number of a line, an arc or a text; 0 for the others.
  int GetType() const { return m_nType; }
  virtual int GetBridgeNum() const { return 0; }
  virtual double GetBridgeWidth() const { return 0.0; }
  virtual double GetDeltaX() const { return 0.0; }
  virtual double GetDeltaY() const { return 0.0; }
  virtual double GetRadius() const { return 0.0; }
  // Directions of travel, (-pi, pi] (or degrees when bDegrees).
  virtual double GetStartAngle(BOOL bDegrees) const;
  virtual double GetEndAngle(BOOL bDegrees) const;
  // Swept angle, a magnitude.
  virtual double GetSubtendedAngle(BOOL bDegrees) const;
  virtual double GetTextHeight() const { return 0.0; }
  virtual double GetTextRotation() const { return 0.0; }
  virtual double GetTextLen2() const { return 0.0; }
  virtual double GetTextAng2() const { return 0.0; }
  virtual double GetTextLen1() const { return 0.0; }
  virtual CString GetText() const { return CString(); }
  virtual CString GetName() const { return CString(); }
  virtual double GetAngle() const { return 0.0; }
  virtual BOOL GetMirrorX() const { return FALSE; }
  virtual BOOL GetMirrorY() const { return FALSE; }

 protected:
  explicit CNCData(Kind kind, int type = 0) : m_kind(kind), m_nType(type) {}
  CNCData(const CNCData&) = default;
  CNCData& operator=(const CNCData&) = default;

 private:
  Kind m_kind;

 public:
  int m_nType;  // the tool number: asked of every element, so read without a call
};

// Stands in for "no element": answers every query with 0, 0.0 or "".
class CNCNullData : public CNCData {
 public:
  CNCNullData() : CNCData(Kind::Null) {}
  std::unique_ptr<CNCData> Clone() const override { return std::make_unique<CNCNullData>(); }
  void Transform(const CTrans&) override {}
  BOOL IsSameElement(const CNCData& o) const override;
};

class CNCLineData final : public CNCData {
 public:
  CNCLineData(int type, int lineType, double cutWidth, double xs, double ys, double xe, double ye, double bridgeWidth,
              int bridgeNum);

  std::unique_ptr<CNCData> Clone() const override { return std::make_unique<CNCLineData>(*this); }
  BOOL CloneInto(CNCData& target) const override {
    if (target.GetKind() != Kind::Line) return FALSE;
    static_cast<CNCLineData&>(target) = *this;
    return TRUE;
  }
  void Transform(const CTrans& t) override;
  BOOL IsSameElement(const CNCData& o) const override;

  double GetStartX() const override { return m_dStartX; }
  double GetStartY() const override { return m_dStartY; }
  double GetEndX() const override { return m_dEndX; }
  double GetEndY() const override { return m_dEndY; }
  double GetCutWidth() const override { return m_dCutWidth; }
  int GetLineType() const override { return m_nLineType; }
  int GetBridgeNum() const override { return m_nBridgeNum; }
  double GetBridgeWidth() const override { return m_dBridgeWidth; }
  double GetDeltaX() const override { return m_dEndX - m_dStartX; }
  double GetDeltaY() const override { return m_dEndY - m_dStartY; }
  double GetStartAngle(BOOL bDegrees) const override;
  double GetEndAngle(BOOL bDegrees) const override { return GetStartAngle(bDegrees); }
  // The direction of travel from (xs, ys) to (xe, ye) in radians, (-pi, pi].
  static double Direction(double xs, double ys, double xe, double ye);

  int m_nLineType;
  int m_nBridgeNum;
  double m_dCutWidth;
  double m_dStartX, m_dStartY;
  double m_dEndX, m_dEndY;
  double m_dBridgeWidth;
};

class CNCArcData final : public CNCData {
 public:
  // radius: signed, > 0 clockwise.
  CNCArcData(int type, int lineType, double cutWidth, double xs, double ys, double xe, double ye, double xc, double yc,
             double radius, double bridgeWidth, int bridgeNum);

  // A clone is made from the host-given fields only: ratios 1.0 again.
  std::unique_ptr<CNCData> Clone() const override;
  BOOL CloneInto(CNCData& target) const override;
  // The rounding-consistent arc transform (see ArcTransform.h).
  void Transform(const CTrans& t) override;
  // Compares the host-given fields, the ones a clone keeps.
  BOOL IsSameElement(const CNCData& o) const override;

  double GetStartX() const override { return m_dStartX; }
  double GetStartY() const override { return m_dStartY; }
  double GetEndX() const override { return m_dEndX; }
  double GetEndY() const override { return m_dEndY; }
  double GetCenX() const override { return m_dCenX; }
  double GetCenY() const override { return m_dCenY; }
  double GetCutWidth() const override { return m_dCutWidth; }
  int GetLineType() const override { return m_nLineType; }
  BOOL IsClockwise() const override { return m_dRadius > 0.0 ? TRUE : FALSE; }
  BOOL IsMinorArc() const override { return GetSubtendedAngle(TRUE) <= 180.0 ? TRUE : FALSE; }
  int GetBridgeNum() const override { return m_nBridgeNum; }
  double GetBridgeWidth() const override { return m_dBridgeWidth; }
  double GetDeltaX() const override { return m_dEndX - m_dStartX; }
  double GetDeltaY() const override { return m_dEndY - m_dStartY; }
  double GetRadius() const override { return m_dRadius; }
  double GetStartAngle(BOOL bDegrees) const override;
  double GetEndAngle(BOOL bDegrees) const override;
  double GetSubtendedAngle(BOOL bDegrees) const override;

  // Sweep above 270.0005 degrees (full circles included).
  BOOL IsLargeArc() const;
  // Start and end coincide and the arc is large.
  BOOL IsFullCircle() const;
  // Sets the axis ratios of t; *pRes receives the ratio-frame resolution.
  void CalcAxisRatios(const CTrans& t, double* pRes);
  // The transform of arcs above 270.0005 degrees.
  void TransformLargeArc(const CTrans& t);

  int m_nLineType;
  int m_nBridgeNum;  // the integers together, without padding between them
  double m_dCutWidth;
  double m_dStartX, m_dStartY;
  double m_dEndX, m_dEndY;
  double m_dCenX, m_dCenY;
  // The last position after the arc is written; set by Transform. Until then
  // it is the end point, so an arc left untransformed still ends where it ends.
  double m_dOutEndX, m_dOutEndY;
  double m_dRadius;
  double m_dBridgeWidth;
  double m_dRatioX, m_dRatioY;  // axis ratios of the last transform
};

class CNCTextData final : public CNCData {
 public:
  CNCTextData(int type, int lineType, double x1, double y1, double x2, double y2, double len1, double rotation,
              double ang2, double len2, double height, const CString& text);

  std::unique_ptr<CNCData> Clone() const override { return std::make_unique<CNCTextData>(*this); }
  BOOL CloneInto(CNCData& target) const override {
    if (target.GetKind() != Kind::Text) return FALSE;
    static_cast<CNCTextData&>(target) = *this;
    return TRUE;
  }
  void Transform(const CTrans& t) override;
  BOOL IsSameElement(const CNCData& o) const override;

  double GetStartX() const override { return m_dX1; }
  double GetStartY() const override { return m_dY1; }
  double GetEndX() const override { return m_dX2; }
  double GetEndY() const override { return m_dY2; }
  int GetLineType() const override { return m_nLineType; }
  double GetDeltaX() const override { return m_dX2 - m_dX1; }
  double GetDeltaY() const override { return m_dY2 - m_dY1; }
  double GetTextHeight() const override { return m_dHeight; }
  double GetTextRotation() const override { return m_dRotation; }
  double GetTextLen2() const override { return m_dLen2; }
  double GetTextAng2() const override { return m_dAng2; }
  double GetTextLen1() const override { return m_dLen1; }
  CString GetText() const override { return m_strText; }

  int m_nLineType;
  double m_dHeight;
  double m_dX1, m_dY1;
  double m_dX2, m_dY2;
  double m_dLen1;
  double m_dRotation;  // radians
  double m_dAng2;
  double m_dLen2;
  CString m_strText;
};

class CNCIncludeData final : public CNCData {
 public:
  CNCIncludeData(const CString& name, double x, double y, double x2, double y2, double angle, int mirrorX, int mirrorY);

  std::unique_ptr<CNCData> Clone() const override { return std::make_unique<CNCIncludeData>(*this); }
  BOOL CloneInto(CNCData& target) const override {
    if (target.GetKind() != Kind::Include) return FALSE;
    static_cast<CNCIncludeData&>(target) = *this;
    return TRUE;
  }
  void Transform(const CTrans& t) override;
  BOOL IsSameElement(const CNCData& o) const override;

  double GetStartX() const override { return m_dX; }
  double GetStartY() const override { return m_dY; }
  // The second point answers as the centre; the delta is twice it.
  double GetCenX() const override { return m_dX2; }
  double GetCenY() const override { return m_dY2; }
  double GetDeltaX() const override { return 2.0 * m_dX2; }
  double GetDeltaY() const override { return 2.0 * m_dY2; }
  CString GetName() const override { return m_strName; }
  double GetAngle() const override { return m_dAngle; }
  BOOL GetMirrorX() const override { return m_bMirrorX; }
  BOOL GetMirrorY() const override { return m_bMirrorY; }

  CString m_strName;  // matched case-sensitively against program names
  double m_dX, m_dY;
  double m_dX2, m_dY2;
  double m_dAngle;  // radians
  BOOL m_bMirrorX;
  BOOL m_bMirrorY;
  // A call made from inside a called sub-program, its turn and mirrors the
  // whole placement built into the called one (CIncludeInfo::m_bNested).
  BOOL m_bNested = FALSE;
};

// Whether e is a call made from inside a called sub-program.
inline bool IsNestedCall(const CNCData& e) { return e.IsInclude() && static_cast<const CNCIncludeData&>(e).m_bNested; }

// Whether every number of the element is finite: an element whose numbers
// overflowed when they were scaled is not written.
inline bool IsFiniteElement(const CNCData& e) {
  if (e.IsLine()) {
    const auto& l = static_cast<const CNCLineData&>(e);
    return AllFinite({l.m_dStartX, l.m_dStartY, l.m_dEndX, l.m_dEndY, l.m_dCutWidth, l.m_dBridgeWidth});
  }
  if (e.IsArc()) {
    const auto& a = static_cast<const CNCArcData&>(e);
    return AllFinite({a.m_dStartX, a.m_dStartY, a.m_dEndX, a.m_dEndY, a.m_dCenX, a.m_dCenY, a.m_dOutEndX, a.m_dOutEndY,
                      a.m_dRadius, a.m_dCutWidth, a.m_dBridgeWidth});
  }
  if (e.IsText()) {
    const auto& t = static_cast<const CNCTextData&>(e);
    return AllFinite({t.m_dX1, t.m_dY1, t.m_dX2, t.m_dY2, t.m_dHeight, t.m_dLen1, t.m_dRotation, t.m_dAng2, t.m_dLen2});
  }
  if (e.IsInclude()) {
    const auto& i = static_cast<const CNCIncludeData&>(e);
    return AllFinite({i.m_dX, i.m_dY, i.m_dX2, i.m_dY2, i.m_dAngle});
  }
  return true;
}

// Holds one owned element copy; when empty, the embedded null element answers,
// so callers never test for null.
class CNCGeomItem {
 public:
  CNCGeomItem() = default;
  virtual ~CNCGeomItem() = default;
  CNCGeomItem(const CNCGeomItem&) = delete;
  CNCGeomItem& operator=(const CNCGeomItem&) = delete;

  // Holds a clone of p (nothing when p is null). p may be the held element.
  void SetData(const CNCData* p);
  // Takes an element as it is, without cloning.
  void SetOwned(std::unique_ptr<CNCData> p) {
    m_pData = std::move(p);
    ++m_nChanges;
  }
  // Counts SetData and SetOwned: the held element is not the one seen before
  // when the count moved. (Readers use the held element as it is; nothing
  // changes it in place.)
  unsigned GetChanges() const { return m_nChanges; }

  // The element to work with: the held copy, else the null element.
  CNCData& Get() { return m_pData ? *m_pData : static_cast<CNCData&>(m_null); }
  const CNCData& Get() const { return m_pData ? *m_pData : static_cast<const CNCData&>(m_null); }
  CNCData* operator->() { return &Get(); }
  const CNCData* operator->() const { return &Get(); }
  bool IsEmpty() const { return !m_pData; }

  std::unique_ptr<CNCData> m_pData;
  CNCNullData m_null;

 private:
  unsigned m_nChanges = 0;
};
