// The table of a tick's columns.
#include "sim/script/TickColumns.h"

#include "inprocess_host/support/ExactNumber.h"
#include "sim/script/ScriptNumbers.h"

namespace sim {
namespace {

using Car = Velkor::CarState;
using K = TickKey;
using V = TickValueKind;

// Keeps one constant table that ties each tick key to its name, its kind of value and the two
// functions that write it to a car and read it back; lookups, header and usage texts are all made
// from it. Text comes in through parseTickValue, which converts it by the column's kind into a
// TickFields, and applyTo then runs the setters of the keys given there. appendTickValue goes the
// other way, from the car through a getter to text. Values travel as double in both directions.
float asFloat(TickValue v) {
  return static_cast<float>(v);
}
std::int32_t asInt(TickValue v) {
  return static_cast<std::int32_t>(v);
}
// Boost and powerslide share the one Flags word, so the current word goes in and the changed one
// is stored back. Any value but 0.0 counts as held.
void setFlag(Car& car, std::uint32_t flag, TickValue v) {
  car.input.Flags = ControllerInput::withFlag(car.input.Flags, flag, v != 0.0);
}
TickValue flag(const Car& car, std::uint32_t flag) {
  return (car.input.Flags & flag) != 0 ? 1.0 : 0.0;
}

// A row's index must equal its key's number, because tickColumn indexes by key; the same order
// becomes the header's. A new column needs its TickKey, a higher kTickKeyCount and a row here, and
// the 16 bits of TickFields::given limit the keys to 16.
constexpr std::array<TickColumn, kTickKeyCount> kColumns{{
    {K::X, "x", V::Float, false, "the car's place: x",
     [](Car& c, TickValue v) { c.actor.location.x = asFloat(v); },
     [](const Car& c) -> TickValue { return c.actor.location.x; }},
    {K::Y, "y", V::Float, false, "the car's place: y",
     [](Car& c, TickValue v) { c.actor.location.y = asFloat(v); },
     [](const Car& c) -> TickValue { return c.actor.location.y; }},
    {K::Z, "z", V::Float, false, "the car's place: z (height)",
     [](Car& c, TickValue v) { c.actor.location.z = asFloat(v); },
     [](const Car& c) -> TickValue { return c.actor.location.z; }},
    {K::Pitch, "pitch", V::Integer, false, "the car's pitch (65536 units a turn)",
     [](Car& c, TickValue v) { c.actor.rotation.pitch = asInt(v); },
     [](const Car& c) -> TickValue { return c.actor.rotation.pitch; }},
    {K::Yaw, "yaw", V::Integer, false, "the car's yaw (0 along +x, growing towards +y)",
     [](Car& c, TickValue v) { c.actor.rotation.yaw = asInt(v); },
     [](const Car& c) -> TickValue { return c.actor.rotation.yaw; }},
    {K::Roll, "roll", V::Integer, false, "the car's roll",
     [](Car& c, TickValue v) { c.actor.rotation.roll = asInt(v); },
     [](const Car& c) -> TickValue { return c.actor.rotation.roll; }},
    {K::Throttle, "throttle", V::Float, true, "input: throttle, -1 (full reverse) to 1",
     [](Car& c, TickValue v) { c.input.Throttle = asFloat(v); },
     [](const Car& c) -> TickValue { return c.input.Throttle; }},
    {K::Steer, "steer", V::Float, true,
     "input: steer, -1 to 1 (positive turns towards +y going forward)",
     [](Car& c, TickValue v) { c.input.Steer = asFloat(v); },
     [](const Car& c) -> TickValue { return c.input.Steer; }},
    {K::Boost, "boost", V::Flag, true, "input: boost held",
     [](Car& c, TickValue v) { setFlag(c, ControllerInput::Boost, v); },
     [](const Car& c) { return flag(c, ControllerInput::Boost); }},
    {K::Powerslide, "powerslide", V::Flag, true, "input: powerslide held",
     [](Car& c, TickValue v) { setFlag(c, ControllerInput::Powerslide, v); },
     [](const Car& c) { return flag(c, ControllerInput::Powerslide); }},
}};

// Evaluated while compiling: with the pitch and yaw rows swapped, i = 3 would find key 4 and the
// build would stop. A row missing at the end is zero-filled, so its key reads as X and fails too.
constexpr bool rowsInKeyOrder() {
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (static_cast<std::size_t>(kColumns[i].key) != i) return false;
  }
  return true;
}
static_assert(rowsInKeyOrder(), "each row of the tick columns stands at its key's place");

std::string joinedNames(std::string_view separator) {
  std::string text;
  for (const TickColumn& column : kColumns) {
    // Text that is still empty marks the first name, which gets no separator before it.
    if (!text.empty()) text += separator;
    text += column.name;
  }
  return text;
}

}  // namespace

