// Edge cases of the geometry: element transforms and the CFF2 reader
// as the export manager runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "TestUtil.h"
#include "generator/TavrinMgr.h"
#include "generator/geometry/ArcTransform.h"
#include "generator/geometry/NCData.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// An axis without rounding does not move the start, so it must not widen the
// closing test of the other axis: a 350 degree arc stays open when only X is
// unrounded, although its end lies within two units of the start on X.
TEST(GeometryEdgeCases, UnroundedAxisDoesNotCloseALargeArc) {
  const double a = 10.0 * kPi / 180.0;  // clockwise from +x by 350 degrees
  const CNCArcData arc(1, 1, 0, 10, 0, 10 * std::cos(a), 10 * std::sin(a), 0, 0, 10, 0, 0);
  ASSERT_TRUE(arc.IsLargeArc());
  struct Case {
    int decX, decY;
  } cases[] = {{-1, 3}, {3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.decX << "/" << c.decY);
    CTrans t;
    t.m_nDecX = c.decX;
    t.m_nDecY = c.decY;
    CNCArcData b = arc;
    b.Transform(t);
    EXPECT_FALSE(b.IsFullCircle());
    EXPECT_NEAR(b.GetEndY(), 10 * std::sin(a), 0.002);
    EXPECT_NEAR(b.GetSubtendedAngle(TRUE), 350.0, 0.05);
    EXPECT_TRUE(b.IsClockwise());
  }
  // Rounded on both axes, the same arc keeps its gap too.
  CTrans t;
  t.m_nDecX = 3;
  t.m_nDecY = 1;
  CNCArcData b = arc;
  b.Transform(t);
  EXPECT_FALSE(b.IsFullCircle());
  EXPECT_NEAR(b.GetSubtendedAngle(TRUE), 350.0, 1.0);
}

// The manager's reader passes the unit records on as the host's inch flag,
// which the automatic output unit follows.
TEST(GeometryEdgeCases, ManagerReaderSetsTheAutoUnitFlag) {
  const std::string dir = qmrtest::MakeTempDir();
  const std::string inch = dir + "/inch.cf2", mm = dir + "/mm.cf2", none = dir + "/none.cf2";
  ASSERT_TRUE(qmrtest::WriteFile(inch, "MAIN,I\r\nUI\r\nUR,2,2\r\nL,0,1,0,0,0,1,0,0,0\r\n"));
  ASSERT_TRUE(qmrtest::WriteFile(mm, "MAIN,M\nUM\nUR,2,2\nL,0,1,0,0,0,1,0,0,0\n"));

  CTavrinMgr mgr;
  EXPECT_TRUE(mgr.ReadCF2File(inch.c_str()));
  EXPECT_EQ(mgr.m_ctl.m_bAutoInches, TRUE);
  ASSERT_EQ(mgr.m_geom.GetDataCount(0), 1);
  EXPECT_DOUBLE_EQ(mgr.m_geom.GetData(0, 0)->GetEndX(), 25.4);

  // A file that does not open changes neither the geometry nor the flag.
  EXPECT_FALSE(mgr.ReadCF2File(none.c_str()));
  EXPECT_EQ(mgr.m_ctl.m_bAutoInches, TRUE);
  EXPECT_EQ(mgr.m_geom.GetGeomDataName(0), "I");

  EXPECT_TRUE(mgr.ReadCF2File(mm.c_str()));
  EXPECT_EQ(mgr.m_ctl.m_bAutoInches, FALSE);
  EXPECT_EQ(mgr.m_geom.GetGeomDataName(0), "M");
  EXPECT_DOUBLE_EQ(mgr.m_geom.GetData(0, 0)->GetEndX(), 1.0);
  std::filesystem::remove_all(dir);
}
