// The ghost of an earlier try: which, where and how it is drawn.
#include "sim/live/TryGhost.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/GameUnits.h"
#include "sim/report/TryFigures.h"

namespace sim {

// Picks an earlier try to race against and lays its path and car into the scene over the current
// one. choose keeps only an index and which of the log's two lists it belongs to; ghost turns that
// back into a try, placement finds the anchor and tick, and place does the geometry. The index is
// only as fresh as the last choose, so call that first whenever the log may have changed.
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
  // Forgotten before the returns below, so choosing none, or finding no try with a path, leaves no
  // ghost rather than the previous one.
  index_.reset();
  earlier_ = false;
  if (choice == GhostChoice::none) return;
  const std::span<const Try> now = log.tries();
  const std::span<const Try> before = log.earlier();
  const Try* chosen = nullptr;
  bool fromEarlier = false;
  if (choice == GhostChoice::best) {
    // The comparison below dereferences both numbers, so it relies on bestTry returning only tries
    // that have one.
    const Try* a = bestTry(now, exercise);
    const Try* b = bestTry(before, exercise);
    // Yesterday's best stays the ghost until today's beats it.
    fromEarlier = b != nullptr &&
                  (a == nullptr || b->better(*b->number, *a->number) || *b->number == *a->number);
    chosen = fromEarlier ? b : a;
  } else {
    chosen = lastTry(now, exercise);
    if (chosen == nullptr) {
      chosen = lastTry(before, exercise);
      fromEarlier = chosen != nullptr;
    }
  }
  if (chosen == nullptr || chosen->path.empty()) return;
  earlier_ = fromEarlier;
  // The subtraction must use the list the pointer came from. An index, unlike a pointer, stays
  // usable if the log's vector reallocates.
  index_ = static_cast<std::size_t>(chosen - (fromEarlier ? before : now).data());
}

const Try* TryGhost::ghost(const TryLog& log) const {
  const std::vector<Try>& tries = earlier_ ? log.earlier() : log.tries();
  // The list may have shrunk since choose ran, so the index is checked again here.
  if (!index_ || *index_ >= tries.size()) return nullptr;
  return &tries[*index_];
}

std::optional<TryGhost::Placement> TryGhost::placement(const TryLog& log,
                                                       const Velkor::CarState& car) const {
  const Try* g = ghost(log);
  if (g == nullptr) return std::nullopt;
  if (const Try* now = log.current(); now != nullptr && !now->path.empty()) {
    const TrySample& first = now->path.front();
    // Ticks count from zero: a path of 31 samples shows the ghost at its sample 30.
    return Placement{{first.x, first.y, first.yaw}, now->path.size() - 1};
  }
  if (log.ready()) {
    return Placement{{car.actor.location.x, car.actor.location.y, car.actor.rotation.yaw}, 0};
  }
  if (log.tries().empty()) return std::nullopt;
  const Try& last = log.tries().back();
  if (last.path.empty()) return std::nullopt;
  const TrySample& first = last.path.front();
  return Placement{{first.x, first.y, first.yaw}, last.path.size() - 1};
}

void TryGhost::place(const Try& ghost, const Placement& at, Scene& scene) {
  // Cleared before the empty check, so a reused scene does not keep an old ghost.
  scene.ghostPath.clear();
  scene.ghostCar = false;
  if (ghost.path.empty()) return;
  const TrySample& start = ghost.path.front();
  constexpr double kRadiansPerUnit = 2.0 * std::numbers::pi / Velkor::kYawUnitsPerTurn;
  const std::int32_t turnUnits = at.anchor.yaw - start.yaw;
  const double turn = static_cast<double>(turnUnits) * kRadiansPerUnit;
  const auto c = static_cast<float>(std::cos(turn));
  const auto s = static_cast<float>(std::sin(turn));
  // A world point of the ghost's try, moved and turned onto the anchor.
  const auto placed = [&](const TrySample& p) {
    // Offsets are taken from the ghost's start, then rotated: with a quarter turn, a point at
    // (100, 0) from the start lands at (0, 100) from the anchor.
    const float dx = p.x - start.x;
    const float dy = p.y - start.y;
    return Vector{at.anchor.x + dx * c - dy * s, at.anchor.y + dx * s + dy * c, 0.0f};
  };
  const std::size_t n = ghost.path.size();
  // Rounded up, so the lines stay within the limit: 240 samples give step 1, 241 give step 2, and
  // 1000 give step 5.
  const std::size_t step = std::max<std::size_t>(1, (n + kMostSegments - 1) / kMostSegments);
  scene.ghostPath.reserve(n / step + 2);
  for (std::size_t i = 0; i < n; i += step) scene.ghostPath.push_back(placed(ghost.path[i]));
  // Stepping can miss the end: with 1000 samples the loop stops at 995, so sample 999 is added
  // here.
  if ((n - 1) % step != 0) scene.ghostPath.push_back(placed(ghost.path[n - 1]));
  // A ghost whose try was shorter waits at its last sample.
  const TrySample& car = ghost.path[std::min(at.tick, n - 1)];
  scene.ghostCar = true;
  scene.ghostCarAt = placed(car);
  scene.ghostCarYaw = car.yaw + turnUnits;
}

}  // namespace sim
