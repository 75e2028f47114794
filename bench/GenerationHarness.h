// Posting a synthetic die layout through the loaded library the way a CAD
// host does: tuning lines, job data, the main program and its sub-programs
// element by element, Qmr_End, then every output entry read and freed.
// Shared by the generation benchmark and its small CI test, so both run the
// same code path. Needs only the public header and dlopen.
#pragma once

#include <dlfcn.h>

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "quillmar.h"

namespace qmrbench {

// ---- The library

struct Api {
  decltype(&::QmrBstrFree) BstrFree = nullptr;
  decltype(&::QmrBstrLen) BstrLen = nullptr;
  decltype(&::Qmr_Clear) Clear = nullptr;
  decltype(&::Qmr_ReadTuneLine) ReadTuneLine = nullptr;
  decltype(&::Qmr_SetFileName) SetFileName = nullptr;
  decltype(&::Qmr_SetOutputName) SetOutputName = nullptr;
  decltype(&::Qmr_SetDateTime) SetDateTime = nullptr;
  decltype(&::Qmr_SetBlankSize) SetBlankSize = nullptr;
  decltype(&::Qmr_StartMain) StartMain = nullptr;
  decltype(&::Qmr_StartSub) StartSub = nullptr;
  decltype(&::Qmr_AddLine) AddLine = nullptr;
  decltype(&::Qmr_AddArc) AddArc = nullptr;
  decltype(&::Qmr_AddInclude) AddInclude = nullptr;
  decltype(&::Qmr_End) End = nullptr;
  decltype(&::Qmr_GetNumOfBuffers) GetNumOfBuffers = nullptr;
  decltype(&::Qmr_SetCurBuffer) SetCurBuffer = nullptr;
  decltype(&::Qmr_CurBufferHasMoreData) CurBufferHasMoreData = nullptr;
  decltype(&::Qmr_GetOutputBuffer) GetOutputBuffer = nullptr;
  std::string missing;  // names the library lacks, blank-separated
  bool ok() const { return missing.empty(); }
};

// Loads the library (once per process; it cannot be unloaded) and finds the
// entry points. Api::missing names what could not be found.
inline const Api& LoadApi(const char* libraryPath) {
  static const Api api = [libraryPath] {
    Api a;
    void* lib = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* err = dlerror();
      a.missing = std::string("the library itself: ") + (err ? err : libraryPath);
      return a;
    }
    auto bind = [&](auto& slot, const char* name) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(lib, name));
      if (slot) return;
      if (!a.missing.empty()) a.missing += ' ';
      a.missing += name;
    };
    bind(a.BstrFree, "QmrBstrFree");
    bind(a.BstrLen, "QmrBstrLen");
    bind(a.Clear, "Qmr_Clear");
    bind(a.ReadTuneLine, "Qmr_ReadTuneLine");
    bind(a.SetFileName, "Qmr_SetFileName");
    bind(a.SetOutputName, "Qmr_SetOutputName");
    bind(a.SetDateTime, "Qmr_SetDateTime");
    bind(a.SetBlankSize, "Qmr_SetBlankSize");
    bind(a.StartMain, "Qmr_StartMain");
    bind(a.StartSub, "Qmr_StartSub");
    bind(a.AddLine, "Qmr_AddLine");
    bind(a.AddArc, "Qmr_AddArc");
    bind(a.AddInclude, "Qmr_AddInclude");
    bind(a.End, "Qmr_End");
    bind(a.GetNumOfBuffers, "Qmr_GetNumOfBuffers");
    bind(a.SetCurBuffer, "Qmr_SetCurBuffer");
    bind(a.CurBufferHasMoreData, "Qmr_CurBufferHasMoreData");
    bind(a.GetOutputBuffer, "Qmr_GetOutputBuffer");
    return a;
  }();
  return api;
}

// ---- The tuning

