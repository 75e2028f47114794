/*
 * Checks the generator's drawing elements (lines, arcs, texts, includes and a null element) and
 * the holder that owns one of them. Four small factories build elements with mostly distinct
 * arguments, so that a swapped pair shows up, and Ask flattens an element's answers into one
 * comparable record. The tests first read freshly built elements, then compare them with their
 * clones, and then look at arc and line angles and at what a CTrans does to coordinates and
 * lengths. The last test feeds in NaN, infinite and huge values and only requires that the calls
 * return.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "generator/geometry/NCData.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Every query of an element, in a comparable form.
struct Answers {
  std::vector<double> nums;
  CString text, name;
};

// Flags and counts become doubles so that one vector comparison covers them all. Both sides of a
// comparison must come from this function, because only the position in nums tells the answers
// apart. A NaN answer makes two records unequal even for identical elements.
Answers Ask(const CNCData& d) {
  Answers a;
  a.nums = {double(d.IsLine()),
            double(d.IsArc()),
            double(d.IsText()),
            double(d.IsInclude()),
            d.GetStartX(),
            d.GetStartY(),
            d.GetEndX(),
            d.GetEndY(),
            d.GetCenX(),
            d.GetCenY(),
            d.GetCutWidth(),
            double(d.GetLineType()),
            double(d.IsClockwise()),
            double(d.IsMinorArc()),
            double(d.GetType()),
            double(d.GetBridgeNum()),
            d.GetBridgeWidth(),
            d.GetDeltaX(),
            d.GetDeltaY(),
            d.GetRadius(),
            d.GetStartAngle(FALSE),
            d.GetStartAngle(TRUE),
            d.GetEndAngle(FALSE),
            d.GetEndAngle(TRUE),
            d.GetSubtendedAngle(0),
            d.GetSubtendedAngle(TRUE),
            d.GetTextHeight(),
            d.GetTextRotation(),
            d.GetTextLen2(),
            d.GetTextAng2(),
            d.GetTextLen1(),
            d.GetAngle(),
            double(d.GetMirrorX()),
            double(d.GetMirrorY())};
  a.text = d.GetText();
  a.name = d.GetName();
  return a;
}

// Type 7, line type 3, cut width 0.5, from (1, 2) to (4, 6), bridge width 0.25, two bridges. The
// deltas are therefore 3 and 4.
CNCLineData Line() { return CNCLineData(7, 3, 0.5, 1, 2, 4, 6, 0.25, 2); }
// Quarter circle from (10, 0) to (0, 10) about the origin; the negative radius makes it
// counter-clockwise.
CNCArcData Arc() { return CNCArcData(7, 3, 0.5, 10, 0, 0, 10, 0, 0, -10, 0.25, 2); }
// There is no cut width among the arguments: after the two type numbers come start (1, 2), end (3,
// 5), first length 11, rotation 0.5, second angle 12, second length 13 and height 2.5.
CNCTextData Text() { return CNCTextData(7, 3, 1, 2, 3, 5, 11, 0.5, 12, 13, 2.5, "HELLO"); }
CNCIncludeData Include() { return CNCIncludeData("SUB1", 1, 2, 3, 4, 0.5, 1, 0); }

}  // namespace

TEST(GeomElements, NullAndEmptyHolderAnswerZero) {
  CNCNullData null;
  Answers a = Ask(null);
  for (double v : a.nums) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(a.text, "");
  EXPECT_EQ(a.name, "");

  CNCGeomItem item;
  EXPECT_TRUE(item.IsEmpty());
  CTrans t;
  t.m_dOffX = 5;
  // On an empty holder the arrow reaches a null element, so the call needs no check for emptiness.
  // The offset of 5 must leave no trace in the answers compared below.
  item->Transform(t);
  Answers b = Ask(item.Get());
  EXPECT_EQ(b.nums, a.nums);
  EXPECT_EQ(b.text, "");
  EXPECT_TRUE(null.Clone() != nullptr);
}

TEST(GeomElements, QueriesOfEachClass) {
  CNCLineData l = Line();
  EXPECT_TRUE(l.IsLine());
  EXPECT_FALSE(l.IsArc() || l.IsText() || l.IsInclude());
  EXPECT_EQ(l.GetType(), 7);
  EXPECT_EQ(l.GetLineType(), 3);
  EXPECT_EQ(l.GetCutWidth(), 0.5);
  EXPECT_EQ(l.GetBridgeWidth(), 0.25);
  EXPECT_EQ(l.GetBridgeNum(), 2);
  EXPECT_EQ(l.GetDeltaX(), 3.0);
  EXPECT_EQ(l.GetDeltaY(), 4.0);
  EXPECT_EQ(l.GetCenX(), 0.0);
  EXPECT_EQ(l.GetRadius(), 0.0);
  EXPECT_EQ(l.GetSubtendedAngle(TRUE), 0.0);

  // A text stores the two numbers the other way round but answers alike.
  CNCTextData t = Text();
  EXPECT_EQ(t.GetType(), 7);
  EXPECT_EQ(t.GetLineType(), 3);
  EXPECT_EQ(t.m_nType, 7);
  EXPECT_EQ(t.m_nLineType, 3);
  EXPECT_EQ(t.GetStartX(), 1.0);
  EXPECT_EQ(t.GetEndY(), 5.0);
  EXPECT_EQ(t.GetDeltaX(), 2.0);
  EXPECT_EQ(t.GetDeltaY(), 3.0);
  EXPECT_EQ(t.GetTextLen1(), 11.0);
  EXPECT_EQ(t.GetTextRotation(), 0.5);
  EXPECT_EQ(t.GetTextAng2(), 12.0);
  EXPECT_EQ(t.GetTextLen2(), 13.0);
  EXPECT_EQ(t.GetTextHeight(), 2.5);
  EXPECT_EQ(t.GetText(), "HELLO");
  EXPECT_EQ(t.GetCutWidth(), 0.0);
  EXPECT_EQ(t.GetBridgeNum(), 0);
  EXPECT_EQ(t.GetStartAngle(FALSE), 0.0);
  EXPECT_EQ(t.GetEndAngle(TRUE), 0.0);

  // An include answers its second point as the centre; the delta is twice it.
  CNCIncludeData i = Include();
  EXPECT_TRUE(i.IsInclude());
  EXPECT_EQ(i.GetStartX(), 1.0);
  EXPECT_EQ(i.GetStartY(), 2.0);
  EXPECT_EQ(i.GetEndX(), 0.0);
  EXPECT_EQ(i.GetEndY(), 0.0);
  EXPECT_EQ(i.GetCenX(), 3.0);
  EXPECT_EQ(i.GetCenY(), 4.0);
  // Start and end play no part here: end minus start would give -1 and -2, while twice the second
  // point (3, 4) gives 6 and 8.
  EXPECT_EQ(i.GetDeltaX(), 6.0);
  EXPECT_EQ(i.GetDeltaY(), 8.0);
  EXPECT_EQ(i.GetName(), "SUB1");
  EXPECT_EQ(i.GetAngle(), 0.5);
  EXPECT_EQ(i.GetMirrorX(), 1);
  EXPECT_EQ(i.GetMirrorY(), 0);
  EXPECT_EQ(i.GetType(), 0);
  EXPECT_EQ(i.GetLineType(), 0);
  EXPECT_EQ(i.GetStartAngle(TRUE), 0.0);
  EXPECT_EQ(i.GetEndAngle(FALSE), 0.0);

  CNCArcData a = Arc();
  EXPECT_TRUE(a.IsArc());
  EXPECT_EQ(a.GetCenX(), 0.0);
  // The radius comes back with its sign, so code that needs a length has to take the absolute
  // value.
  EXPECT_EQ(a.GetRadius(), -10.0);
  EXPECT_FALSE(a.IsClockwise());
  EXPECT_EQ(a.m_dRatioX, 1.0);
  EXPECT_EQ(a.m_dRatioY, 1.0);
}

TEST(GeomElements, ClonesCopyEveryField) {
  std::vector<std::unique_ptr<CNCData>> all;
  all.push_back(std::make_unique<CNCLineData>(Line()));
  all.push_back(std::make_unique<CNCArcData>(Arc()));
  all.push_back(std::make_unique<CNCTextData>(Text()));
  all.push_back(std::make_unique<CNCIncludeData>(Include()));
  all.push_back(std::make_unique<CNCNullData>());
  for (const auto& d : all) {
    std::unique_ptr<CNCData> c = d->Clone();
    ASSERT_TRUE(c);
    // Through the base pointers typeid yields the dynamic class, so a Clone that returned another
    // class with equal answers would still fail.
    EXPECT_EQ(typeid(*c), typeid(*d));
    Answers x = Ask(*d), y = Ask(*c);
    EXPECT_EQ(x.nums, y.nums);
    EXPECT_EQ(x.text, y.text);
    EXPECT_EQ(x.name, y.name);
  }
}

TEST(GeomElements, CloneOfTransformedArcStartsAfresh) {
  CNCArcData a(1, 1, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0);
  CTrans t;
  t.m_dScaleX = 2.0;
  t.m_dOffX = 3;
  a.Transform(t);
  EXPECT_EQ(a.m_dRatioY, 2.0);
  // The offset is applied before the stretch: end x 0 becomes 3 and then 6. The other order would
  // give 3.
  EXPECT_EQ(a.m_dOutEndX, 6.0);
  std::unique_ptr<CNCData> c = a.Clone();
  auto* ca = dynamic_cast<CNCArcData*>(c.get());
  ASSERT_TRUE(ca);
  // Clone carries over the already transformed geometry but not the accumulated ratios, which
  // begin at 1 again.
  EXPECT_EQ(ca->m_dRatioX, 1.0);
  EXPECT_EQ(ca->m_dRatioY, 1.0);
  EXPECT_EQ(ca->GetStartX(), a.GetStartX());
  EXPECT_EQ(ca->GetRadius(), a.GetRadius());
  // Until it is transformed the output end is the end point.
  EXPECT_EQ(ca->m_dOutEndX, ca->GetEndX());
  EXPECT_EQ(ca->m_dOutEndY, ca->GetEndY());
}

TEST(GeomElements, HolderClonesAndEmpties) {
  CNCLineData l = Line();
  CNCGeomItem item;
  item.SetData(&l);
  ASSERT_FALSE(item.IsEmpty());
  // The holder keeps a clone. The line lives on the stack, so a holder that owned this very
  // address would later delete memory that was never allocated with new.
  EXPECT_NE(item.m_pData.get(), &l);
  EXPECT_TRUE(item->IsLine());
  EXPECT_EQ(item->GetType(), 7);
  // Setting the held element again keeps a valid copy.
  item.SetData(item.m_pData.get());
  // The argument was the holder's own element, so the copy has to be made before the old element
  // is destroyed.
  ASSERT_FALSE(item.IsEmpty());
  EXPECT_EQ(item->GetEndY(), 6.0);
  item.SetData(nullptr);
  EXPECT_TRUE(item.IsEmpty());
  EXPECT_FALSE(item->IsLine());
  // Get returns a reference and falls back to the holder's own m_null, which is why the query
  // above works after emptying.
  EXPECT_EQ(&item.Get(), &item.m_null);
}

TEST(GeomElements, SweepAndDirectionTable) {
  struct Case {
    double xs, ys, xe, ye, xc, yc, r;
    // The start and end angles are directions of travel, not positions seen from the centre.
    // Leaving (10, 0) counter-clockwise means heading for +y, 90 degrees; clockwise it is -90.
    double sweepDeg, startDeg, endDeg;
    BOOL minor, large, full;
  } cases[] = {
      // Quarter counter-clockwise from +x to +y about the origin.
      {10, 0, 0, 10, 0, 0, -10, 90, 90, 180, 1, 0, 0},
      // The same ends clockwise: three quarters.
      {10, 0, 0, 10, 0, 0, 10, 270, -90, 0, 0, 0, 0},
      // Half circles: exactly 180 is minor.
      {10, 0, -10, 0, 0, 0, -10, 180, 90, -90, 1, 0, 0},
      {10, 0, -10, 0, 0, 0, 10, 180, -90, 90, 1, 0, 0},
      // Start and end coincide: a full circle, or nothing when the centre
      // coincides too.
      {10, 0, 10, 0, 0, 0, 10, 360, -90, -90, 0, 1, 1},
      {10, 0, 10.0002, 0, 0, 0, -10, 360, 90, 90, 0, 1, 1},
      {5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    CNCArcData a(1, 1, 0, c.xs, c.ys, c.xe, c.ye, c.xc, c.yc, c.r, 0, 0);
    SCOPED_TRACE(testing::Message() << c.xs << "," << c.ys << " -> " << c.xe << "," << c.ye << " r " << c.r);
    EXPECT_NEAR(a.GetSubtendedAngle(TRUE), c.sweepDeg, 1e-9);
    EXPECT_NEAR(a.GetSubtendedAngle(FALSE), c.sweepDeg * kPi / 180, 1e-9);
    // With start, end and centre in one point there is no direction of travel, so the two zeros in
    // that row are placeholders and are not compared.
    if (c.sweepDeg != 0) {
      EXPECT_NEAR(a.GetStartAngle(TRUE), c.startDeg, 1e-9);
      EXPECT_NEAR(a.GetEndAngle(TRUE), c.endDeg, 1e-9);
      EXPECT_NEAR(a.GetStartAngle(FALSE), c.startDeg * kPi / 180, 1e-9);
    }
    // These compare as integers, so the methods have to return exactly 1 or 0 and not just some
    // non-zero value.
    EXPECT_EQ(a.IsMinorArc(), c.minor);
    EXPECT_EQ(a.IsLargeArc(), c.large);
    EXPECT_EQ(a.IsFullCircle(), c.full);
  }
}

TEST(GeomElements, LargeArcThreshold) {
  // A sweep of exactly 270.0005 degrees is not large; a little more is.
  auto arcOfSweep = [](double deg) {
    // The end point lies deg degrees clockwise from the start, matching the positive radius passed
    // below. Without the minus sign the sweep would come out as 360 - deg.
    const double a = -deg * kPi / 180;  // clockwise from +x
    return CNCArcData(1, 1, 0, 100, 0, 100 * std::cos(a), 100 * std::sin(a), 0, 0, 100, 0, 0);
  };
  // The two samples lie 0.0001 degrees either side of the limit, because rounding in cos and sin
  // makes the exact value unreliable to hit.
  CNCArcData justBelow = arcOfSweep(270.0004);
  CNCArcData justAbove = arcOfSweep(270.0006);
  EXPECT_FALSE(justBelow.IsLargeArc());
  EXPECT_TRUE(justAbove.IsLargeArc());
  EXPECT_FALSE(justAbove.IsFullCircle());
}

TEST(GeomElements, RadiusSignIsDirection) {
  // A radius of 0.001 does not fit points at distance 1 from the centre; only its sign matters for
  // the direction.
  EXPECT_TRUE(CNCArcData(1, 1, 0, 1, 0, 0, 1, 0, 0, 0.001, 0, 0).IsClockwise());
  EXPECT_FALSE(CNCArcData(1, 1, 0, 1, 0, 0, 1, 0, 0, 0.0, 0, 0).IsClockwise());
  // Negative zero must behave like zero, which a comparison with 0 does and a look at the sign bit
  // would also do, but positive zero above has to agree with it.
  EXPECT_FALSE(CNCArcData(1, 1, 0, 1, 0, 0, 1, 0, 0, -0.0, 0, 0).IsClockwise());
  EXPECT_FALSE(CNCArcData(1, 1, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0).IsClockwise());
}

TEST(GeomElements, LineDirection) {
  struct Case {
    // Directions run up to 180 and are negative below the X axis. The last case has no length and
    // answers 90, where a bare atan2(0, 0) would give 0.
    double xe, ye, deg;
  } cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, -90}, {1, -1, -45}, {0, 0, 90}};
  for (const Case& c : cases) {
    CNCLineData l(1, 1, 0, 0, 0, c.xe, c.ye, 0, 0);
    EXPECT_NEAR(l.GetStartAngle(TRUE), c.deg, 1e-9) << c.xe << "," << c.ye;
    EXPECT_EQ(l.GetEndAngle(TRUE), l.GetStartAngle(TRUE));
    EXPECT_NEAR(l.GetStartAngle(FALSE), c.deg * kPi / 180, 1e-12);
  }
}

TEST(GeomElements, SimpleTransforms) {
  // Points are rotated, then shifted, then scaled. X is scaled by 0.5 and Y by 0.5 * 2.0 = 1, so
  // the two axes can be told apart in the results.
  CTrans t;
  t.m_dAngle = kPi / 2;
  t.m_dOffX = 100;
  t.m_dScale = 0.5;
  t.m_dScaleY = 2.0;
  t.m_nDecX = 2;
  t.m_nDecY = 2;

  CNCLineData l(1, 2, 0.555, 1, 0, 0, 3, 1.001, 4);
  l.Transform(t);
  EXPECT_DOUBLE_EQ(l.GetStartX(), 50.0);  // (1, 0) -> (0, 1) -> (100, 1) -> (50, 1)
  EXPECT_DOUBLE_EQ(l.GetStartY(), 1.0);
  // End (0, 3) turns to (-3, 0), shifts to (97, 0) and scales to (48.5, 0).
  EXPECT_DOUBLE_EQ(l.GetEndX(), 48.5);
  // cos(kPi / 2) is about 6e-17 rather than 0, and EXPECT_DOUBLE_EQ allows almost no slack around
  // zero, so such a residue must not survive in the result.
  EXPECT_DOUBLE_EQ(l.GetEndY(), 0.0);
  EXPECT_DOUBLE_EQ(l.GetCutWidth(), 0.28);  // lengths along X: 0.2775 rounded
  // 1.001 * 0.5 = 0.5005, which rounds to 0.5 at two decimals.
  EXPECT_DOUBLE_EQ(l.GetBridgeWidth(), 0.5);
  EXPECT_EQ(l.GetBridgeNum(), 4);

  CNCTextData x(1, 2, 1, 0, 0, 3, 10, 0.25, 0.75, 20, 3.333, "T");
  x.Transform(t);
  EXPECT_DOUBLE_EQ(x.GetStartX(), 50.0);
  EXPECT_DOUBLE_EQ(x.GetEndX(), 48.5);
  EXPECT_DOUBLE_EQ(x.GetTextHeight(), 1.6665);  // overall scale only, not rounded
  EXPECT_DOUBLE_EQ(x.GetTextLen1(), 5.0);
  EXPECT_DOUBLE_EQ(x.GetTextLen2(), 10.0);
  // The quarter turn moves the text's points but is not added to its stored angles.
  EXPECT_EQ(x.GetTextRotation(), 0.25);
  EXPECT_EQ(x.GetTextAng2(), 0.75);

  CNCIncludeData i("S", 1, 0, 0, 3, 0.4, 1, 0);
  i.Transform(t);
  EXPECT_DOUBLE_EQ(i.GetStartX(), 50.0);
  EXPECT_DOUBLE_EQ(i.GetStartY(), 1.0);
  // The second point of an include is transformed like the end of the line above, although it is
  // read back as the centre.
  EXPECT_DOUBLE_EQ(i.GetCenX(), 48.5);
  EXPECT_DOUBLE_EQ(i.GetCenY(), 0.0);
  EXPECT_EQ(i.GetAngle(), 0.4);
  EXPECT_EQ(i.GetMirrorX(), 1);
}

TEST(GeomElements, DegenerateElementsDoNotFail) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<std::unique_ptr<CNCData>> all;
  all.push_back(std::make_unique<CNCLineData>(1, 1, 0, 5, 5, 5, 5, 0, 0));
  all.push_back(std::make_unique<CNCLineData>(1, 1, nan, nan, 0, inf, -inf, inf, 0));
  all.push_back(std::make_unique<CNCArcData>(1, 1, 0, 5, 5, 5, 5, 5, 5, 0, 0, 0));
  all.push_back(std::make_unique<CNCArcData>(1, 1, 0, nan, 5, 5, nan, 5, 5, nan, 0, 0));
  all.push_back(std::make_unique<CNCArcData>(1, 1, 0, inf, 5, -inf, 5, 5, inf, inf, 0, 0));
  // Squaring 1e300 overflows a double to infinity, so finite input can also produce non-finite
  // intermediate values.
  all.push_back(std::make_unique<CNCArcData>(1, 1, 0, 1e300, 5, -1e300, 5, 5, 1e300, 1e300, 0, 0));
  all.push_back(std::make_unique<CNCTextData>(1, 1, nan, inf, 0, 0, 0, nan, 0, 0, inf, ""));
  all.push_back(std::make_unique<CNCIncludeData>("", nan, inf, 0, 0, nan, 1, 1));
  // 4545 and -1 are no sensible numbers of decimals: a factor of 10 to the power 4545 does not fit
  // a double.
  for (int nDec : {0, 3, 5, 4545, -1}) {
    CTrans t;
    t.m_nDecX = t.m_nDecY = nDec;
    t.m_bMirrorX = TRUE;
    for (const auto& d : all) {
      // Each round works on a new clone, so one transform does not feed into the next.
      std::unique_ptr<CNCData> c = d->Clone();
      c->Transform(t);
      Ask(*c);
      // These two queries belong to the arc and are not part of Ask.
      if (auto* a = dynamic_cast<CNCArcData*>(c.get())) {
        a->IsFullCircle();
        a->IsLargeArc();
      }
    }
  }
}
