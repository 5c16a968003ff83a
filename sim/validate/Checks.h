// The validator's checks, one table: each row a name, one line saying what it proves, and the
// function that runs it (inside the check's own process). Each function is in a file of its
// own, named after it.
#pragma once

#include <span>
#include <string_view>

#include "sim/validate/CheckContext.h"
#include "sim/validate/CheckOutcome.h"

namespace sim {

using CheckFunction = CheckOutcome (*)(const CheckContext& context);

struct CheckSpec {
  std::string_view name;
  std::string_view proves;
  CheckFunction run;
};

std::span<const CheckSpec> checkTable();
const CheckSpec* findCheck(std::string_view name);

CheckOutcome checkModuleFile(const CheckContext& context);
CheckOutcome checkLifecycle(const CheckContext& context);
CheckOutcome checkReloadLeaks(const CheckContext& context);
CheckOutcome checkDeterminism(const CheckContext& context);
CheckOutcome checkHostileState(const CheckContext& context);
CheckOutcome checkConsole(const CheckContext& context);
CheckOutcome checkEventStorm(const CheckContext& context);
CheckOutcome checkThreads(const CheckContext& context);
CheckOutcome checkBudgets(const CheckContext& context);

}  // namespace sim
