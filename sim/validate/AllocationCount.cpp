// The program's allocation counter, when it has one.
#include "sim/validate/AllocationCount.h"

namespace sim {
namespace {

AllocationCounter programCounter = nullptr;

}  // namespace

void setAllocationCounter(AllocationCounter counter) {
  programCounter = counter;
}

std::optional<std::uint64_t> allocationsSoFar() {
  if (programCounter == nullptr) return std::nullopt;
  return programCounter();
}

}  // namespace sim
