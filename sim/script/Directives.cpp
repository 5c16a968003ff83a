// Parsing of the simulator's directives; the forms are listed in Directives.h.
#include "sim/script/Directives.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "host/GameEvents.h"
#include "inprocess_host/console/ConsoleLine.h"

namespace sim {
namespace {

std::string quoted(std::string_view text) {
  std::string out = "\"";
  // Keep messages on one line and short, whatever the input held.
  for (char c : text.substr(0, 64)) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte < 0x20 || byte == 0x7f ? '?' : c);
  }
  if (text.size() > 64) out += "...";
  return out + "\"";
}

// Drops one leading '+', which from_chars does not take; a sign after it stays and is refused.
std::string_view withoutPlus(std::string_view text) {
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
    text.remove_prefix(1);
  }
  return text;
}

// Read straight as a float, correctly rounded, so every float that the trace writes with %.9g
// reads back as itself (3.4028235e38 is the largest); text whose value lies beyond the float
// range, or so close to 0 that it would round to 0, is out of range.
Velkor::Status parseFloat(std::string_view text, float& out) {
  const std::string_view digits = withoutPlus(text);
  float value = 0.0f;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    return Velkor::fail(Velkor::ErrorKind::usage, "not a number: " + quoted(text));
  }
  if (ec == std::errc::result_out_of_range)
    return Velkor::fail(Velkor::ErrorKind::usage, "number out of range: " + quoted(text));
  if (!std::isfinite(value))
    return Velkor::fail(Velkor::ErrorKind::usage, "not a finite number: " + quoted(text));
  out = value;
  return {};
}

Velkor::Status parseInteger(std::string_view text, std::int64_t low, std::int64_t high,
                            std::int64_t& out) {
  const std::string_view digits = withoutPlus(text);
  std::int64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    return Velkor::fail(Velkor::ErrorKind::usage, "not an integer: " + quoted(text));
  }
  if (ec == std::errc::result_out_of_range || value < low || value > high) {
    return Velkor::fail(Velkor::ErrorKind::usage, "integer out of range " + std::to_string(low) +
                                                      ".." + std::to_string(high) + ": " +
                                                      quoted(text));
  }
  out = value;
  return {};
}

Velkor::Status parseInt32(std::string_view text, std::int32_t& out) {
  std::int64_t value = 0;
  Velkor::Status error = parseInteger(text, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max(), value);
  if (error) out = static_cast<std::int32_t>(value);
  return error;
}

Velkor::Status parseFlag(std::string_view text, bool& out) {
  if (text == "0" || text == "1") {
    out = text == "1";
    return {};
  }
  return Velkor::fail(Velkor::ErrorKind::usage, "expected 0 or 1: " + quoted(text));
}

// Splits key=value; false when there is no '='.
bool splitKeyValue(std::string_view word, std::string_view& key, std::string_view& value) {
  const auto equals = word.find('=');
  if (equals == std::string_view::npos) return false;
  key = word.substr(0, equals);
  value = word.substr(equals + 1);
  return true;
}

using Words = DirectiveWords;
using Velkor::fail;
using Velkor::Status;

Status parseVector(const Words& w, std::size_t first, const char* const names[3], Vector& out) {
  float* fields[3] = {&out.x, &out.y, &out.z};
  for (std::size_t i = 0; i < 3; ++i) {
    if (Status s = parseFloat(w[first + i], *fields[i]); !s)
      return s.prefixed(std::string(names[i]) + ": ");
  }
  return {};
}

Status parseServer(const Words& w, Directive& d) {
  if (w.size() != 2 || (w[1] != "on" && w[1] != "off"))
    return fail(Velkor::ErrorKind::usage, "expected sim_server on|off");
  d.on = w[1] == "on";
  return {};
}

Status parseCar(const Words& w, Directive& d) {
  if (w.size() != 4 && w.size() != 5 && w.size() != 7) {
    return fail(Velkor::ErrorKind::usage, "expected sim_car X Y Z [YAW [PITCH ROLL]]");
  }
  static const char* const names[3] = {"X", "Y", "Z"};
  if (Status s = parseVector(w, 1, names, d.location); !s) return s;
  d.rotation = {};
  if (w.size() >= 5) {
    if (Status s = parseInt32(w[4], d.rotation.yaw).prefixed("YAW: "); !s) return s;
  }
  if (w.size() == 7) {
    if (Status s = parseInt32(w[5], d.rotation.pitch).prefixed("PITCH: "); !s) return s;
    if (Status s = parseInt32(w[6], d.rotation.roll).prefixed("ROLL: "); !s) return s;
  }
  return {};
}

Status parseBall(const Words& w, Directive& d) {
  if (w.size() != 4 && w.size() != 7)
    return fail(Velkor::ErrorKind::usage, "expected sim_ball X Y Z [VX VY VZ]");
  static const char* const names[3] = {"X", "Y", "Z"};
  static const char* const velocityNames[3] = {"VX", "VY", "VZ"};
  if (Status s = parseVector(w, 1, names, d.location); !s) return s;
  d.velocity = {};
  if (w.size() == 7) return parseVector(w, 4, velocityNames, d.velocity);
  return {};
}