// The lines of a tuning file as the host sends them (ASCII text widened);
// empty when the file cannot be read.
inline std::vector<std::wstring> ReadTuningLines(const std::string& path) {
  std::vector<std::wstring> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::wstring w;
    w.reserve(line.size());
    for (unsigned char c : line) w += static_cast<wchar_t>(c);
    lines.push_back(std::move(w));
  }
  return lines;
}

// The G-code example tuning of the project. sourceDir is the root of the
// source tree.
inline std::string TuningPath(const std::string& sourceDir) { return sourceDir + "/examples/iso-gcode.tun"; }

// ---- The layout

enum class Kind : char { Line, Arc, Include };

struct Element {
  Kind kind = Kind::Line;
  short type = 1;  // tool
  double xs = 0, ys = 0, xe = 0, ye = 0;
  double xc = 0, yc = 0, radius = 0;  // arcs: radius > 0 is clockwise
  int sub = 0;                        // includes: the sub-program placed
  double angle = 0;                   // includes: rotation, radians
};

struct Layout {
  std::vector<Element> main;
  std::vector<std::vector<Element>> subs;  // sub-program k is named SubName(k)
  long lines = 0, arcs = 0, includes = 0;  // of the main program
  // Bytes of what the host passes for the geometry: the arguments of every
  // StartMain/StartSub/AddLine/AddArc/AddInclude call (names as bytes).
  size_t geometryBytes = 0;
};

inline std::wstring SubName(int k) {
  wchar_t name[16];
  std::swprintf(name, 16, L"Sub%02d", k);
  return name;
}

namespace detail {

// A small deterministic generator (splitmix64).
struct Rng {
  uint64_t s;
  uint64_t Next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }
};

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kLineArgs = 3 * sizeof(short) + 6 * sizeof(double);
constexpr size_t kArcArgs = 3 * sizeof(short) + 9 * sizeof(double);
constexpr size_t kIncludeArgs = 5 * sizeof(double) + 2 * sizeof(int) + 5;  // + name
constexpr size_t kProgramArgs = 2 * sizeof(double) + 2 * sizeof(int) + 6;  // + name

// An arc from p along heading h (radians), of radius r and sweep s (radians),
// turning clockwise or not; p and h move to its end.
inline Element MakeArc(short type, double& x, double& y, double& h, double r, double s, bool cw) {
  Element e;
  e.kind = Kind::Arc;
  e.type = type;
  e.xs = x;
  e.ys = y;
  // The centre lies to the right of the heading for a clockwise arc.
  const double side = cw ? -1.0 : 1.0;
  e.xc = x - side * r * std::sin(h);
  e.yc = y + side * r * std::cos(h);
  const double a0 = std::atan2(y - e.yc, x - e.xc);
  const double a1 = a0 + side * s;  // counter-clockwise turns by +s
  e.xe = e.xc + r * std::cos(a1);
  e.ye = e.yc + r * std::sin(a1);
  e.radius = cw ? r : -r;
  h += cw ? -s : s;
  x = e.xe;
  y = e.ye;
  return e;
}

}  // namespace detail

