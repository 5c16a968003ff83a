// Replay CSV reading; the format is described in CsvReplay.h.
#include "sim/script/CsvReplay.h"

#include <algorithm>

#include "inprocess_host/support/ByteOrderMark.h"
#include "inprocess_host/support/Trim.h"
#include "sim/script/ScriptNumbers.h"

namespace sim {
namespace {

// Takes the next comma-separated cell off text; false when none is left.
bool nextCell(std::string_view& text, bool& more, std::string_view& cell) {
  // The flag more, not an empty text, marks the end, so a comma at the end still yields a last
  // empty cell: "1,2," gives "1", "2" and "".
  if (!more) return false;
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) {
    cell = Velkor::trim(text, Velkor::kLineBlanks);
    more = false;
  } else {
    cell = Velkor::trim(text.substr(0, comma), Velkor::kLineBlanks);
    text.remove_prefix(comma + 1);
  }
  return true;
}

// The bits of the input keys: a CSV without their columns holds them at 0.
std::uint16_t inputKeys() {
  std::uint16_t bits = 0;
  for (const TickColumn& column : tickColumns()) {
    if (column.input)
      bits = static_cast<std::uint16_t>(bits | (1u << static_cast<unsigned>(column.key)));
  }
  return bits;
}

}  // namespace

bool CsvReplay::nextLine(std::string_view& out) {
  bool read = false;
  while (reader_ != nullptr && (read = reader_->next(out))) {
    out = Velkor::trim(out, Velkor::kLineBlanks);
    if (!out.empty()) break;
  }
  // Taken from the reader even when no line came, so line() also holds a place after a failed
  // read.
  if (reader_ != nullptr) line_ = reader_->line();
  return read;
}

Velkor::Status CsvReplay::open(std::string_view text) {
  // Kept in a member because next() goes on reading from it long after this call.
  text_ = std::make_unique<TextSource>(text);
  return open(*text_);
}

Velkor::Status CsvReplay::open(ByteSource& source) {
  reader_ = std::make_unique<LineReader>(source);
  line_ = 0;
  rows_ = 0;
  columnCount_ = 0;
  std::string_view header;
  // The first line may start with a UTF-8 byte-order mark.
  if (reader_->next(header)) {
    line_ = reader_->line();
    header = Velkor::trim(Velkor::withoutByteOrderMark(header), Velkor::kLineBlanks);
  }
  // An empty header means either a blank first line or no line at all; nextLine then looks for the
  // first line with text. Only the very first line has its byte-order mark removed.
  if (header.empty() && !nextLine(header)) {
    // A read error must be asked for first, or it would be reported as an empty CSV.
    if (!reader_->status()) return reader_->status();
    line_ = std::max<std::int64_t>(line_, 1);
    return Velkor::fail(Velkor::ErrorKind::input,
                        "empty CSV: expected a header naming sim_tick keys");
  }
  bool more = true;
  std::string_view name;
  std::uint16_t seen = 0;
  while (nextCell(header, more, name)) {
    const TickColumn* column = findTickColumn(name);
    if (column == nullptr) {
      return Velkor::fail(Velkor::ErrorKind::input,
                          "unknown column " + quoted(name) + " (expected " + tickKeyList() + ")");
    }
    const TickKey key = column->key;
    const auto bit = static_cast<std::uint16_t>(1u << static_cast<unsigned>(key));
    // Refusing a repeated name also bounds columnCount_: each key enters columns_ once at most.
    if (seen & bit)
      return Velkor::fail(Velkor::ErrorKind::input, "column " + std::string(name) + " given twice");
    seen = static_cast<std::uint16_t>(seen | bit);
    columns_[columnCount_++] = key;
  }
  missingInputs_ = static_cast<std::uint16_t>(inputKeys() & ~seen);
  return {};
}

Velkor::Result<bool> CsvReplay::next(TickFields& fields) {
  std::string_view row;
  if (!nextLine(row)) {
    if (reader_ != nullptr && !reader_->status()) return reader_->status();
    return false;
  }
  ++rows_;
  fields = TickFields{};
  // Marking these keys as given makes the fresh zeros count as values. An input that has a column
  // is not marked here, so its empty cell leaves the input unchanged instead of releasing it.
  fields.given = missingInputs_;  // their defaults: 0 and not held
  bool more = true;
  std::string_view cell;
  std::size_t column = 0;
  while (nextCell(row, more, cell)) {
    // Checked before columns_ is indexed, so a long row cannot reach past the header's keys. With
    // three columns, "1,2,3," has four cells and fails here.
    if (column == columnCount_) {
      return Velkor::fail(Velkor::ErrorKind::input,
                          "more than " + std::to_string(columnCount_) + " cells in row");
    }
    const TickKey key = columns_[column++];
    // The cell has already been counted, so an empty cell still fills its column: ",,5" is a full
    // row for three columns.
    if (cell.empty()) continue;
    if (Velkor::Status e = parseTickValue(key, cell, fields); !e) {
      return e.prefixed(std::string(tickColumn(key).name) + ": ");
    }
  }
  if (column != columnCount_) {
    return Velkor::fail(Velkor::ErrorKind::input, "expected " + std::to_string(columnCount_) +
                                                      " cells, got " + std::to_string(column));
  }
  return true;
}

}  // namespace sim
