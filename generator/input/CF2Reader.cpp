#include "generator/input/CF2Reader.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "platform/TextFile.h"
#include "tuning/Helpers.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

using Words = std::vector<std::string_view>;

// The words of a line as the record reader splits it: runs of characters
// other than blanks, tabs and commas.
void SplitRecord(std::string_view line, Words& words) {
  words.clear();
  size_t i = 0;
  const size_t n = line.size();
  auto sep = [](char c) { return c == ' ' || c == '\t' || c == ','; };
  while (i < n) {
    while (i < n && sep(line[i])) ++i;
    if (i >= n) break;
    const size_t start = i;
    while (i < n && !sep(line[i])) ++i;
    words.push_back(line.substr(start, i - start));
  }
}

// f of the word as a C string, as the readers of numbers take it.
template <class F>
auto OfWord(std::string_view w, F&& f) {
  char buf[64];
  if (w.size() < sizeof buf) {
    std::memcpy(buf, w.data(), w.size());
    buf[w.size()] = '\0';
    return f(buf);
  }
  const std::string s(w);
  return f(s.c_str());
}

// CString::CompareNoCase(name) == 0 for the word: up to a NUL, ASCII case
// folded.
bool IsNoCase(std::string_view w, const char* name) {
  const size_t nul = w.find('\0');
  if (nul != std::string_view::npos) w = w.substr(0, nul);
  const size_t len = std::strlen(name);
  if (w.size() != len) return false;
  for (size_t i = 0; i < len; ++i) {
    const unsigned char a = static_cast<unsigned char>(w[i]), b = static_cast<unsigned char>(name[i]);
    if ((a >= 'A' && a <= 'Z' ? a + 32 : a) != (b >= 'A' && b <= 'Z' ? b + 32 : b)) return false;
  }
  return true;
}

constexpr UINT IDS_LAYOUT_CUT_SHORT = 21405;
constexpr UINT IDS_LAYOUT_NOT_FINITE = 21406;

class CF2Parser {
 public:
  CF2Parser(CNCGeomMgr& geom, const CF2UnitsCallback& units) : m_geom(geom), m_units(units) {}

  // Returns true when the record takes the following line as its text.
  // lineNo: the line's number in the file, from 1.
  bool Record(const Words& w, const std::string_view* nextLine, size_t lineNo);
  // What was found wrong with the layout, after its last line.
  CLayoutNotes Notes();

 private:
  // False, and the record reported, when one of the numbers is not finite
  // (also after the conversion to millimetres).
  bool Finite(std::initializer_list<double> v, size_t lineNo) {
    if (AllFinite(v)) return true;
    CString msg;
    msg.Format(LoadResString(IDS_LAYOUT_NOT_FINITE).c_str(), static_cast<int>(lineNo));
    m_notes.warnings.push_back(msg);
    return false;
  }
  // The frame of a layout file: $BOF first, each program up to its END,
  // $EOF last.
  void Frame(std::string_view rec, const Words& w);

  double Real(const Words& w, size_t i) const {
    return OfWord(w[i], [](const char* s) { return qmr::Atof(s); });
  }
  int Int(const Words& w, size_t i) const {
    return OfWord(w[i], [](const char* s) { return qmr::Atoi(s); });
  }
  double Length(const Words& w, size_t i) const { return Real(w, i) * m_scale; }
  void SetUnits(double scale, BOOL inches) {
    m_scale = scale;
    if (m_units) m_units(inches);
  }

  CNCGeomMgr& m_geom;
  const CF2UnitsCallback& m_units;
  CString m_mainName;
  double m_scale = 1.0;  // to millimetres
  CLayoutNotes m_notes;
  bool m_bFirst = true;    // no record read yet
  bool m_bFramed = false;  // the layout began with $BOF
  bool m_bEnded = false;   // $EOF read
  CString m_strOpen;       // the program begun and not yet ended, as its record names it
  CString m_strOpenAtEnd;  // the same when $EOF was read
};

void CF2Parser::Frame(std::string_view rec, const Words& w) {
  if (m_bFirst) {
    m_bFirst = false;
    // A byte order mark may stand before it.
    if (rec.substr(0, 3) == "\xEF\xBB\xBF") rec.remove_prefix(3);
    m_bFramed = rec == "$BOF";
  }
  if (rec == "$EOF") {
    if (!m_bEnded) m_strOpenAtEnd = m_strOpen;
    m_bEnded = true;
  } else if (rec == "END") {
    m_strOpen.Empty();
  } else if ((IsNoCase(rec, "MAIN") || rec == "SUB") && w.size() >= 2) {
    m_strOpen = CString(IsNoCase(rec, "MAIN") ? "MAIN " : "SUB ") + CString(w[1]);
  }
}

CLayoutNotes CF2Parser::Notes() {
  if (m_bFramed) {
    const CString& open = m_bEnded ? m_strOpenAtEnd : m_strOpen;
    CString before;
    if (!open.IsEmpty())
      before = "the END of " + open;
    else if (!m_bEnded)
      before = "$EOF";
    if (!before.IsEmpty()) m_notes.cutShort.Format(LoadResString(IDS_LAYOUT_CUT_SHORT).c_str(), before.c_str());
  }
  return std::move(m_notes);
}

