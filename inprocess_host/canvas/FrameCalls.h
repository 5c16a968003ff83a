// A canvas sink that keeps one frame's calls, in order, in a list reused from frame to frame:
// clear() keeps the memory, so once the list has grown to the size of the frames drawn,
// recording a frame allocates nothing, and a very large frame's memory serves the frames after
// it. The host asks each drawable for a frame once, onto this list; whatever needs the frame (a
// trace, a picture, a counter, a window, a report) reads the list or has it replayed onto a
// sink of its own.
//
// The list also knows whether a frame repeats the one drawn before on it: a call equal to the
// one in its place before is not written again, only compared. What is worked out from the
// calls (their counts by kind, the digest, whether anything was drawn) is worked out once a
// frame when asked, and not again for a frame that repeats the one before.
//
// A frame holds at most kMaxCalls calls and kMaxTextBytes of text: the calls from the one that
// would pass a limit to the frame's end are left out (a Project call still answers), and
// limited() says so.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inprocess_host/canvas/CallDigest.h"
#include "inprocess_host/canvas/CanvasSink.h"

namespace Velkor {

class FrameCalls final : public CanvasSink {
 public:
  enum class Kind : std::uint8_t { Color, Position, Line, Box, String, ScaledString, Project };
  static constexpr std::size_t kKinds = 7;
  // 46 MB of calls and 16 MiB of text; a busy overlay draws a few ten thousand calls a frame.
  static constexpr std::size_t kMaxCalls = std::size_t{1} << 20;
  static constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;
  // One call and its arguments; only those of its kind are set.
  struct Call {
    Kind kind = Kind::Color;
    std::uint8_t color[4] = {};   // Color: red, green, blue, alpha
    Vector2 a;                    // Position, Box (the size), Line (its start)
    Vector2 b;                    // Line: its end; Project: the screen point
    float values[3] = {};         // Project: the world point; ScaledString: the two scales
    std::uint32_t textStart = 0;  // String, ScaledString: where the text lies in texts()
    std::uint32_t textLength = 0;
  };

  // Begins the next frame: no calls, the memory kept.
  void clear();

  std::span<const Call> calls() const { return {slots_.data(), used_}; }
  std::string_view text(const Call& call) const {
    return std::string_view(texts_).substr(call.textStart, call.textLength);
  }
  // Whether this frame's calls are those of the frame before, call for call (never for the
  // first frame after the list was made).
  bool repeatsPrevious() const { return frame_ > 1 && !changed_ && used_ == previousUsed_; }
  // Whether other holds the very same calls, in the same order, with the same arguments and
  // texts (floats compared bit for bit).
  bool sameCalls(const FrameCalls& other) const;
  // Calls of a kind in the frame.
  std::uint64_t count(Kind kind) const {
    return settled(tally_, &FrameCalls::tallyCalls).counts[static_cast<std::size_t>(kind)];
  }
  // Tells frames apart by every call and every argument, in order.
  std::uint64_t digest() const { return settled(digest_, &FrameCalls::digestCalls); }
  // Whether the frame drew anything (a line, a box or text), not only set state.
  bool drewSomething() const { return settled(tally_, &FrameCalls::tallyCalls).drewSomething; }
  // Whether calls were left out for passing a limit.
  bool limited() const { return limited_; }
  // Bytes the list holds for its calls and texts (what the largest frame needed).
  std::size_t memoryBytes() const { return slots_.capacity() * sizeof(Call) + texts_.capacity(); }

  // Makes the calls again, in order, on another sink (a Project call included, whose answer is
  // the one recorded).
  void replay(CanvasSink& sink) const;

  // A call equal to the one in its place the frame before is only compared; the place is
  // found and the stop tested before anything else, with the rest out of line.
  void setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha) override {
    if (used_ == stop_) return callAtStop(&FrameCalls::setColor, red, green, blue, alpha);
    Call& call = slots_[used_++];
    const std::uint8_t color[4] = {red, green, blue, alpha};
    if (repeats(call, Kind::Color) && std::equal(color, color + 4, call.color)) return;
    std::copy(color, color + 4, rewrite(call, Kind::Color).color);
  }
  void setPosition(Vector2 position) override {
    if (used_ == stop_) return callAtStop(&FrameCalls::setPosition, position);
    Call& call = slots_[used_++];
    if (repeats(call, Kind::Position) && same(call.a, position)) return;
    rewrite(call, Kind::Position).a = position;
  }
  void drawLine(Vector2 start, Vector2 end) override {
    if (used_ == stop_) return callAtStop(&FrameCalls::drawLine, start, end);
    Call& call = slots_[used_++];
    if (repeats(call, Kind::Line) && same(call.a, start) && same(call.b, end)) return;
    rewrite(call, Kind::Line).a = start;
    call.b = end;
  }
  void fillBox(Vector2 size) override {
    if (used_ == stop_) return callAtStop(&FrameCalls::fillBox, size);
    Call& call = slots_[used_++];
    if (repeats(call, Kind::Box) && same(call.a, size)) return;
    rewrite(call, Kind::Box).a = size;
  }
  void drawString(std::string_view text) override;
  void drawString(std::string_view text, float xScale, float yScale) override;
  Vector2 project(Vector location) override;

