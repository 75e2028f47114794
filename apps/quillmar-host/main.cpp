// quillmar-host: posts one job through libquillmar.so, as a CAD host does.
#include <cstdio>
#include <string>
#include <vector>

#include "HostJob.h"

int main(int argc, char** argv) {
  const std::string program = "quillmar-host";
  // With argc 0 the range stays empty instead of starting past its end.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  qmrhost::Reporter rep;
  // Holds program by reference, so program must outlive rep.
  rep.error = [&](const std::string& m) { std::fprintf(stderr, "%s: error: %s\n", program.c_str(), m.c_str()); };
  rep.warning = [&](const std::string& m) { std::fprintf(stderr, "%s: warning: %s\n", program.c_str(), m.c_str()); };
  rep.info = [](const std::string& m) {
    std::fputs(m.c_str(), stdout);
    // empty() goes first because back() needs a character; an empty message still prints one
    // newline.
    if (m.empty() || m.back() != '\n') std::fputc('\n', stdout);
  };
  return qmrhost::RunHost(args, program, rep);
}
