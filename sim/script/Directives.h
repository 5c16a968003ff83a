// The simulator's script directives (lines whose first word starts with "sim_"), in one table:
// a directive's row gives its name, its arguments, its one-line summary, its parser, its action
// and the one-line answer it gives at a prompt. The table is what parses, runs, lists,
// completes and explains the directives (velkor-sim --help, the console's help, Tab, the
// reference's table, which a test holds to it). Adding a directive is adding a row (and a field
// of Directive when it takes a new kind of argument).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/Records.h"
#include "inprocess_host/support/Result.h"
#include "sim/report/ReportProfile.h"
#include "sim/script/ExerciseRule.h"
#include "sim/script/Game.h"
#include "sim/script/Profile.h"
#include "sim/script/TickColumns.h"

namespace sim {

class Simulator;
struct DirectiveSpec;

// Largest N of sim_drive and sim_frame, and K of sim_autoframe: a day of game time at 120 ticks
// a second is 10,368,000 ticks, so this bounds a run without limiting a sensible script.
inline constexpr std::int64_t kMaxRepeat = 10'000'000;

// A parsed directive: its row and the arguments its parser read.
struct Directive {
  const DirectiveSpec* spec = nullptr;
  bool on = false;         // sim_server
  float amount = 0.0f;     // sim_boost: the tank, 1.0 = full
  Vector location;         // sim_car, sim_ball
  Rotator rotation;        // sim_car
  Vector velocity;         // sim_car, sim_ball
  std::int64_t count = 0;  // sim_drive, sim_frame, sim_autoframe
  DriveInput drive;        // sim_drive
  TickFields tick;         // sim_tick
  std::string text;        // sim_replay, sim_record, sim_png: the file; sim_event: the full name
  ExerciseRule exercise;   // sim_exercise
  CaptionPattern caption;  // sim_caption (text: what it marks)
  PathColour colour;       // sim_path_colour
  std::string ProfileTexts::*textKey = nullptr;  // sim_text (text: the text)
  TryRule tryRule;                               // sim_try
};

using DirectiveWords = std::vector<std::string>;

// Where a directive runs: the runner, its game, the script it stands in (relative files are
// taken beside it) and "FILE:LINE: " to put before its errors.
struct DirectiveRun {
  Simulator& simulator;
  Game& game;
  std::string_view scriptFile;
  const std::string& at;
};

// What a directive did, for its answer: the ticks and frames it took.
struct DirectiveOutcome {
  const Game& game;
  std::uint64_t ticks = 0;
  std::uint64_t frames = 0;
};

struct DirectiveSpec {
  std::string_view name;       // "sim_car"
  std::string_view arguments;  // "X Y Z [YAW [PITCH ROLL]]"; empty when it takes none
  std::string_view summary;    // what it does, in one line
  // Reads the words of a line (the first is the name) into the directive.
  Velkor::Status (*parse)(const DirectiveWords& words, Directive& out);
  Velkor::Status (*run)(const Directive& directive, DirectiveRun& where);
  // The one-line answer at a prompt.
  std::string (*describe)(const Directive& directive, const DirectiveOutcome& outcome);
  // A part of the plugin's profile: it may stand in a profile file (sim_profile).
  bool profile = false;
};

// Every directive, in the order help lists them.
std::span<const DirectiveSpec> directiveTable();
// The directive of that name in the table, or null.
const DirectiveSpec* findDirective(std::string_view name,
                                   std::span<const DirectiveSpec> table = directiveTable());
// "sim_car X Y Z [YAW [PITCH ROLL]]": the name and its arguments.
std::string directiveUsage(const DirectiveSpec& spec);

// True when the line is a directive: its first word starts with "sim_".
bool isDirective(std::string_view line);
// Parses a directive line against a table; the error names the directive and what is wrong.
Velkor::Result<Directive> parseDirective(std::string_view line,
                                         std::span<const DirectiveSpec> table = directiveTable());
// The same for a line already split into words (parseConsoleLine).
Velkor::Result<Directive> parseDirectiveWords(const DirectiveWords& words,
                                              std::span<const DirectiveSpec> table);

}  // namespace sim
