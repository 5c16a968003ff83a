// Module-lifetime ownership of the exercise objects.
#include "plugin/ExerciseStore.h"

std::vector<std::shared_ptr<void>>& ExerciseStore::objects() {
  static std::vector<std::shared_ptr<void>> store;
  return store;
}
