// The generation and output entry points, driven through the loaded library
// as a host drives them: tuning lines, job data and geometry in, Qmr_End, then
// the buffers read entry by entry.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "EntryApi.h"
#include "TestUtil.h"
#include "platform/Numbers.h"

namespace {

using qmrentry::Take;

// The entry points of a whole job, looked up once.
struct JobApi {
  // Each pointer is looked up while the object is built, with its type taken from the header. A
  // name that the library lacks fails the running test and leaves a null pointer, so calling it
  // afterwards would crash.
  decltype(&::Qmr_ReadTuneLine) ReadTuneLine = QMR_ENTRY(Qmr_ReadTuneLine);
  decltype(&::Qmr_SetFileName) SetFileName = QMR_ENTRY(Qmr_SetFileName);
  decltype(&::Qmr_SetOutputName) SetOutputName = QMR_ENTRY(Qmr_SetOutputName);
  decltype(&::Qmr_SetMaterialFile) SetMaterialFile = QMR_ENTRY(Qmr_SetMaterialFile);
  decltype(&::Qmr_SetDataSetName) SetDataSetName = QMR_ENTRY(Qmr_SetDataSetName);
  decltype(&::Qmr_SetTuningFileName) SetTuningFileName = QMR_ENTRY(Qmr_SetTuningFileName);
  decltype(&::Qmr_SetTuneMenuPick) SetTuneMenuPick = QMR_ENTRY(Qmr_SetTuneMenuPick);
  decltype(&::Qmr_SetDate) SetDate = QMR_ENTRY(Qmr_SetDate);
  decltype(&::Qmr_SetTime) SetTime = QMR_ENTRY(Qmr_SetTime);
  decltype(&::Qmr_SetBlankSize) SetBlankSize = QMR_ENTRY(Qmr_SetBlankSize);
  decltype(&::Qmr_SetAutoUnitsToInches) SetAutoUnitsToInches = QMR_ENTRY(Qmr_SetAutoUnitsToInches);
  decltype(&::Qmr_SetRotaryRadius) SetRotaryRadius = QMR_ENTRY(Qmr_SetRotaryRadius);
  decltype(&::Qmr_SetTileToOutput) SetTileToOutput = QMR_ENTRY(Qmr_SetTileToOutput);
  decltype(&::Qmr_SetFinalPosition) SetFinalPosition = QMR_ENTRY(Qmr_SetFinalPosition);
  decltype(&::Qmr_StartMain) StartMain = QMR_ENTRY(Qmr_StartMain);
  decltype(&::Qmr_StartSub) StartSub = QMR_ENTRY(Qmr_StartSub);
  decltype(&::Qmr_AddLine) AddLine = QMR_ENTRY(Qmr_AddLine);
  decltype(&::Qmr_AddArc) AddArc = QMR_ENTRY(Qmr_AddArc);
  decltype(&::Qmr_AddText) AddText = QMR_ENTRY(Qmr_AddText);
  decltype(&::Qmr_AddInclude) AddInclude = QMR_ENTRY(Qmr_AddInclude);
  decltype(&::Qmr_End) End = QMR_ENTRY(Qmr_End);
  decltype(&::Qmr_GetNumOfBuffers) GetNumOfBuffers = QMR_ENTRY(Qmr_GetNumOfBuffers);
  decltype(&::Qmr_SetCurBuffer) SetCurBuffer = QMR_ENTRY(Qmr_SetCurBuffer);
  decltype(&::Qmr_CurBufferHasMoreData) CurBufferHasMoreData = QMR_ENTRY(Qmr_CurBufferHasMoreData);
  decltype(&::Qmr_GetOutputBuffer) GetOutputBuffer = QMR_ENTRY(Qmr_GetOutputBuffer);
  decltype(&::Qmr_GetIODwellStr) GetIODwellStr = QMR_ENTRY(Qmr_GetIODwellStr);

