// A caption a plugin draws when something it counts has finished, as a profile gives it: a text
// with one "{ticks}" where the plugin writes how many ticks it lasted ("Lap: {ticks} ticks").
// A frame that draws a text matching the pattern shows a finished item of that many ticks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inprocess_host/support/Result.h"

namespace sim {

class CaptionPattern {
 public:
  // The placeholder a pattern holds exactly once.
  static constexpr std::string_view kTicks = "{ticks}";

  // A pattern with one "{ticks}" and text on at least one side of it; a usage error otherwise.
  static Velkor::Result<CaptionPattern> parse(std::string_view pattern);

  // The ticks of a text that is the pattern with a whole number (decimal digits, no sign) in
  // place of "{ticks}"; nothing for any other text.
  std::optional<std::uint64_t> match(std::string_view text) const;

  const std::string& prefix() const { return prefix_; }
  const std::string& suffix() const { return suffix_; }

 private:
  std::string prefix_;
  std::string suffix_;
};

}  // namespace sim
