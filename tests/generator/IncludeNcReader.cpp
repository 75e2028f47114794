/*
 * Plays NC program text through a small simulated machine and gives back the cuts it would make,
 * so that they can be compared with the wanted ones. ReadProgram splits the text into blocks,
 * files them under their O numbers and takes the program with M30 as the main one. Machine runs
 * that program, follows its M98 calls and writes cuts, calls and errors into the one ReadResult.
 * Faults are collected, not thrown, and reading mostly goes on after them, so a caller has to look
 * at the errors as well as the cuts.
 */
#include "IncludeNcReader.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

namespace inctest {

namespace {

struct Word {
  char letter;
  double value;
};

using Block = std::vector<Word>;

// The words of one line, without block number, comments and "%".
bool ParseBlock(const std::string& line, Block& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    char ch = line[i];
    if (ch == ' ' || ch == '%') {
      ++i;
      continue;
    }
    if (ch == '(') {
      size_t close = line.find(')', i);
      if (close == std::string::npos) {
        error = "unclosed comment: " + line;
        return false;
      }
      i = close + 1;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(ch))) {
      error = "unexpected character in: " + line;
      return false;
    }
    // The number runs up to the first character that is no digit, point or sign, so words need no
    // space between them: "X1.5Y-2" gives X 1.5 and Y -2.
    size_t start = ++i;
    while (i < line.size() &&
           (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '.' || line[i] == '-' || line[i] == '+'))
      ++i;
    if (start == i) {
      error = "letter without number in: " + line;
      return false;
    }
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Block numbers are checked like other words but not kept, so "N10 G01 X5" leaves G 1 and X 5,
    // and a line with only a number counts as empty.
    if (letter != 'N') out.push_back({letter, std::strtod(line.substr(start, i - start).c_str(), nullptr)});
  }
  return true;
}

struct Program {
  std::vector<Block> blocks;
  bool main = false;
};

// All state is modal and shared by the programs: a subprogram starts with the position, modes,
// rotation and mirrors of its caller, and leaves its own changes behind when it returns.
class Machine {
 public:
  explicit Machine(std::map<int, Program> programs, ReadResult& r) : m_programs(std::move(programs)), m_r(r) {}

  void Run(int number, int depth) {
    // The main program runs at depth 0 and each call adds one, so a program that calls itself ends
    // with an error instead of endless recursion.
    if (depth > 8) {
      Error("calls nested too deeply");
      return;
    }
    auto it = m_programs.find(number);
    if (it == m_programs.end()) {
      Error("call of a program that is not defined: " + std::to_string(number));
      return;
    }
    for (const Block& b : it->second.blocks) {
      if (!Execute(b, depth)) return;
    }
  }

 private:
  void Error(const std::string& e) { m_r.errors.push_back(e); }

  // Increments and centre offsets go through the rotation, then the mirrors.
  void Place(double& x, double& y) const {
    // The order matters: with 90 degrees and mirror Y, the step (10,0) first turns to (0,10) and
    // then becomes (0,-10). Mirroring first would leave (0,10).
    double a = m_rotDeg * M_PI / 180.0;
    double rx = x * std::cos(a) - y * std::sin(a);
    double ry = x * std::sin(a) + y * std::cos(a);
    x = m_mirrorX ? -rx : rx;
    y = m_mirrorY ? -ry : ry;
  }
  bool Transformed() const { return m_rotDeg != 0 || m_mirrorX || m_mirrorY; }