  short Count() const {
    // The start value -7 is no valid count. If the call leaves the variable alone, the comparison
    // in the test fails instead of passing on a lucky 0.
    short n = -7;
    GetNumOfBuffers(&n);
    return n;
  }
  int HasMore() const {
    int more = -7;
    CurBufferHasMoreData(&more);
    return more;
  }
  std::string Next() const {
    // Take frees the string and gives empty text for null. An empty result can thus mean an empty
    // entry or no entry at all, and only HasMore tells them apart.
    wchar_t* entry = nullptr;
    GetOutputBuffer(&entry);
    return Narrow(Take(entry));
  }
  // Every entry of the current buffer.
  std::vector<std::string> ReadAll() const {
    // Reading goes by HasMore and not by empty text, because an entry may itself be empty, as in
    // DwellMarkersAreEntriesOfTheirOwn. Each entry read is taken out of the buffer, so a second
    // call gives nothing.
    std::vector<std::string> out;
    while (HasMore() == 1) out.push_back(Next());
    return out;
  }

  static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
  static std::string Narrow(const std::wstring& w) {
    std::string s;
    // Codes below 0x100 become one byte each; a higher one, such as 0x20AC, becomes '?', so it
    // shows up as a difference in the comparison.
    for (wchar_t c : w) s += c < 0x100 ? static_cast<char>(c) : '?';
    return s;
  }
};

// The inherited api and job hold pointers into the same loaded library and so work on one shared
// state. That is why the Clear in the base SetUp and TearDown also removes what a test sent
// through job.
class EntryOutputTest : public qmrentry::EntryTest {
 protected:
  void Tune(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) job.ReadTuneLine(JobApi::Wide(l).c_str());
  }
  // A main program of n lines of tool 1 along X, 10 mm each.
  void Lines(int n) {
    job.StartMain(L"Main", 0, 0, 1, 1);
    // Lines(2) gives 0 to 10 and 10 to 20. Each line starts where the one before it ended, so the
    // expected output has a single G00 at the front.
    for (int i = 0; i < n; ++i) job.AddLine(1, 0, 0.0, 10.0 * i, 0, 10.0 * (i + 1), 0, 0.0, 0);
  }
  JobApi job;
};

const std::vector<std::string> kTuning = {
    "INT nNumOfTools 1",
    "TEXT sAx1Addr X",
    "MULTI FileStart_tTmpl NNUL %",
    "MULTI Move_tTmpl NNUL G00<@StartPtWords[A1]>",
    "MULTI Line_tTmpl NNUL G01<@EndPtWords[A1,NONMODAL]>",
    "MULTI MainTerm_tTmpl NNUL M30",
    "MULTI FileEnd_tTmpl NNUL %",
};

TEST_F(EntryOutputTest, NothingToReadBeforeTheFirstGeneration) {
  EXPECT_EQ(job.Count(), 0);
  EXPECT_EQ(job.HasMore(), 0);
  EXPECT_EQ(job.Next(), "");
  // Selecting a buffer when there is none must neither create one nor fail.
  job.SetCurBuffer(1);
  EXPECT_EQ(job.Count(), 0);
  EXPECT_EQ(job.HasMore(), 0);
  // Null out pointers receive nothing and break nothing.
  job.GetNumOfBuffers(nullptr);
  job.CurBufferHasMoreData(nullptr);
  job.GetOutputBuffer(nullptr);
  job.GetIODwellStr(nullptr);
}

TEST_F(EntryOutputTest, DwellMarkerTextAlways) {
  wchar_t* marker = nullptr;
  job.GetIODwellStr(&marker);
  // The marker is asked for with nothing generated and again after a generation without any tuning
  // lines; the text must be the same both times.
  EXPECT_EQ(Take(marker), L"IODWELL");
  api.Clear();
  Lines(1);
  job.End();
  job.GetIODwellStr(&marker);
  EXPECT_EQ(Take(marker), L"IODWELL");
}

