// A canvas sink that keeps one frame's calls, in order, in a list reused from frame to frame:
// clear() keeps the memory, so once the list has grown to the size of the frames drawn,
// recording a frame allocates nothing, and a very large frame's memory serves the frames after
// it. The host asks each drawable for a frame once, onto this list; whatever needs the frame (a
// trace, a picture, a counter, a window) reads the list or has it replayed onto a sink of its
// own. The list counts its calls by kind and digests them as they come, so a frame that nobody
// reads call by call need not be kept (keepCalls(false)).
//
// A frame holds at most kMaxCalls calls and kMaxTextBytes of text: the calls from the one that
// would pass a limit to the frame's end are left out (not kept, counted or digested; a Project
// call still answers), and limited() says so.
#pragma once

#include <array>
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
  // 46 MB of calls (a frame of Corvane's turn graph draws about 12,000).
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

  // Forgets the calls and keeps the memory. The next frame's calls are kept, or with
  // keepCalls false only counted and digested (for a frame that no reader takes call by call).
  void clear(bool keepCalls = true) {
    calls_.clear();
    texts_.clear();
    counts_ = {};
    digest_.clear();
    admitted_ = 0;
    textBytes_ = 0;
    drewSomething_ = false;
    limited_ = false;
    keep_ = keepCalls;
  }
  bool keepsCalls() const { return keep_; }

  // The calls kept (none when not keeping them).
  std::span<const Call> calls() const { return calls_; }
  // Calls of a kind in the frame, kept or not.
  std::uint64_t count(Kind kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  std::uint64_t countAll() const { return admitted_; }
  // Tells frames apart by every call and every argument, in order.
  std::uint64_t digest() const { return digest_.value(); }
  // Whether the frame drew anything (a line, a box or text), not only set state.
  bool drewSomething() const { return drewSomething_; }
  // Whether calls were left out for passing a limit.
  bool limited() const { return limited_; }
  // Bytes the list holds for its calls and texts (what the largest frame kept needed).
  std::size_t memoryBytes() const {
    return calls_.capacity() * sizeof(Call) + texts_.capacity();
  }

  std::string_view text(const Call& call) const {
    return std::string_view(texts_).substr(call.textStart, call.textLength);
  }
  // Makes the calls again, in order, on another sink (a Project call included, whose answer is
  // the one recorded).
  void replay(CanvasSink& sink) const;

  void setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha) override;
  void setPosition(Vector2 position) override;
  void drawLine(Vector2 start, Vector2 end) override;
  void fillBox(Vector2 size) override;
  void drawString(std::string_view text) override;
  void drawString(std::string_view text, float xScale, float yScale) override;
  Vector2 project(Vector location) override;

 private:
  // Whether one more call, with that much text, fits within the limits; counts it if so.
  bool admit(Kind kind, std::size_t textLength = 0) {
    if (limited_ || admitted_ == kMaxCalls || textLength > kMaxTextBytes - textBytes_) {
      limited_ = true;
      return false;
    }
    ++admitted_;
    ++counts_[static_cast<std::size_t>(kind)];
    textBytes_ += textLength;
    return true;
  }
  Call& add(Kind kind) {
    Call& call = calls_.emplace_back();
    call.kind = kind;
    return call;
  }
  void addText(Call& call, std::string_view text);

  std::vector<Call> calls_;
  std::string texts_;
  std::array<std::uint64_t, kKinds> counts_{};
  CallDigest digest_;
  std::size_t admitted_ = 0;   // calls within the limits, kept or not
  std::size_t textBytes_ = 0;  // their texts' bytes
  bool drewSomething_ = false;
  bool limited_ = false;
  bool keep_ = true;
};

// Appends one call as the trace writes it (no line end):
//   SetColor r g b a | SetPosition x y | FillBox w h | DrawLine x1 y1 x2 y2
//   DrawString "text" | DrawString "text" xs ys | Project x y z sx sy
// Floats print with %.9g, scales with %g; quotes and backslashes in texts are escaped.
void appendCallText(std::string& out, const FrameCalls::Call& call, std::string_view text);

}  // namespace Velkor
