/*
 * Reads G-code texts much as a control would and turns them into the cuts, calls, comments and
 * problems that the tests compare. RunPrograms first splits all texts into numbered programs made
 * of word blocks; one Machine then executes the first program of each file and follows M98 into
 * the others. Position, units, tool and rotation live in Machine and carry over between blocks,
 * calls and files. Bad input is noted in the run's problems and reading goes on, so one run can
 * show several mistakes. SweepDeg and MidPoint derive arc geometry from the finished cuts.
 */
#include "NcReader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>

namespace nctest {
namespace {

constexpr double kPi = std::numbers::pi;

struct Word {
  char letter = 0;
  double value = 0.0;
};

struct Block {
  std::vector<Word> words;
  std::string where;
};

struct Program {
  int number = 0;
  std::vector<Block> blocks;
};

std::string Where(size_t file, size_t line) {
  return "file " + std::to_string(file + 1) + " line " + std::to_string(line);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // With <=, a text ending in a newline yields a last empty line, which RunPrograms skips. Empty
  // lines stay in the list so that index + 1 is the line number in the file.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+'; }

// Splits one line into words; comments go to the run. False when the line
// holds something that is no word.
bool ParseLine(const std::string& line, const std::string& where, Block& block, NcRun& run) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '(') {
      const size_t close = line.find(')', i);
      if (close == std::string::npos) {
        run.problems.push_back(where + ": comment without ')'");
        return false;
      }
      run.comments.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c >= 'A' && c <= 'Z') {
      size_t j = i + 1;
      while (j < line.size() && IsNumberChar(line[j])) ++j;
      std::string num = line.substr(i + 1, j - i - 1);
      // from_chars takes a leading minus but no leading plus, so the plus goes first.
      if (!num.empty() && num[0] == '+') num.erase(0, 1);
      double v = 0.0;
      const auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
      // The number must be used up to its end: "1.2.3" parses as 1.2 with ".3" left over and is
      // refused.
      if (num.empty() || ec != std::errc() || end != num.data() + num.size()) {
        run.problems.push_back(where + ": bad number after " + std::string(1, c) + ": '" + num + "'");
        return false;
      }
      block.words.push_back({c, v});
      i = j;
    } else {
      run.problems.push_back(where + ": unexpected character '" + std::string(1, c) + "' in '" + line + "'");
      return false;
    }
  }
  return true;
}

// Positions are held in millimetres after rotation; program words are scaled and turned on the way
// in, so cuts can be compared with a layout directly. The constructor keeps references, so the
// map, the options and the run must outlive the machine.
class Machine {
 public:
  Machine(const std::map<int, const Program*>& programs, const ReadOptions& opts, NcRun& run)
      : m_programs(programs), m_opts(opts), m_run(run) {}

  void RunMain(const Program& p) { Exec(p, 0, -1); }

 private:
  void Problem(const Block& b, const std::string& what) { m_run.problems.push_back(b.where + ": " + what); }

  // Takes program coordinates to real ones. With 90 degrees about (220, 30), the point (230, 30)
  // lands at (220, 40).
  Point Rotate(Point p) const {
    if (!m_rotOn) return p;
    const double c = std::cos(m_rot), s = std::sin(m_rot);
    const double dx = p.x - m_rotCentre.x, dy = p.y - m_rotCentre.y;
    return {m_rotCentre.x + c * dx - s * dy, m_rotCentre.y + s * dx + c * dy};
  }
  Point Unrotate(Point p) const {
    if (!m_rotOn) return p;
    const double c = std::cos(-m_rot), s = std::sin(-m_rot);
    const double dx = p.x - m_rotCentre.x, dy = p.y - m_rotCentre.y;
    return {m_rotCentre.x + c * dx - s * dy, m_rotCentre.y + s * dx + c * dy};
  }
  // For offsets (I/J and G91 distances), which turn with the rotation but must not be shifted by
  // its centre.
  Point RotateVec(Point d) const {
    if (!m_rotOn) return d;
    const double c = std::cos(m_rot), s = std::sin(m_rot);
    return {c * d.x - s * d.y, s * d.x + c * d.y};
  }

  // Returns false when the program ends (M99, M30, M02).
  bool Exec(const Program& p, int depth, int call);
  void Block1(const Block& b, int depth, int call, bool& stop);
  void Move(const Block& b, const std::map<char, double>& w, int call);

  const std::map<int, const Program*>& m_programs;
  const ReadOptions& m_opts;
  NcRun& m_run;

  Point m_pos;
  int m_motion = -1;  // 0..3, -1 none yet
  // Empty until the program states a mode, so a move before G90/G91 can be reported; it is then
  // treated as absolute.
  std::optional<bool> m_abs;
  std::optional<bool> m_inches;
  double m_feed = 0.0;
  bool m_toolOn = false;
  int m_tool = -1;
  // A T word only selects a tool here; M06 moves it to m_tool, which is what cuts are labelled
  // with.
  int m_pendingT = -1;
  bool m_rotOn = false;
  double m_rot = 0.0;
  Point m_rotCentre;
};