TEST_F(EntryOutputTest, OneSegmentReadInOrderUntilEmpty) {
  Tune(kTuning);
  Lines(2);
  job.End();
  EXPECT_EQ(job.Count(), 1);
  // Two lines make six entries: the opening %, one move, two cuts, M30 and the closing %. Each
  // entry carries its own CR LF.
  EXPECT_EQ(job.ReadAll(), (std::vector<std::string>{"%\r\n", "G00X0.000\r\n", "G01X10.000\r\n", "G01X20.000\r\n",
                                                     "M30\r\n", "%\r\n"}));
  EXPECT_EQ(job.HasMore(), 0);
  EXPECT_EQ(job.Next(), "");
  EXPECT_EQ(job.Count(), 1);  // the emptied buffer stays
}

TEST_F(EntryOutputTest, DwellMarkersAreEntriesOfTheirOwn) {
  Tune(kTuning);
  // Sent after kTuning, so this Line_tTmpl takes the place of the earlier one.
  Tune({"MULTI Line_tTmpl NNUL G01<@EndPtWords[A1,NONMODAL]><@IODwell[2.5]> NNUL <@IODwell>"});
  Lines(1);
  job.End();
  // A marker splits the text around it. The first template line gives the text before the marker,
  // the marker with its argument, and the CR LF left over; the second gives the empty text before
  // its marker, then the marker alone. The space and bracket in "IODWELL 2.5 ]" are part of the
  // expected text.
  EXPECT_EQ(job.ReadAll(), (std::vector<std::string>{"%\r\n", "G00X0.000\r\n", "G01X10.000", "IODWELL 2.5 ]", "\r\n",
                                                     "", "IODWELL", "M30\r\n", "%\r\n"}));
}

// Three segments of two lines each; the trailer is written with each.
class SegmentedOutput : public EntryOutputTest {
 protected:
  void SetUp() override {
    EntryOutputTest::SetUp();
    Tune(kTuning);
    // Counted with CR LF, the opening entries and one cut of the first segment take 3 + 11 + 12 =
    // 26 bytes, and a second cut makes 38, beyond the 30 set here. The five lines end up as two,
    // two and one.
    Tune({"BOOL bUseFileSeg true", "INT nMaxBytes 30"});
    Lines(5);
    job.End();
    // A fatal failure in SetUp keeps the test body from running, so the tests below can rely on
    // three segments.
    ASSERT_EQ(job.Count(), 3);
  }
};

TEST_F(SegmentedOutput, TheLastSegmentIsCurrentAfterTheGeneration) {
  // No SetCurBuffer comes first, so this reads the segment that Qmr_End left selected. Its move
  // goes to X40, where the fourth line ended.
  EXPECT_EQ(job.ReadAll(), (std::vector<std::string>{"%\r\n", "G00X40.000\r\n", "G01X50.000\r\n", "M30\r\n", "%\r\n"}));
}

TEST_F(SegmentedOutput, NumbersOutOfRangeKeepTheCurrentSegment) {
  job.SetCurBuffer(1);
  EXPECT_EQ(job.Next(), "%\r\n");
  // Segments are numbered from 1, so 0 is just below the range and 4 just above it; the other
  // values cover negative numbers and the limits of a short.
  for (short n : {0, -1, 4, -32768, 32767}) {
    job.SetCurBuffer(n);
    EXPECT_EQ(job.Count(), 3);
  }
  // The second entry of segment 1 shows that the rejected numbers neither changed the segment nor
  // put its reading position back.
  EXPECT_EQ(job.Next(), "G00X0.000\r\n");
}

TEST_F(SegmentedOutput, SwitchingAndComingBack) {
  job.SetCurBuffer(2);
  EXPECT_EQ(job.Next(), "%\r\n");
  EXPECT_EQ(job.Next(), "G00X20.000\r\n");
  job.SetCurBuffer(1);
  EXPECT_EQ(job.ReadAll(), (std::vector<std::string>{"%\r\n", "G00X0.000\r\n", "G01X10.000\r\n", "G01X20.000\r\n",
                                                     "M30\r\n", "%\r\n"}));
  job.SetCurBuffer(2);
  // What was read is gone.
  EXPECT_EQ(job.ReadAll(), (std::vector<std::string>{"G01X30.000\r\n", "G01X40.000\r\n", "M30\r\n", "%\r\n"}));
  job.SetCurBuffer(1);
  EXPECT_EQ(job.HasMore(), 0);
  EXPECT_EQ(job.Next(), "");
}

