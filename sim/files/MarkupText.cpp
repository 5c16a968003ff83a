// Escaping text for XML and HTML.
#include "sim/files/MarkupText.h"

#include "sim/files/ValidUtf8.h"

namespace sim {

std::string markupText(std::string_view raw) {
  // Bytes of multi-byte characters are all 0x80 or above, so the switch below can go byte by byte
  // without splitting one.
  const std::string text = validUtf8(raw);
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\t':
      case '\n':
      case '\r':
        out.push_back(c);
        break;
      default:
        // Where char is signed, 0xC3 is -61; without the cast it would count as below 0x20 and
        // become '?'.
        out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    }
  }
  return out;
}

}  // namespace sim
