// The console variables the plugin registers at load, in registration order.
#pragma once

#include <array>
#include <string_view>

#include "exercise/SettingNames.h"

// Describes the plugin's settings as a table of name, default and help text. Corvane::onLoad walks
// it once and registers a console variable for each row, so a new setting needs a row here, plus a
// handler there if a change must act at once. Defaults are text, even for numbers and switches.
// The views do not own their characters, so rows must refer to string literals or other storage
// that lasts as long as the program.
struct SettingDefinition {
  std::string_view name;
  std::string_view defaultValue;
  std::string_view description;
};

// The size is part of the type: change 19 along with the rows. An extra row would not compile,
// while a missing one would leave an entry with an empty name to be registered.
inline constexpr std::array<SettingDefinition, 19> kSettings{{
    {setting::kMode, "off", "Corvane mode"},
    {setting::kFixedX, "-1000", "X coord of starting position relative to the ball"},
    {setting::kFixedY, "-500", "Y coord of starting position relative to the ball"},
    {setting::kFixedRot, "160", "Starting orientation"},
    {setting::kFixedCarSpeed, "0", "Starting speed of car"},
    {setting::kFixedBoost, "100", "Starting boost amount"},
    {setting::kFixedTargetRot, "0", "Target orientation"},
    {setting::kFixedTargetMargin, "20", "Target orientation margin"},
    {setting::kFixedBallSpeed, "0", "Starting speed of ball"},
    {setting::kFixedFreeze, "1",
     "Freeze the car and ball if ball not approached with the correct angle"},
    {setting::kFreeStraightThreshold, "30",
     "In free turn mode, number of ticks of driving straight before turn is considered to be "
     "finished"},
    {setting::kGraphEnabled, "1", "Draw graph at end of turn"},
    {setting::kGraphScale, "200", "Size of turning graph"},
    {setting::kGraphX, "300", "X coordinate of turning graph"},
    {setting::kGraphY, "380", "Y coordinate of turning graph"},
    {setting::kGraphBoost, "1", "Let color depend on boost being held or not"},
    {setting::kGraphPowerslide, "1", "Let color depend on powerslide being held or not"},
    {setting::kGraphSteer, "1", "Let color depend on steering value being 0 or not"},
    {setting::kCustomTraining, "0", "Show turning graph after ball hit in custom training"},
}};