bool CF2Parser::Record(const Words& w, const std::string_view* nextLine, size_t lineNo) {
  const size_t n = w.size();
  if (n < 1) return false;
  const std::string_view rec = w[0];
  Frame(rec, w);

  if (IsNoCase(rec, "MAIN")) {
    if (n >= 2) m_mainName = CString(w[1]);
  } else if (rec == "UR") {
    if (n >= 3) {
      // Only the reference point: the program starts all the same.
      double x = Length(w, 1) * 0.5, y = Length(w, 2) * 0.5;
      if (!Finite({x, y}, lineNo)) x = y = 0.0;
      m_geom.StartMain(m_mainName, x, y, 1, 1);
    }
  } else if (rec == "SUB") {
    if (n >= 2) m_geom.StartSub(CString(w[1]), 0.0, 0.0, 1, 1);
  } else if (rec == "C") {
    // C,name,x,y,angle,sx,sy: the angle in degrees, a negative scale factor
    // mirrors its axis.
    if (n >= 7) {
      const double x = Length(w, 2), y = Length(w, 3), a = Real(w, 4) * kDegree, sx = Real(w, 5), sy = Real(w, 6);
      if (Finite({x, y, a, sx, sy}, lineNo))
        m_geom.AddInclude(CString(w[1]), x, y, 0.0, 0.0, a, sx < 0.0 ? 1 : 0, sy < 0.0 ? 1 : 0);
    }
  } else if (rec == "UI") {
    // Unit records stand alone on their line in real files.
    SetUnits(25.4, TRUE);
  } else if (rec == "UM") {
    SetUnits(1.0, FALSE);
  } else if (rec == "T") {
    // The following line is the text, whether or not the record is complete.
    if (n < 2) return false;
    if (n >= 9 && nextLine) {
      const double x = Length(w, 4), y = Length(w, 5), rot = Real(w, 6);
      if (Finite({x, y, rot}, lineNo))
        m_geom.AddText(0, 0, x, y, 0.0, 0.0, 1.0, rot, 0.0, 1.0, Int(w, 7), CString(*nextLine));
    }
    return true;
  } else if (rec == "A") {
    // A,pointage,type,-,xs,ys,xe,ye,xc,yc,dir,bridges,bridgeWidth with dir 1
    // counter-clockwise and -1 clockwise; the signed radius (> 0 clockwise)
    // is the distance from the centre to the start.
    if (n >= 13) {
      const double xs = Length(w, 4), ys = Length(w, 5), xc = Length(w, 8), yc = Length(w, 9);
      const double xe = Length(w, 6), ye = Length(w, 7), width = Length(w, 1), bridge = Length(w, 12);
      const double dir = Real(w, 10);
      const double r = Distance(xc, yc, xs, ys);
      const int type = Int(w, 2);
      if (Finite({xs, ys, xe, ye, xc, yc, r, width, bridge, dir}, lineNo))
        m_geom.AddArc(type, type, width, xs, ys, xe, ye, xc, yc, dir < 0.0 ? r : -r, bridge, Int(w, 11));
    }
  } else if (rec == "L") {
    // L,pointage,type,-,xs,ys,xe,ye,bridges,bridgeWidth
    if (n >= 10) {
      const int type = Int(w, 2);
      const double width = Length(w, 1), xs = Length(w, 4), ys = Length(w, 5), xe = Length(w, 6), ye = Length(w, 7);
      const double bridge = Length(w, 9);
      if (Finite({width, xs, ys, xe, ye, bridge}, lineNo))
        m_geom.AddLine(type, type, width, xs, ys, xe, ye, bridge, Int(w, 8));
    }
  }
  return false;
}

// Reads the records of lines given one after the other by next(line), which
// returns false after the last.
template <class Next>
void ReadRecords(CNCGeomMgr& geom, const CF2UnitsCallback& units, Next&& next) {
  geom.RemoveAll();
  CF2Parser parser(geom, units);
  Words words;
  std::string_view line, following;
  bool have = next(line);
  size_t lineNo = 1;
  while (have) {
    SplitRecord(line, words);
    const bool more = next(following);
    if (parser.Record(words, more ? &following : nullptr, lineNo) && more) {
      have = next(line);
      lineNo += 2;
    } else {
      line = following;
      have = more;
      ++lineNo;
    }
  }
  geom.SetLayoutNotes(parser.Notes());
}

}  // namespace

void ReadCF2Lines(CNCGeomMgr& geom, const CStringList& lines, const CF2UnitsCallback& setAutoUnitsToInches) {
  auto it = lines.begin();
  ReadRecords(geom, setAutoUnitsToInches, [&](std::string_view& line) {
    if (it == lines.end()) return false;
    line = it->view();
    ++it;
    return true;
  });
}

BOOL ReadCF2File(CNCGeomMgr& geom, const CString& path, const CF2UnitsCallback& setAutoUnitsToInches) {
  // The whole file, then its lines in place, as ReadTextFileLines splits them.
  std::string data;
  if (!qmr::ReadTextFile(path, data)) return FALSE;
  size_t at = 0;
  ReadRecords(geom, setAutoUnitsToInches, [&](std::string_view& line) {
    if (at >= data.size()) return false;
    size_t end = data.find('\n', at);
    const bool last = end == std::string::npos;
    if (last) end = data.size();
    size_t stop = end;
    if (stop > at && data[stop - 1] == '\r') --stop;
    // A last line without its line end counts only when it holds something.
    if (last && end == at) return false;
    line = std::string_view(data).substr(at, stop - at);
    at = last ? data.size() : end + 1;
    return true;
  });
  return TRUE;
}
