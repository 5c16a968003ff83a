// A live window without a display, for tests of the live loop: each frame of its script gives
// the events handled at the start of that frame and the keys held during it; its clock moves
// only when the loop waits, one refresh (three game ticks) a frame; past the script's end it
// asks the loop to quit. It keeps the last picture shown.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "sim/live/LiveWindow.h"

namespace test {

class ScriptedWindow final : public sim::LiveWindow {
 public:
  // 25 ms: exactly three ticks of 1/120 s.
  static constexpr std::chrono::nanoseconds kRefresh{25'000'000};
  static constexpr int kTicksPerFrame = 3;

  ScriptedWindow(int width = 640, int height = 360) : width_(width), height_(height) {}

  // Frames to come, in order.
  ScriptedWindow& hold(std::initializer_list<sim::DriveKey> keys, int frames);
  ScriptedWindow& idle(int frames) { return hold({}, frames); }
  // One frame that starts with the key pressed (with these keys held during it).
  ScriptedWindow& press(sim::UiKey key, std::initializer_list<sim::DriveKey> held = {});
  ScriptedWindow& type(const std::string& text);
  ScriptedWindow& wheel(int notches);
  // Opens the console, types the line, runs it and closes the console: three frames.
  ScriptedWindow& console(const std::string& line);

  bool poll(sim::WindowEvent& event) override;
  sim::KeyboardState keyboard() const override;
  sim::GamepadState gamepad() const override { return {}; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  void present(const unsigned char* pixels, int stride, int width, int height) override;
  // A window keeps what it shows until it is uncovered (expose()), or, made with
  // keepsPicture(false), loses it after every frame (always sent a new one).
  bool showsLastPicture() const override { return keeps_ && shown_ > 0 && !exposed_; }
  ScriptedWindow& keepsPicture(bool keeps) {
    keeps_ = keeps;
    return *this;
  }
  // One frame at whose start the window was uncovered.
  ScriptedWindow& expose();
  // One frame that starts late: the clock jumps by that much first (a slow machine, a stall).
  ScriptedWindow& stall(std::chrono::nanoseconds late);
  std::chrono::nanoseconds now() const override { return now_; }
  void waitUntil(std::chrono::nanoseconds moment) override;
  std::chrono::nanoseconds refreshInterval() const override { return kRefresh; }
  std::string rendererName() const override { return "scripted"; }

  // The pictures sent to the window.
  std::size_t framesShown() const { return shown_; }
  // A digest of what the window showed at the end of each frame.
  const std::vector<std::uint64_t>& shownAtFrameEnds() const { return shownAtEnds_; }
  // The last picture shown, rows packed (width * 4 bytes each).
  const std::vector<unsigned char>& lastPicture() const { return picture_; }

 private:
  struct Frame {
    std::vector<sim::WindowEvent> events;
    sim::KeyboardState keys;
    bool exposed = false;
    std::chrono::nanoseconds late{0};
  };
  int width_;
  int height_;
  std::vector<Frame> frames_;
  std::size_t at_ = 0;         // the frame the loop is in
  std::size_t nextEvent_ = 0;  // in that frame
  bool quitSent_ = false;
  std::chrono::nanoseconds now_{1'000'000'000};
  std::size_t shown_ = 0;
  std::vector<unsigned char> picture_;
  bool keeps_ = true;
  bool exposed_ = false;
  std::vector<std::uint64_t> shownAtEnds_;
};

}  // namespace test
