// Reading a replay CSV: a header line naming tick columns (TickColumns.h: the keys of sim_tick,
// in any order and any subset), then one row per tick. Cells are separated by commas, blanks
// around them are ignored, an empty cell leaves its key unchanged for that tick, and empty lines
// are skipped. A UTF-8 byte-order mark before the header and CRLF line ends are accepted. A
// missing column of an input takes its default on every row (0, not held); any other missing
// column leaves the car's own value alone. Rows are read one line at a time (InputFile.h), so a
// replay of any length takes the memory of one line, and a read error is an error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sim/files/InputFile.h"
#include "sim/script/TickColumns.h"

namespace sim {

class CsvReplay {
 public:
  // Reads the header from the source, which must outlive the reading. On error line() tells
  // where (0: a read error, in no line).
  Velkor::Status open(ByteSource& source);
  // The same for text in memory (copied).
  Velkor::Status open(std::string_view text);
  // Reads the next row into fields: true for a row, false at the end, or the error.
  Velkor::Result<bool> next(TickFields& fields);
  // Line number (1-based) of the header or row read last.
  std::int64_t line() const { return line_; }
  // Rows read so far.
  std::uint64_t rows() const { return rows_; }

 private:
  bool nextLine(std::string_view& out);

  std::unique_ptr<TextSource> text_;
  std::unique_ptr<LineReader> reader_;
  std::int64_t line_ = 0;
  std::uint64_t rows_ = 0;
  std::uint16_t missingInputs_ = 0;  // bits of the input keys without a column
  std::array<TickKey, kTickKeyCount> columns_{};
  std::size_t columnCount_ = 0;
};

}  // namespace sim