// A die layout of n main-program elements: chains of about ten contiguous
// cuts (about 60 % lines, 30 % arcs) spread over a grid, tool 1 (cut) with
// runs of tool 2 (crease), and about 10 % placements of 20 sub-programs
// (rounded rectangles of 4 lines and 4 arcs) at 0, 90, 180 and 270 degrees.
inline Layout MakeLayout(long n, uint64_t seed = 11) {
  using namespace detail;
  Layout L;
  Rng rng{seed};

  for (int k = 0; k < 20; ++k) {
    // A rounded rectangle w x h with corner radius r, counter-clockwise from
    // (r, 0), in the sub-program's own frame.
    const double w = 20.0 + k, hgt = 12.0 + 0.5 * k, r = 2.0 + 0.125 * k;
    std::vector<Element> sub;
    double x = r, y = 0.0, head = 0.0;
    const double sides[4] = {w - 2 * r, hgt - 2 * r, w - 2 * r, hgt - 2 * r};
    for (int i = 0; i < 4; ++i) {
      Element e;
      e.kind = Kind::Line;
      e.type = 1;
      e.xs = x;
      e.ys = y;
      x += sides[i] * std::cos(head);
      y += sides[i] * std::sin(head);
      e.xe = x;
      e.ye = y;
      sub.push_back(e);
      sub.push_back(MakeArc(1, x, y, head, r, kPi / 2, false));
    }
    L.subs.push_back(std::move(sub));
    L.geometryBytes += kProgramArgs + 4 * kLineArgs + 4 * kArcArgs;
  }
  L.geometryBytes += kProgramArgs;

  L.main.reserve(static_cast<size_t>(n));
  long chain = 0;
  int left = 0;  // elements left in the current chain
  double x = 0, y = 0, head = 0;
  short type = 1;
  for (long i = 0; i < n; ++i) {
    const unsigned pick = rng.Below(10);
    if (pick == 0) {
      // A placement on a grid point of its own; the next cut starts a chain.
      Element e;
      e.kind = Kind::Include;
      e.sub = static_cast<int>(rng.Below(20));
      e.angle = rng.Below(4) * (kPi / 2);
      e.xs = 60.0 * static_cast<double>(chain % 200) + 5.0;
      e.ys = 60.0 * static_cast<double>(chain / 200) + 40.0;
      e.type = 0;
      L.main.push_back(e);
      ++L.includes;
      L.geometryBytes += kIncludeArgs;
      left = 0;
      ++chain;
      continue;
    }
    if (left == 0) {
      // A new chain: a jump to the next cell of the grid.
      ++chain;
      x = 60.0 * static_cast<double>(chain % 200) + rng.Uniform(1.0, 9.0);
      y = 60.0 * static_cast<double>(chain / 200) + rng.Uniform(1.0, 9.0);
      head = rng.Uniform(-kPi, kPi);
      left = 8 + static_cast<int>(rng.Below(5));
      type = (chain % 50) >= 40 ? 2 : 1;
    }
    --left;
    if (pick <= 3) {
      const double r = rng.Uniform(2.0, 8.0);
      const double s = (rng.Below(3) + 1) * (kPi / 4);
      L.main.push_back(MakeArc(type, x, y, head, r, s, rng.Below(2) == 0));
      ++L.arcs;
      L.geometryBytes += kArcArgs;
    } else {
      head += rng.Uniform(-0.6, 0.6);
      const double len = rng.Uniform(3.0, 12.0);
      Element e;
      e.kind = Kind::Line;
      e.type = type;
      e.xs = x;
      e.ys = y;
      x += len * std::cos(head);
      y += len * std::sin(head);
      e.xe = x;
      e.ye = y;
      L.main.push_back(e);
      ++L.lines;
      L.geometryBytes += kLineArgs;
    }
  }
  return L;
}

// ---- Posting it

struct PostResult {
  size_t bytes = 0;    // characters of every entry read (one byte each in the program's code page)
  size_t entries = 0;  // entries read
  int buffers = 0;
  uint64_t checksum = 14695981039346656037ull;  // FNV-1a over every character read
};

inline void AddElements(const Api& api, const std::vector<Element>& elements) {
  for (const Element& e : elements) {
    switch (e.kind) {
      case Kind::Line:
        api.AddLine(e.type, 0, 0.0, e.xs, e.ys, e.xe, e.ye, 0.0, 0);
        break;
      case Kind::Arc:
        api.AddArc(e.type, 0, 0.0, e.xs, e.ys, e.xe, e.ye, e.xc, e.yc, e.radius, 0.0, 0);
        break;
      case Kind::Include:
        api.AddInclude(SubName(e.sub).c_str(), e.xs, e.ys, 0.0, 0.0, e.angle, 0, 0);
        break;
    }
  }
}

