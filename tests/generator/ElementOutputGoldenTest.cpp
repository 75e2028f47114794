// Whole programs: a tuning and a main program from tests/golden, generated,
// compared with the expected program line by line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GenTestUtil.h"
#include "TestUtil.h"
#include "generator/TavrinMgr.h"

namespace {

// The result ends in a slash, so callers append a bare file name to it.
std::string GoldenDir(const std::string& name) { return std::string(QMR_TEST_DATA_DIR) + "/golden/" + name + "/"; }

bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

// Splits text into lines so that a mismatch is reported by line instead of as one long string.
// Only trailing spaces and carriage returns go: "X1 \r\n" becomes "X1", while leading spaces and
// empty lines inside the text still count. A final newline adds no extra empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Word separators at the end of a block are not compared.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    out.push_back(line);
  }
  return out;
}

// dir/tuning.tun, then dir/<name>.tun when present; the job dir/<name>.job;
// the output compared with dir/<name>.nc.
void CheckGolden(const std::string& dir, const std::string& name) {
  SCOPED_TRACE(dir + " " + name);
  CTavrinMgr mgr;
  const std::string base = GoldenDir(dir);
  ASSERT_TRUE(gentest::LoadTuningFile(mgr, base + "tuning.tun"));
  // The optional second tuning goes into the same manager after the common one, and both must be
  // in place before the job is loaded.
  if (FileExists(base + name + ".tun")) {
    ASSERT_TRUE(gentest::LoadTuningFile(mgr, base + name + ".tun"));
  }
  std::string why;
  ASSERT_TRUE(gentest::LoadJobFile(mgr, base + name + ".job", &why)) << why;
  const std::string expected = qmrtest::ReadFile(base + name + ".nc");
  // Without this check an empty expected text would match a generation that wrote nothing, and the
  // test would pass without comparing anything.
  ASSERT_FALSE(expected.empty()) << "no " << base << name << ".nc";

  mgr.GenerateOutput();
  const std::string output = gentest::FormatBuffers(gentest::TakeBuffers(mgr));
  EXPECT_EQ(Lines(output), Lines(expected)) << "generated:\n" << output;
}

class ElementSequencing : public ::testing::TestWithParam<const char*> {};

TEST_P(ElementSequencing, WholeProgram) { CheckGolden("element-sequencing", GetParam()); }

INSTANTIATE_TEST_SUITE_P(Golden, ElementSequencing,
                         ::testing::Values("joined", "on-after-select", "min-move", "shared-physical",
                                           "circle-by-radius", "circle-by-centre", "short-arc", "texts",
                                           "texts-unsupported", "texts-incremental"),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // "on-after-select" becomes "on_after_select". Names must also stay
                           // unique after the replacement.
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

TEST(KnifeJob, RoundedRectangleWithNotch) { CheckGolden("knife-job", "rounded-notch"); }
TEST(KnifeJob, ReversalAndCorners) { CheckGolden("knife-job", "reversal"); }
TEST(KnifeJob, ReversalAndCornersWithSymmetricKnife) { CheckGolden("knife-job", "reversal-sym"); }
TEST(KnifeJob, TextBetweenCutsLeavesTheDirectionUnknown) { CheckGolden("knife-job", "text-between"); }

TEST(FlyChain, OffCodeBeforeTheLastCutOfARun) { CheckGolden("fly-chain", "chain"); }
TEST(FlyChain, OffCodeAfterTheLastCutOfARun) { CheckGolden("fly-chain", "chain-after"); }

}  // namespace
