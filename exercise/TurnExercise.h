// The base of every exercise: the two host handles, the running flag and a double buffer of
// turn records. records[currentRecord] is being recorded; the other holds the last finished
// turn, which render draws every frame.
#pragma once

#include <array>
#include <memory>

#include "exercise/TurnRecord.h"
#include "host/CVarManagerWrapper.h"
#include "host/CanvasWrapper.h"
#include "host/GameWrapper.h"

class TurnExercise {
 public:
  TurnExercise(std::shared_ptr<GameWrapper> gameWrapper,
               std::shared_ptr<CVarManagerWrapper> cvarManager);

  // Registers the drawable and the hooks, clears both records, then reset.
  virtual void start() = 0;
  // Makes the exercise active with currentRecord 0, ready for a new turn.
  virtual void reset() = 0;
  // Called through the car-input hook once per input tick.
  virtual void tick() = 0;
  // Flips currentRecord, then analyses the record just finished.
  virtual void finishTurn();
  // Makes the exercise inactive and removes its drawable and hooks.
  virtual void stop() = 0;
  // Draws the finished record as a turn graph.
  virtual void render(CanvasWrapper canvas);

  // Appends the player's car at this tick to records[currentRecord]. Records nothing when
  // there is no game event or no car.
  void recordSnapshot();
  // Turns the record's snapshots into its path, bounds, style runs and side.
  void analyze(TurnRecord& record);

  bool active = false;
  std::shared_ptr<GameWrapper> gameWrapper;
  std::shared_ptr<CVarManagerWrapper> cvarManager;
  std::array<TurnRecord, 2> records;  // owned; cleared, never replaced
  int currentRecord = 0;              // 0 or 1: the record being recorded

 protected:
  // Exercises are owned and destroyed as their own type, never through this base.
  ~TurnExercise() = default;
  TurnExercise(const TurnExercise&) = delete;
  TurnExercise& operator=(const TurnExercise&) = delete;
};
