// The console variables of the plugin: one table of name, default and description, in the
// order the plugin registers them, and a named constant for each name, by which the exercises
// read them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Holds each console variable's name, default and description as constant text, and derives from
// that table the names used for reading. Each constant in the setting namespace passes its literal
// through settingName, which searches kSettings during compilation. Renaming a variable in the
// table alone therefore stops the build at its constant, instead of leaving a lookup that finds
// nothing. The views point at string literals, so no entry owns memory.
struct SettingDefinition {
  std::string_view name;
  // Text whatever the type: the reader picks bool, int or float, so "1" can serve as a switch or a
  // number.
  std::string_view defaultValue;
  std::string_view description;
};

// The count must follow the entries: one too many does not compile, while one too few leaves a
// last entry with empty views.
inline constexpr std::array<SettingDefinition, 19> kSettings{{
    {"turn_mode", "off", "Corvane mode"},
    {"turn_fixed_x", "-1000", "X coord of starting position relative to the ball"},
    {"turn_fixed_y", "-500", "Y coord of starting position relative to the ball"},
    {"turn_fixed_rot", "160", "Starting orientation"},
    {"turn_fixed_carspeed", "0", "Starting speed of car"},
    {"turn_fixed_boost", "100", "Starting boost amount"},
    {"turn_fixed_targetrot", "0", "Target orientation"},
    {"turn_fixed_targetmargin", "20", "Target orientation margin"},
    {"turn_fixed_ballspeed", "0", "Starting speed of ball"},
    {"turn_fixed_freeze", "1",
     "Freeze the car and ball if ball not approached with the correct angle"},
    {"turn_free_straight_treshold", "30",
     "In free turn mode, number of ticks of driving straight before turn is considered to be "
     "finished"},
    {"turn_graph_enabled", "1", "Draw graph at end of turn"},
    {"turn_graph_scale", "200", "Size of turning graph"},
    {"turn_graph_x", "300", "X coordinate of turning graph"},
    {"turn_graph_y", "380", "Y coordinate of turning graph"},
    {"turn_graph_boost", "1", "Let color depend on boost being held or not"},
    {"turn_graph_powerslide", "1", "Let color depend on powerslide being held or not"},
    {"turn_graph_steer", "1", "Let color depend on steering value being 0 or not"},
    {"turn_customtraining", "0", "Show turning graph after ball hit in custom training"},
}};

// The name of a setting of the table, looked up by the name at compile time: a name the table
// does not hold does not compile, and reordering the table renames nothing.
consteval std::string_view settingName(std::string_view name) {
  // A linear search where the first match wins, so names must be unique. It costs nothing at run
  // time, as consteval confines it to compilation.
  for (const SettingDefinition& setting : kSettings) {
    if (setting.name == name) return setting.name;
  }
  // Reaching a throw makes the call no constant expression, so the compiler rejects it; no
  // exception is ever raised at run time.
  throw "no such setting in kSettings";
}

namespace setting {
inline constexpr std::string_view kMode = settingName("turn_mode");
inline constexpr std::string_view kFixedX = settingName("turn_fixed_x");
inline constexpr std::string_view kFixedY = settingName("turn_fixed_y");
inline constexpr std::string_view kFixedRot = settingName("turn_fixed_rot");
inline constexpr std::string_view kFixedCarSpeed = settingName("turn_fixed_carspeed");
inline constexpr std::string_view kFixedBoost = settingName("turn_fixed_boost");
inline constexpr std::string_view kFixedTargetRot = settingName("turn_fixed_targetrot");
inline constexpr std::string_view kFixedTargetMargin = settingName("turn_fixed_targetmargin");
inline constexpr std::string_view kFixedBallSpeed = settingName("turn_fixed_ballspeed");
inline constexpr std::string_view kFixedFreeze = settingName("turn_fixed_freeze");
// Must match the table's spelling letter for letter, "treshold" included.
inline constexpr std::string_view kFreeStraightThreshold =
    settingName("turn_free_straight_treshold");
inline constexpr std::string_view kGraphEnabled = settingName("turn_graph_enabled");
inline constexpr std::string_view kGraphScale = settingName("turn_graph_scale");
inline constexpr std::string_view kGraphX = settingName("turn_graph_x");
inline constexpr std::string_view kGraphY = settingName("turn_graph_y");
// With all three gates on, boost and steer held without powerslide give style code 1 + 8 = 9;
// turning the steer gate off makes the same input 1.
inline constexpr std::string_view kGraphBoost = settingName("turn_graph_boost");
inline constexpr std::string_view kGraphPowerslide = settingName("turn_graph_powerslide");
inline constexpr std::string_view kGraphSteer = settingName("turn_graph_steer");
inline constexpr std::string_view kCustomTraining = settingName("turn_customtraining");
}  // namespace setting
