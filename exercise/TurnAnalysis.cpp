// The end of a turn: the record flip, and the analysis of a finished record into a path seen
// from the car's starting position and heading, its bounds, its input-style runs and its side.
#include "exercise/TurnAnalysis.h"

#include <cmath>
#include <cstddef>

#include "base/PortableMath.h"
#include "exercise/ConsoleSettings.h"
#include "exercise/TurnExercise.h"
#include "host/GameUnits.h"
#include "host/SaturatingCast.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kYawUnitToHalfTurn = 1.0 / Velkor::kYawUnitsPerHalfTurn;  // 2^-15, exact
}  // namespace

void TurnExercise::finishTurn() {
  const int finished = currentRecord;
  currentRecord = 1 - finished;
  analyze(records[static_cast<std::size_t>(finished)]);
}

void TurnExercise::analyze(TurnRecord& record) {
  if (record.snapshots.empty()) {
    cvarManager->log("analyze: no snapshots");
    return;
  }
  analyzeTurn(record, readStyleGates(*cvarManager));
}

void analyzeTurn(TurnRecord& record, StyleGates gates) {
  if (record.snapshots.empty()) return;
  const TurnSnapshot& first = record.snapshots.front();
  const float x0 = first.location.x;
  const float y0 = first.location.y;
  // The yaw is negated in double: the same value as an int negation, and defined for INT_MIN.
  const double negatedYaw = -static_cast<double>(first.rotation.yaw);
  const float angle = static_cast<float>(negatedYaw * kPi * kYawUnitToHalfTurn - kHalfPi);
  const double c = portableCos(static_cast<double>(angle));
  const double sn = portableSin(static_cast<double>(angle));

  std::int32_t previous = -1;
  const std::size_t count = record.snapshots.size();
  record.path.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const TurnSnapshot& s = record.snapshots[i];
    const float dxSingle = s.location.x - x0;
    const float dySingle = s.location.y - y0;
    const double dx = dxSingle;
    const double dy = dySingle;
    const Vector2 point{saturatingToInt(dx * c - dy * sn), saturatingToInt(sn * dx + dy * c)};
    record.path.push_back(point);
    if (point.x < record.minX) record.minX = point.x;
    if (point.x > record.maxX) record.maxX = point.x;
    if (point.y < record.minY) record.minY = point.y;
    if (point.y > record.maxY) record.maxY = point.y;
    const std::int32_t code = inputStyle(gatedFlags(s, gates));
    if (code != previous) {
      record.styleChanges.push_back({static_cast<std::int32_t>(i), code});
    }
    previous = code;
  }
  record.extendsLeft = record.path.back().x < record.path.front().x;
}
