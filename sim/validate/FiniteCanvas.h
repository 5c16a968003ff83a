// A canvas sink that looks at what a drawable sends for numbers that are not finite: a text
// scale that is NaN or infinite, or a text that shows one ("speed nan", "-inf"), which is what
// a value gone bad looks like on screen (positions are whole numbers and always finite). The
// first such call is kept, written as the call: DrawString("speed nan").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "inprocess_host/canvas/CanvasSink.h"

namespace sim {

class FiniteCanvas final : public Velkor::CanvasSink {
 public:
  void setColor(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override { ++calls_; }
  void setPosition(Vector2) override { ++calls_; }
  void drawLine(Vector2, Vector2) override { ++calls_; }
  void fillBox(Vector2) override { ++calls_; }
  void drawString(std::string_view text) override;
  void drawString(std::string_view text, float xScale, float yScale) override;

  // The first call with a value that is not finite; nothing when there was none.
  const std::optional<std::string>& finding() const { return finding_; }
  std::uint64_t calls() const { return calls_; }

 private:
  std::optional<std::string> finding_;
  std::uint64_t calls_ = 0;
};

// True when the text shows a number that is not finite: a word "nan" or "inf" (any case,
// "infinity" too, with a sign or not), as printf and streams write them.
bool showsNonFinite(std::string_view text);

}  // namespace sim
