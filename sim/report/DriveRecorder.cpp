// The drive report's record of ticks, events and distinct frames.
#include "sim/report/DriveRecorder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "host/GameEvents.h"
#include "inprocess_host/canvas/RecordingCanvas.h"
#include "sim/report/FrameEncoding.h"
#include "sim/report/TurnCaption.h"

namespace sim {
namespace {

// Gathers a drive in memory and writes it out as one JSON object and one byte stream. Events and
// frames are stamped with the index of the latest tick, so a tick must be recorded before the
// events and frames that belong to it. Frames are looked up by digest: a new one is drawn, encoded
// and searched for a turn caption, while a known one can only add a change of the shown frame. The
// stored ticks stay absolute; differences are taken while writing.
constexpr double kTicksPerSecond = 120.0;

// NaN and infinity become 0. The clamp keeps llround in range and leaves room for second
// differences, which reach at most 4e15.
std::int64_t hundredths(float value) {
  const double scaled = static_cast<double>(value) * 100.0;
  if (!std::isfinite(scaled)) return 0;
  return std::llround(std::clamp(scaled, -1.0e15, 1.0e15));
}

void appendNumber(std::int64_t value, std::string& out) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, error == std::errc() ? end : digits);
}

// value zigzagged (0, -1, 1, -2, ... as 0, 1, 2, 3, ...) in groups of seven bits, lowest first,
// the top bit of each byte set when another follows.
void appendVarint(std::int64_t value, std::string& out) {
  // Shifted as unsigned, then inverted for a negative: -2 gives 3. A value of 150 becomes 300 and
  // leaves as the bytes 0xAC 0x02.
  std::uint64_t v = (static_cast<std::uint64_t>(value) << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0);
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Starts with a comma, so the object must already hold a member; the key is written unescaped.
template <typename Numbers>
void appendArray(std::string& out, const char* key, const Numbers& numbers) {
  out += ",\"";
  out += key;
  out += "\":[";
  bool first = true;
  for (const auto value : numbers) {
    if (!first) out.push_back(',');
    first = false;
    appendNumber(static_cast<std::int64_t>(value), out);
  }
  out.push_back(']');
}

// Second differences: a car at a steady speed gives zeros, which take one character each.
std::vector<std::int64_t> secondDifferences(const std::vector<std::int64_t>& values) {
  std::vector<std::int64_t> out(values.size());
  std::int64_t previous = 0;
  std::int64_t step = 0;
  // 100, 110, 120, 125 gives 100, -90, 0, -5: the first two entries carry the start and the first
  // step, since both running values begin at 0.
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::int64_t next = values[i] - previous;
    out[i] = next - step;
    step = next;
    previous = values[i];
  }
  return out;
}

template <typename T>
std::vector<std::int64_t> differences(const std::vector<T>& values) {
  std::vector<std::int64_t> out(values.size());
  std::int64_t previous = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Widened before subtracting, as the difference of two 32-bit values may not fit in 32 bits.
    out[i] = static_cast<std::int64_t>(values[i]) - previous;
    previous = values[i];
  }
  return out;
}

// A canvas that keeps a frame's trace lines, up to a limit.
class FrameLines final : public Velkor::RecordingCanvas {
 public:
  explicit FrameLines(std::size_t limit) : limit_(limit) {}
  bool cut = false;

 private:
  // Lines past the limit are dropped while drawing goes on; cut lets the caller mark the frame as
  // incomplete.
  void record(std::string line) override {
    if (calls.size() < limit_) {
      calls.push_back(std::move(line));
    } else {
      cut = true;
    }
  }
  std::size_t limit_;
};

}  // namespace

DriveRecorder::DriveRecorder(Velkor::ScreenProjection projection, int width, int height)
    : projection_(projection), width_(width), height_(height) {}