// One whole job: the tuning, the job data, the geometry, Qmr_End and every
// entry of every buffer read and freed. When text is given, the output is
// appended to it (narrowed; for tests).
inline PostResult PostLayout(const Api& api, const std::vector<std::wstring>& tuning, const Layout& layout,
                             std::string* text = nullptr) {
  api.Clear();
  for (const std::wstring& line : tuning) api.ReadTuneLine(line.c_str());
  api.SetFileName(L"layout.cf2");
  api.SetOutputName(L"layout.nc");
  api.SetDateTime(L"2024-01-01");
  api.SetBlankSize(12000.0, 8000.0);

  api.StartMain(L"Layout", 0.0, 0.0, 0, 0);
  AddElements(api, layout.main);
  for (size_t k = 0; k < layout.subs.size(); ++k) {
    api.StartSub(SubName(static_cast<int>(k)).c_str(), 0.0, 0.0, 0, 0);
    AddElements(api, layout.subs[k]);
  }

  api.End();

  PostResult r;
  short count = 0;
  api.GetNumOfBuffers(&count);
  r.buffers = count;
  for (short b = 1; b <= count && b > 0; ++b) {
    api.SetCurBuffer(b);
    for (;;) {
      int more = 0;
      api.CurBufferHasMoreData(&more);
      if (!more) break;
      wchar_t* entry = nullptr;
      api.GetOutputBuffer(&entry);
      const unsigned len = api.BstrLen(entry);
      for (unsigned i = 0; i < len; ++i) {
        r.checksum = (r.checksum ^ static_cast<uint32_t>(entry[i])) * 1099511628211ull;
        if (text) *text += static_cast<char>(entry[i]);
      }
      r.bytes += len;
      ++r.entries;
      api.BstrFree(entry);
    }
  }
  api.Clear();
  return r;
}

// ---- The reference

namespace detail {

// v with three decimals, trailing zeros dropped, the point kept ("10.", "2.5").
inline int Num3(char* out, size_t size, double v) {
  if (std::fabs(v) < 0.0005) v = 0.0;  // no "-0."
  int n = std::snprintf(out, size, "%.3f", v);
  if (n <= 0 || static_cast<size_t>(n) >= size) return 0;
  while (out[n - 1] == '0') --n;
  out[n] = '\0';
  return n;
}

// v rounded to three decimals, halves away from zero.
inline double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// Writes numbered blocks into one buffer, remembering the modal words.
struct RefWriter {
  std::string& buf;
  int block = 0;
  char lastG[8] = "", gWord[8] = "", lastX[32] = "", lastY[32] = "", lastF[8] = "";

  void Block(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    char line[256];
    block += 10;
    int n = std::snprintf(line, sizeof line, "N%d ", block);
    va_list ap;
    va_start(ap, fmt);
    n += std::vsnprintf(line + n, sizeof line - static_cast<size_t>(n), fmt, ap);
    va_end(ap);
    buf.append(line, static_cast<size_t>(n));
    buf += "\r\n";
  }
  // "G01 " unless that was the last code.
  const char* G(const char* code) {
    if (std::strcmp(code, lastG) == 0) return "";
    std::strcpy(lastG, code);
    std::strcpy(gWord, code);
    std::strcat(gWord, " ");
    return gWord;
  }
  // "X12.5 " unless it repeats the last one (modal), or always.
  void Axis(char* out, char addr, double v, char* last, bool modal) {
    char num[32];
    Num3(num, sizeof num, v);
    if (modal && std::strcmp(num, last) == 0) {
      out[0] = '\0';
      return;
    }
    std::strcpy(last, num);
    Put(out, addr, num);
  }
  // An increment, left out when it is zero.
  void Delta(char* out, char addr, double v) {
    char num[32];
    if (std::fabs(v) < 0.0005) {
      out[0] = '\0';
      return;
    }
    Num3(num, sizeof num, v);
    Put(out, addr, num);
  }
  static void Put(char* out, char addr, const char* num) {
    const size_t n = std::strlen(num);
    out[0] = addr;
    std::memcpy(out + 1, num, n);
    out[n + 1] = ' ';
    out[n + 2] = '\0';
  }
  const char* F(short tool) {
    const char* f = tool == 1 ? "F3000 " : tool == 2 ? "F2000 " : "F1500 ";
    if (std::strcmp(f, lastF) == 0) return "";
    std::strcpy(lastF, f);
    return f;
  }
  void Forget() { lastG[0] = lastX[0] = lastY[0] = lastF[0] = '\0'; }
};

}  // namespace detail

