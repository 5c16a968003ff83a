// The most of a frame's drawing that one picture or live window frame paints, and a canvas sink
// that holds a picture to it: a frame's calls are passed on until that many lines, boxes and
// texts have been, and those beyond are counted and left out. So a plugin that draws millions
// of calls a frame is painted in bounded time and memory (the trace still has every call).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "inprocess_host/canvas/CanvasSink.h"

namespace sim {

// Lines, boxes and texts of one frame that a picture paints (colours and positions are not
// counted); a graph of 1200 points drawn three pixels wide is about 11,000.
inline constexpr std::uint64_t kMaxPictureMarks = 100000;

class DrawingLimit final : public Velkor::CanvasSink {
 public:
  // Passes the calls on to the picture, which must outlive this; its projection is this one's.
  explicit DrawingLimit(Velkor::CanvasSink& picture, std::uint64_t limit = kMaxPictureMarks);

  void setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha) override;
  void setPosition(Vector2 position) override;
  void drawLine(Vector2 start, Vector2 end) override;
  void fillBox(Vector2 size) override;
  void drawString(std::string_view text) override;
  void drawString(std::string_view text, float xScale, float yScale) override;
  Vector2 project(Vector location) override;

  // The lines, boxes and texts drawn, and those of them left out.
  std::uint64_t drawn() const { return drawn_; }
  std::uint64_t leftOut() const { return drawn_ > limit_ ? drawn_ - limit_ : 0; }
  std::uint64_t limit() const { return limit_; }
  // What was left out, for a one-line notice: "a frame drew N lines, boxes and texts: PAINTER
  // paints the first LIMIT of a frame (the trace keeps them all)".
  std::string leftOutNotice(std::string_view painter) const;

 private:
  // Counts one mark; true while it is within the limit.
  bool admit() { return ++drawn_ <= limit_; }

  Velkor::CanvasSink& picture_;
  std::uint64_t limit_;
  std::uint64_t drawn_ = 0;
};

}  // namespace sim
