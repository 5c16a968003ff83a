// Finding the turn graph's caption among a frame's trace lines.
#include "sim/report/TurnCaption.h"

#include <charconv>
#include <string_view>

namespace sim {

// A line counts only when it is the prefix, decimal digits, one closing quote and nothing more:
// DrawString "Total # ticks: 240" gives 240. Other text after the digits, no digits, or a number
// beyond 64 bits moves on to the next line.
std::optional<std::uint64_t> turnTicksCaption(const std::vector<std::string>& lines) {
  constexpr std::string_view kPrefix = "DrawString \"Total # ticks: ";
  for (const std::string& full : lines) {
    const std::string_view line(full);
    if (line.substr(0, kPrefix.size()) != kPrefix) continue;
    const std::string_view rest = line.substr(kPrefix.size());
    std::uint64_t ticks = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), ticks);
    if (error == std::errc() && end != rest.data() &&
        std::string_view(end, static_cast<std::size_t>(rest.data() + rest.size() - end)) == "\"")
      return ticks;
  }
  return std::nullopt;
}

}  // namespace sim
