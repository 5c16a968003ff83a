// How a plugin's profile says what a try of one exercise is (sim_try): the events that make
// ready a new try, the tick its clock starts, the events that end it, where its number comes
// from and whether a lower or a higher number is better. The host only observes: these rules
// give what it sees (placements, an exercise begun, ball contacts, the plugin's caption of a
// finished item, the car's inputs) the meaning of a try.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// Events a rule names, as bits.
enum TryEvent : std::uint8_t {
  kTryPlaced = 1,    // the car placed (R, the drill set up again, a scenario)
  kTryExercise = 2,  // the exercise begun (its variables now name it)
  kTryEnded = 4,     // the try before ended: the next one is ready at once
  kTryContact = 8,   // the car touched the ball
  kTryCaption = 16,  // the profile's caption drawn anew (a finished item)
};

// The tick a ready try's clock starts.
enum class TryClock : std::uint8_t {
  ready,  // at once
  moved,  // at the first tick the car moves: standing still before it does not count
  steer,  // at the first tick steering is held
};

// Where a try's number comes from.
enum class TryNumber : std::uint8_t {
  ticks,    // its ticks, from its clock's start to its end
  caption,  // the ticks the caption says (drawn at the try's end or after it, before the next)
};

struct TryRule {
  std::string exercise;  // the exercise's name as sim_exercise gives it; "*" for any
  std::uint8_t starts = 0;
  std::uint8_t ends = 0;
  TryClock clock = TryClock::ready;
  TryNumber number = TryNumber::ticks;
  bool lowerIsBetter = true;
  std::string unit = "ticks";  // the number's unit in the window's texts

  // Whether a is better than b.
  bool better(std::int64_t a, std::int64_t b) const { return lowerIsBetter ? a < b : a > b; }
};

}  // namespace sim