  // false when the program ends with this block.
  bool Execute(const Block& b, int depth) {
    // The words are gathered first and acted on after the loop, so "P5 M98" and "M98 P5" do the
    // same.
    std::optional<double> X, Y, I, J, P, R;
    std::optional<int> callTarget;
    bool end = false;
    bool motion = false;
    for (const Word& w : b) {
      int n = static_cast<int>(std::lround(w.value));
      switch (w.letter) {
        case 'G':
          if (n == 90) {
            m_abs = true;
          } else if (n == 91) {
            m_abs = false;
          } else if (n >= 0 && n <= 3) {
            m_motion = n;
            // A motion code moves even without X or Y; a full circle may give nothing but its
            // centre offsets.
            motion = true;
          } else if (n == 68) {
            // R may stand behind G68 in the block, so the angle is set only after all words are
            // read.
            m_pendingRot = true;
          } else if (n == 69) {
            m_rotDeg = 0;
          } else {
            Error("unknown G code " + std::to_string(n));
          }
          break;
        case 'M':
          if (n == 3) {
            m_toolOn = true;
          } else if (n == 5) {
            m_toolOn = false;
          } else if (n == 20) {
            m_mirrorX = m_mirrorY = false;
          } else if (n == 21) {
            m_mirrorX = true;
          } else if (n == 22) {
            m_mirrorY = true;
          } else if (n == 23) {
            m_mirrorX = m_mirrorY = true;
          } else if (n == 98) {
            // Only marks that there is a call; the program number comes from P.
            callTarget = 0;
          } else if (n == 99 || n == 30) {
            end = true;
          } else {
            Error("unknown M code " + std::to_string(n));
          }
          break;
        case 'X':
          X = w.value;
          break;
        case 'Y':
          Y = w.value;
          break;
        case 'I':
          I = w.value;
          break;
        case 'J':
          J = w.value;
          break;
        case 'P':
          P = w.value;
          break;
        case 'R':
          R = w.value;
          break;
        case 'T':
        case 'F':
        case 'E':
          break;
        default:
          Error(std::string("unknown word ") + w.letter);
      }
    }
    // Done before the move and the call, so both already use the new angle. It replaces the old
    // angle and does not add to it.
    if (m_pendingRot) {
      if (!R) Error("G68 without R");
      m_rotDeg = R.value_or(0);
      m_pendingRot = false;
    }
    if (X || Y || motion) Move(X, Y, I, J);
    if (callTarget) {
      if (!P) {
        Error("M98 without P");
      } else {
        int prog = static_cast<int>(std::lround(*P));
        // Noted before the called program runs, so an outer call stands ahead of the calls nested
        // in it, with the rotation and mirrors in force at that moment.
        m_r.calls.push_back({prog, m_rotDeg, m_mirrorX, m_mirrorY});
        Run(prog, depth + 1);
      }
    }
    // The motion and the call of an ending block have been carried out by now; only the blocks
    // behind it are skipped.
    return !end;
  }

  void Move(std::optional<double> X, std::optional<double> Y, std::optional<double> I, std::optional<double> J) {
    if (m_motion < 0) {
      Error("coordinates without a motion code");
      return;
    }
    double sx = m_x, sy = m_y, ex, ey;
    if (m_abs) {
      // Absolute coordinates do not go through Place, so under a rotation or mirror they are
      // reported and then used as they stand.
      if (Transformed()) Error("absolute motion under a rotation or mirror");
      ex = X.value_or(m_x);
      ey = Y.value_or(m_y);
    } else {
      double dx = X.value_or(0), dy = Y.value_or(0);
      Place(dx, dy);
      ex = m_x + dx;
      ey = m_y + dy;
    }
    if (m_motion >= 2) {
      double i = I.value_or(0), j = J.value_or(0);
      // Centre offsets count from the start of the arc under G90 as well as G91, so they are
      // placed in both cases.
      Place(i, j);
      Cut c;
      c.arc = true;
      // One mirror reverses the sense of an arc, while two together are a half turn and keep it.
      // G2 with only mirror X is therefore recorded as counter-clockwise.
      bool mirrored = m_mirrorX != m_mirrorY;
      c.cw = (m_motion == 2) != mirrored;
      c.x1 = sx, c.y1 = sy, c.x2 = ex, c.y2 = ey, c.cx = sx + i, c.cy = sy + j;
      Record(c);
    } else if (m_motion == 1) {
      Cut c;
      c.x1 = sx, c.y1 = sy, c.x2 = ex, c.y2 = ey;
      Record(c);
    } else if (m_toolOn && std::hypot(ex - sx, ey - sy) > 0.0015) {
      Error("rapid move with the tool on");
    }
    // The position moves on even when the cut was refused, so one error does not shift the cuts
    // behind it.
    m_x = ex;
    m_y = ey;
  }

