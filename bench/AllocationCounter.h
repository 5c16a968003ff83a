// Counts every allocation made through the global operator new (this program replaces it), so
// a benchmark can report how many allocations its code under test makes.
#pragma once

#include <cstdint>

namespace bench {

// Allocations since the program started; read before and after the code under test.
std::uint64_t allocationCount();

}  // namespace bench
