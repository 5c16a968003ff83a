// The names of the console variables the plugin registers and its parts read.
#pragma once

#include <string_view>

namespace setting {
// Nothing checks these literals when compiling. One that differs from the registered name still
// builds, and the read helpers of ConsoleSettings.h then give 0, 0.0 or false.
inline constexpr std::string_view kMode = "turn_mode";
inline constexpr std::string_view kFixedX = "turn_fixed_x";
inline constexpr std::string_view kFixedY = "turn_fixed_y";
inline constexpr std::string_view kFixedRot = "turn_fixed_rot";
inline constexpr std::string_view kFixedCarSpeed = "turn_fixed_carspeed";
inline constexpr std::string_view kFixedBoost = "turn_fixed_boost";
inline constexpr std::string_view kFixedTargetRot = "turn_fixed_targetrot";
inline constexpr std::string_view kFixedTargetMargin = "turn_fixed_targetmargin";
inline constexpr std::string_view kFixedBallSpeed = "turn_fixed_ballspeed";
inline constexpr std::string_view kFixedFreeze = "turn_fixed_freeze";
// The spelling "treshold" is part of the variable's name. The lookup is by this exact text, so the
// literal can only change together with the registered name.
inline constexpr std::string_view kFreeStraightThreshold = "turn_free_straight_treshold";
inline constexpr std::string_view kGraphEnabled = "turn_graph_enabled";
inline constexpr std::string_view kGraphScale = "turn_graph_scale";
inline constexpr std::string_view kGraphX = "turn_graph_x";
inline constexpr std::string_view kGraphY = "turn_graph_y";
// This and the next two are on/off gates: a held input counts towards the style code only while
// its gate reads true.
inline constexpr std::string_view kGraphBoost = "turn_graph_boost";
inline constexpr std::string_view kGraphPowerslide = "turn_graph_powerslide";
inline constexpr std::string_view kGraphSteer = "turn_graph_steer";
inline constexpr std::string_view kCustomTraining = "turn_customtraining";
}  // namespace setting
