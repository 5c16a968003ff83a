// A validation run as a JSON file: the module, strictness, seed, counts, and each check's
// name, verdict, detail, replay command and time.
#pragma once

#include <string>

#include "inprocess_host/support/Result.h"
#include "sim/validate/ValidationResult.h"

namespace sim {

std::string jsonText(const ValidationSummary& summary);
Velkor::Status writeJson(const std::string& path, const ValidationSummary& summary);

}  // namespace sim
