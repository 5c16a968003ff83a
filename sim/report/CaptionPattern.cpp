// Reading a finished item's ticks out of a caption.
#include "sim/report/CaptionPattern.h"

#include <charconv>

namespace sim {

// Splits a pattern once into the text before and after its placeholder, so that matching a drawn
// text only compares both ends and reads the number between them.
Velkor::Result<CaptionPattern> CaptionPattern::parse(std::string_view pattern) {
  const std::size_t at = pattern.find(kTicks);
  if (at == std::string_view::npos || pattern.find(kTicks, at + 1) != std::string_view::npos) {
    return Velkor::fail(Velkor::ErrorKind::usage,
                        "a caption holds {ticks} exactly once, not " + std::string(pattern));
  }
  if (pattern.size() == kTicks.size()) {
    return Velkor::fail(Velkor::ErrorKind::usage,
                        "a caption needs text beside {ticks}: a bare number is no caption");
  }
  CaptionPattern made;
  made.prefix_ = pattern.substr(0, at);
  made.suffix_ = pattern.substr(at + kTicks.size());
  return made;
}

std::optional<std::uint64_t> CaptionPattern::match(std::string_view text) const {
  // A default-made pattern has no text at all and would otherwise match any bare number.
  if (prefix_.empty() && suffix_.empty()) return std::nullopt;
  // Demands at least one character between the ends, which also stops prefix and suffix from
  // sharing characters of a short text and makes front() below valid.
  if (text.size() <= prefix_.size() + suffix_.size() || !text.starts_with(prefix_) ||
      !text.ends_with(suffix_)) {
    return std::nullopt;
  }
  const std::string_view digits =
      text.substr(prefix_.size(), text.size() - prefix_.size() - suffix_.size());
  if (digits.front() < '0' || digits.front() > '9') return std::nullopt;
  std::uint64_t ticks = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), ticks);
  // Refuses numbers beyond 64 bits and digits followed by anything else, such as "12a".
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return ticks;
}

}  // namespace sim
