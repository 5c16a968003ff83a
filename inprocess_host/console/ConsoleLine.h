// Splits a console line into words.
//
// Words are separated by blanks (spaces, tabs). A double quote starts or ends a quoted stretch
// in which blanks belong to the word; the quotes themselves are not part of it, and "" is an
// empty word. A line is refused, with a reason, when it is longer than kMaxLineLength bytes,
// holds a control character (bytes below 0x20 other than tab, or 0x7f), or ends inside quotes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Velkor {

struct ParsedLine {
  std::vector<std::string> words;
  std::string error;  // empty when the line was read
};

inline constexpr std::size_t kMaxLineLength = 4096;

ParsedLine parseConsoleLine(std::string_view line);

}  // namespace Velkor
