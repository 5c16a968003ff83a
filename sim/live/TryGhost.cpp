// The ghost of an earlier try: which, where and how it is drawn.
#include "sim/live/TryGhost.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/GameUnits.h"
#include "sim/report/TryFigures.h"

namespace sim {
namespace {

// The car's box, in world units, as the picture draws the car.
constexpr float kHalfLength = 59.0f;
constexpr float kHalfWidth = 42.0f;

}  // namespace

const char* ghostChoiceName(GhostChoice choice) {
  switch (choice) {
    case GhostChoice::best:
      return "best";
    case GhostChoice::last:
      return "last";
    case GhostChoice::none:
      break;
  }
  return "none";
}

GhostChoice nextGhostChoice(GhostChoice choice) {
  switch (choice) {
    case GhostChoice::best:
      return GhostChoice::last;
    case GhostChoice::last:
      return GhostChoice::none;
    case GhostChoice::none:
      break;
  }
  return GhostChoice::best;
}

void TryGhost::choose(const TryLog& log, const std::string& exercise, GhostChoice choice) {
  if (log.version() == version_ && exercise == exercise_ && choice == choice_) return;
  version_ = log.version();
  exercise_ = exercise;
  choice_ = choice;
  index_.reset();
  const std::span<const Try> tries = log.tries();
  const Try* chosen = choice == GhostChoice::best   ? bestTry(tries, exercise)
                      : choice == GhostChoice::last ? lastTry(tries, exercise)
                                                    : nullptr;
  if (chosen != nullptr && !chosen->path.empty()) {
    index_ = static_cast<std::size_t>(chosen - tries.data());
  }
}

const Try* TryGhost::ghost(const TryLog& log) const {
  if (!index_ || *index_ >= log.tries().size()) return nullptr;
  return &log.tries()[*index_];
}

std::optional<TryGhost::Placement> TryGhost::placement(const TryLog& log,
                                                       const Velkor::CarState& car) const {
  const Try* g = ghost(log);
  if (g == nullptr) return std::nullopt;
  if (const Try* now = log.current(); now != nullptr && !now->path.empty()) {
    const TrySample& first = now->path.front();
    return Placement{{first.x, first.y, first.yaw}, now->path.size() - 1};
  }
  if (log.ready()) {
    return Placement{{car.actor.location.x, car.actor.location.y, car.actor.rotation.yaw}, 0};
  }
  const Try& last = log.tries().back();
  if (last.path.empty()) return std::nullopt;
  const TrySample& first = last.path.front();
  return Placement{{first.x, first.y, first.yaw}, last.path.size() - 1};
}

void TryGhost::draw(Velkor::CanvasSink& canvas, const Try& ghost, const Placement& at) {
  if (ghost.path.empty()) return;
  const TrySample& start = ghost.path.front();
  constexpr double kRadiansPerUnit = 2.0 * std::numbers::pi / Velkor::kYawUnitsPerTurn;
  const double turn = static_cast<double>(at.anchor.yaw - start.yaw) * kRadiansPerUnit;
  const auto c = static_cast<float>(std::cos(turn));
  const auto s = static_cast<float>(std::sin(turn));
  // A world point of the ghost's try, moved and turned onto the anchor.
  const auto placed = [&](float x, float y) {
    const float dx = x - start.x;
    const float dy = y - start.y;
    return Vector{at.anchor.x + dx * c - dy * s, at.anchor.y + dx * s + dy * c, 0.0f};
  };
  const std::size_t n = ghost.path.size();
  const std::size_t step = std::max<std::size_t>(1, (n + kMostSegments - 1) / kMostSegments);
  canvas.setColor(190, 200, 255, 110);
  Vector2 from = canvas.project(placed(start.x, start.y));
  for (std::size_t i = step; i < n + step; i += step) {
    const TrySample& p = ghost.path[std::min(i, n - 1)];
    const Vector2 to = canvas.project(placed(p.x, p.y));
    canvas.drawLine(from, to);
    from = to;
    if (i >= n - 1) break;
  }
  // The car at the tick: its box's outline and a line to its nose.
  const TrySample& car = ghost.path[std::min(at.tick, n - 1)];
  const Vector centre = placed(car.x, car.y);
  const double heading = static_cast<double>(car.yaw) * kRadiansPerUnit + turn;
  const auto hx = static_cast<float>(std::cos(heading));
  const auto hy = static_cast<float>(std::sin(heading));
  const auto corner = [&](float along, float across) {
    return canvas.project({centre.x + along * hx - across * hy, centre.y + along * hy + across * hx,
                           0.0f});
  };
  const Vector2 corners[4] = {corner(kHalfLength, kHalfWidth), corner(kHalfLength, -kHalfWidth),
                              corner(-kHalfLength, -kHalfWidth), corner(-kHalfLength, kHalfWidth)};
  canvas.setColor(220, 225, 255, 150);
  for (int i = 0; i < 4; ++i) canvas.drawLine(corners[i], corners[(i + 1) % 4]);
  canvas.drawLine(canvas.project(centre), corner(kHalfLength * 1.3f, 0.0f));
}

}  // namespace sim
