// What the live loop needs of a window: its events, the held keys and gamepad, a clock, a wait,
// and showing a frame painted in memory (32-bit pixels, as cairo paints them). SDL is one
// implementation; tests drive the loop through a scripted one.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "inprocess_host/support/Result.h"
#include "sim/live/InputMapping.h"

namespace sim {

// Keys with a meaning of their own in the window (besides driving).
enum class UiKey : std::uint8_t {
  Other,
  Escape,
  Backquote,
  F12,
  P,
  R,
  C,
  V,
  H,
  G,
  Plus,
  Minus,
  Return,
  Backspace,
  Up,
  Down,
  PageUp,
  PageDown,
};

struct WindowEvent {
  enum class Kind : std::uint8_t { Quit, Key, Text, Wheel };
  Kind kind = Kind::Quit;
  UiKey key = UiKey::Other;  // Key: the key pressed (repeats included)
  std::string text;          // Text: what the key typed, UTF-8
  int wheel = 0;             // Wheel: notches turned, positive away from the user
};

class LiveWindow {
 public:
  virtual ~LiveWindow() = default;

  // The next event; false when there is none.
  virtual bool poll(WindowEvent& event) = 0;
  virtual KeyboardState keyboard() const = 0;
  virtual GamepadState gamepad() const = 0;

  // The size of the picture the window shows, in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Shows a picture of 32-bit pixels (0xXXRRGGBB in native order) with rows stride bytes apart.
  virtual void present(const unsigned char* pixels, int stride, int width, int height) = 0;
  // Whether the window still shows the picture presented last: false before the first and
  // after the window was uncovered, resized or shown again. A frame equal to the one before
  // is not presented again while it does.
  virtual bool showsLastPicture() const = 0;

  // A monotonic clock, and a wait until a moment of it.
  virtual std::chrono::nanoseconds now() const = 0;
  virtual void waitUntil(std::chrono::nanoseconds moment) = 0;
  // The display's refresh interval.
  virtual std::chrono::nanoseconds refreshInterval() const = 0;
  // What draws the window, e.g. SDL's "software" or "opengl".
  virtual std::string rendererName() const = 0;
};

}  // namespace sim
