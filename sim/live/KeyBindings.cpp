// The table of the live window's keys.
#include "sim/live/KeyBindings.h"

namespace sim {
namespace {

using A = LiveAction;
using K = UiKey;

// Holds one row per control and answers lookups from it, so the key handling and the help line
// read the same data. LiveSession passes a pressed key to actionOf only while the console is
// closed; with it open, Esc, backquote and F12 are matched in handleConsoleKey, so rebinding them
// here does not change them there. Rows with empty presses are driving controls, read as held keys
// each frame, and contribute only their words. Row order is also the order of the help line.
constexpr KeyBinding kBindings[] = {
    {"W / S or Up / Down",
     "throttle / reverse",
     "throttle / reverse",
     "right trigger / left trigger",
     "W/S throttle",
     {}},
    {"A / D or Left / Right",
     "steer",
     "steer",
     "left stick (dead zone: the middle 10 % of its travel)",
     "A/D steer",
     {}},
    {"Space", "boost", "boost", "B (the east face button)", "Space boost", {}},
    {"Left Shift", "powerslide", "powerslide", "X (the west face button)", "LShift powerslide", {}},
    {"R",
     "try again: the car goes back and the exercise starts over",
     "try again: the car back where the scripts left it, then the console line of --try-again "
     "(the exercise reset)",
     "",
     "R try again",
     {{{K::R, A::TryAgain}}}},
    {"C",
     "put only the car back",
     "put only the car back (the exercise goes on recording)",
     "",
     "C car back",
     {{{K::C, A::CarBack}}}},
    {"V",
     "follow the car or see the whole field",
     "whole field / follow the car",
     "",
     "V view",
     {{{K::V, A::View}}}},
    {"+ / - or the mouse wheel",
     "zoom",
     "zoom the follow view in / out",
     "",
     "+/- or wheel zoom",
     {{{K::Plus, A::ZoomIn}, {K::Minus, A::ZoomOut}}}},
    {"`",
     "console line: type any setting or command",
     "console line (the key left of 1)",
     "",
     "` console",
     {{{K::Backquote, A::Console}}}},
    {"G",
     "the ghost: your best try or your last (or none)",
     "the ghost of the exercise's tries: the best so far, the last, or none (in turn)",
     "",
     "G ghost",
     {{{K::G, A::Ghost}}}},
    {"F12", "save a picture", "save a picture", "", "F12 picture", {{{K::F12, A::Picture}}}},
    {"P", "pause", "pause / go on", "", "P pause", {{{K::P, A::Pause}}}},
    {"H",
     "hide the help line",
     "hide / show the help line",
     "",
     "H hide help",
     {{{K::H, A::HideHelp}}}},
    {"Esc", "quit", "quit", "", "Esc quit", {{{K::Escape, A::Quit}}}},
};

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const KeyBinding> keyBindings() {
  return kBindings;
}

// The first matching row wins: a key bound twice gets the earlier row's action.
LiveAction actionOf(UiKey key) {
  for (const KeyBinding& binding : kBindings) {
    for (const KeyPress& press : binding.presses) {
      // Unfilled slots hold Other with None, so an Other key matches them; the second test passes
      // over these and the search goes on. Minus fails on Plus in the zoom row's first slot, then
      // gives ZoomOut from the second.
      if (press.key == key && press.action != LiveAction::None) return press.action;
    }
  }
  return LiveAction::None;
}

const std::string& helpLine() {
  // Built on the first call and kept, since the session asks for the line several times a frame;
  // the returned reference stays valid.
  static const std::string line = [] {
    std::string text;
    for (const KeyBinding& binding : kBindings) {
      // Two spaces go between entries, none before the first: "W/S throttle  A/D steer".
      if (!text.empty()) text += "  ";
      text += binding.help;
    }
    return text;
  }();
  return line;
}

}  // namespace sim
