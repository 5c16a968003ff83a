// velkor-sim ends every run with one summary line on standard error; tests that compare what
// it reported take that line off first.
#pragma once

#include <string>

namespace test {

// Removes the closing "velkor-sim: N ticks, ..." line from err and returns it (without its
// line end); empty when err does not end with one.
inline std::string takeRunSummary(std::string& err) {
  const auto start = err.rfind("velkor-sim: ");
  if (start == std::string::npos || err.find(" tick", start) == std::string::npos ||
      err.find('\n', start) != err.size() - 1) {
    return {};
  }
  std::string summary = err.substr(start, err.size() - 1 - start);
  err.resize(start);
  return summary;
}

}  // namespace test
