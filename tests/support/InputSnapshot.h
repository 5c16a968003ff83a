// A turn snapshot that holds only the player's inputs, for tests of how inputs become styles.
#pragma once

#include "exercise/TurnRecord.h"

namespace test {

// A snapshot at the origin with the given boost, powerslide and steer.
inline TurnSnapshot inputSnapshot(bool boost, bool powerslide, float steer) {
  TurnSnapshot s;
  s.boost = boost;
  s.powerslide = powerslide;
  s.steer = steer;
  return s;
}

}  // namespace test
