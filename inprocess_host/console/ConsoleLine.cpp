// Console line splitting; the rules are in the header.
#include "inprocess_host/console/ConsoleLine.h"

#include "inprocess_host/support/ControlCharacters.h"

namespace Velkor {

// Checks length and characters first, then walks the line once with two flags: quoted makes blanks
// part of the word, and inWord tells that a word has begun, even an empty one.
ParsedLine parseConsoleLine(std::string_view line) {
  ParsedLine result;
  if (line.size() > kMaxLineLength) {
    result.error = "line too long (" + std::to_string(line.size()) + " bytes, at most " +
                   std::to_string(kMaxLineLength) + ")";
    return result;
  }
  for (char c : line) {
    if (isLineControlCharacter(c)) {
      result.error = "control character in line";
      return result;
    }
  }
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      // Because the quote itself begins a word, "" yields an empty one, and a"b c"d yields the
      // single word ab cd.
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) result.words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  if (quoted) {
    result.words.clear();
    result.error = "unterminated quote in line";
    return result;
  }
  if (inWord) result.words.push_back(std::move(word));
  return result;
}

}  // namespace Velkor
