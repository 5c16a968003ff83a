// The simulator's script directives (lines whose first word starts with "sim_"): their parsed
// form and the parser, which checks every word and reports a readable message on error.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/Records.h"
#include "inprocess_host/support/Result.h"

namespace sim {

// Largest N of sim_drive and sim_frame, and K of sim_autoframe: a day of game time at 120 ticks
// a second is 10,368,000 ticks, so this bounds a run without limiting a sensible script.
inline constexpr std::int64_t kMaxRepeat = 10'000'000;

// The keys of sim_tick, which are also the columns a replayed CSV may have.
enum class TickKey : std::uint8_t { X, Y, Z, Pitch, Yaw, Roll, Throttle, Steer, Boost, Powerslide };
inline constexpr std::array<std::string_view, 10> kTickKeyNames{
    "x", "y", "z", "pitch", "yaw", "roll", "throttle", "steer", "boost", "powerslide"};

// Car state and input given explicitly for one tick; keys not given keep their values.
struct TickFields {
  std::uint16_t given = 0;  // bit (1 << key) for each key given
  float x = 0.0f, y = 0.0f, z = 0.0f;
  std::int32_t pitch = 0, yaw = 0, roll = 0;
  float throttle = 0.0f, steer = 0.0f;
  bool boost = false, powerslide = false;

  bool has(TickKey key) const { return (given >> static_cast<unsigned>(key)) & 1u; }
};

// Parses the value of one sim_tick key into fields. Numbers must be finite and fit a float;
// pitch, yaw and roll are 32-bit integers; boost and powerslide are 0 or 1.
Velkor::Status parseTickValue(TickKey key, std::string_view text, TickFields& fields);
// The key of a name, or false when there is none.
bool findTickKey(std::string_view name, TickKey& key);

// Held input for sim_drive; names not given are 0.
struct DriveInput {
  float throttle = 0.0f;
  float steer = 0.0f;
  bool boost = false;
  bool powerslide = false;
};

enum class DirectiveKind {
  Server,     // sim_server on|off
  Car,        // sim_car X Y Z [YAW [PITCH ROLL]]
  Ball,       // sim_ball X Y Z [VX VY VZ]
  Drive,      // sim_drive N [throttle=F] [steer=F] [boost=0|1] [powerslide=0|1]
  Tick,       // sim_tick [key=value ...]
  Replay,     // sim_replay FILE
  Record,     // sim_record FILE|off
  Event,      // sim_event NAME
  Frame,      // sim_frame [N]
  Print,      // sim_print
  Png,        // sim_png FILE
  AutoFrame,  // sim_autoframe K
  Boost,      // sim_boost F
};

struct Directive {
  DirectiveKind kind = DirectiveKind::Print;
  bool on = false;         // Server
  float amount = 0.0f;     // Boost: the tank, 1.0 = full
  Vector location;         // Car, Ball
  Rotator rotation;        // Car
  Vector velocity;         // Ball
  std::int64_t count = 0;  // Drive, Frame, AutoFrame
  DriveInput drive;        // Drive
  TickFields tick;         // Tick
  std::string text;        // Replay, Record and Png: the file; Event: the full event name
};

using DirectiveWords = std::vector<std::string>;

// One directive as the simulator knows it: the single table below is what parses, lists,
// completes and explains the directives (velkor-sim --help, the console's help, Tab).
struct DirectiveSpec {
  DirectiveKind kind;
  std::string_view name;       // "sim_car"
  std::string_view arguments;  // "X Y Z [YAW [PITCH ROLL]]"; empty when it takes none
  std::string_view summary;    // what it does, in one line
  // Reads the words of a line (the first is the name) into the directive.
  Velkor::Status (*parse)(const DirectiveWords& words, Directive& out);
};

// Every directive, in the order help lists them.
std::span<const DirectiveSpec> directiveTable();
// The directive of that name, or null.
const DirectiveSpec* findDirective(std::string_view name);
// "sim_car X Y Z [YAW [PITCH ROLL]]": the name and its arguments.
std::string directiveUsage(const DirectiveSpec& spec);

// True when the line is a directive: its first word starts with "sim_".
bool isDirective(std::string_view line);
// Parses a directive line; the error names the directive and what is wrong with it.
Velkor::Result<Directive> parseDirective(std::string_view line);

}  // namespace sim