// The same NC text for the layout, written by a plain loop: snprintf into one
// buffer, block numbers, modal G codes, axis and feed words, tool selection,
// tool on and off around the moves, sub-program calls and the sub-programs.
// It follows the dialect of the G-code example tuning closely (the size of its text is
// within a few per cent of the generated program's) and is the yardstick the
// generation is measured against.
inline size_t WriteReference(const Layout& layout, std::string& buf) {
  buf.clear();
  buf += "%\r\nO1000 (Layout)\r\n(OPERATOR nobody)\r\n(BOARD 18 MM)\r\n";
  detail::RefWriter w{buf};
  w.Block("G90 G21 G17");
  short tool = 0;
  int on = 0;  // 1 on, 0 off, -1 not known (after a call)
  bool placed = false;
  double lx = 0, ly = 0;
  char x[48], y[48], i[48], j[48], num[32], num2[32];
  std::vector<int> number(layout.subs.size(), 0);  // program numbers in the order of first placement
  std::vector<size_t> order;
  auto off = [&] {
    if (on != 0 && tool > 0) w.Block(tool == 2 ? "M09" : "M05");
    on = 0;
  };
  for (const Element& e : layout.main) {
    if (e.kind == Kind::Include) {
      if (!number[static_cast<size_t>(e.sub)]) {
        order.push_back(static_cast<size_t>(e.sub));
        number[static_cast<size_t>(e.sub)] = 1000 + static_cast<int>(order.size());
      }
      const Element& first = layout.subs[static_cast<size_t>(e.sub)].front();
      const double c = std::cos(e.angle), s = std::sin(e.angle);
      const double px = e.xs + (c * first.xs - s * first.ys), py = e.ys + (s * first.xs + c * first.ys);
      off();
      w.Axis(x, 'X', px, w.lastX, true);
      w.Axis(y, 'Y', py, w.lastY, true);
      w.Block("%s%s%s", w.G("G00"), x, y);
      const int deg = static_cast<int>(std::lround(e.angle * 180.0 / detail::kPi));
      if (deg != 0) {
        detail::Num3(num, sizeof num, px);
        detail::Num3(num2, sizeof num2, py);
        w.Block("G68 X%s Y%s R%d. ", num, num2, deg);
      }
      w.Block("M98 P%d", number[static_cast<size_t>(e.sub)]);
      if (deg != 0) w.Block("G69 ");
      w.Block("G90 ");
      w.Forget();
      on = -1;
      placed = false;
      continue;
    }
    if (e.type != tool) {
      off();
      tool = e.type;
      w.Block("T%d M06%s", tool, tool == 1 ? " (CUT)" : tool == 2 ? " (CREASE)" : "");
    }
    if (!placed || std::fabs(e.xs - lx) > 0.0005 || std::fabs(e.ys - ly) > 0.0005) {
      off();
      w.Axis(x, 'X', e.xs, w.lastX, true);
      w.Axis(y, 'Y', e.ys, w.lastY, true);
      w.Block("%s%s%s", w.G("G00"), x, y);
      placed = true;
    }
    if (on != 1) w.Block(tool == 2 ? "M07" : "M03");
    on = 1;
    if (e.kind == Kind::Line) {
      w.Axis(x, 'X', e.xe, w.lastX, true);
      w.Axis(y, 'Y', e.ye, w.lastY, true);
      w.Block("%s%s%s%s", w.G("G01"), x, y, w.F(tool));
    } else {
      w.Axis(x, 'X', e.xe, w.lastX, false);
      w.Axis(y, 'Y', e.ye, w.lastY, false);
      detail::Num3(num, sizeof num, detail::Round3(e.xc) - detail::Round3(e.xs));
      detail::Num3(num2, sizeof num2, detail::Round3(e.yc) - detail::Round3(e.ys));
      w.Block("%s%s%sI%s J%s %s", w.G(e.radius > 0 ? "G02" : "G03"), x, y, num, num2, w.F(tool));
    }
    lx = e.xe;
    ly = e.ye;
  }
  off();
  w.Block("M30");
  for (size_t k : order) {
    char head[64];
    const int n = std::snprintf(head, sizeof head, "O%d (Sub%02zu)\r\n", number[k], k);
    buf.append(head, static_cast<size_t>(n));
    w.block = 0;
    w.Forget();
    w.Block("G91 ");
    w.Block("T1 M06 (CUT)");
    w.Block("G00 ");
    w.Block("M03");
    double px = layout.subs[k].front().xs, py = layout.subs[k].front().ys;
    for (const Element& e : layout.subs[k]) {
      w.Delta(x, 'X', e.xe - px);
      w.Delta(y, 'Y', e.ye - py);
      if (e.kind == Kind::Line) {
        w.Block("%s%s%s%s", w.G("G01"), x, y, w.F(1));
      } else {
        detail::Num3(i, sizeof i, detail::Round3(e.xc) - detail::Round3(e.xs));
        detail::Num3(j, sizeof j, detail::Round3(e.yc) - detail::Round3(e.ys));
        w.Block("%s%s%sI%s J%s %s", w.G(e.radius > 0 ? "G02" : "G03"), x, y, i, j, w.F(1));
      }
      px = e.xe;
      py = e.ye;
    }
    w.Block("M05");
    w.Block("M99");
  }
  buf += "%\r\n";
  return buf.size();
}

