// The plugin class: load and unload, commands, console variables and their handlers.
#include "plugin/Corvane.h"

#include <memory>

#include "exercise/ConsoleSettings.h"
#include "exercise/Settings.h"
#include "exercises/CustomTrainingTurnExercise.h"
#include "exercises/FixedTurnExercise.h"
#include "exercises/FreeTurnExercise.h"
#include "host/GameEvents.h"
#include "plugin/ExerciseStore.h"

namespace {

// Permission masks passed with the commands; their meaning is the host's.
constexpr std::uint8_t kPermissionFreeplay = 4;
constexpr std::uint8_t kPermissionCustomTraining = 8;
constexpr std::uint8_t kPermissionAll = 0;

// The field is taken by reference, so the first call stores the new object in the plugin's own
// member and later calls return that same object. ExerciseStore owns it; the member only points to
// it.
template <typename Exercise>
Exercise* createOnce(Exercise*& field, const std::shared_ptr<GameWrapper>& gameWrapper,
                     const std::shared_ptr<CVarManagerWrapper>& cvarManager) {
  if (field == nullptr) {
    field = ExerciseStore::keep(std::make_unique<Exercise>(gameWrapper, cvarManager));
  }
  return field;
}
}  // namespace

// Commands are registered before the variables, because the value-changed handlers act by running
// those commands by name.
void Corvane::onLoad() {
  cvarManager->log("Corvane loaded.");

  cvarManager->registerNotifier(
      "turn_start_free", [this](std::vector<std::string> w) { startFree(std::move(w)); }, "",
      kPermissionFreeplay);
  cvarManager->registerNotifier(
      "turn_start_fixed", [this](std::vector<std::string> w) { startFixed(std::move(w)); }, "",
      kPermissionFreeplay);
  cvarManager->registerNotifier(
      "turn_start_customtraining",
      [this](std::vector<std::string> w) { startCustomTraining(std::move(w)); }, "",
      kPermissionCustomTraining);
  cvarManager->registerNotifier(
      "turn_reset", [this](std::vector<std::string> w) { resetExercise(std::move(w)); }, "",
      kPermissionFreeplay);
  cvarManager->registerNotifier(
      "turn_clear_exercise", [this](std::vector<std::string> w) { clearExercise(std::move(w)); },
      "", kPermissionAll);

  gameWrapper->HookEvent(Velkor::kTrainingCountdownEvent,
                         [this](const std::string& name) { onTrainingCountdown(name); });
  gameWrapper->HookEvent(Velkor::kGameEventDestroyedEvent,
                         [this](const std::string& name) { onGameEventDestroyed(name); });

  for (const SettingDefinition& definition : kSettings) {
    CVarWrapper cvar = cvarManager->registerCvar(
        std::string(definition.name), std::string(definition.defaultValue),
        std::string(definition.description), true, false, 0.0f, false, 0.0f, true);
    // Two variables get a handler: turn_mode starts or clears an exercise when it changes, and
    // turn_customtraining clears when switched off. The rest are registered without one.
    if (definition.name == setting::kMode) {
      cvar.addOnValueChanged(
          [this](std::string old, CVarWrapper changed) { onModeChanged(std::move(old), changed); });
    } else if (definition.name == setting::kCustomTraining) {
      cvar.addOnValueChanged([this](std::string old, CVarWrapper changed) {
        onCustomTrainingChanged(std::move(old), changed);
      });
    }
  }

  // Runs after the loop, when the whole table is registered.
  cvarManager->executeCommand("cl_settings_refreshplugins", true);
}

// The exercises are not freed here; ExerciseStore keeps them until the module itself goes.
void Corvane::onUnload() {
  cvarManager->log("Corvane unloaded.");
}

// The old exercise is stopped before the new one starts, so at most one is active. Starting the
// exercise that is already active takes the same path: it is stopped, then started again.
void Corvane::activate(TurnExercise& exercise) {
  if (activeExercise != nullptr) activeExercise->stop();
  activeExercise = &exercise;
  activeExercise->start();
}

void Corvane::startFree(std::vector<std::string>) {
  activate(*createOnce(freeExercise, gameWrapper, cvarManager));
}

void Corvane::startFixed(std::vector<std::string>) {
  activate(*createOnce(fixedExercise, gameWrapper, cvarManager));
}

void Corvane::startCustomTraining(std::vector<std::string>) {
  activate(*createOnce(customTrainingExercise, gameWrapper, cvarManager));
}

// The exercise stays active after a reset, unlike after clearExercise.
void Corvane::resetExercise(std::vector<std::string>) {
  if (activeExercise == nullptr) {
    cvarManager->log("No active exercise.");
    return;
  }
  activeExercise->reset();
}

// Only the active pointer is cleared. The object stays in its own field, so the next start of that
// kind reuses it. With nothing active this does nothing, so it may be called repeatedly.
void Corvane::clearExercise(std::vector<std::string>) {
  if (activeExercise == nullptr) return;
  activeExercise->stop();
  activeExercise = nullptr;
}

// The variable is read at each countdown, so a change to it counts from the next countdown on,
// without a reload.
void Corvane::onTrainingCountdown(const std::string&) {
  if (readBoolSetting(*cvarManager, setting::kCustomTraining)) {
    cvarManager->executeCommand("turn_start_customtraining", true);
  }
}

// Goes through the variable instead of calling clearExercise: a change to "off" reaches
// onModeChanged, which runs turn_clear_exercise.
void Corvane::onGameEventDestroyed(const std::string&) {
  cvarManager->getCvar(setting::kMode).setValue("off");
}

// The match is exact and case-sensitive; a value such as "Free" matches no branch and leaves the
// active exercise as it is.
void Corvane::onModeChanged(std::string, CVarWrapper cvar) {
  const std::string mode = cvar.getStringValue();
  if (mode == "free") {
    cvarManager->executeCommand("turn_start_free", true);
  } else if (mode == "fixed") {
    cvarManager->executeCommand("turn_start_fixed", true);
  } else if (mode == "off") {
    cvarManager->executeCommand("turn_clear_exercise", true);
  }
}

// Switching on starts nothing at once; the start waits for the next training countdown.
void Corvane::onCustomTrainingChanged(std::string, CVarWrapper cvar) {
  if (!cvar.getBoolValue()) cvarManager->executeCommand("turn_clear_exercise", true);
}