 private:
  // The calls of a frame counted.
  struct Tally {
    std::array<std::uint64_t, kKinds> counts{};
    bool drewSomething = false;
  };
  // A value worked out from a frame's calls when first asked: of which frame, of how many
  // calls, and whether it was the frame before's (so still this frame's if it repeats that one).
  template <typename Value>
  struct Worked {
    Value value{};
    std::uint64_t frame = ~std::uint64_t{0};  // none yet
    std::size_t calls = 0;
    bool carried = false;
    // At the start of the next frame.
    void carry(std::uint64_t lastFrame, std::size_t lastCalls) {
      carried = frame == lastFrame && calls == lastCalls;
    }
  };

  // The next call's place (holding the call in that place the frame before, if any), or null
  // when the frame is past its limits.
  Call* slot() {
    if (used_ == stop_ && !makeRoom()) return nullptr;
    return &slots_[used_++];
  }
  // At stop_: more room, or false at the frame's limit.
  bool makeRoom();
  // The call made again once there is room (out of line, so that the inline calls stay small).
  template <typename... Args>
  [[gnu::noinline]] void callAtStop(void (FrameCalls::*call)(Args...), Args... args) {
    if (makeRoom()) (this->*call)(args...);
  }
  // Whether the frame so far repeats the one before and the place holds a call of that kind
  // (whose other arguments are then to be compared).
  bool repeats(const Call& call, Kind kind) const {
    return used_ <= repeatEnd_ && call.kind == kind;
  }
  // A point compared as one word.
  static bool same(Vector2 a, Vector2 b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  }
  // The place made a new call of that kind: the frame no longer repeats the one before.
  Call& rewrite(Call& call, Kind kind) {
    changed_ = true;
    repeatEnd_ = 0;
    call = Call{};
    call.kind = kind;
    return call;
  }
  // Whether text of that length fits; past the text limit the frame takes no more calls.
  bool roomForText(std::size_t length);
  bool sameText(const Call& call, std::string_view text) const;
  void addText(Call& call, std::string_view text);
  template <typename Value>
  const Value& settled(Worked<Value>& worked, Value (FrameCalls::*work)() const) const {
    if (worked.frame != frame_ || worked.calls != used_) {
      // A frame that repeats the one before has the value worked out for that one.
      if (!(worked.carried && repeatsPrevious())) worked.value = (this->*work)();
      worked.frame = frame_;
      worked.calls = used_;
    }
    return worked.value;
  }
  Tally tallyCalls() const;
  std::uint64_t digestCalls() const;

  // The frame's calls (the first used_), then the calls of frames before in the places past them.
  std::vector<Call> slots_;
  std::size_t used_ = 0;
  std::size_t stop_ = 0;  // used_ at which makeRoom must find room
  std::string texts_;     // the first textUsed_ bytes are the frame's texts
  std::size_t textUsed_ = 0;
  std::uint64_t frame_ = 0;  // frames begun by clear()
  std::size_t previousUsed_ = 0;
  // The frame before's count of calls, or 0 once this frame differs from it.
  std::size_t repeatEnd_ = 0;
  bool changed_ = false;  // a call differed from the frame before's
  bool limited_ = false;
  mutable Worked<Tally> tally_;
  mutable Worked<std::uint64_t> digest_;
};

// Appends one call as the trace writes it (no line end):
//   SetColor r g b a | SetPosition x y | FillBox w h | DrawLine x1 y1 x2 y2
//   DrawString "text" | DrawString "text" xs ys | Project x y z sx sy
// Floats print as "%.9g" does, scales as "%g"; quotes and backslashes in texts are escaped.
void appendCallText(std::string& out, const FrameCalls::Call& call, std::string_view text);

}  // namespace Velkor
