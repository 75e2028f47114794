// Whole programs: a tuning and a job under tests/golden/<name>/, generated in
// process and compared with the expected program as a whole.
#include <gtest/gtest.h>

#include <string>

#include "GenTestUtil.h"

namespace {

// Each parameter is the name of one golden run, handed as it stands to RunGolden by the test
// below.
class GoldenProgram : public ::testing::TestWithParam<const char*> {};

// A run that did not load stops here with its error text, so a load failure is not reported as a
// difference between two programs.
TEST_P(GoldenProgram, MatchesExpected) {
  const gentest::GoldenRun run = gentest::RunGolden(GetParam());
  ASSERT_TRUE(run.loaded) << run.error;
  EXPECT_EQ(run.actual, run.expected);
}

INSTANTIATE_TEST_SUITE_P(Generation, GoldenProgram,
                         ::testing::Values("empty-job", "contour-absolute", "contour-incremental", "centre-start",
                                           "centre-end", "centre-abs", "radius-short-positive", "radius-long-positive",
                                           "subtended", "facet-tolerance", "facet-small-arcs", "block-numbering",
                                           "inch-output", "segments", "tile-trailer", "subprograms"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // gtest takes only letters, digits and underscores in these names, so
                           // the dashes go: "centre-abs" becomes "centreabs". Names that differ
                           // only in dashes would collide.
                           std::string name;
                           for (const char* p = info.param; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

}  // namespace
