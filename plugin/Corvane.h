// The plugin: five console commands that start, reset and clear the exercises, nineteen
// console variables, and the game events that tie the exercises to the game.
#pragma once

#include <string>
#include <vector>

#include "host/CVarWrapper.h"
#include "host/VelkorPlugin.h"

class TurnExercise;
class FreeTurnExercise;
class FixedTurnExercise;
class CustomTrainingTurnExercise;

class Corvane final : public Velkor::Plugin::VelkorPlugin {
 public:
  void onLoad() override;
  void onUnload() override;

  // Command handlers; the words of the command line are ignored.
  void startFree(std::vector<std::string> words);
  void startFixed(std::vector<std::string> words);
  void startCustomTraining(std::vector<std::string> words);
  void resetExercise(std::vector<std::string> words);
  void clearExercise(std::vector<std::string> words);

  // Game-event handlers; the event name is ignored.
  void onTrainingCountdown(const std::string& eventName);
  void onGameEventDestroyed(const std::string& eventName);

  // Value-changed handlers of turn_mode and turn_customtraining.
  void onModeChanged(std::string oldValue, CVarWrapper cvar);
  void onCustomTrainingChanged(std::string oldValue, CVarWrapper cvar);

  // Created on the first start of their kind and kept for the module's life.
  FreeTurnExercise* freeExercise = nullptr;
  FixedTurnExercise* fixedExercise = nullptr;
  CustomTrainingTurnExercise* customTrainingExercise = nullptr;
  TurnExercise* activeExercise = nullptr;  // not owning; null when none

 private:
  void activate(TurnExercise& exercise);
};
