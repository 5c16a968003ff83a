// How many allocations the process has made so far, when the program counts them: velkor-sim
// replaces the global operator new and hands its counter here. Without one (the tests, or a
// system whose modules allocate through a runtime of their own) nothing is counted.
#pragma once

#include <cstdint>
#include <optional>

namespace sim {

using AllocationCounter = std::uint64_t (*)();

void setAllocationCounter(AllocationCounter counter);
// The allocations so far; nothing when no counter was set.
std::optional<std::uint64_t> allocationsSoFar();

}  // namespace sim
