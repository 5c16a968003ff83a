// The UTF-8 byte-order mark some editors put at the start of a text file. It is no part of the
// text: scripts, settings files and replays skip it where it starts the file.
#pragma once

#include <string_view>

namespace Velkor {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text without the byte-order mark it starts with, if any.
constexpr std::string_view withoutByteOrderMark(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

}  // namespace Velkor
