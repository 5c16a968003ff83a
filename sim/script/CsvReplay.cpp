// Replay CSV reading; the format is described in CsvReplay.h.
#include "sim/script/CsvReplay.h"

#include <algorithm>

#include "inprocess_host/support/ByteOrderMark.h"
#include "inprocess_host/support/Trim.h"

namespace sim {
namespace {

// Takes the next comma-separated cell off text; false when none is left.
bool nextCell(std::string_view& text, bool& more, std::string_view& cell) {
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

constexpr std::uint16_t bitOf(TickKey key) {
  return static_cast<std::uint16_t>(1u << static_cast<unsigned>(key));
}
constexpr std::uint16_t kInputKeys = bitOf(TickKey::Throttle) | bitOf(TickKey::Steer) |
                                     bitOf(TickKey::Boost) | bitOf(TickKey::Powerslide);

std::string shortText(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 40)) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte < 0x20 || byte == 0x7f ? '?' : c);
  }
  return text.size() > 40 ? out + "..." : out;
}

}  // namespace

bool CsvReplay::nextLine(std::string_view& out) {
  bool read = false;
  while (reader_ != nullptr && (read = reader_->next(out))) {
    out = Velkor::trim(out, Velkor::kLineBlanks);
    if (!out.empty()) break;
  }
  if (reader_ != nullptr) line_ = reader_->line();
  return read;
}

Velkor::Status CsvReplay::open(std::string_view text) {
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
  if (header.empty() && !nextLine(header)) {
    if (!reader_->status()) return reader_->status();
    line_ = std::max<std::int64_t>(line_, 1);
    return Velkor::fail(Velkor::ErrorKind::input,
                        "empty CSV: expected a header naming sim_tick keys");
  }
  bool more = true;
  std::string_view name;
  std::uint16_t seen = 0;
  while (nextCell(header, more, name)) {
    TickKey key;
    if (!findTickKey(name, key)) {
      return Velkor::fail(
          Velkor::ErrorKind::input,
          "unknown column \"" + shortText(name) +
              "\" (expected x, y, z, pitch, yaw, roll, throttle, steer, boost, powerslide)");
    }
    const auto bit = static_cast<std::uint16_t>(1u << static_cast<unsigned>(key));
    if (seen & bit)
      return Velkor::fail(Velkor::ErrorKind::input, "column " + std::string(name) + " given twice");
    seen = static_cast<std::uint16_t>(seen | bit);
    columns_[columnCount_++] = key;
  }
  missingInputs_ = static_cast<std::uint16_t>(kInputKeys & ~seen);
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
  fields.given = missingInputs_;  // their defaults: 0 and not held
  bool more = true;
  std::string_view cell;
  std::size_t column = 0;
  while (nextCell(row, more, cell)) {
    if (column == columnCount_) {
      return Velkor::fail(Velkor::ErrorKind::input,
                          "more than " + std::to_string(columnCount_) + " cells in row");
    }
    const TickKey key = columns_[column++];
    if (cell.empty()) continue;
    if (Velkor::Status e = parseTickValue(key, cell, fields); !e) {
      return e.prefixed(std::string(kTickKeyNames[static_cast<std::size_t>(key)]) + ": ");
    }
  }
  if (column != columnCount_) {
    return Velkor::fail(Velkor::ErrorKind::input, "expected " + std::to_string(columnCount_) +
                                                      " cells, got " + std::to_string(column));
  }
  return true;
}

}  // namespace sim
