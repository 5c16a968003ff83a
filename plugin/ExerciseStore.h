// Keeps the exercise objects for the life of the module. The plugin object never destroys
// them (the host may still call their hooks after the plugin object is gone); they are freed
// when the module itself is unloaded, after the host has dropped every callback of the module.
#pragma once

#include <memory>
#include <vector>

class ExerciseStore {
 public:
  template <typename Exercise>
  static Exercise* keep(std::unique_ptr<Exercise> exercise) {
    std::shared_ptr<Exercise> owner(std::move(exercise));
    objects().push_back(owner);
    return owner.get();
  }

  // Frees every exercise kept so far, as unloading the module does. For hosts that run the
  // plugin code in-process (tests, fuzzing): call only after the host has dropped every
  // callback of the plugin's module, and after the plugin object is gone.
  static void releaseAll() { objects().clear(); }

 private:
  static std::vector<std::shared_ptr<void>>& objects();
};