TEST_F(SegmentedOutput, ANewGenerationReplacesEveryBuffer) {
  job.SetCurBuffer(1);
  job.Next();
  Tune({"BOOL bUseFileSeg false"});
  // The geometry is not sent again: the five lines outlast the first Qmr_End, and only the tuning
  // changes.
  job.End();
  EXPECT_EQ(job.Count(), 1);
  // One segment now holds %, one move, five cuts, M30 and %, which makes 9. Leftovers of the
  // half-read first segment would change the number.
  EXPECT_EQ(job.ReadAll().size(), 9u);
}

TEST_F(EntryOutputTest, ClearDeletesTheBuffers) {
  // Geometry goes in before the tuning here, the reverse of the other tests; a buffer is made all
  // the same.
  Lines(1);
  Tune(kTuning);
  job.End();
  EXPECT_EQ(job.Count(), 1);
  api.Clear();
  EXPECT_EQ(job.Count(), 0);
  EXPECT_EQ(job.Next(), "");
}

// ---- golden programs through the entry points

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

// The text after the first n words of line.
std::string RestAfter(const std::string& line, size_t n) {
  // Works on the original line, so the spacing inside the remaining text is kept, which joining
  // the result of Words would lose. RestAfter("TEXT 1  a  b", 2) gives "a  b"; a line with too few
  // words gives empty text.
  size_t p = 0;
  for (size_t i = 0; i < n; ++i) {
    p = line.find_first_not_of(" \t", p);
    if (p == std::string::npos) return std::string();
    p = line.find_first_of(" \t", p);
    if (p == std::string::npos) return std::string();
  }
  p = line.find_first_not_of(" \t", p);
  return p == std::string::npos ? std::string() : line.substr(p);
}

