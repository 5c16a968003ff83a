// Which held inputs a snapshot shows, each only while its console-variable gate is on, and
// the small integer code of that combination: the one encoding of an input style, by which
// runs are split and colours and labels are looked up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exercise/TurnRecord.h"

enum InputStyle : std::int32_t {
  kStyleNone = 0,
  kStyleBoost = 1,
  kStylePowerslide = 2,
  kStyleSteer = 8,
};

// Every style code is below this, so the codes index tables of colours and labels.
inline constexpr std::size_t kInputStyleCodes = kStyleBoost + kStylePowerslide + kStyleSteer + 1;

// The three gates: turn_graph_boost, turn_graph_powerslide, turn_graph_steer.
struct StyleGates {
  bool boost = false;
  bool powerslide = false;
  bool steer = false;
};

// The three held inputs of a snapshot, each off while its gate is off.
struct GatedFlags {
  bool boost = false;
  bool powerslide = false;
  bool steer = false;
};

// Steering counts when steer != 0.0: -0.0 does not, a NaN does.
inline GatedFlags gatedFlags(const TurnSnapshot& snapshot, StyleGates gates) {
  return {gates.boost && snapshot.boost != 0, gates.powerslide && snapshot.powerslide != 0,
          gates.steer && snapshot.steer != 0.0f};
}

constexpr std::int32_t inputStyle(GatedFlags flags) {
  return (flags.boost ? kStyleBoost : 0) + (flags.powerslide ? kStylePowerslide : 0) +
         (flags.steer ? kStyleSteer : 0);
}

// The flags a style code stands for.
constexpr GatedFlags styleFlags(std::int32_t code) {
  return {(code & kStyleBoost) != 0, (code & kStylePowerslide) != 0, (code & kStyleSteer) != 0};
}
