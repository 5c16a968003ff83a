// Cutting console lines into cells and lining their columns up.
#include "sim/live/ConsoleColumns.h"

#include <algorithm>
#include <cstddef>

namespace sim {

namespace {

struct Cut {
  std::string indent;
  std::vector<std::string> cells;
};

Cut cut(const std::string& line) {
  Cut out;
  std::size_t at = line.find_first_not_of(' ');
  if (at == std::string::npos) return out;
  out.indent = line.substr(0, at);
  while (at < line.size()) {
    std::size_t end = line.find("  ", at);
    if (end == std::string::npos) end = line.size();
    // A cell keeps its single spaces and trailing text; a run of spaces ends it.
    std::string cell = line.substr(at, end - at);
    while (!cell.empty() && cell.back() == ' ') cell.pop_back();
    out.cells.push_back(std::move(cell));
    at = line.find_first_not_of(' ', end);
    if (at == std::string::npos) break;
  }
  return out;
}

}  // namespace

std::vector<std::vector<ConsoleCell>> layOutConsoleColumns(
    const std::vector<std::string>& lines, const std::function<double(std::string_view)>& width,
    double gap) {
  std::vector<Cut> cuts;
  cuts.reserve(lines.size());
  std::size_t columns = 0;
  for (const std::string& line : lines) {
    cuts.push_back(cut(line));
    columns = std::max(columns, cuts.back().cells.size());
  }
  // Each column starts past the widest cell of the column before, among the lines that go on
  // past it: a line of one cell (a heading, a sentence) widens no column.
  std::vector<double> starts(columns, 0.0);
  for (std::size_t column = 1; column < columns; ++column) {
    double start = starts[column - 1];
    for (const Cut& c : cuts) {
      if (c.cells.size() <= column) continue;
      const double first = column == 1 ? width(c.indent) : 0.0;
      start = std::max(start, starts[column - 1] + first + width(c.cells[column - 1]) + gap);
    }
    starts[column] = start;
  }
  std::vector<std::vector<ConsoleCell>> out;
  out.reserve(cuts.size());
  for (Cut& c : cuts) {
    std::vector<ConsoleCell> row;
    row.reserve(c.cells.size());
    for (std::size_t column = 0; column < c.cells.size(); ++column) {
      const double x = column == 0 ? width(c.indent) : starts[column];
      row.push_back({x, std::move(c.cells[column])});
    }
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace sim