// One line of a job.txt (the form of tests/generator/GenTestUtil.h) sent to
// the entry point a host would call. False when it is not understood.
bool SendJobLine(const JobApi& job, const std::string& line) {
  const std::vector<std::string> w = Words(line);
  // Blank lines and lines starting with # count as understood and send nothing.
  if (w.empty() || w[0][0] == '#') return true;
  // These index w without a check, so each branch that uses them tests the word count first.
  auto d = [&](size_t i) { return qmr::Atof(w[i].c_str()); };
  auto n = [&](size_t i) { return qmr::Atoi(w[i].c_str()); };
  auto s = [&](size_t i) { return static_cast<short>(qmr::Atoi(w[i].c_str())); };
  const std::wstring rest = JobApi::Wide(RestAfter(line, 1));
  const std::string& k = w[0];
  // The comma makes the call and then returns true. Names and dates take the whole rest of the
  // line, spaces included; the keyword alone sends empty text.
  if (k == "CADFILE") return job.SetFileName(rest.c_str()), true;
  if (k == "OUTPUT") return job.SetOutputName(rest.c_str()), true;
  if (k == "MATERIAL") return job.SetMaterialFile(rest.c_str()), true;
  if (k == "DATASET") return job.SetDataSetName(rest.c_str()), true;
  if (k == "TUNEFILE") return job.SetTuningFileName(rest.c_str()), true;
  if (k == "TUNEPICK") return job.SetTuneMenuPick(rest.c_str()), true;
  if (k == "DATE") return job.SetDate(rest.c_str()), true;
  if (k == "TIME") return job.SetTime(rest.c_str()), true;
  if (k == "BLANK" && w.size() == 3) return job.SetBlankSize(d(1), d(2)), true;
  if (k == "AUTOINCHES" && w.size() == 2) return job.SetAutoUnitsToInches(n(1)), true;
  if (k == "ROTARY" && w.size() == 2) return job.SetRotaryRadius(d(1)), true;
  if (k == "TILE" && w.size() == 2) return job.SetTileToOutput(s(1)), true;
  if (k == "FINAL" && w.size() == 3) return job.SetFinalPosition(d(1), d(2)), true;
  if (k == "MAIN" && w.size() == 6) return job.StartMain(JobApi::Wide(w[1]).c_str(), d(2), d(3), n(4), n(5)), true;
  if (k == "SUB" && w.size() == 6) return job.StartSub(JobApi::Wide(w[1]).c_str(), d(2), d(3), n(4), n(5)), true;
  // The count is the keyword plus one word for each argument: 10 for nine arguments here, 13 for
  // an arc's twelve. A line with another count falls through to false.
  if (k == "LINE" && w.size() == 10) return job.AddLine(s(1), s(2), d(3), d(4), d(5), d(6), d(7), d(8), s(9)), true;
  if (k == "ARC" && w.size() == 13)
    return job.AddArc(s(1), s(2), d(3), d(4), d(5), d(6), d(7), d(8), d(9), d(10), d(11), s(12)), true;
  // The keyword and eleven numbers make 12 words, and what follows them is the text. Exactly 12
  // words send an empty one.
  if (k == "TEXT" && w.size() >= 12)
    return job.AddText(s(1), s(2), d(3), d(4), d(5), d(6), d(7), d(8), d(9), d(10), d(11),
                       JobApi::Wide(RestAfter(line, 12)).c_str()),
           true;
  if (k == "INCLUDE" && w.size() == 9)
    return job.AddInclude(JobApi::Wide(w[1]).c_str(), d(2), d(3), d(4), d(5), d(6), n(7), n(8)), true;
  return false;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Removes the CR of files with CR LF ends, so that LF and CR LF files give the same lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

class GoldenThroughEntryPoints : public qmrentry::EntryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GoldenThroughEntryPoints, MatchesExpected) {
  // The base fixture clears the library before each parameter, so no job sees the tuning or
  // geometry of the one before.
  JobApi job;
  const std::string dir = std::string(QMR_TEST_DATA_DIR) + "/golden/" + GetParam() + "/";
  const std::string tuning = qmrtest::ReadFile(dir + "tuning.tun");
  const std::string jobText = qmrtest::ReadFile(dir + "job.txt");
  const std::string expected = qmrtest::ReadFile(dir + "expected.nc");
  // Without this, an empty expected file would match a job that produces nothing.
  ASSERT_FALSE(tuning.empty() || jobText.empty() || expected.empty()) << dir;
  for (const std::string& l : Lines(tuning)) job.ReadTuneLine(JobApi::Wide(l).c_str());
  for (const std::string& l : Lines(jobText)) ASSERT_TRUE(SendJobLine(job, l)) << l;
  job.End();

  // The form of the expected files: one entry a line, its CR LF removed, and
  // a header line per segment when there are several.
  const short count = job.Count();
  std::string actual;
  for (short n = 1; n <= count; ++n) {
    if (count > 1) actual += "@@ segment " + std::to_string(n) + "\n";
    // Needed even for the first segment, since a generation leaves the last one selected.
    job.SetCurBuffer(n);
    for (std::string e : job.ReadAll()) {
      if (e.size() >= 2 && e.compare(e.size() - 2, 2, "\r\n") == 0) e.resize(e.size() - 2);
      // An entry with a line end inside would look like two entries in the joined text and could
      // still equal the expected file, so it is reported here.
      EXPECT_EQ(e.find_first_of("\r\n"), std::string::npos) << "a line end inside an entry: " << e;
      actual += e + "\n";
    }
  }
  EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(Generation, GoldenThroughEntryPoints,
                         ::testing::Values("empty-job", "contour-absolute", "contour-incremental", "centre-start",
                                           "centre-end", "centre-abs", "radius-short-positive", "radius-long-positive",
                                           "subtended", "facet-tolerance", "facet-small-arcs", "block-numbering",
                                           "inch-output", "segments", "tile-trailer", "subprograms"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Google Test does not accept a hyphen in a parameter name, so
                           // "centre-abs" becomes "centreabs". The names must stay distinct once
                           // their hyphens are gone.
                           std::string name;
                           for (const char* p = info.param; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

}  // namespace
