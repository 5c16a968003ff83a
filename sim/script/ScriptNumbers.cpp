// Numbers and flags of directives and replay CSVs.
#include "sim/script/ScriptNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "inprocess_host/support/ControlCharacters.h"

namespace sim {
namespace {

// Drops one leading '+', which from_chars does not take; a sign after it stays and is refused.
std::string_view withoutPlus(std::string_view text) {
  // The size test leaves a lone "+" whole, so parsing refuses it. "+5" becomes "5", but "+-5" is
  // kept as it is and fails; without its plus it would pass as -5.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
    text.remove_prefix(1);
  }
  return text;
}

}  // namespace

std::string quoted(std::string_view text) {
  return "\"" + Velkor::excerpt(text, 64) + "\"";
}

// Text whose value lies beyond the float range, or so close to 0 that it would round to 0, is
// out of range (3.4028235e38 is the largest).
Velkor::Status parseFloat(std::string_view text, float& out) {
  const std::string_view digits = withoutPlus(text);
  float value = 0.0f;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  // Out-of-range text that was read to its end passes this test, so "1e99" gets the range message
  // below while "1e99x" is not a number.
  if (digits.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    return Velkor::fail(Velkor::ErrorKind::usage, "not a number: " + quoted(text));
  }
  if (ec == std::errc::result_out_of_range)
    return Velkor::fail(Velkor::ErrorKind::usage, "number out of range: " + quoted(text));
  // from_chars takes "inf" and "nan" without an error, so they are refused here.
  if (!std::isfinite(value))
    return Velkor::fail(Velkor::ErrorKind::usage, "not a finite number: " + quoted(text));
  // Reached only on success; after a failure the caller's value is unchanged.
  out = value;
  return {};
}

Velkor::Status parseInteger(std::string_view text, std::int64_t low, std::int64_t high,
                            std::int64_t& out) {
  const std::string_view digits = withoutPlus(text);
  std::int64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  // Parsing stops at the first character that is no digit, so "1.5" and "12a" end early and fail
  // here.
  if (digits.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    return Velkor::fail(Velkor::ErrorKind::usage, "not an integer: " + quoted(text));
  }
  // On overflow value stays 0, which may lie within low..high, so the error code must be tested as
  // well as the bounds.
  if (ec == std::errc::result_out_of_range || value < low || value > high) {
    return Velkor::fail(Velkor::ErrorKind::usage, "integer out of range " + std::to_string(low) +
                                                      ".." + std::to_string(high) + ": " +
                                                      quoted(text));
  }
  out = value;
  return {};
}

Velkor::Status parseInt32(std::string_view text, std::int32_t& out) {
  std::int64_t value = 0;
  Velkor::Status error = parseInteger(text, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max(), value);
  // A Status is true when it holds no error. The bounds then make the cast exact: 2147483648 has
  // already been refused.
  if (error) out = static_cast<std::int32_t>(value);
  return error;
}

Velkor::Status parseFlag(std::string_view text, bool& out) {
  // The text is compared, not parsed, so "01" and "+1" are refused.
  if (text == "0" || text == "1") {
    out = text == "1";
    return {};
  }
  return Velkor::fail(Velkor::ErrorKind::usage, "expected 0 or 1: " + quoted(text));
}

}  // namespace sim
