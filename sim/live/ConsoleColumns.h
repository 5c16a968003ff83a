// The console's lines laid out as a table: a line's text is cut into cells where it has two
// or more spaces in a row (as the host's help lines up its columns in a terminal), and each
// column starts where the widest cell before it ends, so that the columns line up in any font.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct ConsoleCell {
  double x = 0.0;  // from the line's left edge, in the width function's units
  std::string text;
};

// width gives a text's drawn width; gap is put between a cell and the column after it. A
// line's leading spaces indent its first cell by as many spaces' width.
std::vector<std::vector<ConsoleCell>> layOutConsoleColumns(
    const std::vector<std::string>& lines, const std::function<double(std::string_view)>& width,
    double gap);

}  // namespace sim
