// Checking what the canvas is sent.
#include "sim/validate/FiniteCanvas.h"

#include <cmath>
#include <cstdio>

#include "inprocess_host/support/ControlCharacters.h"

namespace sim {
namespace {

// Counts the canvas calls and keeps a description of the first bad one. Both drawString overloads
// pass their text to showsNonFinite, which compares whole runs of ASCII letters in lower case.
bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string quotedText(std::string_view text) {
  return "\"" + Velkor::excerpt(text, 60) + "\"";
}

}  // namespace

bool showsNonFinite(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isLetter(text[i])) {
      ++i;
      continue;
    }
    std::string word;
    // Taking the whole run keeps "info" and "banana" from matching, while "-inf" and "nan(ind)"
    // do, since signs and brackets end a word.
    for (; i < text.size() && isLetter(text[i]); ++i) word.push_back(lower(text[i]));
    if (word == "nan" || word == "inf" || word == "infinity") return true;
  }
  return false;
}

void FiniteCanvas::drawString(std::string_view text) {
  ++calls_;
  if (!finding_ && showsNonFinite(text)) finding_ = "DrawString(" + quotedText(text) + ")";
}

void FiniteCanvas::drawString(std::string_view text, float xScale, float yScale) {
  ++calls_;
  // A later bad call is still counted but does not replace the first finding.
  if (finding_) return;
  if (!std::isfinite(xScale) || !std::isfinite(yScale) || showsNonFinite(text)) {
    char scales[64];
    std::snprintf(scales, sizeof scales, ", %g, %g)", static_cast<double>(xScale),
                  static_cast<double>(yScale));
    finding_ = "DrawString(" + quotedText(text) + scales;
  }
}

}  // namespace sim
