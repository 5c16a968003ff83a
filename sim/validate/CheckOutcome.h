// What one check found: passed or not, and in one line what happened (the figures measured
// when it passed, the first fault when it did not).
#pragma once

#include <string>
#include <utility>

namespace sim {

struct CheckOutcome {
  bool passed = true;
  std::string detail;

  static CheckOutcome pass(std::string detail) { return {true, std::move(detail)}; }
  static CheckOutcome fail(std::string detail) { return {false, std::move(detail)}; }
};

}  // namespace sim
