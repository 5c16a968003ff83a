// A plugin's profile: the data its project supplies so that the host can give what it observes
// (placements, freezes, contacts, drawing, console variables) the plugin's meaning. The host
// itself knows no plugin: without a profile the window and the report are generic. A scenario
// gives a profile with directives (sim_exercise, sim_caption, sim_path_colour, sim_text), or
// names a file of them (sim_profile). Each part is read in one place:
//   exercises  the live window's status line and its drill counts (sim/live/StatusLine.cpp)
//   report     the drive report's turns, path colours and judged tries (sim/report)
//   texts      the live window's cues and help, with their placeholders (sim/live/StatusLine.cpp)
//   tries      what a try of each exercise is (sim_try): the run's try log (sim/report/TryLog.h),
//              which the window's ghost, delta line and column and the report's table read
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/report/ReportProfile.h"
#include "sim/report/TryRule.h"
#include "sim/script/ExerciseRule.h"

namespace sim {

// The texts of a judged exercise's cues, each with placeholders: {ticks} (from the try's start
// to its first touch of the ball), {passed} and {failed} (the counts), {judging} (why a touch
// was not judged). Empty: the host's generic text (ProfileTexts::generic).
struct ProfileTexts {
  std::string help;     // shown under the help line while the judged exercise runs
  std::string passed;   // the cue of a try judged good
  std::string failed;   // ... judged wrong (car and ball frozen)
  std::string touched;  // ... touched but not judged (judging is off)
  std::string counts;   // the counts in the status line and the run's summary
  std::string last;     // the last try's ticks
  std::string best;     // the fewest ticks of a passed try

  // The host's own words for a text the profile leaves out.
  static const ProfileTexts& generic();
  // The profile's text, or the generic one.
  const std::string& orGeneric(std::string ProfileTexts::*text) const {
    return (this->*text).empty() ? generic().*text : this->*text;
  }
  // The member of a key of sim_text ("passed"); null for an unknown key.
  static std::string ProfileTexts::*member(std::string_view key);
  // The keys, for messages and help: "help, passed, failed, touched, counts, last, best".
  static std::string keyList();
};

struct Profile {
  std::vector<ExerciseRule> exercises;
  ReportProfile report;
  ProfileTexts texts;
  std::vector<TryRule> tries;

  // A rule of the same name as an earlier one takes its place; a judged one names the
  // report's judged tries.
  void addExercise(const ExerciseRule& rule);
  // A try rule for the same exercise as an earlier one takes its place.
  void addTry(const TryRule& rule);
  // Whether any exercise is judged (a drill): only then are there passes and fails to count.
  bool anyJudged() const;
};

// Puts the values in place of their placeholders ("{ticks}" and so on) in text.
std::string fillPlaceholders(
    std::string_view text, std::initializer_list<std::pair<std::string_view, std::string>> values);

}  // namespace sim
