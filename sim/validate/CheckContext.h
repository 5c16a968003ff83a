// What a check runs with: the options of the run and its strictness level's row.
#pragma once

#include "sim/validate/Strictness.h"
#include "sim/validate/ValidationOptions.h"

namespace sim {

struct CheckContext {
  const ValidationOptions& options;
  const StrictnessLevel& level;
};

}  // namespace sim