// ---- The reference without printf

namespace detail {

// A remembered word: its bytes and their count.
struct Word {
  char s[48];
  unsigned char n = 0;
  bool Is(const char* t, size_t len) const { return n == len && std::memcmp(s, t, len) == 0; }
  void Set(const char* t, size_t len) {
    std::memcpy(s, t, len);
    n = static_cast<unsigned char>(len);
  }
};

// Num3 by to_chars. The value is written as a whole number of thousandths
// (to_chars of integers) where that gives printf's digits: x = v * 1000 is
// small, so its rounding error is far below the distance to a half unless v
// lies within a millionth of a thousandth of a tie; those few, and values too
// large, take to_chars with a precision (the digits printf prints, at several
// times the cost).
inline char* PutNum3(char* p, double v) {
  if (std::fabs(v) < 0.0005) v = 0.0;
  const double x = v * 1000.0;
  if (std::fabs(x) < 0x1p30) {
    const long long q = static_cast<long long>(x >= 0.0 ? x + 0.5 : x - 0.5);
    if (std::fabs(x - static_cast<double>(q)) < 0.5 - 1e-6) {
      unsigned long long u = static_cast<unsigned long long>(q < 0 ? -q : q);
      if (v < 0.0) *p++ = '-';
      p = std::to_chars(p, p + 24, u / 1000).ptr;
      *p++ = '.';
      const unsigned f = static_cast<unsigned>(u % 1000);
      if (f != 0) {
        *p++ = static_cast<char>('0' + f / 100);
        if (f % 100 != 0) {
          *p++ = static_cast<char>('0' + f / 10 % 10);
          if (f % 10 != 0) *p++ = static_cast<char>('0' + f % 10);
        }
      }
      return p;
    }
  }
  const auto r = std::to_chars(p, p + 40, v, std::chars_format::fixed, 3);
  if (r.ec != std::errc()) return p;  // no number of this layout is that long
  char* e = r.ptr;
  while (e[-1] == '0') --e;
  return e;
}

// RefWriter's blocks, each written straight into the buffer: to_chars for
// the numbers, memcpy for the rest.
struct FastWriter {
  explicit FastWriter(std::string& b) : buf(b) {}
  std::string& buf;
  size_t used = 0;
  char* p = nullptr;  // the end of the block being written
  int block = 0;
  Word lastG, lastX, lastY, lastF;

