// A canvas sink that keeps every call with its arguments, in order, as text lines: the lines of
// the trace (appendCallText in FrameCalls.h tells their form).
#pragma once

#include <string>
#include <vector>

#include "inprocess_host/canvas/CanvasSink.h"
#include "inprocess_host/canvas/FrameCalls.h"

namespace Velkor {

class RecordingCanvas : public CanvasSink {
 public:
  void setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha) override;
  void setPosition(Vector2 position) override;
  void drawLine(Vector2 start, Vector2 end) override;
  void fillBox(Vector2 size) override;
  void drawString(std::string_view text) override;
  void drawString(std::string_view text, float xScale, float yScale) override;
  Vector2 project(Vector location) override;

  std::vector<std::string> calls;

 protected:
  // Where each call's line goes: by default into calls; a subclass may write it elsewhere as
  // it is drawn.
  virtual void record(std::string line) { calls.push_back(std::move(line)); }

 private:
  // Writes the call just kept in call_ out as its line.
  void recordCall();
  FrameCalls call_;
};

}  // namespace Velkor
