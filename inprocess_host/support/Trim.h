// Trimming text: the one helper for every reader of console values, scripts and CSV cells.
#pragma once

#include <string_view>

namespace Velkor {

// Blanks as the console sees them around a value.
inline constexpr std::string_view kBlanks = " \t";
// Blanks around a line of a file: also the carriage return of a CRLF line end.
inline constexpr std::string_view kLineBlanks = " \t\r";

// The text without the given characters at either end.
constexpr std::string_view trim(std::string_view text, std::string_view characters) {
  const auto first = text.find_first_not_of(characters);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(characters);
  return text.substr(first, last - first + 1);
}

}  // namespace Velkor
