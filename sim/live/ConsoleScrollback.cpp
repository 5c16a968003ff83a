// Scrolling the live console's output.
#include "sim/live/ConsoleScrollback.h"

#include <algorithm>

namespace sim {
namespace {

// Works out which lines a scrolled view shows from one stored number, the count of newest lines
// below it. Reading clamps that count to the output's present size, since forward, added and
// showAnswer store it without such a check.
std::size_t mostHidden(std::size_t total, std::size_t rows) {
  return total > rows ? total - rows : 0;
}

}  // namespace

std::size_t ConsoleScrollback::below(std::size_t total, std::size_t rows) const {
  return std::min(hidden_, mostHidden(total, rows));
}

std::size_t ConsoleScrollback::first(std::size_t total, std::size_t rows) const {
  return total - std::min(total, rows) - below(total, rows);
}

void ConsoleScrollback::back(std::size_t lines, std::size_t total, std::size_t rows) {
  hidden_ = std::min(below(total, rows) + lines, mostHidden(total, rows));
}

void ConsoleScrollback::forward(std::size_t lines) {
  hidden_ = hidden_ > lines ? hidden_ - lines : 0;
}

void ConsoleScrollback::added(std::size_t lines) {
  if (hidden_ > 0) hidden_ += lines;
}

void ConsoleScrollback::showAnswer(std::size_t lines, std::size_t total, std::size_t rows) {
  const std::size_t shown = std::min(lines, total);
  hidden_ = shown > rows ? shown - rows : 0;
}

}  // namespace sim
