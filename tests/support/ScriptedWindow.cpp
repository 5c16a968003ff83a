// The scripted live window.
#include "support/ScriptedWindow.h"

#include <cstring>

namespace test {

// Calls that add frames all end up in hold, which appends to frames_; those needing more than held
// keys then amend the frame just added, so call order is script order. During playback, poll and
// keyboard read the frame at at_, present stores a packed picture, and waitUntil records what was
// visible and steps on. Only waitUntil advances at_, so a loop that polls without waiting stays in
// one frame.
ScriptedWindow& ScriptedWindow::hold(std::initializer_list<sim::DriveKey> keys, int frames) {
  for (int i = 0; i < frames; ++i) {
    Frame frame;
    for (sim::DriveKey key : keys) frame.keys.set(key, true);
    frames_.push_back(frame);
  }
  return *this;
}

ScriptedWindow& ScriptedWindow::press(sim::UiKey key, std::initializer_list<sim::DriveKey> held) {
  hold(held, 1);
  frames_.back().events.push_back({sim::WindowEvent::Kind::Key, key, {}, 0});
  return *this;
}

ScriptedWindow& ScriptedWindow::type(const std::string& text) {
  idle(1);
  frames_.back().events.push_back({sim::WindowEvent::Kind::Text, sim::UiKey::Other, text, 0});
  return *this;
}

ScriptedWindow& ScriptedWindow::wheel(int notches) {
  idle(1);
  frames_.back().events.push_back({sim::WindowEvent::Kind::Wheel, sim::UiKey::Other, {}, notches});
  return *this;
}

ScriptedWindow& ScriptedWindow::console(const std::string& line) {
  return press(sim::UiKey::Backquote)
      .type(line)
      .press(sim::UiKey::Return)
      .press(sim::UiKey::Backquote);
}

ScriptedWindow& ScriptedWindow::expose() {
  idle(1);
  frames_.back().exposed = true;
  return *this;
}

ScriptedWindow& ScriptedWindow::stall(std::chrono::nanoseconds late) {
  idle(1);
  frames_.back().late = late;
  return *this;
}

bool ScriptedWindow::poll(sim::WindowEvent& event) {
  if (at_ < frames_.size() && nextEvent_ == 0 && frames_[at_].exposed) exposed_ = true;
  if (at_ >= frames_.size()) {
    // Quit goes out once; later polls return false, so a caller that drains events until false
    // still finishes.
    if (quitSent_) return false;
    quitSent_ = true;
    event = {sim::WindowEvent::Kind::Quit, sim::UiKey::Other, {}, 0};
    return true;
  }
  const Frame& frame = frames_[at_];
  if (nextEvent_ >= frame.events.size()) return false;
  event = frame.events[nextEvent_++];
  return true;
}

sim::KeyboardState ScriptedWindow::keyboard() const {
  return at_ < frames_.size() ? frames_[at_].keys : sim::KeyboardState{};
}

void ScriptedWindow::present(const unsigned char* pixels, int stride, int width, int height) {
  ++shown_;
  // Uncovered, the window showed something else until now.
  exposed_ = false;
  // The stride may differ from width * 4, so rows are copied one by one and any padding between
  // them is left out.
  const auto row = static_cast<std::size_t>(width) * 4;
  picture_.resize(row * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::memcpy(picture_.data() + row * static_cast<std::size_t>(y),
                pixels + static_cast<std::ptrdiff_t>(stride) * y, row);
  }
}

void ScriptedWindow::waitUntil(std::chrono::nanoseconds moment) {
  // The loop waits once at the end of every frame: the next frame of the script begins.
  std::uint64_t digest = 14695981039346656037ULL;  // FNV-1a of the picture shown
  for (unsigned char byte : picture_) digest = (digest ^ byte) * 1099511628211ULL;
  // Zero marks a window uncovered and not redrawn: picture_ still holds the old picture, whose
  // digest would claim it was visible.
  shownAtEnds_.push_back(exposed_ ? 0 : digest);
  // The clock never runs backwards. Waiting until 1025 ms before a frame stalled by 40 ms starts
  // that frame at 1065 ms.
  if (moment > now_) now_ = moment;
  if (at_ < frames_.size()) ++at_;
  if (at_ < frames_.size()) now_ += frames_[at_].late;
  nextEvent_ = 0;
}

}  // namespace test
