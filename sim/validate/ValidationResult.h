// The outcome of one check in a validation run, as the report files write it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct CheckResult {
  enum class Verdict { Pass, Fail, Skip };
  std::string name;
  Verdict verdict = Verdict::Pass;
  std::string detail;  // the figures, what failed, or why it was skipped
  std::string replay;  // the command that runs this check again (for a failure)
  double seconds = 0.0;
};

struct ValidationSummary {
  std::string module;
  int strictness = 0;
  std::uint64_t seed = 0;
  std::vector<CheckResult> results;
};

}  // namespace sim
