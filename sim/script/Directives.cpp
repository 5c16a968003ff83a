// Parsing of the simulator's directives; the forms are listed in Directives.h.
#include "sim/script/Directives.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "host/GameEvents.h"
#include "inprocess_host/ConsoleLine.h"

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
    return Velkor::fail("not a number: " + quoted(text));
  }
  if (ec == std::errc::result_out_of_range)
    return Velkor::fail("number out of range: " + quoted(text));
  if (!std::isfinite(value)) return Velkor::fail("not a finite number: " + quoted(text));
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
    return Velkor::fail("not an integer: " + quoted(text));
  }
  if (ec == std::errc::result_out_of_range || value < low || value > high) {
    return Velkor::fail("integer out of range " + std::to_string(low) + ".." +
                        std::to_string(high) + ": " + quoted(text));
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
  return Velkor::fail("expected 0 or 1: " + quoted(text));
}

// Splits key=value; false when there is no '='.
bool splitKeyValue(std::string_view word, std::string_view& key, std::string_view& value) {
  const auto equals = word.find('=');
  if (equals == std::string_view::npos) return false;
  key = word.substr(0, equals);
  value = word.substr(equals + 1);
  return true;
}

using Words = std::vector<std::string>;

Velkor::Status parseVector(const Words& w, std::size_t first, const char* const names[3],
                           Vector& out) {
  float* fields[3] = {&out.x, &out.y, &out.z};
  for (std::size_t i = 0; i < 3; ++i) {
    if (Velkor::Status e = parseFloat(w[first + i], *fields[i]); !e)
      return e.prefixed(std::string(names[i]) + ": ");
  }
  return {};
}

Velkor::Status parseServer(const Words& w, Directive& d) {
  if (w.size() != 2 || (w[1] != "on" && w[1] != "off"))
    return Velkor::fail("expected sim_server on|off");
  d.on = w[1] == "on";
  return {};
}

Velkor::Status parseCar(const Words& w, Directive& d) {
  if (w.size() != 4 && w.size() != 5 && w.size() != 7) {
    return Velkor::fail("expected sim_car X Y Z [YAW [PITCH ROLL]]");
  }
  static const char* const names[3] = {"X", "Y", "Z"};
  if (Velkor::Status e = parseVector(w, 1, names, d.location); !e) return e;
  d.rotation = {};
  if (w.size() >= 5) {
    if (Velkor::Status e = parseInt32(w[4], d.rotation.yaw); !e) return e.prefixed("YAW: ");
  }
  if (w.size() == 7) {
    if (Velkor::Status e = parseInt32(w[5], d.rotation.pitch); !e) return e.prefixed("PITCH: ");
    if (Velkor::Status e = parseInt32(w[6], d.rotation.roll); !e) return e.prefixed("ROLL: ");
  }
  return {};
}

Velkor::Status parseBall(const Words& w, Directive& d) {
  if (w.size() != 4 && w.size() != 7) return Velkor::fail("expected sim_ball X Y Z [VX VY VZ]");
  static const char* const names[3] = {"X", "Y", "Z"};
  static const char* const velocityNames[3] = {"VX", "VY", "VZ"};
  if (Velkor::Status e = parseVector(w, 1, names, d.location); !e) return e;
  d.velocity = {};
  if (w.size() == 7) return parseVector(w, 4, velocityNames, d.velocity);
  return {};
}

Velkor::Status parseCount(std::string_view text, std::int64_t& out) {
  return parseInteger(text, 0, kMaxRepeat, out).prefixed("N: ");
}

Velkor::Status parseDrive(const Words& w, Directive& d) {
  if (w.size() < 2) {
    return Velkor::fail("expected sim_drive N [throttle=F] [steer=F] [boost=0|1] [powerslide=0|1]");
  }
  if (Velkor::Status e = parseCount(w[1], d.count); !e) return e;
  d.drive = {};
  unsigned seen = 0;
  for (std::size_t i = 2; i < w.size(); ++i) {
    std::string_view key, value;
    if (!splitKeyValue(w[i], key, value))
      return Velkor::fail("expected key=value, got " + quoted(w[i]));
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
      return Velkor::fail("unknown key " + quoted(key) +
                          " (expected throttle, steer, boost, powerslide)");
    }
    if (!e) return e.prefixed(std::string(key) + ": ");
    if (seen & bit) return Velkor::fail("key " + std::string(key) + " given twice");
    seen |= bit;
  }
  return {};
}

