/*
 * Checks the manager that collects programs and their elements and then works out which distinct
 * placements of sub-programs the includes ask for. StartMain or StartSub opens a program, and the
 * Add calls append to the one opened last. BuildIncludeList then scans the programs and produces a
 * list of variants, whose indexes the include queries take; -1 stands for the main program there.
 * The list has to be built after the elements are added, and building may rewrite include
 * elements. The remaining tests cover bad indexes, clearing, NaN angles and large element counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "generator/geometry/GeomMgr.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Adds a line of length 10 along the X axis to whichever program is current; x serves to tell
// several of them apart.
void AddSubLine(CNCGeomMgr& g, double x = 0) { g.AddLine(1, 1, 0, x, 0, x + 10, 0, 0, 0); }

}  // namespace

TEST(GeomMgr, ConstructionIsEmpty) {
  CNCGeomMgr g;
  EXPECT_EQ(g.GetCurGeomData(), nullptr);
  EXPECT_EQ(g.GetCurGeomDataIndex(), -1);
  EXPECT_EQ(g.GetGeomDataCount(), 0);
  EXPECT_EQ(g.GetIncludeCount(), 0);
  // Index -1 means the main program, which does not exist yet, so the answer is null.
  EXPECT_EQ(g.GetGeomDataForInclude(-1), nullptr);
}

TEST(GeomMgr, ElementsBeforeAnyProgramAreDropped) {
  CNCGeomMgr g;
  // With no current program the Add calls do nothing: they neither fail nor open a program
  // themselves.
  g.AddLine(1, 1, 0, 0, 0, 1, 1, 0, 0);
  g.AddArc(1, 1, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0);
  g.AddText(1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, "X");
  g.AddInclude("S", 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(g.GetGeomDataCount(), 0);

  // A sub-program started first is program 0 and acts as the main program.
  g.StartSub("S", 1, 2, 0, 0);
  EXPECT_EQ(g.GetCurGeomDataIndex(), 0);
  // Texts are accepted here because the program sits at index 0, even though it was opened with
  // StartSub.
  g.AddText(1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, "X");
  EXPECT_EQ(g.GetDataCount(0), 1);
  EXPECT_EQ(g.GetGeomDataForInclude(-1), g.GetGeomData(0));
}

TEST(GeomMgr, StartMainReplacesEverything) {
  CNCGeomMgr g;
  g.StartMain("M", 1, 2, 0, 1);
  AddSubLine(g);
  g.StartSub("S", 0, 0, 1, 0);
  AddSubLine(g);
  // A second StartMain discards the old main program along with its sub-programs, so only M2 is
  // left and it has no elements.
  g.StartMain("M2", 5, 6, 1, 1);
  EXPECT_EQ(g.GetGeomDataCount(), 1);
  EXPECT_EQ(g.GetGeomDataName(0), "M2");
  EXPECT_EQ(g.GetDataCount(0), 0);
  double x = 0, y = 0;
  EXPECT_TRUE(g.GetGeomDataCen(0, &x, &y));
  EXPECT_EQ(x, 5.0);
  EXPECT_EQ(y, 6.0);
}

TEST(GeomMgr, AddsInOrderAndTextsOnlyToMain) {
  CNCGeomMgr g;
  g.StartMain("M", 0, 0, 1, 1);
  g.AddLine(3, 4, 0.5, 1, 2, 3, 4, 0.25, 2);
  g.AddArc(5, 6, 0.5, 3, 4, 5, 6, 4, 5, -1.41, 0.1, 1);
  g.AddText(7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 9, "TXT");
  g.AddInclude("S", 1, 2, 3, 4, 0.5, 1, 0);
  ASSERT_EQ(g.GetDataCount(0), 4);
  EXPECT_TRUE(g.GetData(0, 0)->IsLine());
  EXPECT_EQ(g.GetData(0, 0)->GetType(), 3);
  EXPECT_EQ(g.GetData(0, 0)->GetLineType(), 4);
  EXPECT_EQ(g.GetData(0, 0)->GetBridgeNum(), 2);
  EXPECT_TRUE(g.GetData(0, 1)->IsArc());
  // The radius is kept as passed. The distance from centre (4, 5) to the start (3, 4) is about
  // 1.4142, so a recomputed value would not equal 1.41.
  EXPECT_EQ(g.GetData(0, 1)->GetRadius(), -1.41);
  EXPECT_EQ(g.GetData(0, 1)->GetCenY(), 5.0);
  EXPECT_TRUE(g.GetData(0, 2)->IsText());
  EXPECT_EQ(g.GetData(0, 2)->GetText(), "TXT");
  // The height is the last number of AddText. Both it and the rotation come after the two points,
  // so a shift in the argument order would change these values.
  EXPECT_EQ(g.GetData(0, 2)->GetTextHeight(), 9.0);
  EXPECT_EQ(g.GetData(0, 2)->GetTextRotation(), 6.0);
  EXPECT_EQ(g.GetItem(0, 3), g.GetData(0, 3));
  EXPECT_EQ(g.GetData(0, 3)->GetName(), "S");
  EXPECT_EQ(g.GetData(0, 3)->GetMirrorX(), 1);

  g.StartSub("S", 0, 0, 1, 1);
  g.AddText(7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 9, "dropped");
  EXPECT_EQ(g.GetDataCount(1), 0);
  AddSubLine(g);
  EXPECT_EQ(g.GetDataCount(1), 1);
}

TEST(GeomMgr, QueriesOutOfRange) {
  CNCGeomMgr g;
  g.StartMain("M", 1, 2, 0, 0);
  g.StartSub("EMPTY", 3, 4, 0, 0);
  double x = 99, y = 99;
  // Two programs exist, so valid indexes are 0 and 1, and 2 is the first one past the end.
  for (int i : {-1, 2, 1000, -1000}) {
    EXPECT_EQ(g.GetGeomDataName(i), "");
    EXPECT_FALSE(g.GetGeomDataCen(i, &x, &y));
    EXPECT_FALSE(g.GetFirstStartPt(i, &x, &y));
    EXPECT_FALSE(g.GetLastEndPt(i, &x, &y));
    EXPECT_EQ(g.GetDataCount(i), 0);
    EXPECT_EQ(g.GetData(i, 0), nullptr);
    EXPECT_EQ(g.GetIncludeMark(i), -1);
    // No include list has been built, so there is no variant that could take a mark.
    EXPECT_FALSE(g.SetIncludeMark(i, 5));
  }
  // Failed queries leave the caller's variables alone, so callers must check the result before
  // using them.
  EXPECT_EQ(x, 99.0);
  EXPECT_EQ(y, 99.0);
  // Programs without elements have no first or last point.
  EXPECT_FALSE(g.GetFirstStartPt(1, &x, &y));
  EXPECT_FALSE(g.GetLastEndPt(1, &x, &y));
  EXPECT_EQ(g.GetData(1, 0), nullptr);
  EXPECT_EQ(g.GetData(1, -1), nullptr);

  // These go to EMPTY, the program started last. The first start is then (1, 2) from the line and
  // the last end (5, 6) from the arc.
  g.AddLine(1, 1, 0, 1, 2, 3, 4, 0, 0);
  g.AddArc(1, 1, 0, 3, 4, 5, 6, 4, 5, 1, 0, 0);
  EXPECT_TRUE(g.GetFirstStartPt(1, &x, &y));
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 2.0);
  EXPECT_TRUE(g.GetLastEndPt(1, &x, &y));
  EXPECT_EQ(x, 5.0);
  EXPECT_EQ(y, 6.0);
  EXPECT_EQ(g.GetData(1, 2), nullptr);
}

TEST(GeomMgr, NameLookupsFindTheFirst) {
  CNCGeomMgr g;
  g.StartMain("M", 0, 0, 1, 1);
  g.StartSub("S", 1, 1, 0, 0);
  g.StartSub("S", 2, 2, 1, 1);
  g.StartSub("s", 3, 3, 1, 1);
  EXPECT_EQ(g.FindGeomData("S"), 1);
  // Names are compared with case, so "s" skips both programs called "S".
  EXPECT_EQ(g.FindGeomData("s"), 3);
  EXPECT_EQ(g.FindGeomData("X"), -1);
  EXPECT_EQ(g.FindGeomData(""), -1);
  // Programs started after a lookup are found, and none after a clear.
  g.StartSub("X", 4, 4, 1, 1);
  g.StartSub("S", 5, 5, 1, 1);
  EXPECT_EQ(g.FindGeomData("X"), 4);
  // The later "S" at index 5 must not displace the one at index 1.
  EXPECT_EQ(g.FindGeomData("S"), 1);
  g.RemoveAll();
  EXPECT_EQ(g.FindGeomData("S"), -1);
  g.StartMain("X", 0, 0, 1, 1);
  // "X" was at index 4 before the clear; an index remembered from then would now point past the
  // end.
  EXPECT_EQ(g.FindGeomData("X"), 0);
}

TEST(GeomMgr, VariantsShareWithinATenThousandthOfARadian) {
  struct Case {
    // Angles are compared around the circle. For 3.14159 and -3.14159 the plain difference is
    // 6.28318, only about 0.000005 short of a full turn. For 0.00005 and 2 * kPi - 0.00004 the gap
    // across zero is 0.00009.
    double a, b;
    bool same;
  } cases[] = {
      {1.0, 1.0 + 0.0001, true},  {1.0, 1.0 - 0.0001, true},
      {1.0, 1.0 + 0.0002, false}, {0.0, 2 * kPi, true},
      {0.0, -2 * kPi, true},      {kPi, -kPi, true},
      {3.14159, -3.14159, true},  {0.00005, 2 * kPi - 0.00004, true},
  };
  for (const Case& c : cases) {
    CIncludeInfo a("S", c.a, 0, 0), b("S", c.b, 0, 0);
    EXPECT_EQ(IsSameInclude(FALSE, FALSE, a, b), c.same) << c.a << " " << c.b;
    // The first flag takes the angle out of the comparison, the second one, used below, the
    // mirrors.
    EXPECT_TRUE(IsSameInclude(TRUE, FALSE, a, b));
  }
  CIncludeInfo a("S", 0, 1, 0), b("S", 0, 0, 0), c("T", 0, 1, 0);
  EXPECT_FALSE(IsSameInclude(FALSE, FALSE, a, b));
  EXPECT_TRUE(IsSameInclude(FALSE, TRUE, a, b));
  EXPECT_FALSE(IsSameInclude(TRUE, TRUE, a, c));  // names always count
}

TEST(GeomMgr, BuildIncludeListFindsDistinctPlacements) {
  CNCGeomMgr g;
  g.StartMain("M", 0, 0, 1, 1);
  g.AddInclude("S", 0, 0, 0, 0, 0.0, 0, 0);
  g.AddInclude("S", 10, 0, 0, 0, 2 * kPi, 0, 0);  // same as angle 0
  g.AddInclude("S", 20, 0, 0, 0, 0.00005, 0, 0);  // shares
  g.AddInclude("S", 30, 0, 0, 0, 0.0002, 0, 0);   // new
  g.AddInclude("S", 40, 0, 0, 0, 0.0, 1, 0);      // one mirror: new
  g.AddInclude("T", 50, 0, 0, 0, 0.0, 0, 0);      // other name: new
  g.AddLine(1, 1, 0, 0, 0, 1, 1, 0, 0);
  g.StartSub("S", 0, 0, 0, 1);
  AddSubLine(g);
  g.AddInclude("T", 0, 0, 0, 0, 0.0, 0, 0);  // includes inside subs count too
  g.AddInclude("U", 0, 0, 0, 0, 0.0, 0, 0);
  // Variants are numbered in the order they are first met, with program 0 scanned first: S at 0, S
  // at 0.0002, S mirrored, T, and then U from inside the sub-program. The T in the sub-program
  // joins the existing one.
  g.BuildIncludeList(FALSE, FALSE);
  ASSERT_EQ(g.GetIncludeCount(), 5);
  EXPECT_EQ(g.GetInclude(0)->m_strName, "S");
  EXPECT_EQ(g.GetInclude(0)->m_dAngle, 0.0);
  // A variant takes its angle from the first include that needed it, and later includes that share
  // it do not alter it.
  EXPECT_EQ(g.GetInclude(1)->m_dAngle, 0.0002);
  EXPECT_EQ(g.GetInclude(2)->m_bMirrorX, 1);
  EXPECT_EQ(g.GetInclude(3)->m_strName, "T");
  EXPECT_EQ(g.GetInclude(4)->m_strName, "U");
  EXPECT_EQ(g.GetIncludeMark(0), -1);

  // Marks survive a second build, which finds the same variants.
  EXPECT_TRUE(g.SetIncludeMark(1, 40));
  g.BuildIncludeList(FALSE, FALSE);
  ASSERT_EQ(g.GetIncludeCount(), 5);
  EXPECT_EQ(g.GetIncludeMark(1), 40);
  EXPECT_EQ(g.GetInclude(1)->m_dAngle, 0.0002);

  // A variant whose program does not exist.
  EXPECT_EQ(g.GetGeomDataForInclude(4), nullptr);
  // Without a program to ask, side and grain fall back to 1.
  EXPECT_EQ(g.GetSide(4), 1);
  EXPECT_EQ(g.GetGrain(4), 1);
  int prog = 7, seq = 7;
  CString name = "x";
  CTrans t;
  EXPECT_FALSE(g.GetIncludeInfo(4, &prog, &seq, &name, TRUE, TRUE, &t));
  // On failure the outputs keep what the caller put in them.
  EXPECT_EQ(prog, 7);
  EXPECT_EQ(name, "x");
  EXPECT_EQ(g.GetGeomDataForInclude(3), nullptr);  // T was never started
  EXPECT_EQ(g.GetSide(0), 0);
  EXPECT_EQ(g.GetGrain(0), 1);
  EXPECT_EQ(g.GetSide(-1), 1);
}

TEST(GeomMgr, HalfTurnEquivalentRewritesTheElement) {
  CNCGeomMgr g;
  g.StartMain("M", 0, 0, 1, 1);
  g.AddInclude("S", 0, 0, 0, 0, 1.0 - kPi, 0, 0);
  // Mirroring in both axes equals turning by kPi, so angle 1.0 with both mirrors is the same
  // placement as 1.0 - kPi with none.
  g.AddInclude("S", 5, 0, 0, 0, 1.0, 1, 1);        // both mirrors = half turn
  g.AddInclude("S", 9, 0, 0, 0, 1.0 + kPi, 1, 0);  // one mirror never matches
  g.StartSub("S", 0, 0, 1, 1);
  AddSubLine(g);
  g.BuildIncludeList(FALSE, FALSE);
  ASSERT_EQ(g.GetIncludeCount(), 2);
  const CNCData* rewritten = g.GetData(0, 1);
  EXPECT_EQ(rewritten->GetAngle(), 1.0 - kPi);
  EXPECT_EQ(rewritten->GetMirrorX(), 0);
  EXPECT_EQ(rewritten->GetMirrorY(), 0);
  // A single mirror cannot be replaced by a rotation, so this include becomes a variant of its own
  // and stays as it was added.
  EXPECT_EQ(g.GetData(0, 2)->GetMirrorX(), 1);
  EXPECT_EQ(g.GetData(0, 2)->GetAngle(), 1.0 + kPi);

  // FindInclude with the same flags finds the variant of each element.
  CIncludeInfo info("S", 1.0, 1, 1);
  EXPECT_EQ(g.FindInclude(&info, FALSE, FALSE), 0);
  // FindInclude also writes to its argument: after a match through the half turn it holds the
  // equivalent placement without mirrors. Callers that still need the original values have to copy
  // them first.
  EXPECT_EQ(info.m_dAngle, 1.0 - kPi);
  EXPECT_EQ(info.m_bMirrorX, 0);
  CIncludeInfo direct("S", 1.0 - kPi, 0, 0);
  EXPECT_EQ(g.FindInclude(&direct, FALSE, FALSE), 0);
  EXPECT_EQ(direct.m_dAngle, 1.0 - kPi);
  EXPECT_EQ(g.FindInclude(nullptr, FALSE, FALSE), -1);
  CIncludeInfo none("Z", 0, 0, 0);
  // Even with angle and mirrors ignored the name has to match.
  EXPECT_EQ(g.FindInclude(&none, TRUE, TRUE), -1);

  // The next build changes nothing.
  g.BuildIncludeList(FALSE, FALSE);
  // The rewritten element now matches its variant directly. If it went through the half turn
  // again, its angle would move by kPi with every build.
  EXPECT_EQ(g.GetIncludeCount(), 2);
  EXPECT_EQ(g.GetData(0, 1)->GetAngle(), 1.0 - kPi);
}

TEST(GeomMgr, IgnoredRotationAndMirrorShareOneVariant) {
  CNCGeomMgr g;
  g.StartMain("M", 0, 0, 1, 1);
  g.AddInclude("S", 0, 0, 0, 0, 0.3, 0, 1);
  g.AddInclude("S", 0, 0, 0, 0, 2.0, 1, 0);
  g.AddInclude("S", 0, 0, 0, 0, -1.0, 0, 0);
  g.BuildIncludeList(TRUE, TRUE);
  ASSERT_EQ(g.GetIncludeCount(), 1);
  // The shared variant holds the angle and mirrors of the first include, here 0.3 with only the Y
  // mirror.
  EXPECT_EQ(g.GetInclude(0)->m_dAngle, 0.3);
  EXPECT_EQ(g.GetInclude(0)->m_bMirrorY, 1);
  EXPECT_EQ(g.GetData(0, 1)->GetAngle(), 2.0);  // direct matches are not rewritten

  // Rotations ignored, mirrors compared: a flipped pair matches through the
  // half turn and is rewritten.
  CNCGeomMgr h;
  h.StartMain("M", 0, 0, 1, 1);
  h.AddInclude("S", 0, 0, 0, 0, 0.3, 0, 0);
  h.AddInclude("S", 0, 0, 0, 0, 2.0, 1, 1);
  h.BuildIncludeList(TRUE, FALSE);
  ASSERT_EQ(h.GetIncludeCount(), 1);
  EXPECT_EQ(h.GetData(0, 1)->GetMirrorX(), 0);
  // The element's own angle is turned back by kPi; it does not take over the variant's 0.3.
  EXPECT_EQ(h.GetData(0, 1)->GetAngle(), 2.0 - kPi);
}

TEST(GeomMgr, IncludeInfoFillsTheTransform) {
  CNCGeomMgr g;
  g.StartMain("M", 0, 0, 1, 1);
  g.AddInclude("A", 0, 0, 0, 0, 0.7, 1, 0);
  // X takes index 1, so that A's program index 2 differs from the sequence number 1 expected
  // below.
  g.StartSub("X", 0, 0, 1, 1);
  g.StartSub("A", 0, 0, 0, 0);
  g.BuildIncludeList(FALSE, FALSE);
  int prog = -1, seq = -1;
  CString name;
  CTrans t;
  // The offset is a marker: filling the angle and mirrors must not reset the rest of the
  // transform.
  t.m_dOffX = 3;
  ASSERT_TRUE(g.GetIncludeInfo(0, &prog, &seq, &name, FALSE, FALSE, &t));
  EXPECT_EQ(prog, 2);
  EXPECT_EQ(seq, 1);
  EXPECT_EQ(name, "A");
  EXPECT_EQ(t.m_dAngle, 0.0);
  EXPECT_EQ(t.m_bMirrorX, 0);
  // The first flag asks for the mirrors and the second for the angle. What is not asked for is set
  // to neutral, as the 0.0 angle after this call shows for an include placed at 0.7.
  ASSERT_TRUE(g.GetIncludeInfo(0, &prog, &seq, &name, TRUE, FALSE, &t));
  EXPECT_EQ(t.m_bMirrorX, 1);
  EXPECT_EQ(t.m_dAngle, 0.0);
  ASSERT_TRUE(g.GetIncludeInfo(0, &prog, &seq, &name, FALSE, TRUE, &t));
  EXPECT_EQ(t.m_dAngle, 0.7);
  EXPECT_EQ(t.m_dOffX, 3.0);
  EXPECT_EQ(g.GetGeomDataForInclude(0), g.GetGeomData(2));
  EXPECT_EQ(g.GetSide(0), 0);
}

TEST(GeomMgr, RemoveAllKeepsTheCurrentIndex) {
  CNCGeomMgr g;
  g.StartMain("M", 0, 0, 1, 1);
  g.StartSub("S", 0, 0, 1, 1);
  g.AddInclude("S", 0, 0, 0, 0, 0, 0, 0);
  g.BuildIncludeList(FALSE, FALSE);
  g.RemoveAll();
  EXPECT_EQ(g.GetGeomDataCount(), 0);
  EXPECT_EQ(g.GetIncludeCount(), 0);
  // The index stays at 1 although the list is empty, so it cannot be used to tell whether a
  // program is open; the null pointer below can.
  EXPECT_EQ(g.GetCurGeomDataIndex(), 1);
  EXPECT_EQ(g.GetCurGeomData(), nullptr);
  AddSubLine(g);  // no program: dropped
  g.StartSub("A", 0, 0, 1, 1);
  g.StartSub("B", 0, 0, 1, 1);
  AddSubLine(g);  // goes to B, index 1 again
  EXPECT_EQ(g.GetDataCount(1), 1);
}

TEST(GeomMgr, NaNPlacementsDoNotFail) {
  CNCGeomMgr g;
  g.StartMain("M", 0, 0, 1, 1);
  const double nan = std::nan("");
  g.AddInclude("S", nan, nan, nan, nan, nan, 1, 1);
  g.AddInclude("S", 0, 0, 0, 0, INFINITY, 0, 0);
  // At 1e300 subtracting 2 * kPi changes nothing, so reducing the angle by repeated subtraction
  // would never end.
  g.AddInclude("S", 0, 0, 0, 0, 1e300, 0, 1);
  g.BuildIncludeList(FALSE, FALSE);
  g.BuildIncludeList(TRUE, FALSE);
  // NaN is not equal even to itself, so how many variants come out is left open; the test is about
  // both builds finishing.
  EXPECT_GE(g.GetIncludeCount(), 1);
}

// Many elements of every class, in several programs, across the blocks of the
// store and the chunks of the program lists (8192 entries), read back as
// added; a new job starts from an empty store.
TEST(GeomMgr, ManyElementsReadBackAndAreReleased) {
  CNCGeomMgr g;
  for (int job = 0; job < 2; ++job) {
    g.StartMain("Main", 0, 0, 1, 1);
    // 19384 elements in the first job and 19385 in the second: two full chunks of 8192 and part of
    // a third.
    const int n = 2 * 8192 + 3000 + job;
    for (int i = 0; i < n; ++i) {
      // The second job shifts its values by 0.5, so an element left over from the first job would
      // show up as a whole number.
      const double x = i + 0.5 * job;
      switch (i % 4) {
        case 0:
          g.AddLine(i, 0, 0, x, 0, x + 1, 0, 0, 0);
          break;
        case 1:
          g.AddArc(i, 0, 0, x, 0, x + 2, 0, x + 1, 0, 1, 0, 0);
          break;
        case 2:
          g.AddText(i, 0, x, 0, x, 1, 0, 0, 0, 0, 2, CString("text number ") + std::to_string(i).c_str());
          break;
        default:
          // Only seven different names occur, so many includes carry equal names and each must
          // still read back its own.
          g.AddInclude(CString("a sub-program of a long name ") + std::to_string(i % 7).c_str(), x, 0, 0, 0, 0, 0, 0);
          break;
      }
    }
    g.StartSub("Sub", 0, 0, 1, 1);
    for (int i = 0; i < 500; ++i) AddSubLine(g, i);
    ASSERT_EQ(g.GetDataCount(0), n);
    ASSERT_EQ(g.GetDataCount(1), 500);
    for (int i = 0; i < n; ++i) {
      const CNCData* e = g.GetData(0, i);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->GetStartX(), i + 0.5 * job) << i;
      if (i % 4 == 0) {
        EXPECT_TRUE(e->IsLine());
      }
      if (i % 4 == 1) {
        EXPECT_EQ(e->GetCenX(), i + 0.5 * job + 1) << i;
      }
      if (i % 4 == 2) {
        EXPECT_EQ(e->GetText(), CString("text number ") + std::to_string(i).c_str());
      }
      if (i % 4 == 3) {
        EXPECT_EQ(e->GetName(), CString("a sub-program of a long name ") + std::to_string(i % 7).c_str());
      }
    }
    for (int i = 0; i < 500; ++i) EXPECT_EQ(g.GetData(1, i)->GetStartX(), i);
    EXPECT_EQ(g.GetData(0, n), nullptr);
    double x = -1, y = -1;
    ASSERT_TRUE(g.GetFirstStartPt(0, &x, &y));
    // Element 0 is a line that starts at x, which is 0 in the first job and 0.5 in the second.
    EXPECT_EQ(x, 0.5 * job);
    ASSERT_TRUE(g.GetLastEndPt(0, &x, &y));
    // The last element differs by job: index 19383 is an include, whose end answers 0, and index
    // 19384 is a line. The expected value is therefore read from the element itself.
    EXPECT_EQ(x, g.GetData(0, n - 1)->GetEndX());
  }
}
