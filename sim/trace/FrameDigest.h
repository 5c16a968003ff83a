// A canvas sink that passes every call on to another sink and folds the calls into a 64-bit
// digest (FNV-1a), so that frames can be told apart without keeping them. It also notes whether
// the frame drew anything at all (a line, a box or text).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "inprocess_host/canvas/CanvasSink.h"

namespace sim {

class FrameDigest final : public Velkor::CanvasSink {
 public:
  explicit FrameDigest(Velkor::CanvasSink& next) : next_(next) { projection = next.projection; }

  std::uint64_t value() const { return hash_; }
  bool drewSomething() const { return drew_; }

  void setColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) override {
    const std::uint8_t bytes[] = {'C', r, g, b, a};
    add(bytes, sizeof bytes);
    next_.setColor(r, g, b, a);
  }
  void setPosition(Vector2 p) override {
    addCall('P', &p, sizeof p);
    next_.setPosition(p);
  }
  void drawLine(Vector2 a, Vector2 b) override {
    const Vector2 ends[] = {a, b};
    addCall('L', ends, sizeof ends);
    drew_ = true;
    next_.drawLine(a, b);
  }
  void fillBox(Vector2 s) override {
    addCall('B', &s, sizeof s);
    drew_ = true;
    next_.fillBox(s);
  }
  void drawString(std::string_view t) override {
    addText('S', t);
    next_.drawString(t);
  }
  void drawString(std::string_view t, float xs, float ys) override {
    addText('T', t);
    const float scales[] = {xs, ys};
    add(scales, sizeof scales);
    next_.drawString(t, xs, ys);
  }
  Vector2 project(Vector location) override {
    const Vector2 screen = next_.project(location);
    addCall('J', &location, sizeof location);
    add(&screen, sizeof screen);
    return screen;
  }

 private:
  static constexpr std::uint64_t kOffset = 14695981039346656037ull;
  static constexpr std::uint64_t kPrime = 1099511628211ull;

  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * kPrime;
  }
  void addCall(char kind, const void* data, std::size_t size) {
    add(&kind, 1);
    add(data, size);
  }
  void addText(char kind, std::string_view text) {
    const std::uint64_t length = text.size();
    addCall(kind, &length, sizeof length);
    add(text.data(), text.size());
    drew_ = true;
  }

  Velkor::CanvasSink& next_;
  std::uint64_t hash_ = kOffset;
  bool drew_ = false;
};

}  // namespace sim
