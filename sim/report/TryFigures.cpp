// Ranks, deltas and consistency of a run's tries.
#include "sim/report/TryFigures.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

// The last two digits decide first, because 11, 12 and 13 take "th" in any hundred: 111 leaves 11
// and gives "111th", while 121 leaves 21, goes on to its last digit and gives "121st".
std::string ordinal(std::size_t n) {
  const std::size_t lastTwo = n % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    switch (n % 10) {
      case 1:
        suffix = "st";
        break;
      case 2:
        suffix = "nd";
        break;
      case 3:
        suffix = "rd";
        break;
      default:
        break;
    }
  }
  return std::to_string(n) + suffix;
}

// A negative value brings its own minus from to_string, so a sign is added just for a positive
// one; zero reads "±0".
std::string signedNumber(std::int64_t value) {
  if (value > 0) return "+" + std::to_string(value);
  if (value == 0) return "\u00b10";
  return std::to_string(value);
}

}  // namespace

// A result of none still ranks, as long as there is a number. Callers dereference the number
// without another check once this holds.
bool ranked(const Try& t) {
  return t.number.has_value() && t.result != TryResult::failed;
}

// The pointer leads into the span's own storage and is good only while that lives and does not
// move.
const Try* bestTry(std::span<const Try> tries, const std::string& exercise) {
  const Try* best = nullptr;
  for (const Try& t : tries) {
    if (t.exercise != exercise || !ranked(t)) continue;
    // better() is strict, so a later try with an equal number does not displace the earlier one.
    if (best == nullptr || t.better(*t.number, *best->number)) best = &t;
  }
  return best;
}

// Failed tries and tries without a number count here too, since ranked() is not asked.
const Try* lastTry(std::span<const Try> tries, const std::string& exercise) {
  for (auto it = tries.rbegin(); it != tries.rend(); ++it) {
    if (it->exercise == exercise) return &*it;
  }
  return nullptr;
}

std::string deltaLine(std::span<const Try> tries, std::size_t at) {
  if (at >= tries.size()) return {};
  const Try& t = tries[at];
  const std::string name = "try " + std::to_string(t.index);
  if (!t.number) return name + ": no value";
  const std::string value = std::to_string(*t.number) + " " + t.unit;
  // first(at) leaves the try itself out, so it is never measured against its own number.
  const Try* best = bestTry(tries.first(at), t.exercise);
  if (!ranked(t)) {
    return name + " failed in " + value + ", not ranked" +
           (best != nullptr ? " (best " + std::to_string(*best->number) + " " + t.unit + ")"
                            : std::string());
  }
  // The rank is one more than the number of strictly better tries, so equal tries share a place.
  // first(at + 1) takes the try itself in, so of is at least 1. With lower better, 100, 90 and
  // then 95 give "+5 ticks against your best, 2nd of 3".
  std::size_t rank = 1;
  std::size_t of = 0;
  for (const Try& other : tries.first(at + 1)) {
    if (other.exercise != t.exercise || !ranked(other)) continue;
    ++of;
    if (other.better(*other.number, *t.number)) ++rank;
  }
  const std::string place = ordinal(rank) + " of " + std::to_string(of);
  // Failed tries may have come before this one; they do not rank, so it still counts as the first.
  if (best == nullptr) return value + ": your first, " + place;
  const std::string delta = signedNumber(*t.number - *best->number) + " " + t.unit;
  const bool newBest = t.better(*t.number, *best->number);
  return delta + " against your best" + (newBest ? ": a new best, " : ", ") + place;
}

std::vector<Consistency> consistency(std::span<const Try> tries) {
  std::vector<Consistency> out;
  // out, numbers and lower grow together, so one index means the same exercise in all three.
  std::vector<std::vector<std::int64_t>> numbers;
  std::vector<bool> lower;
  for (const Try& t : tries) {
    auto found = std::find_if(out.begin(), out.end(),
                              [&](const Consistency& c) { return c.exercise == t.exercise; });
    if (found == out.end()) {
      out.push_back({});
      out.back().exercise = t.exercise;
      numbers.emplace_back();
      lower.push_back(t.lowerIsBetter);
      // push_back may have moved the entries, which makes the iterator from find_if invalid.
      found = out.end() - 1;
    }
    const auto i = static_cast<std::size_t>(found - out.begin());
    Consistency& c = *found;
    ++c.tries;
    if (t.result == TryResult::passed) ++c.passed;
    if (t.result == TryResult::failed) ++c.failed;
    if (ranked(t)) numbers[i].push_back(*t.number);
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    Consistency& c = out[i];
    // Tries without a result stay out of the divisor: 3 passed, 1 failed and 2 with none give 6
    // tries and a rate of 0.75.
    if (c.passed + c.failed > 0) {
      c.passRate = static_cast<double>(c.passed) / static_cast<double>(c.passed + c.failed);
    }
    std::vector<std::int64_t>& n = numbers[i];
    if (n.empty()) continue;
    std::sort(n.begin(), n.end());
    c.best = lower[i] ? n.front() : n.back();
    const std::size_t mid = n.size() / 2;
    // The two middle numbers become doubles before they are added, so the sum cannot overflow the
    // integer type: 10 and 20 give 15.0.
    c.median = n.size() % 2 == 1
                   ? static_cast<double>(n[mid])
                   : (static_cast<double>(n[mid - 1]) + static_cast<double>(n[mid])) / 2.0;
    // For 10, 20 and 30 the mean is 20, the squares sum to 200 and the spread is about 8.16; a
    // single number has spread 0.
    double mean = 0.0;
    for (const std::int64_t v : n) mean += static_cast<double>(v);
    mean /= static_cast<double>(n.size());
    double sum = 0.0;
    for (const std::int64_t v : n)
      sum += (static_cast<double>(v) - mean) * (static_cast<double>(v) - mean);
    c.spread = std::sqrt(sum / static_cast<double>(n.size()));
  }
  return out;
}

}  // namespace sim
