// Reading a replay CSV: a header line naming sim_tick keys (x, y, z, pitch, yaw, roll, throttle,
// steer, boost, powerslide, in any order and any subset), then one row per tick. Cells are
// separated by commas, blanks around them are ignored, an empty cell leaves its key unchanged
// for that tick, and empty lines are skipped. Rows are read one line at a time from a stream, so
// a replay of any length takes the memory of one line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <sstream>
#include <string>
#include <string_view>

#include "sim/Directives.h"

namespace sim {

class CsvReplay {
 public:
  // Reads the header from the stream, which must outlive the reading. Returns an error message
  // (empty on success); line() tells where.
  std::string open(std::istream& in);
  // The same for text in memory (copied).
  std::string open(std::string_view text);
  // Reads the next row into fields. False at the end or on error (then error is set).
  bool next(TickFields& fields, std::string& error);
  // Line number (1-based) of the header or row read last.
  int line() const { return line_; }

 private:
  bool nextLine(std::string_view& out);

  std::istream* in_ = nullptr;
  std::istringstream text_;
  std::string buffer_;  // the line read last; keeps its capacity
  int line_ = 0;
  std::array<TickKey, kTickKeyNames.size()> columns_{};
  std::size_t columnCount_ = 0;
};

}  // namespace sim
