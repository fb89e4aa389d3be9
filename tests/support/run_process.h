#pragma once
// Runs a program to completion and collects its exit status and output, for tests of the
// command-line tools.
#include <string>
#include <vector>

namespace chv::test {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

ProcessResult RunProcess(const std::vector<std::string>& argv);

}  // namespace chv::test
