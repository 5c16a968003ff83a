// The edit distance of two names (optimal string alignment) and the nearest of a list.
#include "inprocess_host/support/NearName.h"

#include <algorithm>
#include <vector>

namespace Velkor {
namespace {

// Longer than any name; a longer typed word is no typo of one and is not compared.
constexpr std::size_t kMaxCompared = 128;

}  // namespace

std::size_t editDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: two rows back are needed for a swap of neighbours.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    std::swap(before, previous);
    std::swap(previous, row);
  }
  return previous[b.size()];
}

std::string nearestName(std::string_view typed, std::span<const std::string> names) {
  if (typed.empty() || typed.size() > kMaxCompared) return {};
  const std::size_t allowed = std::max<std::size_t>(1, typed.size() / 4);
  const std::string* best = nullptr;
  std::size_t bestDistance = allowed + 1;
  for (const std::string& name : names) {
    if (name == typed) return {};
    const std::size_t lengthGap =
        name.size() > typed.size() ? name.size() - typed.size() : typed.size() - name.size();
    if (lengthGap >= bestDistance) continue;
    const std::size_t distance = editDistance(typed, name);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = &name;
    }
  }
  return best != nullptr ? *best : std::string();
}

}  // namespace Velkor

namespace Velkor {

std::string didYouMean(std::string_view typed, std::span<const std::string> names) {
  const std::string near = nearestName(typed, names);
  return near.empty() ? std::string() : " (did you mean " + near + "?)";
}

}  // namespace Velkor
