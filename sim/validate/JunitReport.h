// A validation run as a JUnit XML file, which CTest's dashboards and CI systems read: one test
// suite, one test case per check, a failure or a skip with its message.
#pragma once

#include <string>

#include "inprocess_host/support/Result.h"
#include "sim/validate/ValidationResult.h"

namespace sim {

std::string junitText(const ValidationSummary& summary);
Velkor::Status writeJunit(const std::string& path, const ValidationSummary& summary);

}  // namespace sim
