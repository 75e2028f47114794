// An independent reader of the small NC dialect that the include tests'
// tunings write. It runs the main program as a controller would, expanding
// sub-program calls where the program calls them, and collects every cut in
// absolute machine coordinates, so that programs written in different forms
// (called, baked, inline) can be compared by what they cut.
//
// The dialect, one block per line (CR LF), words of a letter and a number:
//   O<n>            starts program n; a program runs to M99 (sub) or M30 (main)
//   N<n>            block number, ignored; "%" lines and "(...)" comments too
//   G90 / G91       absolute / incremental coordinates (modal, also across calls)
//   G00 G01 G02 G03 rapid, line, clockwise arc, counter-clockwise arc, with
//                   X Y (end) and I J (centre offset from the start)
//   M3 / M5         tool on / off; cuts are motions G01..G03 with the tool on
//   M98 P<n>        calls program n
//   G68 R<deg>      rotates the increments of what follows, G69 ends it
//   M21 M22 M23     mirror in X, in Y, in both (after the rotation); M20 ends it
// Absolute motion while a rotation or mirror is in force is reported as an
// error: the layouts under test never need it.
#pragma once

#include <string>
#include <vector>

namespace inctest {

struct Cut {
  bool arc = false;
  bool cw = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double cx = 0, cy = 0;  // arcs only
};

struct Call {
  int program = 0;
  double rotDeg = 0;
  bool mirrorX = false, mirrorY = false;
};

struct ReadResult {
  std::vector<Cut> cuts;
  std::vector<Call> calls;
  std::vector<std::string> errors;
  int programs = 0;  // programs defined in the text
};

ReadResult ReadProgram(const std::string& text);

// "" when both lists hold the same cuts in the same order within tol; else a
// description of the first difference.
std::string CompareCuts(const std::vector<Cut>& got, const std::vector<Cut>& want, double tol);

std::string ToString(const Cut& c);

}  // namespace inctest
