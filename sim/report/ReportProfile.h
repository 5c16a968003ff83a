// What the drive report takes from a plugin's profile (the scenario's profile directives): the
// name and caption of what the plugin counts as finished (a turn, a lap), the colours and labels
// of the path by the inputs held, and the name of a judged exercise, whose tries the summary
// counts. Empty, the report is the generic one: the plugin's drawing, the inputs, the speed and
// the host's events, and no panel that needs the plugin's meaning.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/report/CaptionPattern.h"

namespace sim {

// Bits of a combination of held inputs, the key of a path colour.
enum PathInputs : std::uint8_t {
  kPathBoost = 1,
  kPathPowerslide = 2,
  kPathSteer = 8,
};

// The colour and label of the path where exactly these inputs are held.
struct PathColour {
  std::uint8_t inputs = 0;  // PathInputs bits; 0: none held
  std::array<std::uint8_t, 3> rgb{};
  std::string label;
};

struct ReportProfile {
  // What the caption marks as finished ("turn"); empty when the profile gives no caption.
  std::string finishedName;
  CaptionPattern caption;
  // In the order the legend lists them; a later colour for the same inputs replaces one.
  std::vector<PathColour> palette;
  // The judged exercise's name ("fixed drill"); empty when there is none.
  std::string judgedName;

  bool hasCaption() const { return !finishedName.empty(); }
};

}  // namespace sim
