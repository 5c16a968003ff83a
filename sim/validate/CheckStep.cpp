// The steps of a check, on standard output.
#include "sim/validate/CheckStep.h"

#include <cstdio>

namespace sim {

void checkStep(std::string_view what) {
  std::fprintf(stdout, "\n%.*s%.*s\n", static_cast<int>(kStepPrefix.size()), kStepPrefix.data(),
               static_cast<int>(what.size()), what.data());
  std::fflush(stdout);
}

}  // namespace sim
