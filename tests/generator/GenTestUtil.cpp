/*
 * Feeds tuning and job text into a manager, runs the generation and turns buffers and debug
 * records into plain strings that tests can compare. Tuning and geometry go in first, then
 * GenerateOutput runs, then the buffers are taken, which empties them. RunGolden follows that path
 * for one directory of files and reports a failed load through its result. Job text is read line
 * by line, and each line acts on the manager at once.
 */
#include "GenTestUtil.h"

#include <list>
#include <memory>
#include <sstream>

#include "TestUtil.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"
#include "tuning/RunTimeDataDef.h"

namespace gentest {

int LoadTuningLines(CTavrinMgr& mgr, const std::vector<std::string>& lines) {
  int rejected = 0;
  // A rejected line does not stop the loop; the remaining lines are still applied.
  for (const std::string& line : lines)
    if (!mgr.m_opts.ParseTuneLine(CString(line), RTD_MODE_TUNING)) ++rejected;
  return rejected;
}

bool LoadTuningFile(CTavrinMgr& mgr, const std::string& path) {
  std::list<CString> lines;
  if (!qmr::ReadTextFileLines(CString(path), lines)) return false;
  // Rejected lines are ignored here, so true means only that the file could be read. Use
  // LoadTuningLines where the number of rejected lines matters.
  for (const CString& line : lines) mgr.m_opts.ParseTuneLine(line, RTD_MODE_TUNING);
  return true;
}

void SetTemplate(CTavrinMgr& mgr, const CString& name, const std::vector<std::string>& lines) {
  CTemplateLineArray arr;
  for (const std::string& l : lines) arr.push_back(std::make_unique<CTemplateLine>(CString(l), 0));
  mgr.m_opts.SetMulti(name + "tTmpl", arr);
}

std::vector<std::vector<std::string>> TakeBuffers(CTavrinMgr& mgr) {
  std::vector<std::vector<std::string>> out;
  const int n = mgr.m_buffers.GetNumOfBuffers();
  for (int i = 1; i <= n; ++i) {
    // Added before the buffer is selected, so out[i - 1] belongs to buffer i even when selecting
    // it fails; that entry then stays empty.
    out.emplace_back();
    if (!mgr.m_buffers.SetCurBuffer(i)) continue;
    int more = 0;
    mgr.m_buffers.CurBufferHasMoreData(&more);
    while (more) {
      CString s;
      mgr.m_buffers.GetNextString(s);
      out.back().push_back(s.str());
      // The flag has to be refreshed after each string, since it decides whether another one may
      // be fetched.
      mgr.m_buffers.CurBufferHasMoreData(&more);
    }
  }
  return out;
}

std::string TakeOutput(CTavrinMgr& mgr) {
  std::string all;
  for (const auto& buffer : TakeBuffers(mgr))
    for (const std::string& s : buffer) all += s;
  return all;
}

std::string Generate(CTavrinMgr& mgr) {
  mgr.GenerateOutput();
  return TakeOutput(mgr);
}

std::vector<std::string> DebugTexts(const CTavrinMgr& mgr, WORD kind) {
  std::vector<std::string> out;
  // Reads without removing, so a second call returns the earlier texts again along with newer
  // ones.
  for (int i = 0; i < mgr.m_debug.GetCount(); ++i) {
    const CNCDebugInfo& r = mgr.m_debug.GetRecord(i);
    if (r.m_wCode == kind) out.push_back(r.m_strText.str());
  }
  return out;
}

std::string ToLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops a CR only when LF comes directly after it. A lone CR stays, so CR CR LF becomes CR LF.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string FormatBuffers(const std::vector<std::vector<std::string>>& buffers) {
  std::string out;
  for (size_t i = 0; i < buffers.size(); ++i) {
    if (buffers.size() > 1) out += "@@ segment " + std::to_string(i + 1) + "\n";
    for (std::string s : buffers[i]) {
      // Works on a copy and removes one CR LF at the very end; line breaks inside a string are
      // kept. "L\r\n" comes out as "L\n".
      if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) s.resize(s.size() - 2);
      out += s;
      out += '\n';
    }
  }
  return out;
}

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

// The text after the first n words of line (leading blanks dropped).
std::string RestAfter(const std::string& line, int n) {
  // Each round skips blanks and then one word, leaving p just behind it. For "CADFILE  my part"
  // and n = 1 the result is "my part": blanks inside and at the end survive, which splitting into
  // words would lose.
  size_t p = 0;
  for (int i = 0; i < n; ++i) {
    p = line.find_first_not_of(" \t", p);
    if (p == std::string::npos) return std::string();
    p = line.find_first_of(" \t", p);
    if (p == std::string::npos) return std::string();
  }
  p = line.find_first_not_of(" \t", p);
  return p == std::string::npos ? std::string() : line.substr(p);
}

double D(const std::vector<std::string>& w, size_t i) { return qmr::Atof(w[i].c_str()); }
int I(const std::vector<std::string>& w, size_t i) { return qmr::Atoi(w[i].c_str()); }

