// The console variables of the plugin: one table of name, default and description, in the
// order the plugin registers them, and a named constant for each name, by which the exercises
// read them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

struct SettingDefinition {
  std::string_view name;
  std::string_view defaultValue;
  std::string_view description;
};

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

namespace setting {
inline constexpr std::string_view kMode = kSettings[0].name;
inline constexpr std::string_view kFixedX = kSettings[1].name;
inline constexpr std::string_view kFixedY = kSettings[2].name;
inline constexpr std::string_view kFixedRot = kSettings[3].name;
inline constexpr std::string_view kFixedCarSpeed = kSettings[4].name;
inline constexpr std::string_view kFixedBoost = kSettings[5].name;
inline constexpr std::string_view kFixedTargetRot = kSettings[6].name;
inline constexpr std::string_view kFixedTargetMargin = kSettings[7].name;
inline constexpr std::string_view kFixedBallSpeed = kSettings[8].name;
inline constexpr std::string_view kFixedFreeze = kSettings[9].name;
inline constexpr std::string_view kFreeStraightThreshold = kSettings[10].name;
inline constexpr std::string_view kGraphEnabled = kSettings[11].name;
inline constexpr std::string_view kGraphScale = kSettings[12].name;
inline constexpr std::string_view kGraphX = kSettings[13].name;
inline constexpr std::string_view kGraphY = kSettings[14].name;
inline constexpr std::string_view kGraphBoost = kSettings[15].name;
inline constexpr std::string_view kGraphPowerslide = kSettings[16].name;
inline constexpr std::string_view kGraphSteer = kSettings[17].name;
inline constexpr std::string_view kCustomTraining = kSettings[18].name;
}  // namespace setting
