#include "generator/CF2Reader.h"

#include <cmath>

#include "platform/Numbers.h"
#include "platform/TextFile.h"
#include "tuning/Helpers.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

class CF2Parser {
 public:
  CF2Parser(CNCGeomMgr& geom, const CF2UnitsCallback& units) : m_geom(geom), m_units(units) {}

  // Returns true when the record takes the following line as its text.
  bool Record(const CStringArray& w, const CString* nextLine);

 private:
  double Real(const CStringArray& w, size_t i) const { return qmr::Atof(w[i].c_str()); }
  int Int(const CStringArray& w, size_t i) const { return qmr::Atoi(w[i].c_str()); }
  double Length(const CStringArray& w, size_t i) const { return Real(w, i) * m_scale; }
  void SetUnits(double scale, BOOL inches) {
    m_scale = scale;
    if (m_units) m_units(inches);
  }

  CNCGeomMgr& m_geom;
  const CF2UnitsCallback& m_units;
  CString m_mainName;
  double m_scale = 1.0;  // to millimetres
};

bool CF2Parser::Record(const CStringArray& w, const CString* nextLine) {
  const size_t n = w.size();
  if (n < 1) return false;
  const CString& rec = w[0];

  if (rec.CompareNoCase("MAIN") == 0) {
    if (n >= 2) m_mainName = w[1];
  } else if (rec == "UR") {
    if (n >= 3) m_geom.StartMain(m_mainName, Length(w, 1) * 0.5, Length(w, 2) * 0.5, 1, 1);
  } else if (rec == "SUB") {
    if (n >= 2) m_geom.StartSub(w[1], 0.0, 0.0, 1, 1);
  } else if (rec == "C") {
    // C,name,x,y,angle,sx,sy: the angle in degrees, a negative scale factor
    // mirrors its axis.
    if (n >= 7)
      m_geom.AddInclude(w[1], Length(w, 2), Length(w, 3), 0.0, 0.0, Real(w, 4) * kDegree, Real(w, 5) < 0.0 ? 1 : 0,
                        Real(w, 6) < 0.0 ? 1 : 0);
  } else if (rec == "UI") {
    // Unit records stand alone on their line in real files.
    SetUnits(25.4, TRUE);
  } else if (rec == "UM") {
    SetUnits(1.0, FALSE);
  } else if (rec == "T") {
    // The following line is the text, whether or not the record is complete.
    if (n < 2) return false;
    if (n >= 9 && nextLine)
      m_geom.AddText(0, 0, Length(w, 4), Length(w, 5), 0.0, 0.0, 1.0, Real(w, 6), 0.0, 1.0, Int(w, 7), *nextLine);
    return true;
  } else if (rec == "A") {
    // A,pointage,type,-,xs,ys,xe,ye,xc,yc,dir,bridges,bridgeWidth with dir 1
    // counter-clockwise and -1 clockwise; the signed radius (> 0 clockwise)
    // is the distance from the centre to the start.
    if (n >= 13) {
      const double xs = Length(w, 4), ys = Length(w, 5), xc = Length(w, 8), yc = Length(w, 9);
      const double r = Distance(xc, yc, xs, ys);
      const int type = Int(w, 2);
      m_geom.AddArc(type, type, Length(w, 1), xs, ys, Length(w, 6), Length(w, 7), xc, yc, Real(w, 10) < 0.0 ? r : -r,
                    Length(w, 12), Int(w, 11));
    }
  } else if (rec == "L") {
    // L,pointage,type,-,xs,ys,xe,ye,bridges,bridgeWidth
    if (n >= 10) {
      const int type = Int(w, 2);
      m_geom.AddLine(type, type, Length(w, 1), Length(w, 4), Length(w, 5), Length(w, 6), Length(w, 7), Length(w, 9),
                     Int(w, 8));
    }
  }
  return false;
}

}  // namespace

void ReadCF2Lines(CNCGeomMgr& geom, const CStringList& lines, const CF2UnitsCallback& setAutoUnitsToInches) {
  geom.RemoveAll();
  CF2Parser parser(geom, setAutoUnitsToInches);
  CStringArray words;
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    CString text = *it;
    text.Replace(',', ' ');
    SplitWords(text, words, FALSE);
    auto next = std::next(it);
    if (parser.Record(words, next != lines.end() ? &*next : nullptr) && next != lines.end()) it = next;
  }
}

BOOL ReadCF2File(CNCGeomMgr& geom, const CString& path, const CF2UnitsCallback& setAutoUnitsToInches) {
  CStringList lines;
  if (!qmr::ReadTextFileLines(path, lines)) return FALSE;
  ReadCF2Lines(geom, lines, setAutoUnitsToInches);
  return TRUE;
}
