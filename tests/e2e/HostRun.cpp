/*
 * Builds paths into the source tree and runs the host in this process, gathering its messages and
 * output files into one Posted for the tests to check.
 */
#include "HostRun.h"

#include <filesystem>

#include "HostJob.h"
#include "TestUtil.h"

namespace nctest {

std::string SourcePath(const std::string& rel) { return std::string(QMR_SOURCE_DIR) + "/" + rel; }
std::string TestDataPath(const std::string& rel) { return std::string(QMR_TEST_DATA_DIR) + "/" + rel; }
std::string ExamplePath(const std::string& name) { return SourcePath("examples/" + name); }

Posted PostThroughHost(const std::vector<std::string>& args) {
  Posted p;
  const std::string out = qmrtest::MakeTempDir() + "/out.nc";
  std::vector<std::string> all{"--library", QMR_LIBRARY_PATH, "--output", out, "--quiet"};
  bool dated = false;
  // The prefix match also accepts a form such as "--date=..."; either option alone drops both
  // defaults.
  for (const std::string& a : args) dated = dated || a.rfind("--date", 0) == 0 || a.rfind("--time", 0) == 0;
  if (!dated) all.insert(all.end(), {"--date", "2024-05-02", "--time", "09:30:00"});
  all.insert(all.end(), args.begin(), args.end());

  qmrhost::Reporter rep;
  rep.error = [&](const std::string& m) { p.errors.push_back(m); };
  rep.warning = [&](const std::string& m) { p.warnings.push_back(m); };
  rep.info = [](const std::string&) {};
  p.status = qmrhost::RunHost(all, "quillmar-host", rep);
  // Segments are probed from 1 up to the first gap, whatever the status, so a failed run still
  // shows what it wrote.
  for (int n = 1;; ++n) {
    const std::string path = qmrhost::SegmentPath(out, n);
    if (!std::filesystem::exists(path)) break;
    p.paths.push_back(path);
    p.texts.push_back(qmrtest::ReadFile(path));
  }
  return p;
}

}  // namespace nctest