void DriveRecorder::tick(const Velkor::CarState& car) {
  const std::int64_t x = hundredths(car.actor.location.x);
  const std::int64_t y = hundredths(car.actor.location.y);
  double speed = 0.0;
  // Speed comes from the distance to the previous stored position, so this must run before the new
  // one is pushed. Moving 10 units in a tick gives 1200; the first tick has 0.
  if (!x_.empty()) {
    const double dx = static_cast<double>(x - x_.back()) / 100.0;
    const double dy = static_cast<double>(y - y_.back()) / 100.0;
    speed = std::hypot(dx, dy) * kTicksPerSecond;
  }
  x_.push_back(x);
  y_.push_back(y);
  yaw_.push_back(car.actor.rotation.yaw);
  // The cap keeps the rounded speed within 32 bits.
  speed_.push_back(static_cast<std::int32_t>(std::lround(std::min(speed, 1.0e9))));

  const std::int64_t throttle = hundredths(car.input.Throttle);
  const std::int64_t steer = hundredths(car.input.Steer);
  const std::int64_t flags = ((car.input.Flags & ControllerInput::Boost) != 0 ? 1 : 0) +
                             ((car.input.Flags & ControllerInput::Powerslide) != 0 ? 2 : 0);
  const std::size_t n = inputs_.size();
  // Compares the last group's throttle, steer and flags, but not its tick at n - 4, which would
  // differ every time.
  if (n == 0 || inputs_[n - 3] != throttle || inputs_[n - 2] != steer || inputs_[n - 1] != flags) {
    inputs_.insert(inputs_.end(),
                   {static_cast<std::int64_t>(currentTick()), throttle, steer, flags});
  }
  const bool frozen = !car.actor.movable;
  // As frozen_ starts false, a car that is frozen from the first tick still gets its event.
  if (frozen != frozen_) {
    events_.emplace_back(currentTick(), frozen ? "frozen" : "released");
    frozen_ = frozen;
  }
}

void DriveRecorder::event(std::string_view name) {
  if (name == Velkor::kBallImpactEvent) {
    events_.emplace_back(currentTick(), "contact");
  } else if (name == Velkor::kTrainingNewRoundEvent) {
    events_.emplace_back(currentTick(), "round");
  }
}

void DriveRecorder::frame(std::uint64_t number, std::uint64_t digest,
                          const std::function<void(Velkor::CanvasSink&)>& draw) {
  auto found = byDigest_.find(digest);
  bool fresh = false;
  std::optional<std::uint64_t> caption;
  if (found == byDigest_.end()) {
    FrameLines lines(kMaxCallsPerFrame);
    lines.projection = projection_;
    draw(lines);
    if (lines.cut) lines.calls.emplace_back("# more calls not kept");
    // The index is the size before the push below, so byDigest_, frames_ and frameNumbers_ agree
    // only if all three grow together.
    found = byDigest_.emplace(digest, frames_.size()).first;
    std::string encoded;
    encodeFrame(lines.calls, encoded);
    frames_.push_back(std::move(encoded));
    frameNumbers_.push_back(number);
    caption = turnTicksCaption(lines.calls);
    fresh = true;
  }
  const std::size_t index = found->second;
  // Index 0 is a real frame, hence anyFrame_. A fresh frame's index is above all earlier ones, so
  // it never leaves here and its caption is not lost.
  if (anyFrame_ && index == lastFrame_) return;
  const std::uint64_t at = currentTick();
  shown_.insert(shown_.end(), {at, number, index});
  anyFrame_ = true;
  lastFrame_ = index;
  // A graph drawn anew is a turn just finished; one shown again (after another frame) is not.
  if (!fresh) return;
  if (caption) {
    // A caption of 300 first drawn at tick 1000 begins at 700; one longer than the recording so
    // far begins at 0, not at a wrapped unsigned number.
    const std::uint64_t begin = at >= *caption ? at - *caption : 0;
    turns_.push_back({begin, at, *caption, index});
  }
}

void DriveRecorder::writeTicks(std::string& out) const {
  // No lengths are written: each array holds ticks() numbers, so a reader needs "n" from the JSON
  // to find where the next begins.
  for (const auto& values :
       {secondDifferences(x_), secondDifferences(y_), differences(yaw_), differences(speed_)}) {
    for (const std::int64_t value : values) appendVarint(value, out);
  }
}

void DriveRecorder::writeJson(std::string& out) const {
  out += "{\"hz\":120";
  out += ",\"w\":";
  appendNumber(width_, out);
  out += ",\"h\":";
  appendNumber(height_, out);
  out += ",\"n\":";
  appendNumber(static_cast<std::int64_t>(ticks()), out);
  appendArray(out, "inp", inputs_);
  appendArray(out, "sh", shown_);
  appendArray(out, "fn", frameNumbers_);
  std::vector<std::uint64_t> turns;
  for (const ReportTurn& t : turns_) turns.insert(turns.end(), {t.begin, t.end, t.ticks, t.frame});
  appendArray(out, "tu", turns);
  // Ticks and kinds alternate in one flat array, two entries an event.
  out += ",\"ev\":[";
  for (std::size_t i = 0; i < events_.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendNumber(static_cast<std::int64_t>(events_[i].first), out);
    out.push_back(',');
    appendJsonString(events_[i].second, out);
  }
  out += "]}";
}

}  // namespace sim
