// The columns of a tick, in one table: the keys of sim_tick, the columns of replay CSVs (read by
// CsvReplay, written by ReplayRecorder, header and order as here), and the rows of the
// reference's table of them. A row gives the name, the kind of value, whether the key is an
// input (a CSV without its column holds it at 0), what the key means, and how the value is set
// on the car and read from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "inprocess_host/game/GameState.h"
#include "inprocess_host/support/Result.h"

namespace sim {

enum class TickKey : std::uint8_t { X, Y, Z, Pitch, Yaw, Roll, Throttle, Steer, Boost, Powerslide };
inline constexpr std::size_t kTickKeyCount = 10;

// A float ("F"), a 32-bit integer ("I") or a flag ("0|1").
enum class TickValueKind : std::uint8_t { Float, Integer, Flag };

// A value of any kind: a double holds every float and every 32-bit integer exactly.
using TickValue = double;

struct TickColumn {
  TickKey key;
  std::string_view name;
  TickValueKind kind;
  bool input;
  std::string_view meaning;
  void (*set)(Velkor::CarState& car, TickValue value);
  TickValue (*get)(const Velkor::CarState& car);
};

// Every column, in the order of TickKey and of a recording's header.
const std::array<TickColumn, kTickKeyCount>& tickColumns();
const TickColumn& tickColumn(TickKey key);
// The column of that name, or null.
const TickColumn* findTickColumn(std::string_view name);
// "x, y, z, ..., powerslide": the names, for messages.
const std::string& tickKeyList();
// "x,y,z,...,powerslide": a recording's header.
const std::string& tickHeader();
// "[x=F] [y=F] ... [powerslide=0|1]": the arguments of sim_tick.
const std::string& tickArguments();
// "F", "I" or "0|1".
std::string_view valueForm(TickValueKind kind);

// Car state and input given explicitly for one tick; keys not given keep their values.
struct TickFields {
  std::uint16_t given = 0;  // bit (1 << key) for each key given
  std::array<TickValue, kTickKeyCount> values{};

  bool has(TickKey key) const { return (given >> static_cast<unsigned>(key)) & 1u; }
  TickValue value(TickKey key) const { return values[static_cast<std::size_t>(key)]; }
  void set(TickKey key, TickValue value) {
    values[static_cast<std::size_t>(key)] = value;
    given = static_cast<std::uint16_t>(given | (1u << static_cast<unsigned>(key)));
  }
  // Puts each key given on the car.
  void applyTo(Velkor::CarState& car) const;
};

// Reads the value of one key as its kind says: a finite number that fits a float, a 32-bit
// integer, or 0 or 1.
Velkor::Status parseTickValue(TickKey key, std::string_view text, TickFields& fields);
// Appends the car's value of the column as a recording writes it.
void appendTickValue(std::string& out, const TickColumn& column, const Velkor::CarState& car);

}  // namespace sim
