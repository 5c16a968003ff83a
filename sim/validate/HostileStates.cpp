// The table of hostile game states.
#include "sim/validate/HostileStates.h"

#include <array>
#include <limits>

namespace sim {
namespace {

// Supplies a fixed table of named functions, each changing a GameState in place. Most rows
// overwrite a few fields and leave the rest alone, which lets a caller lay one state over another.
// The lambdas capture nothing, so they convert to plain function pointers and the table can be a
// compile-time constant.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Finite itself, but doubling or squaring it as a float overflows to infinity.
constexpr float kHuge = std::numeric_limits<float>::max();

void set(Vector& v, float value) {
  v = {value, value, value};
}

}  // namespace

std::span<const HostileState> hostileStates() {
  // Static, so the returned span stays valid after the call. The size must match the rows: a
  // larger one would leave entries with a null apply. checkHostileState shuffles indices into this
  // table, so adding or moving rows changes what a given seed runs.
  static constexpr std::array<HostileState, 20> kStates{{
      {"no game event", [](Velkor::GameState& g) { g.serverPresent = false; }},
      {"no car", [](Velkor::GameState& g) { g.carPresent = false; }},
      {"the car's location NaN", [](Velkor::GameState& g) { set(g.car.actor.location, kNaN); }},
      {"the car's location infinite",
       [](Velkor::GameState& g) { set(g.car.actor.location, -kInfinity); }},
      {"the car's location huge", [](Velkor::GameState& g) { set(g.car.actor.location, kHuge); }},
      {"the car's velocity NaN", [](Velkor::GameState& g) { set(g.car.actor.velocity, kNaN); }},
      {"the car's velocity infinite",
       [](Velkor::GameState& g) { set(g.car.actor.velocity, kInfinity); }},
      {"the car's velocity huge", [](Velkor::GameState& g) { set(g.car.actor.velocity, -kHuge); }},
      {"the car's spin NaN", [](Velkor::GameState& g) { set(g.car.actor.angularVelocity, kNaN); }},
      {"the car's rotation at its limits",
       [](Velkor::GameState& g) {
         // The lowest 32-bit value, -2147483648, has no positive counterpart, so negating it or
         // taking its absolute value overflows.
         g.car.actor.rotation = {std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max(),
                                 std::numeric_limits<std::int32_t>::min()};
       }},
      {"the ball's location NaN", [](Velkor::GameState& g) { set(g.ball.location, kNaN); }},
      {"the ball's location huge", [](Velkor::GameState& g) { set(g.ball.location, -kHuge); }},
      {"the ball's velocity infinite",
       [](Velkor::GameState& g) { set(g.ball.velocity, kInfinity); }},
      {"everything at zero", [](Velkor::GameState& g) { g = Velkor::GameState{}; }},
      {"inputs at their limits",
       [](Velkor::GameState& g) {
         g.car.input.Throttle = 1.0f;
         g.car.input.Steer = -1.0f;
         // Sets every flag bit at once, including combinations a player may not produce.
         g.car.input.Flags = ~0u;
       }},
      {"inputs beyond their limits",
       [](Velkor::GameState& g) {
         g.car.input.Throttle = 1e6f;
         g.car.input.Steer = -kHuge;
         g.car.input.Pitch = kInfinity;
       }},
      {"inputs NaN",
       [](Velkor::GameState& g) {
         // Every ordered comparison with NaN is false, so a clamp written as comparisons can let
         // it through.
         g.car.input.Throttle = kNaN;
         g.car.input.Steer = kNaN;
         g.car.input.Yaw = kNaN;
       }},
      {"boost NaN", [](Velkor::GameState& g) { g.car.boostAmount = kNaN; }},
      {"boost beyond its limits", [](Velkor::GameState& g) { g.car.boostAmount = -1e9f; }},
      {"the car and the ball frozen",
       [](Velkor::GameState& g) {
         g.car.actor.movable = false;
         g.ball.movable = false;
       }},
  }};
  return kStates;
}

}  // namespace sim
