// The live mode's window, through SDL2: opening it, its events, the held keys and gamepad,
// the clock, and showing a frame painted in memory (32-bit pixels, as cairo paints them).
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "inprocess_host/Result.h"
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
  H,
  Return,
  Backspace,
  Up,
  Down,
};

struct WindowEvent {
  enum class Kind : std::uint8_t { Quit, Key, Text };
  Kind kind = Kind::Quit;
  UiKey key = UiKey::Other;  // Key: the key pressed (repeats included)
  std::string text;          // Text: what the key typed, UTF-8
};

class LiveWindow {
 public:
  // Succeeds when a window can be opened; else says why not, in a few words.
  static Velkor::Status available();
  // Opens a resizable window of that size, or says why it cannot.
  static Velkor::Result<std::unique_ptr<LiveWindow>> open(const std::string& title, int width,
                                                          int height);
  ~LiveWindow();
  LiveWindow(const LiveWindow&) = delete;
  LiveWindow& operator=(const LiveWindow&) = delete;

  // The next event; false when there is none.
  bool poll(WindowEvent& event);
  KeyboardState keyboard() const;
  GamepadState gamepad() const;

  // The size of the picture the window shows, in pixels.
  int width() const;
  int height() const;
  // Shows a picture of 32-bit pixels (0xXXRRGGBB in native order) with rows stride bytes apart.
  void present(const unsigned char* pixels, int stride, int width, int height);

  // A monotonic clock.
  std::chrono::nanoseconds now() const;
  // The display's refresh interval (60 Hz when the display does not say).
  std::chrono::nanoseconds refreshInterval() const { return refresh_; }
  // The renderer SDL chose, e.g. "software" or "opengl".
  std::string rendererName() const;

 private:
  struct Sdl;
  explicit LiveWindow(std::unique_ptr<Sdl> sdl);
  void openGamepad(int deviceIndex);

  std::unique_ptr<Sdl> sdl_;
  std::chrono::nanoseconds refresh_{};
};

}  // namespace sim
