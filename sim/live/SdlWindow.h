// The live mode's window on SDL2: opening it, its events, the held keys and gamepad, the clock,
// and showing a frame painted in memory.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "inprocess_host/support/Result.h"
#include "sim/live/LiveWindow.h"

namespace sim {

class SdlWindow final : public LiveWindow {
 public:
  // Succeeds when a window can be opened; else says why not, in a few words.
  static Velkor::Status available();
  // Opens a resizable window of that size, or says why it cannot.
  static Velkor::Result<std::unique_ptr<SdlWindow>> open(const std::string& title, int width,
                                                         int height);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool poll(WindowEvent& event) override;
  KeyboardState keyboard() const override;
  GamepadState gamepad() const override;
  int width() const override;
  int height() const override;
  void present(const unsigned char* pixels, int stride, int width, int height) override;
  bool showsLastPicture() const override { return showsLast_; }
  std::chrono::nanoseconds now() const override;
  void waitUntil(std::chrono::nanoseconds moment) override;
  // The display's refresh interval (60 Hz when the display does not say).
  std::chrono::nanoseconds refreshInterval() const override { return refresh_; }
  std::string rendererName() const override;

 private:
  struct Sdl;
  explicit SdlWindow(std::unique_ptr<Sdl> sdl);
  void openGamepad(int deviceIndex);

  std::unique_ptr<Sdl> sdl_;
  std::chrono::nanoseconds refresh_{};
  bool showsLast_ = false;
};

}  // namespace sim