bool Machine::Exec(const Program& p, int depth, int call) {
  // Local to one execution, so block numbers may start again in each sub-program without a
  // complaint.
  double lastN = -1e300;
  for (const Block& b : p.blocks) {
    for (const Word& w : b.words) {
      if (w.letter != 'N') continue;
      if (w.value <= lastN)
        Problem(b, "block number N" + std::to_string(static_cast<long>(w.value)) + " does not rise");
      lastN = w.value;
    }
    bool stop = false;
    Block1(b, depth, call, stop);
    if (stop) return false;
  }
  m_run.problems.push_back("program O" + std::to_string(p.number) + " ends without " + (depth ? "M99" : "M30"));
  return false;
}

// Works in a fixed order, whatever the order of words: G codes, then F and T, then the rotation or
// move, then M codes. So "T1 M06" works in one block, and a tool-on code beside a move takes
// effect after that move.
void Machine::Block1(const Block& b, int depth, int call, bool& stop) {
  std::map<char, double> w;  // the axis and value words of the block
  std::vector<int> gs, ms;
  for (const Word& word : b.words) {
    switch (word.letter) {
      case 'N':
      case 'O':
        break;
      case 'G':
        // Scaled by ten so that a decimal code stays distinct: G90 becomes 900, but G90.1 becomes
        // 901 and is not taken for G90.
        gs.push_back(static_cast<int>(std::lround(word.value * 10)));
        break;
      case 'M':
        ms.push_back(static_cast<int>(std::lround(word.value)));
        break;
      case 'X':
      case 'Y':
      case 'I':
      case 'J':
      case 'R':
      case 'F':
      case 'T':
      case 'P':
        if (w.count(word.letter)) Problem(b, std::string("word ") + word.letter + " twice");
        w[word.letter] = word.value;
        break;
      default:
        Problem(b, std::string("unknown word ") + word.letter);
    }
  }

  // Rotation is only noted during the loop, because its centre and angle need the block's other
  // words, and a G90 or G20 may come later in the same block.
  bool rotate = false, unrotate = false;
  int motionCodes = 0;
  for (int g : gs) {
    switch (g) {
      case 0:
      case 10:
      case 20:
      case 30:
        m_motion = g / 10;
        ++motionCodes;
        break;
      case 170:
        break;
      case 200:
        m_inches = true;
        break;
      case 210:
        m_inches = false;
        break;
      case 680:
        rotate = true;
        break;
      case 690:
        unrotate = true;
        break;
      case 900:
        m_abs = true;
        break;
      case 910:
        m_abs = false;
        break;
      default: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "G%02d", g / 10);
        Problem(b, std::string("unknown code ") + buf);
      }
    }
  }
  if (motionCodes > 1) Problem(b, "two motion codes in one block");

  // Read after the G codes, so a G20 already applies to the words of its own block.
  const double s = m_inches.value_or(false) ? 25.4 : 1.0;
  if (w.count('F')) m_feed = w['F'];
  if (w.count('T')) m_pendingT = static_cast<int>(std::lround(w['T']));

  if (rotate) {
    if (!m_abs) Problem(b, "G68 before G90/G91");
    // Without X or Y the rotation centre is the current position; an axis left out keeps its
    // current value. On a G68 block these words name the centre and cause no move.
    Point c = m_pos;
    if (w.count('X') || w.count('Y')) {
      if (m_abs.value_or(true))
        c = {w.count('X') ? w['X'] * s : m_pos.x, w.count('Y') ? w['Y'] * s : m_pos.y};
      else
        c = {m_pos.x + (w.count('X') ? w['X'] * s : 0.0), m_pos.y + (w.count('Y') ? w['Y'] * s : 0.0)};
    }
    if (!w.count('R')) Problem(b, "G68 without R");
    m_rotOn = true;
    m_rot = (w.count('R') ? w['R'] : 0.0) * kPi / 180.0;
    m_rotCentre = c;
  } else if (unrotate) {
    m_rotOn = false;
  } else if (w.count('X') || w.count('Y') || w.count('I') || w.count('J') || w.count('R')) {
    Move(b, w, call);
  }

  for (int m : ms) {
    if (m == 6) {
      if (m_toolOn) Problem(b, "tool change with the tool on");
      if (m_pendingT < 0) Problem(b, "M06 without a T word");
      m_tool = m_pendingT;
    } else if (m_opts.toolOnCodes.count(m)) {
      if (m_tool < 0) Problem(b, "tool on without a tool");
      m_toolOn = true;
    } else if (m_opts.toolOffCodes.count(m)) {
      m_toolOn = false;
    } else if (m == 98) {
      if (!w.count('P')) {
        Problem(b, "M98 without P");
        continue;
      }
      const int n = static_cast<int>(std::lround(w['P']));
      auto it = m_programs.find(n);
      if (it == m_programs.end()) {
        Problem(b, "M98 P" + std::to_string(n) + ": no such program");
        continue;
      }
      // The main program has depth 0, so eight nested levels are allowed. The limit also ends a
      // program that calls itself.
      if (depth >= 8) {
        Problem(b, "calls nested too deep");
        continue;
      }
      Call c;
      c.program = n;
      c.at = m_pos;
      c.rotationDeg = m_rotOn ? m_rot * 180.0 / kPi : 0.0;
      c.rotationCentre = m_rotOn ? m_rotCentre : m_pos;
      c.depth = depth + 1;
      // Cuts carry the index of the outermost call, even when made in a nested one. If the main
      // program's third call (index 2) calls another program, that call is stored at index 3 but
      // its cuts still say 2.
      const int index = call >= 0 ? call : static_cast<int>(m_run.calls.size());
      m_run.calls.push_back(c);
      Exec(*it->second, depth + 1, index);
    } else if (m == 99) {
      if (depth == 0) Problem(b, "M99 in the main program");
      stop = true;
    } else if (m == 30 || m == 2) {
      if (depth > 0) Problem(b, "M30 in a sub-program");
      // Counted for M30 and M02 alike, so a test can compare the total with the number of files.
      ++m_run.programsEnded;
      stop = true;
    } else {
      Problem(b, "unknown code M" + std::to_string(m));
    }
  }
}

