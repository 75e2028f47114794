// A small reader of ISO G-code programs, written for the end-to-end tests and
// independent of the library: it runs a program the way a control would and
// records every cut in machine coordinates (millimetres), with the tool that
// made it. Sub-program calls (M98 P..) are expanded where they stand, under
// the rotation in force (G68 .. R.., cancelled by G69).
//
// Understood: N (block numbers, checked to rise within a program), O (program
// starts), G00 G01 G02 G03 G17 G20 G21 G68 G69 G90 G91, X Y I J R F T P,
// M06 (tool change, with the T word of the block or an earlier one), M30/M02
// (end of the main program), M98/M99 (call and return), the tool on and off
// codes given in the options, comments in parentheses and "%" lines. Blanks
// between words are optional. Anything else is reported as a problem.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace nctest {

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// One cut: a straight line or an arc (centre, direction), in millimetres.
struct Cut {
  bool arc = false;
  Point start, end, centre;
  bool cw = false;      // arcs: clockwise (G02)
  bool full = false;    // arcs: a whole circle (end on the start)
  double radius = 0.0;  // arcs: distance of the start from the centre
  int tool = -1;        // the tool selected when it was cut (T word of the last M06)
  int call = -1;        // index of the outermost sub-program call it came from, -1 the main program
  std::string where;    // file and line, for messages
};

// One sub-program call as it was executed.
struct Call {
  int program = 0;
  Point at;                // machine position when called
  double rotationDeg = 0;  // rotation in force (G68 R), 0 without
  Point rotationCentre;
  int depth = 0;  // 1 for a call from the main program
};

struct ReadOptions {
  std::set<int> toolOnCodes{3};
  std::set<int> toolOffCodes{5};
};

struct NcRun {
  std::vector<Cut> cuts;
  std::vector<Call> calls;
  std::vector<std::string> comments;  // texts of the comments, without parentheses
  std::vector<std::string> problems;  // what a control would refuse or a tuning got wrong
  int dryMoves = 0;                   // G01/G02/G03 moves made with the tool off
  int programsEnded = 0;              // M30/M02 met
};

// Runs the files one after another (file segments of one job), each from its
// first program; sub-programs are looked up in all files.
NcRun RunPrograms(const std::vector<std::string>& texts, const ReadOptions& opts = ReadOptions());

// The point halfway along an arc (or along a line).
Point MidPoint(const Cut& c);

// Swept angle of an arc in degrees (360 for a full circle).
double SweepDeg(const Cut& c);

}  // namespace nctest