Status parseCount(std::string_view text, std::int64_t& out) {
  return parseInteger(text, 0, kMaxRepeat, out).prefixed("N: ");
}

Status parseDrive(const Words& w, Directive& d) {
  if (w.size() < 2) {
    return fail(Velkor::ErrorKind::usage,
                "expected sim_drive N [throttle=F] [steer=F] [boost=0|1] [powerslide=0|1]");
  }
  if (Status s = parseCount(w[1], d.count); !s) return s;
  d.drive = {};
  unsigned seen = 0;
  for (std::size_t i = 2; i < w.size(); ++i) {
    std::string_view key, value;
    if (!splitKeyValue(w[i], key, value))
      return fail(Velkor::ErrorKind::usage, "expected key=value, got " + quoted(w[i]));
    unsigned bit = 0;
    Velkor::Status e;
    if (key == "throttle") {
      bit = 1;
      e = parseFloat(value, d.drive.throttle);
    } else if (key == "steer") {
      bit = 2;
      e = parseFloat(value, d.drive.steer);
    } else if (key == "boost") {
      bit = 4;
      e = parseFlag(value, d.drive.boost);
    } else if (key == "powerslide") {
      bit = 8;
      e = parseFlag(value, d.drive.powerslide);
    } else {
      return fail(Velkor::ErrorKind::usage,
                  "unknown key " + quoted(key) + " (expected throttle, steer, boost, powerslide)");
    }
    if (Status s = e.prefixed(std::string(key) + ": "); !s) return s;
    if (seen & bit)
      return fail(Velkor::ErrorKind::usage, "key " + std::string(key) + " given twice");
    seen |= bit;
  }
  return {};
}

Status parseTick(const Words& w, Directive& d) {
  d.tick = {};
  for (std::size_t i = 1; i < w.size(); ++i) {
    std::string_view name, value;
    if (!splitKeyValue(w[i], name, value))
      return fail(Velkor::ErrorKind::usage, "expected key=value, got " + quoted(w[i]));
    TickKey key;
    if (!findTickKey(name, key)) {
      return fail(Velkor::ErrorKind::usage,
                  "unknown key " + quoted(name) +
                      " (expected x, y, z, pitch, yaw, roll, throttle, steer, boost, powerslide)");
    }
    if (d.tick.has(key))
      return fail(Velkor::ErrorKind::usage, "key " + std::string(name) + " given twice");
    if (Status s = parseTickValue(key, value, d.tick).prefixed(std::string(name) + ": "); !s)
      return s;
  }
  return {};
}

// The one FILE argument of sim_replay, sim_record and sim_png.
Status parseFile(const Words& w, Directive& d) {
  if (w.size() != 2 || w[1].empty()) {
    const DirectiveSpec* spec = findDirective(w.front());
    return fail(Velkor::ErrorKind::usage,
                "expected " + (spec != nullptr ? directiveUsage(*spec) : w.front() + " FILE"));
  }
  // Standard input and output are not files here; a file of that name is "./-".
  if (w[1] == "-") return fail(Velkor::ErrorKind::usage, "FILE: - names no file here (use ./-)");
  d.text = w[1];
  return {};
}

Status parseEvent(const Words& w, Directive& d) {
  if (w.size() < 2) return fail(Velkor::ErrorKind::usage, "expected sim_event NAME");
  // A full name may be written without quotes: its words joined by single blanks.
  std::string name = w[1];
  for (std::size_t i = 2; i < w.size(); ++i) name += " " + w[i];
  if (name == "countdown") {
    d.text = Velkor::kTrainingCountdownEvent;
  } else if (name == "newround") {
    d.text = Velkor::kTrainingNewRoundEvent;
  } else if (name == "touch") {
    d.text = Velkor::kBallImpactEvent;
  } else if (name == "destroyed") {
    d.text = Velkor::kGameEventDestroyedEvent;
  } else if (name.find('.') != std::string::npos) {
    d.text = std::move(name);  // full names are Class.Function
  } else {
    return fail(Velkor::ErrorKind::usage,
                "unknown event " + quoted(name) +
                    " (expected countdown, newround, touch, destroyed or a full event name)");
  }
  return {};
}

Status parseFrame(const Words& w, Directive& d) {
  if (w.size() > 2) return fail(Velkor::ErrorKind::usage, "expected sim_frame [N]");
  d.count = 1;
  return w.size() == 2 ? parseCount(w[1], d.count) : Status();
}

Status parseAutoFrame(const Words& w, Directive& d) {
  if (w.size() != 2) return fail(Velkor::ErrorKind::usage, "expected sim_autoframe K");
  return parseInteger(w[1], 0, kMaxRepeat, d.count).prefixed("K: ");
}