  static constexpr size_t kBlockRoom = 512;  // more than any block of the layout needs

  char* Room() {
    if (buf.size() - used < kBlockRoom) buf.resize(buf.size() * 2 + kBlockRoom);
    return buf.data() + used;
  }
  void Put(std::string_view t) {
    std::memcpy(p, t.data(), t.size());
    p += t.size();
  }
  void PutInt(long v) { p = std::to_chars(p, p + 24, v).ptr; }
  // Text without a block number.
  void Raw(std::string_view t) {
    p = Room();
    Put(t);
    used = static_cast<size_t>(p - buf.data());
  }
  void Begin() {
    p = Room();
    block += 10;
    *p++ = 'N';
    PutInt(block);
    *p++ = ' ';
  }
  void End() {
    *p++ = '\r';
    *p++ = '\n';
    used = static_cast<size_t>(p - buf.data());
  }
  void Block(std::string_view t) {
    Begin();
    Put(t);
    End();
  }
  void G(std::string_view code) {
    if (lastG.Is(code.data(), code.size())) return;
    lastG.Set(code.data(), code.size());
    Put(code);
    *p++ = ' ';
  }
  void Axis(char addr, double v, Word& last, bool modal) {
    char num[48];
    const size_t n = static_cast<size_t>(PutNum3(num, v) - num);
    if (modal && last.Is(num, n)) return;
    last.Set(num, n);
    *p++ = addr;
    Put(std::string_view(num, n));
    *p++ = ' ';
  }
  void Delta(char addr, double v) {
    if (std::fabs(v) < 0.0005) return;
    *p++ = addr;
    p = PutNum3(p, v);
    *p++ = ' ';
  }
  void F(short tool) {
    const std::string_view f = tool == 1 ? "F3000 " : tool == 2 ? "F2000 " : "F1500 ";
    if (lastF.Is(f.data(), f.size())) return;
    lastF.Set(f.data(), f.size());
    Put(f);
  }
  // "I.. J.. " of an arc.
  void Centre(const Element& e) {
    *p++ = 'I';
    p = PutNum3(p, Round3(e.xc) - Round3(e.xs));
    Put(" J");
    p = PutNum3(p, Round3(e.yc) - Round3(e.ys));
    *p++ = ' ';
  }
  void Forget() { lastG.n = lastX.n = lastY.n = lastF.n = 0; }
  size_t Finish() {
    buf.resize(used);
    return used;
  }
};

}  // namespace detail