  void Record(const Cut& c) {
    if (!m_toolOn) {
      Error("cut with the tool off: " + ToString(c));
      return;
    }
    m_r.cuts.push_back(c);
  }

  std::map<int, Program> m_programs;
  ReadResult& m_r;
  bool m_abs = true;
  int m_motion = -1;
  bool m_toolOn = false;
  bool m_pendingRot = false;
  double m_rotDeg = 0;
  bool m_mirrorX = false, m_mirrorY = false;
  double m_x = 0, m_y = 0;
};

}  // namespace

ReadResult ReadProgram(const std::string& text) {
  ReadResult r;
  std::map<int, Program> programs;
  int current = -1;
  int mainNumber = -1;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find("\r\n", pos);
    if (eol == std::string::npos) {
      // The unfinished last line is still read; pos then lies past the end and the loop stops.
      r.errors.push_back("block without CR LF at the end of the text");
      eol = text.size();
    }
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 2;
    Block b;
    std::string error;
    if (!ParseBlock(line, b, error)) {
      r.errors.push_back(error);
      continue;
    }
    if (b.empty()) continue;
    if (b[0].letter == 'O') {
      current = static_cast<int>(std::lround(b[0].value));
      if (programs.count(current)) r.errors.push_back("program defined twice: " + std::to_string(current));
      // Creates the entry even if no further words follow, so an empty program is counted and can
      // be called. A number used twice adds its blocks to the first program.
      programs[current];
      b.erase(b.begin());
    }
    if (current < 0) {
      r.errors.push_back("block outside any program: " + line);
      continue;
    }
    for (const Word& w : b)
      if (w.letter == 'M' && std::lround(w.value) == 30) {
        if (mainNumber >= 0) r.errors.push_back("two main programs");
        mainNumber = current;
      }
    programs[current].blocks.push_back(b);
  }
  // Counted before the map is moved into the machine, and so also set when there is no main
  // program to run.
  r.programs = static_cast<int>(programs.size());
  if (mainNumber < 0) {
    r.errors.push_back("no main program (M30)");
    return r;
  }
  Machine m(std::move(programs), r);
  m.Run(mainNumber, 0);
  return r;
}

std::string ToString(const Cut& c) {
  char buf[200];
  if (c.arc) {
    std::snprintf(buf, sizeof buf, "arc %s (%.4f,%.4f)->(%.4f,%.4f) c(%.4f,%.4f)", c.cw ? "cw" : "ccw", c.x1, c.y1,
                  c.x2, c.y2, c.cx, c.cy);
  } else {
    std::snprintf(buf, sizeof buf, "line (%.4f,%.4f)->(%.4f,%.4f)", c.x1, c.y1, c.x2, c.y2);
  }
  return buf;
}

std::string CompareCuts(const std::vector<Cut>& got, const std::vector<Cut>& want, double tol) {
  auto near = [tol](double a, double b) { return std::fabs(a - b) <= tol; };
  // Goes through the common length first, so the first cut that differs is named rather than just
  // a difference in number. Empty text means that all agree.
  for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
    const Cut& g = got[i];
    const Cut& w = want[i];
    bool same = g.arc == w.arc && near(g.x1, w.x1) && near(g.y1, w.y1) && near(g.x2, w.x2) && near(g.y2, w.y2);
    // Sense and centre count for arcs only; lines leave them unset by Move.
    if (same && g.arc) same = g.cw == w.cw && near(g.cx, w.cx) && near(g.cy, w.cy);
    if (!same) return "cut " + std::to_string(i) + ": got " + ToString(g) + ", want " + ToString(w);
  }
  if (got.size() != want.size()) {
    return "got " + std::to_string(got.size()) + " cuts, want " + std::to_string(want.size());
  }
  return "";
}

}  // namespace inctest
