// Writing a report file whole (through OutputFile: the old file stays until the new one is
// complete).
#pragma once

#include <string>
#include <string_view>

#include "inprocess_host/support/Result.h"

namespace sim {

Velkor::Status writeWholeFile(const std::string& path, std::string_view text);

}  // namespace sim