const std::array<TickColumn, kTickKeyCount>& tickColumns() {
  return kColumns;
}

const TickColumn& tickColumn(TickKey key) {
  // The index is not checked, so key must be one of the named enumerators.
  return tickColumns()[static_cast<std::size_t>(key)];
}

// The match is exact, including case. The pointer leads into the constant table, so it stays valid
// for the whole run.
const TickColumn* findTickColumn(std::string_view name) {
  for (const TickColumn& column : tickColumns()) {
    if (column.name == name) return &column;
  }
  return nullptr;
}

const std::string& tickKeyList() {
  // Built on the first call and kept, so callers may hold on to the reference.
  static const std::string list = joinedNames(", ");
  return list;
}

const std::string& tickHeader() {
  static const std::string header = joinedNames(",");
  return header;
}

std::string_view valueForm(TickValueKind kind) {
  switch (kind) {
    case TickValueKind::Float:
      return "F";
    case TickValueKind::Integer:
      return "I";
    case TickValueKind::Flag:
      return "0|1";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

const std::string& tickArguments() {
  static const std::string arguments = [] {
    std::string text;
    for (const TickColumn& column : tickColumns()) {
      if (!text.empty()) text += ' ';
      // The x column gives "[x=F]" and boost gives "[boost=0|1]".
      text += "[" + std::string(column.name) + "=" + std::string(valueForm(column.kind)) + "]";
    }
    return text;
  }();
  return arguments;
}

void TickFields::applyTo(Velkor::CarState& car) const {
  for (const TickColumn& column : tickColumns()) {
    // A key that was not given leaves the car's field alone, so a throttle set on an earlier tick
    // stays held.
    if (has(column.key)) column.set(car, value(column.key));
  }
}

// The column's kind picks the parser, and its result is widened to double without loss: "1" for
// boost becomes 1.0.
Velkor::Status parseTickValue(TickKey key, std::string_view text, TickFields& fields) {
  Velkor::Status error;
  TickValue value = 0.0;
  switch (tickColumn(key).kind) {
    case TickValueKind::Float: {
      float number = 0.0f;
      error = parseFloat(text, number);
      value = number;
      break;
    }
    case TickValueKind::Integer: {
      std::int32_t number = 0;
      error = parseInt32(text, number);
      value = number;
      break;
    }
    case TickValueKind::Flag: {
      bool held = false;
      error = parseFlag(text, held);
      value = held ? 1.0 : 0.0;
      break;
    }
  }
  if (error) fields.set(key, value);
  return error;
}

void appendTickValue(std::string& out, const TickColumn& column, const Velkor::CarState& car) {
  const TickValue value = column.get(car);
  switch (column.kind) {
    case TickValueKind::Float:
      // Narrowed back first, so that the text is that of the float: 0.1f held as a double would
      // read 0.10000000149.
      Velkor::appendExact(out, static_cast<float>(value));
      break;
    case TickValueKind::Integer:
      // Without the cast std::to_string would pick its double form and write 16384 as
      // "16384.000000".
      out += std::to_string(static_cast<std::int32_t>(value));
      break;
    case TickValueKind::Flag:
      out.push_back(value != 0.0 ? '1' : '0');
      break;
  }
}

}  // namespace sim