Velkor::Status parseTick(const Words& w, Directive& d) {
  d.tick = {};
  for (std::size_t i = 1; i < w.size(); ++i) {
    std::string_view name, value;
    if (!splitKeyValue(w[i], name, value))
      return Velkor::fail("expected key=value, got " + quoted(w[i]));
    TickKey key;
    if (!findTickKey(name, key)) {
      return Velkor::fail(
          "unknown key " + quoted(name) +
          " (expected x, y, z, pitch, yaw, roll, throttle, steer, boost, powerslide)");
    }
    if (d.tick.has(key)) return Velkor::fail("key " + std::string(name) + " given twice");
    if (Velkor::Status e = parseTickValue(key, value, d.tick); !e)
      return e.prefixed(std::string(name) + ": ");
  }
  return {};
}

Velkor::Status parseFileArgument(const Words& w, const char* usage, Directive& d) {
  if (w.size() != 2 || w[1].empty()) return Velkor::fail(std::string("expected ") + usage);
  d.text = w[1];
  return {};
}

Velkor::Status parseEvent(const Words& w, Directive& d) {
  if (w.size() < 2) return Velkor::fail("expected sim_event NAME");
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
    return Velkor::fail("unknown event " + quoted(name) +
                        " (expected countdown, newround, touch, destroyed or a full event name)");
  }
  return {};
}

Velkor::Status parseFrame(const Words& w, Directive& d) {
  if (w.size() > 2) return Velkor::fail("expected sim_frame [N]");
  d.count = 1;
  return w.size() == 2 ? parseCount(w[1], d.count) : Velkor::Status();
}

Velkor::Status parseAutoFrame(const Words& w, Directive& d) {
  if (w.size() != 2) return Velkor::fail("expected sim_autoframe K");
  return parseInteger(w[1], 0, kMaxRepeat, d.count).prefixed("K: ");
}

Velkor::Status parseBoost(const Words& w, Directive& d) {
  if (w.size() != 2) return Velkor::fail("expected sim_boost F (the tank, 0 to 1)");
  if (Velkor::Status e = parseFloat(w[1], d.amount); !e) return e;
  if (d.amount < 0.0f || d.amount > 1.0f)
    return Velkor::fail("the tank is 0 to 1, not " + quoted(w[1]));
  return {};
}

}  // namespace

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
  Directive out;
  Velkor::ParsedLine parsed = Velkor::parseConsoleLine(line);
  if (!parsed.error.empty()) return Velkor::fail(parsed.error);
  const Words& w = parsed.words;
  if (w.empty()) return Velkor::fail("empty directive");
  const std::string& name = w.front();
  Velkor::Status error;
  if (name == "sim_server") {
    out.kind = DirectiveKind::Server;
    error = parseServer(w, out);
  } else if (name == "sim_car") {
    out.kind = DirectiveKind::Car;
    error = parseCar(w, out);
  } else if (name == "sim_ball") {
    out.kind = DirectiveKind::Ball;
    error = parseBall(w, out);
  } else if (name == "sim_drive") {
    out.kind = DirectiveKind::Drive;
    error = parseDrive(w, out);
  } else if (name == "sim_tick") {
    out.kind = DirectiveKind::Tick;
    error = parseTick(w, out);
  } else if (name == "sim_replay") {
    out.kind = DirectiveKind::Replay;
    error = parseFileArgument(w, "sim_replay FILE", out);
  } else if (name == "sim_record") {
    out.kind = DirectiveKind::Record;
    error = parseFileArgument(w, "sim_record FILE|off", out);
  } else if (name == "sim_event") {
    out.kind = DirectiveKind::Event;
    error = parseEvent(w, out);
  } else if (name == "sim_frame") {
    out.kind = DirectiveKind::Frame;
    error = parseFrame(w, out);
  } else if (name == "sim_print") {
    out.kind = DirectiveKind::Print;
    if (w.size() != 1) error = Velkor::fail("expected sim_print without arguments");
  } else if (name == "sim_png") {
    out.kind = DirectiveKind::Png;
    error = parseFileArgument(w, "sim_png FILE", out);
  } else if (name == "sim_autoframe") {
    out.kind = DirectiveKind::AutoFrame;
    error = parseAutoFrame(w, out);
  } else if (name == "sim_boost") {
    out.kind = DirectiveKind::Boost;
    error = parseBoost(w, out);
  } else {
    return Velkor::fail("unknown directive " + quoted(name));
  }
  if (!error) return error.prefixed(name + ": ");
  return out;
}

}  // namespace sim
