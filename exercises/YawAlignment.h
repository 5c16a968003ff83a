// Comparing yaws across the wrap at half a turn.
#pragma once

#include <cstdint>

#include "host/GameUnits.h"

// While the two yaws differ by more than half a turn, adds a full turn to the smaller one.
// Works in 64 bits, so any pair of ints aligns without overflow, and adds all the turns at
// once, so it takes constant time.
void alignYaws(std::int64_t& first, std::int64_t& second);

// Whether yaw lies within margin of target, both bounds included, after aligning the two: the
// one tolerance test of yaws, for the drill's approach and for straight driving.
bool yawWithinMargin(std::int32_t yaw, std::int32_t target, std::int32_t margin);