void Machine::Move(const Block& b, const std::map<char, double>& w, int call) {
  if (m_motion < 0) {
    Problem(b, "coordinates before any motion code");
    return;
  }
  if (!m_abs) Problem(b, "motion before G90/G91");
  if (!m_inches) Problem(b, "motion before G20/G21");
  const double s = m_inches.value_or(false) ? 25.4 : 1.0;
  auto has = [&](char c) { return w.count(c) > 0; };
  auto get = [&](char c) { return w.at(c) * s; };

  Point target;
  if (m_abs.value_or(true)) {
    // An omitted axis keeps its program coordinate, not its real one. Turned 90 degrees about the
    // origin, real (0, 10) is program (10, 0); Y5 alone then means program (10, 5), which is real
    // (-5, 10).
    const Point prog = Unrotate(m_pos);
    target = Rotate({has('X') ? get('X') : prog.x, has('Y') ? get('Y') : prog.y});
  } else {
    const Point d = RotateVec({has('X') ? get('X') : 0.0, has('Y') ? get('Y') : 0.0});
    target = {m_pos.x + d.x, m_pos.y + d.y};
  }

  if (m_motion == 0) {
    if (m_toolOn) Problem(b, "rapid move with the tool on");
    if (has('I') || has('J') || has('R')) Problem(b, "arc words in a rapid move");
    m_pos = target;
    return;
  }

  Cut cut;
  cut.start = m_pos;
  cut.end = target;
  cut.tool = m_tool;
  cut.call = call;
  cut.where = b.where;
  if (m_motion >= 2) {
    cut.arc = true;
    cut.cw = m_motion == 2;
    const double dx = target.x - m_pos.x, dy = target.y - m_pos.y;
    const double chord = std::hypot(dx, dy);
    // An arc ending where it starts is a whole circle. That needs I/J, since a radius alone leaves
    // the centre's direction open.
    cut.full = chord < 1e-6;
    if (has('I') || has('J')) {
      const Point d = RotateVec({has('I') ? get('I') : 0.0, has('J') ? get('J') : 0.0});
      cut.centre = {m_pos.x + d.x, m_pos.y + d.y};
    } else if (has('R')) {
      if (cut.full) {
        Problem(b, "a whole circle with a radius word");
        return;
      }
      const double r = get('R');
      // Squared distance from the chord's middle to the centre: R5 over a chord of 6 gives 25 - 9
      // = 16, so 4. Rounded words can push a half circle slightly below zero; clamping keeps the
      // square root valid and puts the centre on the chord.
      double h2 = r * r - chord * chord / 4.0;
      if (h2 < 0.0) {
        if (h2 < -1e-3) Problem(b, "radius shorter than half the chord");
        h2 = 0.0;
      }
      const double h = std::sqrt(h2);
      const Point mid{(m_pos.x + target.x) / 2.0, (m_pos.y + target.y) / 2.0};
      // Unit vector to the left of travel; whole circles have already returned, so chord is not
      // zero.
      const Point left{-dy / chord, dx / chord};
      // The centre of a short arc lies right of the chord for clockwise travel.
      double side = cut.cw ? -1.0 : 1.0;
      // A negative radius asks for the arc over half a turn, whose centre lies on the other side.
      // From (0, 0) to (6, 0) clockwise, R5 gives centre (3, -4) and R-5 gives (3, 4).
      if (r < 0.0) side = -side;
      cut.centre = {mid.x + side * h * left.x, mid.y + side * h * left.y};
    } else {
      Problem(b, "arc without I, J or R");
      return;
    }
    cut.radius = std::hypot(m_pos.x - cut.centre.x, m_pos.y - cut.centre.y);
    const double rEnd = std::hypot(target.x - cut.centre.x, target.y - cut.centre.y);
    // Matters for I/J arcs, where start and end can disagree about the radius; a centre found from
    // R is equally far from both.
    if (std::fabs(cut.radius - rEnd) > 0.01) Problem(b, "arc end not on the arc's circle");
  } else if (has('I') || has('J') || has('R')) {
    Problem(b, "arc words in a straight move");
  }

  // Only moves with the tool on become cuts; other feed moves are just counted, and rapids have
  // returned earlier.
  if (m_toolOn) {
    if (m_feed <= 0.0) Problem(b, "cut without a feed");
    m_run.cuts.push_back(cut);
  } else {
    ++m_run.dryMoves;
  }
  m_pos = target;
}

}  // namespace

