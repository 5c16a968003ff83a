// The control characters (bytes below 0x20, and 0x7f) and the one way messages show text that
// may hold them: cut short and with each one as '?', so that a message stays one short line
// whatever the text held.
#pragma once

#include <string>
#include <string_view>

namespace Velkor {

inline bool isControlCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

// A control character that a console line (or a saved setting's value) may not hold: a tab is
// a blank there, every other control character is refused.
inline bool isLineControlCharacter(char c) {
  return c != '\t' && isControlCharacter(c);
}

// At most limit bytes of text ("..." after a cut), each control character as '?'.
inline std::string excerpt(std::string_view text, std::size_t limit) {
  std::string out;
  for (char c : text.substr(0, limit)) out.push_back(isControlCharacter(c) ? '?' : c);
  if (text.size() > limit) out += "...";
  return out;
}

}  // namespace Velkor
