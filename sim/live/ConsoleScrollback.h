// How far the live console's output is scrolled back. PageUp, PageDown and the mouse wheel move
// the view; while it is at the bottom new output stays in view, and while it is scrolled back
// the view stays on the lines the player is reading. An answer longer than the view is shown
// from its first line, the rest a PageDown away.
#pragma once

#include <cstddef>

namespace sim {

class ConsoleScrollback {
 public:
  // The first of total lines that a view of rows lines shows, and how many lines are below it.
  std::size_t first(std::size_t total, std::size_t rows) const;
  std::size_t below(std::size_t total, std::size_t rows) const;

  // Scrolls back (towards older lines) or forward by lines, within the output.
  void back(std::size_t lines, std::size_t total, std::size_t rows);
  void forward(std::size_t lines);
  // added lines came at the end of the output: a view scrolled back stays where it is.
  void added(std::size_t lines);
  // An answer of lines lines has just been added at the end: when it does not fit, the view
  // shows its first line at the top (a page of it).
  void showAnswer(std::size_t lines, std::size_t total, std::size_t rows);

 private:
  std::size_t hidden_ = 0;  // newest lines below the view
};

}  // namespace sim
