// Text to typed console-variable values; the rules are in the header.
#include "inprocess_host/support/TextConversion.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

#include "host/SaturatingCast.h"
#include "inprocess_host/support/CLocaleFloat.h"
#include "inprocess_host/support/Trim.h"

namespace Velkor {
namespace {

bool parseFloat(std::string_view text, float& out) {
  text = trim(text, kBlanks);
  if (text.empty()) return false;
  // strtof skips leading white space itself; reject it so only trimmed blanks are allowed.
  if (std::isspace(static_cast<unsigned char>(text.front()))) return false;
  const std::string copy(text);  // strtof needs a terminated string
  char* end = nullptr;
  // The C locale's decimal point, whatever locale the host program runs in.
  const float value = strtofCLocale(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  out = value;
  return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

float textToFloat(std::string_view text) {
  float value = 0.0f;
  return parseFloat(text, value) ? value : 0.0f;
}

std::int32_t textToInt(std::string_view text) {
  text = trim(text, kBlanks);
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  const bool allDigits = !digits.empty() && digits.find_first_not_of("0123456789") == digits.npos;
  if (allDigits) {
    std::int64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error == std::errc::result_out_of_range)
      magnitude = std::numeric_limits<std::int64_t>::max();
    // magnitude < 2^63: the negation cannot overflow.
    return clampToInt(negative ? -magnitude : magnitude);
  }
  float value = 0.0f;
  return parseFloat(text, value) ? saturatingToInt(value) : 0;
}

bool textToBool(std::string_view text) {
  const std::string_view trimmed = trim(text, kBlanks);
  if (equalsIgnoringCase(trimmed, "true")) return true;
  if (equalsIgnoringCase(trimmed, "false")) return false;
  return textToInt(trimmed) != 0;
}

}  // namespace Velkor
