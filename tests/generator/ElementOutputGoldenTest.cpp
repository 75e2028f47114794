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
#include "platform/Numbers.h"

namespace {

std::string GoldenDir(const std::string& name) { return std::string(QMR_TEST_DATA_DIR) + "/golden/" + name + "/"; }

bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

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

double Num(const std::string& s) { return qmr::Atof(s.c_str()); }

// The main program from the geometry lines of README.md; false on a line it
// cannot read.
bool LoadGeometry(CTavrinMgr& mgr, const std::string& path, std::string& why) {
  std::ifstream in(path);
  if (!in) {
    why = "cannot read " + path;
    return false;
  }
  mgr.m_geom.StartMain("MAIN", 0.0, 0.0, 0, 0);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty() || w[0][0] == '#') continue;
    const int type = qmr::Atoi(w.size() > 1 ? w[1].c_str() : "");
    if (w[0] == "L" && (w.size() == 6 || w.size() == 8)) {
      mgr.m_geom.AddLine(type, 0, 0.0, Num(w[2]), Num(w[3]), Num(w[4]), Num(w[5]), w.size() == 8 ? Num(w[6]) : 0.0,
                         w.size() == 8 ? qmr::Atoi(w[7].c_str()) : 0);
    } else if (w[0] == "A" && (w.size() == 9 || w.size() == 11)) {
      mgr.m_geom.AddArc(type, 0, 0.0, Num(w[2]), Num(w[3]), Num(w[4]), Num(w[5]), Num(w[6]), Num(w[7]), Num(w[8]),
                        w.size() == 11 ? Num(w[9]) : 0.0, w.size() == 11 ? qmr::Atoi(w[10].c_str()) : 0);
    } else if (w[0] == "T" && w.size() == 8) {
      mgr.m_geom.AddText(type, 0, Num(w[2]), Num(w[3]), Num(w[4]), Num(w[5]), 0.0, 0.0, 0.0, 0.0, Num(w[6]),
                         CString(w[7]));
    } else {
      why = "bad geometry line: " + line;
      return false;
    }
  }
  return true;
}

// dir/tuning.tun, then dir/<name>.tun when present; dir/<name>.geo;
// compared with dir/<name>.nc.
void CheckGolden(const std::string& dir, const std::string& name) {
  SCOPED_TRACE(dir + " " + name);
  CTavrinMgr mgr;
  const std::string base = GoldenDir(dir);
  ASSERT_TRUE(gentest::LoadTuningFile(mgr, base + "tuning.tun"));
  if (FileExists(base + name + ".tun")) ASSERT_TRUE(gentest::LoadTuningFile(mgr, base + name + ".tun"));
  std::string why;
  ASSERT_TRUE(LoadGeometry(mgr, base + name + ".geo", why)) << why;
  const std::string expected = qmrtest::ReadFile(base + name + ".nc");
  ASSERT_FALSE(expected.empty()) << "no " << base << name << ".nc";

  const std::string output = gentest::Generate(mgr);
  EXPECT_EQ(Lines(gentest::ToLf(output)), Lines(expected)) << "generated:\n" << gentest::ToLf(output);
}

class ElementSequencing : public ::testing::TestWithParam<const char*> {};

TEST_P(ElementSequencing, WholeProgram) { CheckGolden("element-sequencing", GetParam()); }

INSTANTIATE_TEST_SUITE_P(Golden, ElementSequencing,
                         ::testing::Values("joined", "on-after-select", "min-move", "shared-physical",
                                           "circle-by-radius", "circle-by-centre", "short-arc", "texts",
                                           "texts-unsupported", "texts-incremental"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

TEST(KnifeJob, RoundedRectangleWithNotch) { CheckGolden("knife-job", "rounded-notch"); }
TEST(KnifeJob, ReversalAndCorners) { CheckGolden("knife-job", "reversal"); }
TEST(KnifeJob, ReversalAndCornersWithSymmetricKnife) { CheckGolden("knife-job", "reversal-sym"); }

TEST(FlyChain, OffCodeBeforeTheLastCutOfARun) { CheckGolden("fly-chain", "chain"); }
TEST(FlyChain, OffCodeAfterTheLastCutOfARun) { CheckGolden("fly-chain", "chain-after"); }

}  // namespace