// WriteReference's text, byte for byte, written with std::to_chars and plain
// copies into one buffer: what the bytes of the program cost by themselves.
inline size_t WriteFastReference(const Layout& layout, std::string& buf) {
  buf.resize(buf.capacity() > 4096 ? buf.capacity() : 4096);
  detail::FastWriter w(buf);
  w.Raw("%\r\nO1000 (Layout)\r\n(OPERATOR nobody)\r\n(BOARD 18 MM)\r\n");
  w.Block("G90 G21 G17");
  short tool = 0;
  int on = 0;  // 1 on, 0 off, -1 not known (after a call)
  bool placed = false;
  double lx = 0, ly = 0;
  std::vector<int> number(layout.subs.size(), 0);
  std::vector<size_t> order;
  auto off = [&] {
    if (on != 0 && tool > 0) w.Block(tool == 2 ? "M09" : "M05");
    on = 0;
  };
  for (const Element& e : layout.main) {
    if (e.kind == Kind::Include) {
      if (!number[static_cast<size_t>(e.sub)]) {
        order.push_back(static_cast<size_t>(e.sub));
        number[static_cast<size_t>(e.sub)] = 1000 + static_cast<int>(order.size());
      }
      const Element& first = layout.subs[static_cast<size_t>(e.sub)].front();
      const double c = std::cos(e.angle), s = std::sin(e.angle);
      const double px = e.xs + (c * first.xs - s * first.ys), py = e.ys + (s * first.xs + c * first.ys);
      off();
      w.Begin();
      w.G("G00");
      w.Axis('X', px, w.lastX, true);
      w.Axis('Y', py, w.lastY, true);
      w.End();
      const int deg = static_cast<int>(std::lround(e.angle * 180.0 / detail::kPi));
      if (deg != 0) {
        w.Begin();
        w.Put("G68 X");
        w.p = detail::PutNum3(w.p, px);
        w.Put(" Y");
        w.p = detail::PutNum3(w.p, py);
        w.Put(" R");
        w.PutInt(deg);
        w.Put(". ");
        w.End();
      }
      w.Begin();
      w.Put("M98 P");
      w.PutInt(number[static_cast<size_t>(e.sub)]);
      w.End();
      if (deg != 0) w.Block("G69 ");
      w.Block("G90 ");
      w.Forget();
      on = -1;
      placed = false;
      continue;
    }
    if (e.type != tool) {
      off();
      tool = e.type;
      w.Begin();
      w.Put("T");
      w.PutInt(tool);
      w.Put(tool == 1 ? " M06 (CUT)" : tool == 2 ? " M06 (CREASE)" : " M06");
      w.End();
    }
    if (!placed || std::fabs(e.xs - lx) > 0.0005 || std::fabs(e.ys - ly) > 0.0005) {
      off();
      w.Begin();
      w.G("G00");
      w.Axis('X', e.xs, w.lastX, true);
      w.Axis('Y', e.ys, w.lastY, true);
      w.End();
      placed = true;
    }
    if (on != 1) w.Block(tool == 2 ? "M07" : "M03");
    on = 1;
    w.Begin();
    if (e.kind == Kind::Line) {
      w.G("G01");
      w.Axis('X', e.xe, w.lastX, true);
      w.Axis('Y', e.ye, w.lastY, true);
    } else {
      w.G(e.radius > 0 ? "G02" : "G03");
      w.Axis('X', e.xe, w.lastX, false);
      w.Axis('Y', e.ye, w.lastY, false);
      w.Centre(e);
    }
    w.F(tool);
    w.End();
    lx = e.xe;
    ly = e.ye;
  }
  off();
  w.Block("M30");
  for (size_t k : order) {
    w.p = w.Room();
    w.Put("O");
    w.PutInt(number[k]);
    w.Put(" (Sub");
    if (k < 10) *w.p++ = '0';
    w.PutInt(static_cast<long>(k));
    w.Put(")\r\n");
    w.used = static_cast<size_t>(w.p - buf.data());
    w.block = 0;
    w.Forget();
    w.Block("G91 ");
    w.Block("T1 M06 (CUT)");
    w.Block("G00 ");
    w.Block("M03");
    double px = layout.subs[k].front().xs, py = layout.subs[k].front().ys;
    for (const Element& e : layout.subs[k]) {
      w.Begin();
      w.G(e.kind == Kind::Line ? "G01" : e.radius > 0 ? "G02" : "G03");
      w.Delta('X', e.xe - px);
      w.Delta('Y', e.ye - py);
      if (e.kind != Kind::Line) w.Centre(e);
      w.F(1);
      w.End();
      px = e.xe;
      py = e.ye;
    }
    w.Block("M05");
    w.Block("M99");
  }
  w.Raw("%\r\n");
  return w.Finish();
}

}  // namespace qmrbench