NcRun RunPrograms(const std::vector<std::string>& texts, const ReadOptions& opts) {
  NcRun run;
  std::vector<std::vector<Program>> files(texts.size());
  std::map<int, const Program*> byNumber;
  for (size_t f = 0; f < texts.size(); ++f) {
    const std::vector<std::string> lines = Lines(texts[f]);
    std::vector<Program>& progs = files[f];
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.empty() || line == "%") continue;
      Block b;
      b.where = Where(f, i + 1);
      // A line that fails to parse is dropped whole, though comments read before the bad character
      // are kept.
      if (!ParseLine(line, b.where, b, run)) continue;
      if (!b.words.empty() && b.words.front().letter == 'O') {
        progs.push_back({static_cast<int>(std::lround(b.words.front().value)), {}});
        if (b.words.size() > 1) run.problems.push_back(b.where + ": more than the O-word on its line");
        continue;
      }
      if (progs.empty()) {
        if (!b.words.empty()) run.problems.push_back(b.where + ": block before any O-word");
        continue;
      }
      if (!b.words.empty()) progs.back().blocks.push_back(b);
    }
  }
  // Every file is read before pointers into the lists are taken. The first
  // program of a file is its main program; the others are sub-programs.
  for (size_t f = 0; f < files.size(); ++f)
    for (size_t p = 1; p < files[f].size(); ++p) {
      const Program& prog = files[f][p];
      // Numbers are shared by all files, and after a duplicate is reported the later program wins.
      // Main programs are left out, so segments may reuse one main number and M98 cannot reach it.
      if (byNumber.count(prog.number)) run.problems.push_back("program O" + std::to_string(prog.number) + " twice");
      byNumber[prog.number] = &prog;
    }
  Machine machine(byNumber, opts, run);
  for (size_t f = 0; f < files.size(); ++f) {
    if (files[f].empty()) {
      run.problems.push_back(Where(f, 0) + ": no program");
      continue;
    }
    machine.RunMain(files[f].front());
  }
  return run;
}

double SweepDeg(const Cut& c) {
  if (!c.arc) return 0.0;
  // Taken from the flag, because with start and end nearly equal, rounding in the angles could
  // give a sweep close to zero.
  if (c.full) return 360.0;
  const double a0 = std::atan2(c.start.y - c.centre.y, c.start.x - c.centre.x);
  const double a1 = std::atan2(c.end.y - c.centre.y, c.end.x - c.centre.x);
  // Measured in the direction of travel, then brought into the range above 0 up to a full turn:
  // counter-clockwise from 170 to -170 degrees gives -340, which becomes 20.
  double d = c.cw ? a0 - a1 : a1 - a0;
  while (d <= 0.0) d += 2.0 * kPi;
  while (d > 2.0 * kPi) d -= 2.0 * kPi;
  return d * 180.0 / kPi;
}

Point MidPoint(const Cut& c) {
  if (!c.arc) return {(c.start.x + c.end.x) / 2.0, (c.start.y + c.end.y) / 2.0};
  const double a0 = std::atan2(c.start.y - c.centre.y, c.start.x - c.centre.x);
  // Half the sweep in radians, hence 360 and not 180: a 90 degree arc gives pi/4. For a whole
  // circle the result is the point opposite the start.
  const double half = SweepDeg(c) * kPi / 360.0;
  const double a = c.cw ? a0 - half : a0 + half;
  return {c.centre.x + c.radius * std::cos(a), c.centre.y + c.radius * std::sin(a)};
}

}  // namespace nctest
