// The exercise store of the in-process plugin used by the fuzz targets. In the real module the
// store is a static that dies when the module is unloaded; here the harness empties it at the
// same point of each run, so every input starts from a freshly loaded plugin.
#include "fuzz/support/ModuleExerciseStore.h"

#include "plugin/ExerciseStore.h"

namespace {
std::vector<std::shared_ptr<void>>& store() {
  static std::vector<std::shared_ptr<void>> objects;
  return objects;
}
}  // namespace

std::vector<std::shared_ptr<void>>& ExerciseStore::objects() {
  return store();
}

namespace fuzz {
void releaseModuleExercises() {
  store().clear();
}
}  // namespace fuzz
