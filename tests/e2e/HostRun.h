// Runs the sample host program's job in this process against the real
// library, as the README's command does, and collects what it wrote.
#pragma once

#include <string>
#include <vector>

namespace nctest {

struct Posted {
  int status = -1;
  std::vector<std::string> paths;  // the segment files, in order
  std::vector<std::string> texts;  // their contents
  std::vector<std::string> errors, warnings;
};

// args: the host's options without --library and --output; the output goes
// to a fresh temporary folder. Date and time are fixed unless args set them.
Posted PostThroughHost(const std::vector<std::string>& args);

// A file of the source tree, of tests/ and of examples/.
std::string SourcePath(const std::string& rel);
std::string TestDataPath(const std::string& rel);
std::string ExamplePath(const std::string& name);

}  // namespace nctest
