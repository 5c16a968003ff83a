// Text made valid UTF-8 for the pages, pictures and reports velkor-sim writes, which are UTF-8:
// a script's name or a plugin's text may hold any bytes.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// The text with each byte that does not begin a well-formed UTF-8 sequence (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate, a code point past U+10FFFF)
// replaced by U+FFFD; valid text comes back unchanged.
std::string validUtf8(std::string_view text);

}  // namespace sim
