// Frees the exercises the in-process plugin created, as unloading the module would.
#pragma once

namespace fuzz {
// Call only after the host has dropped every callback of the plugin's module.
void releaseModuleExercises();
}  // namespace fuzz
