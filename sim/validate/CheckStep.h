// What a check is doing now, written to its process's output as it goes, so that when the
// module crashes or hangs the validator can say where: one line per step, flushed.
#pragma once

#include <string_view>

namespace sim {

inline constexpr std::string_view kStepPrefix = "velkor-validate-step: ";
inline constexpr std::string_view kResultPrefix = "velkor-validate-result: ";

void checkStep(std::string_view what);

}  // namespace sim
