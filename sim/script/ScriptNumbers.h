// Reading the numbers and flags of directives and replay CSVs, with messages that quote the
// text given (cut short, control characters as '?').
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "inprocess_host/support/Result.h"

namespace sim {

// Text a user gave, in double quotes, for a message: at most 64 bytes of it.
std::string quoted(std::string_view text);

// A finite number that fits a float, read correctly rounded, so that every float the trace
// writes (ExactNumber.h) reads back as itself; one leading '+' is taken.
Velkor::Status parseFloat(std::string_view text, float& out);
// An integer within low..high.
Velkor::Status parseInteger(std::string_view text, std::int64_t low, std::int64_t high,
                            std::int64_t& out);
Velkor::Status parseInt32(std::string_view text, std::int32_t& out);
// 0 or 1.
Velkor::Status parseFlag(std::string_view text, bool& out);

}  // namespace sim
