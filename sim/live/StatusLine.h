// The live window's status line: which exercise runs, named by the profile's rules
// (sim_exercise) from the plugin's console variables, whether it is a drill and whether the
// drill judges the approach, and the practice counts; and the cue of a judged try's end, in the
// profile's words (sim_text) or the host's generic ones.
#pragma once

#include <string>

#include "sim/live/PracticeCounts.h"
#include "sim/script/PracticeState.h"
#include "sim/script/Profile.h"

namespace sim {

// "drill | 3 tries; 1 passed, 2 failed; last 130 ticks, best passed 122 ticks" with a judged
// exercise named drill and the host's words; "3 tries" without a judged exercise.
std::string statusLine(const PracticeState& state, const PracticeCounts& counts,
                       const Profile& profile);

// The cue of a try's end, or empty while the try goes on. Its text's placeholders: {ticks}, and
// {judging}, why a touch was not judged ("strict is 0" for a rule judged-by=strict, else "judging
// is off").
std::string outcomeCue(const PracticeState& state, const PracticeCounts& counts,
                       const ProfileTexts& texts);

}  // namespace sim