bool JobLine(CTavrinMgr& mgr, const std::string& line) {
  std::vector<std::string> w = Words(line);
  // Words are never empty, so reading the first character is fine. Because leading blanks are
  // gone, an indented "#" also starts a comment.
  if (w.empty() || w[0][0] == '#') return true;
  const std::string& k = w[0];
  CNCControllerState& c = mgr.m_ctl;
  auto text = [&] { return CString(RestAfter(line, 1)); };
  if (k == "CADFILE")
    c.m_strCADFile = text();
  else if (k == "OUTPUT")
    c.m_strOutputName = text();
  else if (k == "MATERIAL")
    c.m_strMaterialFile = text();
  else if (k == "DATASET")
    c.m_strDataSetName = text();
  else if (k == "TUNEFILE")
    c.m_strTuneFile = text();
  else if (k == "TUNEPICK")
    c.m_strTuneMenuPick = text();
  else if (k == "DATE")
    mgr.SetDate(text());
  else if (k == "TIME")
    mgr.SetTime(text());
  else if (k == "BLANK" && w.size() == 3) {
    c.m_dBlankX = D(w, 1);
    c.m_dBlankY = D(w, 2);
  } else if (k == "AUTOINCHES" && w.size() == 2)
    mgr.SetAutoUnitsToInches(I(w, 1));
  else if (k == "ROTARY" && w.size() == 2)
    c.m_dRotaryRadius = D(w, 1);
  else if (k == "TILE" && w.size() == 2)
    c.m_nTile = I(w, 1);
  else if (k == "FINAL" && w.size() == 3)
    c.SetFinalPosition(D(w, 1), D(w, 2));
  else if ((k == "MAIN" || k == "SUB") && w.size() == 6) {
    if (k == "MAIN")
      mgr.m_geom.StartMain(CString(w[1]), D(w, 2), D(w, 3), I(w, 4), I(w, 5));
    else
      mgr.m_geom.StartSub(CString(w[1]), D(w, 2), D(w, 3), I(w, 4), I(w, 5));
  } else if (k == "LINE" && w.size() == 10) {
    mgr.m_geom.AddLine(I(w, 1), I(w, 2), D(w, 3), D(w, 4), D(w, 5), D(w, 6), D(w, 7), D(w, 8), I(w, 9));
  } else if (k == "ARC" && w.size() == 13) {
    mgr.m_geom.AddArc(I(w, 1), I(w, 2), D(w, 3), D(w, 4), D(w, 5), D(w, 6), D(w, 7), D(w, 8), D(w, 9), D(w, 10),
                      D(w, 11), I(w, 12));
  } else if (k == "TEXT" && w.size() >= 12) {
    // Keyword and eleven numbers make twelve words, and whatever follows is the text, blanks
    // included. It may be empty, hence >= where the other geometry items need an exact count.
    mgr.m_geom.AddText(I(w, 1), I(w, 2), D(w, 3), D(w, 4), D(w, 5), D(w, 6), D(w, 7), D(w, 8), D(w, 9), D(w, 10),
                       D(w, 11), CString(RestAfter(line, 12)));
  } else if (k == "INCLUDE" && w.size() == 9) {
    mgr.m_geom.AddInclude(CString(w[1]), D(w, 2), D(w, 3), D(w, 4), D(w, 5), D(w, 6), I(w, 7), I(w, 8));
  } else {
    // Also reached by a known keyword with the wrong number of words, such as "BLANK 5", because
    // the count is part of each condition.
    return false;
  }
  return true;
}

}  // namespace

bool LoadJobText(CTavrinMgr& mgr, const std::string& text, std::string* error) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!JobLine(mgr, line)) {
      if (error) *error = "job line not understood: " + line;
      // Lines before the failing one have already taken effect, so the manager is left partly
      // filled.
      return false;
    }
  }
  return true;
}

bool LoadJobFile(CTavrinMgr& mgr, const std::string& path, std::string* error) {
  std::string text = qmrtest::ReadFile(path);
  // An empty file counts as unreadable, whereas an empty text passed to LoadJobText succeeds.
  if (text.empty()) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  return LoadJobText(mgr, text, error);
}

GoldenRun RunGolden(const std::string& name) {
  GoldenRun run;
  const std::string dir = std::string(QMR_TEST_DATA_DIR) + "/golden/" + name + "/";
  CTavrinMgr mgr;
  if (!LoadTuningFile(mgr, dir + "tuning.tun")) {
    run.error = "cannot read " + dir + "tuning.tun";
    return run;
  }
  // LoadJobFile has already written the reason into run.error. As loaded starts out false, each
  // early return reports failure.
  if (!LoadJobFile(mgr, dir + "job.txt", &run.error)) return run;
  run.expected = qmrtest::ReadFile(dir + "expected.nc");
  if (run.expected.empty()) {
    run.error = "cannot read " + dir + "expected.nc";
    return run;
  }
  mgr.GenerateOutput();
  run.actual = FormatBuffers(TakeBuffers(mgr));
  run.loaded = true;
  return run;
}

void AddDoublingChain(CTavrinMgr& mgr, int levels, const std::function<double(int, int)>& turn) {
  mgr.m_geom.StartMain("MAIN", 0, 0, 0, 0);
  mgr.m_geom.AddInclude("D0", 0, 0, 0, 0, 0, 0, 0);
  for (int i = 0; i < levels; ++i) {
    mgr.m_geom.StartSub(("D" + std::to_string(i)).c_str(), 0, 0, 0, 0);
    mgr.m_geom.AddLine(1, 0, 0, 0, 0, 1, 0, 0, 0);
    // The last level places nothing further, which ends the chain. With levels = 3, D0 is placed
    // once, D1 twice and D2 four times, so 7 lines are cut, or 2^levels - 1 in general.
    if (i + 1 == levels) continue;
    const std::string next = "D" + std::to_string(i + 1);
    mgr.m_geom.AddInclude(next.c_str(), 0, 0, 0, 0, turn(i, 0), 0, 0);
    mgr.m_geom.AddInclude(next.c_str(), 2, 0, 0, 0, turn(i, 1), 0, 0);
  }
}

}  // namespace gentest