Status parseBoost(const Words& w, Directive& d) {
  if (w.size() != 2)
    return fail(Velkor::ErrorKind::usage, "expected sim_boost F (the tank, 0 to 1)");
  if (Status s = parseFloat(w[1], d.amount); !s) return s;
  if (d.amount < 0.0f || d.amount > 1.0f)
    return fail(Velkor::ErrorKind::usage, "the tank is 0 to 1, not " + quoted(w[1]));
  return {};
}

Status parsePrint(const Words& w, Directive&) {
  if (w.size() != 1) return fail(Velkor::ErrorKind::usage, "expected sim_print without arguments");
  return {};
}

using K = DirectiveKind;
constexpr DirectiveSpec kDirectives[] = {
    {K::Server, "sim_server", "on|off", "a game event is present (default) or absent", parseServer},
    {K::Car, "sim_car", "X Y Z [YAW [PITCH ROLL]]", "put the car there, standing still", parseCar},
    {K::Ball, "sim_ball", "X Y Z [VX VY VZ]", "put the ball there, with that velocity", parseBall},
    {K::Drive, "sim_drive", "N [throttle=F] [steer=F] [boost=0|1] [powerslide=0|1]",
     "N ticks of the car model with that input held", parseDrive},
    {K::Tick, "sim_tick",
     "[x=F] [y=F] [z=F] [pitch=I] [yaw=I] [roll=I] [throttle=F] [steer=F] [boost=0|1] "
     "[powerslide=0|1]",
     "one tick with that car state and input, no physics", parseTick},
    {K::Replay, "sim_replay", "FILE", "each row of a CSV (header: sim_tick keys) is a sim_tick",
     parseFile},
    {K::Record, "sim_record", "FILE|off", "write every following tick to FILE as a replay CSV",
     parseFile},
    {K::Event, "sim_event", "NAME", "fire countdown, newround, touch, destroyed or a full name",
     parseEvent},
    {K::Frame, "sim_frame", "[N]", "draw N frames (default 1)", parseFrame},
    {K::AutoFrame, "sim_autoframe", "K", "from now on draw a frame after every K-th tick (0: off)",
     parseAutoFrame},
    {K::Print, "sim_print", "", "write the car and the ball to the trace", parsePrint},
    {K::Png, "sim_png", "FILE", "draw one frame as a picture and write it as PNG", parseFile},
    {K::Boost, "sim_boost", "F", "set the car's boost tank (0 to 1; it starts full)", parseBoost},
};

}  // namespace

std::span<const DirectiveSpec> directiveTable() {
  return kDirectives;
}

const DirectiveSpec* findDirective(std::string_view name) {
  for (const DirectiveSpec& spec : kDirectives) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

std::string directiveUsage(const DirectiveSpec& spec) {
  std::string usage(spec.name);
  if (!spec.arguments.empty()) usage += " " + std::string(spec.arguments);
  return usage;
}

bool findTickKey(std::string_view name, TickKey& key) {
  for (std::size_t i = 0; i < kTickKeyNames.size(); ++i) {
    if (kTickKeyNames[i] == name) {
      key = static_cast<TickKey>(i);
      return true;
    }
  }
  return false;
}

Velkor::Status parseTickValue(TickKey key, std::string_view text, TickFields& f) {
  Velkor::Status error;
  switch (key) {
    case TickKey::X:
      error = parseFloat(text, f.x);
      break;
    case TickKey::Y:
      error = parseFloat(text, f.y);
      break;
    case TickKey::Z:
      error = parseFloat(text, f.z);
      break;
    case TickKey::Pitch:
      error = parseInt32(text, f.pitch);
      break;
    case TickKey::Yaw:
      error = parseInt32(text, f.yaw);
      break;
    case TickKey::Roll:
      error = parseInt32(text, f.roll);
      break;
    case TickKey::Throttle:
      error = parseFloat(text, f.throttle);
      break;
    case TickKey::Steer:
      error = parseFloat(text, f.steer);
      break;
    case TickKey::Boost:
      error = parseFlag(text, f.boost);
      break;
    case TickKey::Powerslide:
      error = parseFlag(text, f.powerslide);
      break;
  }
  if (error) f.given = static_cast<std::uint16_t>(f.given | (1u << static_cast<unsigned>(key)));
  return error;
}

bool isDirective(std::string_view line) {
  const auto start = line.find_first_not_of(" \t");
  return start != std::string_view::npos && line.substr(start).starts_with("sim_");
}

Velkor::Result<Directive> parseDirective(std::string_view line) {
  Velkor::ParsedLine parsed = Velkor::parseConsoleLine(line);
  if (!parsed.error.empty()) return fail(Velkor::ErrorKind::usage, parsed.error);
  const Words& w = parsed.words;
  if (w.empty()) return fail(Velkor::ErrorKind::usage, "empty directive");
  const DirectiveSpec* spec = findDirective(w.front());
  if (spec == nullptr)
    return fail(Velkor::ErrorKind::unknown, "unknown directive " + quoted(w.front()));
  Directive directive;
  directive.kind = spec->kind;
  if (Status s = spec->parse(w, directive); !s)
    return fail(Velkor::ErrorKind::usage, w.front() + ": " + s.message());
  return directive;
}

}  // namespace sim
