/*
 * Turns CFF2 layout text into the programs and elements of a CNCGeomMgr and checks what comes out,
 * from small texts written to a temporary file and from sample layouts on disk. Both routes go
 * through ReadCF2File, which fills m_geom and reports each unit record through a callback that the
 * fixture logs in m_units. The geometry is replaced by each successful read, whereas the log grows
 * until a test clears it, so tests that read several times clear it in between. The last test
 * reads the same text through ReadCF2Lines as well and compares the two results bit for bit.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "generator/geometry/ArcTransform.h"
#include "generator/input/CF2Reader.h"
#include "platform/TextFile.h"
#include "tuning/Helpers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Millimetres in an inch. Expected values of inch layouts are the written numbers times this,
// since the geometry is held in millimetres.
constexpr double kInch = 25.4;

class CF2Reader : public testing::Test {
 protected:
  // A folder for each test, so that layout.cf2 of one test can't be read by another; TearDown
  // removes it with its contents.
  void SetUp() override { m_dir = qmrtest::MakeTempDir(); }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // Reads text as a file; the unit calls are recorded in m_units.
  BOOL Read(const std::string& text) {
    const std::string path = m_dir + "/layout.cf2";
    EXPECT_TRUE(qmrtest::WriteFile(path, text));
    return ReadPath(path);
  }
  // Appends to m_units without clearing it first. A test that reads twice and compares the log
  // must clear it between the reads.
  BOOL ReadPath(const std::string& path) {
    return ReadCF2File(m_geom, path.c_str(), [this](BOOL inches) { m_units.push_back(inches); });
  }
  static std::string Layout(const std::string& path) { return std::string(QMR_TEST_DATA_DIR) + "/data/cff2/" + path; }

  std::string m_dir;
  CNCGeomMgr m_geom;
  // TRUE for inches and FALSE for millimetres, in the order of the calls.
  std::vector<BOOL> m_units;
};

// The point halfway along an arc, from its start angle and signed sweep.
ArcPt ArcMidPoint(const CNCData& a) {
  // The radius is measured from the start point, not taken from GetRadius, whose sign carries the
  // direction.
  const double r = Distance(a.GetCenX(), a.GetCenY(), a.GetStartX(), a.GetStartY());
  const double a0 = Angle(a.GetCenX(), a.GetCenY(), a.GetStartX(), a.GetStartY());
  // The subtended angle comes without a sign, so the direction supplies it: a clockwise arc runs
  // towards smaller angles. A quarter turn clockwise from angle 0 gives half = -pi/4.
  const double half = a.GetSubtendedAngle(FALSE) / 2 * (a.IsClockwise() ? -1 : 1);
  return {a.GetCenX() + r * std::cos(a0 + half), a.GetCenY() + r * std::sin(a0 + half)};
}

}  // namespace

TEST_F(CF2Reader, MissingFileLeavesTheGeometry) {
  // Something must be there beforehand, or a reader that cleared the geometry before opening the
  // file would pass unnoticed.
  m_geom.StartMain("KEEP", 0, 0, 1, 1);
  EXPECT_FALSE(ReadPath(m_dir + "/none.cf2"));
  EXPECT_FALSE(ReadPath(m_dir));  // a folder does not read either
  EXPECT_EQ(m_geom.GetGeomDataCount(), 1);
  EXPECT_EQ(m_geom.GetGeomDataName(0), "KEEP");
  EXPECT_TRUE(m_units.empty());
}

TEST_F(CF2Reader, EmptyFileGivesNoGeometry) {
  m_geom.StartMain("OLD", 0, 0, 1, 1);
  m_geom.AddInclude("S", 0, 0, 0, 0, 0, 0, 0);
  // Builds the include list from the old placement, so that the zero count below shows that the
  // read dropped this list too and not just the programs.
  m_geom.BuildIncludeList(FALSE, FALSE);
  EXPECT_TRUE(Read(""));
  EXPECT_EQ(m_geom.GetGeomDataCount(), 0);
  EXPECT_EQ(m_geom.GetIncludeCount(), 0);
}

TEST_F(CF2Reader, RecordsOfASmallLayout) {
  ASSERT_TRUE(
      Read("$BOF\n"
           "L,0,1,0,0,0,5,5,0,0\n"  // before UR: dropped
           "main,Die\n"
           "ur,10,20\n"  // the reference record is case-sensitive
           "UM\n"
           "UR,10,20\n"
           "L,0.5,7,0,1,2,3,4,3,2.0\n"
           "A,0.25,9,0,10,0,0,10,0,0,1,3,2.0\n"
           "A,0.25,9,0,0,10,10,0,0,0,-1,0,0\n"
           "C,S1,100,50,90,1,1\n"
           "C,S1,0,0,180,-1,1\n"
           "C,S1,0,0,0,1,-1\n"
           "X,unknown,record\n"
           "SUB,S1\n"
           "L,0,2,0,0,0,10,0,0,0\n"
           "T,0,0,0,1,2,0.5,3,0\n"
           "ignored text of a sub\n"
           "$EOF\n"));
  // Die and S1. The name of the main program is taken although its record is written in lower
  // case, unlike the reference record.
  ASSERT_EQ(m_geom.GetGeomDataCount(), 2);
  EXPECT_EQ(m_geom.GetGeomDataName(0), "Die");
  double x, y;
  ASSERT_TRUE(m_geom.GetGeomDataCen(0, &x, &y));
  // The centre is half of the UR corner: 10,20 gives 5,10.
  EXPECT_EQ(x, 5.0);
  EXPECT_EQ(y, 10.0);
  EXPECT_EQ(m_geom.GetSide(-1), 1);
  EXPECT_EQ(m_geom.GetGrain(-1), 1);
  // The single UM record makes a single call.
  EXPECT_EQ(m_units, std::vector<BOOL>{FALSE});

  // One line, two arcs and three placements. The line before UR, the unknown X record and the
  // elements after SUB don't count here.
  ASSERT_EQ(m_geom.GetDataCount(0), 6);
  const CNCData* l = m_geom.GetData(0, 0);
  EXPECT_TRUE(l->IsLine());
  EXPECT_EQ(l->GetType(), 7);
  EXPECT_EQ(l->GetLineType(), 7);
  EXPECT_EQ(l->GetCutWidth(), 0.5);
  EXPECT_EQ(l->GetStartX(), 1.0);
  EXPECT_EQ(l->GetEndY(), 4.0);
  EXPECT_EQ(l->GetBridgeNum(), 3);
  EXPECT_EQ(l->GetBridgeWidth(), 2.0);

  // Direction 1 is counter-clockwise, -1 clockwise; the radius is the
  // distance from the centre. Bridges: count, then width, as for lines.
  const CNCData* a = m_geom.GetData(0, 1);
  EXPECT_TRUE(a->IsArc());
  EXPECT_EQ(a->GetType(), 9);
  // The sign of the radius holds the direction: negative is counter-clockwise, positive clockwise.
  EXPECT_EQ(a->GetRadius(), -10.0);
  EXPECT_FALSE(a->IsClockwise());
  // From 10,0 to 0,10 about the origin, counter-clockwise, is a quarter turn. Taken clockwise the
  // same points would give 270 degrees, so this checks the direction as well.
  EXPECT_NEAR(a->GetSubtendedAngle(TRUE), 90.0, 1e-9);
  EXPECT_EQ(a->GetBridgeNum(), 3);
  EXPECT_EQ(a->GetBridgeWidth(), 2.0);
  const CNCData* b = m_geom.GetData(0, 2);
  EXPECT_EQ(b->GetRadius(), 10.0);
  EXPECT_NEAR(b->GetSubtendedAngle(TRUE), 90.0, 1e-9);

  // Placement angles are degrees; a negative scale factor mirrors its axis.
  const CNCData* c = m_geom.GetData(0, 3);
  EXPECT_TRUE(c->IsInclude());
  EXPECT_EQ(c->GetName(), "S1");
  EXPECT_EQ(c->GetStartX(), 100.0);
  EXPECT_EQ(c->GetStartY(), 50.0);
  EXPECT_NEAR(c->GetAngle(), kPi / 2, 1e-15);
  EXPECT_EQ(c->GetMirrorX(), 0);
  EXPECT_EQ(c->GetMirrorY(), 0);
  EXPECT_NEAR(m_geom.GetData(0, 4)->GetAngle(), kPi, 1e-15);
  // The fourth element was written with factors -1,1: only X is mirrored. The sixth, with 1,-1,
  // mirrors only Y.
  EXPECT_EQ(m_geom.GetData(0, 4)->GetMirrorX(), 1);
  EXPECT_EQ(m_geom.GetData(0, 4)->GetMirrorY(), 0);
  EXPECT_EQ(m_geom.GetData(0, 5)->GetMirrorX(), 0);
  EXPECT_EQ(m_geom.GetData(0, 5)->GetMirrorY(), 1);

  // The sub-program starts at the origin; texts go to the main program only.
  EXPECT_EQ(m_geom.GetGeomDataName(1), "S1");
  ASSERT_TRUE(m_geom.GetGeomDataCen(1, &x, &y));
  EXPECT_EQ(x, 0.0);
  // Just the line: neither the text record nor the line after it adds an element to S1.
  EXPECT_EQ(m_geom.GetDataCount(1), 1);
}

TEST_F(CF2Reader, InchUnitsScaleEveryLength) {
  for (const char* units : {"UI", "UI,1"}) {
    // The fixture lives through both rounds of the loop, so the log of the first would otherwise
    // still be there in the second.
    m_units.clear();
    ASSERT_TRUE(Read(std::string("MAIN,M\r\n") + units +
                     "\r\n"
                     "UR,2,4\r\n"
                     "L,0.01,1,0,1,1,2,1,1,0.5\r\n"
                     "A,0.01,1,0,1,0,0,1,0,0,1,2,0.25\r\n"
                     "C,S,1,2,0,1,1\r\n"
                     "T,0,0,0,1,2,0.5,3,0\r\n"
                     "TEXT, with commas\r\n"));
    SCOPED_TRACE(units);
    EXPECT_EQ(m_units, std::vector<BOOL>{TRUE});
    ASSERT_EQ(m_geom.GetDataCount(0), 4);
    double x, y;
    m_geom.GetGeomDataCen(0, &x, &y);
    // UR is 2,4 inches, so the centre lies at 1,2 inches, which is 25.4 and 50.8 in the geometry.
    EXPECT_DOUBLE_EQ(x, 1 * kInch);
    EXPECT_DOUBLE_EQ(y, 2 * kInch);
    const CNCData* l = m_geom.GetData(0, 0);
    EXPECT_DOUBLE_EQ(l->GetEndX() - l->GetStartX(), kInch);
    EXPECT_DOUBLE_EQ(l->GetCutWidth(), 0.01 * kInch);
    EXPECT_DOUBLE_EQ(l->GetBridgeWidth(), 0.5 * kInch);
    const CNCData* a = m_geom.GetData(0, 1);
    // Scaled like the coordinates, and negative because direction 1 is counter-clockwise.
    EXPECT_DOUBLE_EQ(a->GetRadius(), -kInch);
    EXPECT_DOUBLE_EQ(a->GetBridgeWidth(), 0.25 * kInch);
    // The bridge count is a number of pieces and stays 2, while the bridge width next to it is
    // scaled.
    EXPECT_EQ(a->GetBridgeNum(), 2);
    EXPECT_DOUBLE_EQ(m_geom.GetData(0, 2)->GetStartY(), 2 * kInch);
    const CNCData* t = m_geom.GetData(0, 3);
    ASSERT_TRUE(t->IsText());
    EXPECT_EQ(t->GetText(), "TEXT, with commas");
    EXPECT_DOUBLE_EQ(t->GetStartX(), 1 * kInch);
    EXPECT_DOUBLE_EQ(t->GetStartY(), 2 * kInch);
    // Only the position of a text is scaled; its rotation and height come back as the numbers in
    // the record, 0.5 and 3.
    EXPECT_EQ(t->GetTextRotation(), 0.5);
    EXPECT_EQ(t->GetTextHeight(), 3.0);
    EXPECT_EQ(t->GetTextLen1(), 1.0);
    EXPECT_EQ(t->GetTextLen2(), 1.0);
    EXPECT_EQ(t->GetType(), 0);
  }
  // A later UM switches back.
  m_units.clear();
  ASSERT_TRUE(Read("UI\nUM\nUR,2,4\nL,0,1,0,0,0,1,0,0,0\n"));
  // Each unit record is reported, not just the last one, but the lengths that follow use the last:
  // the line ends at 1.0 and not at 25.4.
  EXPECT_EQ(m_units, (std::vector<BOOL>{TRUE, FALSE}));
  EXPECT_EQ(m_geom.GetData(0, 0)->GetEndX(), 1.0);
}

TEST_F(CF2Reader, TextRecordsTakeTheFollowingLine) {
  ASSERT_TRUE(
      Read("UR,0,0\n"
           "T\n"  // alone: skipped, takes nothing
           "L,0,1,0,0,0,1,0,0,0\n"
           "T,0,0,0,1,2\n"  // short: takes the next line, adds nothing
           "L,0,1,0,0,0,2,0,0,0\n"
           "T,0,0,0,4,5,0,2,0\n"
           "L,0,1,0,0,0,3,0,0,0\n"     // read as the text, not as a line
           "T,0,0,0,4,5,0,2.9,0\n"));  // on the last line: nothing
  // The line ending at 1 and one text. The line ending at 2 was used up by the short record, the
  // one ending at 3 became the text, and the last record found no line to take.
  ASSERT_EQ(m_geom.GetDataCount(0), 2);
  EXPECT_TRUE(m_geom.GetData(0, 0)->IsLine());
  EXPECT_EQ(m_geom.GetData(0, 0)->GetEndX(), 1.0);
  const CNCData* t = m_geom.GetData(0, 1);
  ASSERT_TRUE(t->IsText());
  // The whole line is kept with its commas; it is not split into fields.
  EXPECT_EQ(t->GetText(), "L,0,1,0,0,0,3,0,0,0");
  EXPECT_EQ(t->GetStartX(), 4.0);
  EXPECT_EQ(t->GetTextHeight(), 2.0);
}

TEST_F(CF2Reader, ShortAndMalformedRecordsAreSkipped) {
  ASSERT_TRUE(
      Read("MAIN\nUR,1\nUR,4,4\n"
           "L,0,1,0,0,0,1,0,0\n"
           "A,0,1,0,0,0,1,0,0,0,1,0\n"
           "C,S,0,0,0,1\n"
           "SUB\n"
           "L,abc,x,0,nan,inf,1e999,-1e999,99999999999,zz\n"
           "A,0,1,0,5,5,5,5,5,5,1,0,0\n"
           "\n\t\n,,,,\n"
           "L\t0\t1\t0\t0\t0\t2\t0\t0\t0\n"));
  // SUB without a name opens no program, so the elements after it still go to the main one.
  ASSERT_EQ(m_geom.GetGeomDataCount(), 1);
  // MAIN without a name is no error; the program that UR opens then has an empty name.
  EXPECT_EQ(m_geom.GetGeomDataName(0), "");
  // The line of numbers that are not finite is left out, and reported with
  // its line.
  ASSERT_EQ(m_geom.GetDataCount(0), 2);
  EXPECT_EQ(m_geom.GetLayoutNotes().warnings,
            std::vector<CString>{"WARNING: CFF2 line 8: a number is not finite.  Record ignored."});
  // Start and centre coincide, which gives radius 0. Since -0.0 and 0.0 compare equal, the sign is
  // not checked here.
  EXPECT_EQ(m_geom.GetData(0, 0)->GetRadius(), -0.0);
  EXPECT_EQ(m_geom.GetData(0, 1)->GetEndX(), 2.0);          // tabs separate like commas
  EXPECT_TRUE(m_geom.GetLayoutNotes().cutShort.IsEmpty());  // no $BOF: no frame to end
}

TEST_F(CF2Reader, BottleLayout) {
  ASSERT_TRUE(ReadPath(Layout("mm-bottle-layout.cf2")));
  EXPECT_EQ(m_units, std::vector<BOOL>{FALSE});
  ASSERT_EQ(m_geom.GetGeomDataCount(), 6);
  EXPECT_EQ(m_geom.GetGeomDataName(0), "Layout");
  double x, y;
  m_geom.GetGeomDataCen(0, &x, &y);
  EXPECT_DOUBLE_EQ(x, 294.307512 / 2);
  EXPECT_DOUBLE_EQ(y, 423.154367 / 2);

  ASSERT_EQ(m_geom.GetDataCount(0), 12);
  int turned = 0;
  for (int j = 0; j < 12; ++j) {
    const CNCData* c = m_geom.GetData(0, j);
    ASSERT_TRUE(c->IsInclude());
    EXPECT_EQ(c->GetMirrorX(), 0);
    EXPECT_EQ(c->GetMirrorY(), 0);
    if (c->GetAngle() != 0.0) {
      EXPECT_NEAR(c->GetAngle(), kPi, 1e-12);
      EXPECT_EQ(c->GetName(), "WineBottle_0");
      ++turned;
    }
  }
  EXPECT_EQ(turned, 4);
  EXPECT_DOUBLE_EQ(m_geom.GetData(0, 1)->GetStartX(), 103.079452);
  EXPECT_DOUBLE_EQ(m_geom.GetData(0, 1)->GetStartY(), 415.154367);

  // In the order of the file. Index 0 is the main program, so the sub-program at i here is found
  // at i + 1.
  const char* subs[] = {"WineBottle_0", "DIEMARKS_1", "CROPMARKS_2", "FOLDMARKS_3", "SHEET_4"};
  // A sub-program without elements still gets its place in the list and can be found by name.
  const int counts[] = {636, 12, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(m_geom.FindGeomData(subs[i]), i + 1);
    EXPECT_EQ(m_geom.GetDataCount(i + 1), counts[i]) << subs[i];
  }
  const CNCData* l = m_geom.GetData(1, 0);
  EXPECT_TRUE(l->IsLine());
  EXPECT_EQ(l->GetType(), 1);
  EXPECT_EQ(l->GetCutWidth(), 2.0);
  EXPECT_DOUBLE_EQ(l->GetStartX(), 54.623664);
  EXPECT_DOUBLE_EQ(l->GetEndY(), 10.16879);

  // Two variants: the bottle upright and turned; one each for the marks.
  m_geom.BuildIncludeList(FALSE, FALSE);
  // Twelve placements come down to six variants: two angles of the bottle and four other
  // sub-programs, since placements that share name and angle share an entry.
  EXPECT_EQ(m_geom.GetIncludeCount(), 6);
  // The generator rotates at the call: one variant per sub-program.
  CNCGeomMgr g2;
  // The unit callback may be empty, even though this layout does report its unit.
  ReadCF2File(g2, Layout("mm-bottle-layout.cf2").c_str(), nullptr);
  g2.BuildIncludeList(TRUE, FALSE);
  EXPECT_EQ(g2.GetIncludeCount(), 5);
}

TEST_F(CF2Reader, InchLayouts) {
  struct Case {
    const char* file;
    // A ccw of -1 means that the number of counter-clockwise arcs is not checked for that layout.
    int lines, arcs, ccw;
    double urX, urY;
  } cases[] = {
      {"inch-sample-layout.cf2", 1372, 97, 63, 42.625, 29.750},
      {"inch-small-layout.cf2", 302, 106, -1, 6.155, 6.028},
      {"inch-arcs.cf2", 69, 43, -1, 20.719, 2.589},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    m_units.clear();
    ASSERT_TRUE(ReadPath(Layout(c.file)));
    EXPECT_EQ(m_units, std::vector<BOOL>{TRUE});
    ASSERT_EQ(m_geom.GetGeomDataCount(), 1);
    EXPECT_EQ(m_geom.GetGeomDataName(0), "DESIGN");
    double x, y;
    m_geom.GetGeomDataCen(0, &x, &y);
    EXPECT_DOUBLE_EQ(x, c.urX * 0.5 * kInch);
    EXPECT_DOUBLE_EQ(y, c.urY * 0.5 * kInch);
    // Lines and arcs together must account for all elements, so a record read as another kind, or
    // one too many, shows up here.
    ASSERT_EQ(m_geom.GetDataCount(0), c.lines + c.arcs);
    int lines = 0, arcs = 0, ccw = 0, full = 0;
    for (int j = 0; j < m_geom.GetDataCount(0); ++j) {
      const CNCData* d = m_geom.GetData(0, j);
      if (d->IsLine()) ++lines;
      if (!d->IsArc()) continue;
      ++arcs;
      if (!d->IsClockwise()) ++ccw;
      // The radius is the distance from the centre to both ends.
      const double rs = Distance(d->GetCenX(), d->GetCenY(), d->GetStartX(), d->GetStartY());
      const double re = Distance(d->GetCenX(), d->GetCenY(), d->GetEndX(), d->GetEndY());
      // The radius must equal the distance to the start point, while the end point may be off by
      // up to 0.001 inch.
      EXPECT_DOUBLE_EQ(std::fabs(d->GetRadius()), rs);
      EXPECT_NEAR(rs, re, 0.001 * kInch);
      if (dynamic_cast<const CNCArcData*>(d)->IsFullCircle()) ++full;
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(arcs, c.arcs);
    if (c.ccw >= 0) {
      EXPECT_EQ(ccw, c.ccw);
    }
    // Compares pointers, not text. This works because c refers to the entry of the table itself,
    // so only the second case matches.
    if (c.file == cases[1].file) {
      EXPECT_GT(full, 0);  // full circles written with start equal to end
    }
  }
}

TEST_F(CF2Reader, DrillMarkArcsJoinIntoOneContour) {
  // Lines 13 and 16 of the sample: the two halves of a drill mark about one
  // centre, both direction 1. Read as counter-clockwise one runs down the
  // left side and the other up the right side.
  ASSERT_TRUE(ReadPath(Layout("inch-sample-layout.cf2")));
  const CNCData* a = m_geom.GetData(0, 3);
  const CNCData* b = m_geom.GetData(0, 6);
  ASSERT_TRUE(a->IsArc());
  ASSERT_TRUE(b->IsArc());
  ASSERT_DOUBLE_EQ(a->GetCenX(), b->GetCenX());
  // The midpoint tells the halves apart, which the end points alone can't: read clockwise, this
  // arc would bulge to the right of the centre.
  EXPECT_LT(ArcMidPoint(*a).x, a->GetCenX());
  EXPECT_GT(ArcMidPoint(*b).x, b->GetCenX());
  // They meet at the top: one ends where the other starts.
  EXPECT_DOUBLE_EQ(b->GetEndX(), a->GetStartX());
  EXPECT_DOUBLE_EQ(b->GetEndY(), a->GetStartY());
  // The halves need not close the circle exactly: they meet at the top, and their sweeps may miss
  // a full turn by up to 20 degrees.
  EXPECT_NEAR(a->GetSubtendedAngle(TRUE) + b->GetSubtendedAngle(TRUE), 360.0, 20.0);
}

TEST_F(CF2Reader, BridgedArcsOfTheSmallLayout) {
  ASSERT_TRUE(ReadPath(Layout("inch-small-layout.cf2")));
  int bridged = 0;
  for (int j = 0; j < m_geom.GetDataCount(0); ++j) {
    const CNCData* d = m_geom.GetData(0, j);
    if (d->IsArc() && d->GetBridgeNum() > 0) {
      ++bridged;
      EXPECT_EQ(d->GetBridgeNum(), 1);
      // 0.044 inch is 1.1176 mm. The count and the width are checked together, so swapping the two
      // fields would fail.
      EXPECT_DOUBLE_EQ(d->GetBridgeWidth(), 0.044 * kInch);
    }
  }
  // Without this the loop would also pass if no arc had kept its bridges.
  EXPECT_GT(bridged, 0);
}

namespace {

// Every program and element with every field, the numbers bit for bit.
std::string DumpGeometry(CNCGeomMgr& g) {
  std::string s;
  char b[64];
  for (int p = 0; p < g.GetGeomDataCount(); ++p) {
    s += '|';
    s += g.GetGeomDataName(p).str();
    for (int j = 0; j < g.GetDataCount(p); ++j) {
      const CNCData* e = g.GetData(p, j);
      // The four kinds are packed into one number: 1 line, 2 arc, 4 text, 8 placement. An element
      // that answered to two kinds would show as a sum, such as 3.
      for (int v : {e->IsLine() + 2 * e->IsArc() + 4 * e->IsText() + 8 * e->IsInclude(), e->GetType(), e->GetLineType(),
                    e->GetBridgeNum(), e->GetMirrorX() + 2 * e->GetMirrorY()}) {
        s += ' ';
        s += std::to_string(v);
      }
      for (double d :
           {e->GetStartX(), e->GetStartY(), e->GetEndX(), e->GetEndY(), e->GetCenX(), e->GetCenY(), e->GetRadius(),
            e->GetCutWidth(), e->GetBridgeWidth(), e->GetAngle(), e->GetTextHeight(), e->GetTextRotation()}) {
        // Hexadecimal notation writes a double exactly, so results that differ only in the last
        // bit, or as 0.0 and -0.0, give different strings.
        std::snprintf(b, sizeof b, ",%a", d);
        s += b;
      }
      s += ":" + e->GetName().str() + ":" + e->GetText().str();
    }
  }
  return s;
}

}  // namespace

TEST_F(CF2Reader, AFileReadsAsItsLinesRead) {
  using namespace std::string_literals;
  // Line ends of every kind, a last line without one, separators in runs,
  // NUL bytes, names in any case, a text record at the very end.
  const std::string texts[] = {
      "MAIN,A\r\nUM\r\nUR,10,20\r\nL,1,2,0,1,2,3,4,0,0\n\nL,\t1 ,, 2,0,5,6,7,8,1,0.5\r\r\nT,1,1,0,2,3,45,7,0\nHello\r",
      "UM\rUR,1,1\nMAIN,D\nUR,1,1\nT,1,1,0,2,3,45,7,0\r\n",
      "main,B\nUI\nUR 4 4\nA,0,1,0,1,0,0,1,0,0,-1,0,0\nSUB,S\0x,\nC,S\0x,1,1,90,-1,1\nMAIN\0,C\nT,1,1,0,2,3,45,7,0"s,
      "\n\r\n\r",
      "MAIN,C\nUR,1,1\nL,0,1,0,00000000000000000000000000000000000000000000000000000000000000000000012.25,2,3,4,0,0\n"
      "L,0,1,0,\v1,\f,1e,0x1A,0,0\nT,1",
  };
  for (const std::string& text : texts) {
    ASSERT_TRUE(Read(text));
    // A copy, because m_units is cleared before the second read.
    const std::vector<BOOL> fileUnits = m_units;
    const std::string fromFile = DumpGeometry(m_geom);
    CStringList lines;
    ASSERT_TRUE(qmr::ReadTextFileLines((m_dir + "/layout.cf2").c_str(), lines));
    m_units.clear();
    // Reads into the same m_geom, so this also relies on the lines replacing the geometry; if they
    // were added to it, the dump would hold the programs twice.
    ReadCF2Lines(m_geom, lines, [this](BOOL inches) { m_units.push_back(inches); });
    EXPECT_EQ(DumpGeometry(m_geom), fromFile) << text;
    EXPECT_EQ(m_units, fileUnits) << text;
    m_units.clear();
  }
  // What the first of them holds.
  ASSERT_TRUE(Read(texts[0]));
  // Guards against both routes agreeing on a wrong result, such as no geometry at all.
  ASSERT_EQ(m_geom.GetGeomDataCount(), 1);
  ASSERT_EQ(m_geom.GetDataCount(0), 3);
  // The second line is written with tabs, blanks and doubled commas. A run of separators counts as
  // one, so the fields are 1, 2, 0 and then the start at 5,6.
  EXPECT_DOUBLE_EQ(m_geom.GetData(0, 1)->GetStartX(), 5.0);
  EXPECT_DOUBLE_EQ(m_geom.GetData(0, 1)->GetBridgeWidth(), 0.5);
  // The text ends in a lone carriage return at the end of the file, which is a line end and not
  // part of the text.
  EXPECT_EQ(m_geom.GetData(0, 2)->GetText(), "Hello");
}
