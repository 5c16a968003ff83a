// The live window's keys, in one table: what each does, the keys and gamepad controls as the
// docs name them, the words of the window's help line, and the actions the window's keys are
// bound to. The reference's table of keys lists every row; the README's and the players'
// guide's tables list some, a few rows to a line; a test holds all three to this table.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "sim/live/LiveWindow.h"

namespace sim {

// What a key press does in the window (driving is read from the held keys instead).
enum class LiveAction : std::uint8_t {
  None,
  TryAgain,
  CarBack,
  View,
  ZoomIn,
  ZoomOut,
  Console,
  Picture,
  Pause,
  HideHelp,
  Ghost,
  Quit,
};

struct KeyPress {
  UiKey key = UiKey::Other;
  LiveAction action = LiveAction::None;
};

struct KeyBinding {
  std::string_view keys;     // the keyboard's keys, as the docs name them ("W / S or Up / Down")
  std::string_view brief;    // what they do, in a few words (the README and the players' guide)
  std::string_view does;     // what they do, as the reference says it
  std::string_view gamepad;  // the gamepad's control, or empty
  std::string_view help;     // the words of the window's help line
  std::array<KeyPress, 2> presses;  // the keys pressed and their actions; none for driving keys
};

// Every binding, in the order the docs list them.
std::span<const KeyBinding> keyBindings();
// The action of a key pressed, or None.
LiveAction actionOf(UiKey key);
// The window's help line: each binding's words.
const std::string& helpLine();

}  // namespace sim
