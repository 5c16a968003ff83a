// The drive report's record of ticks, placements, events and distinct frames.
#include "sim/report/DriveRecorder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>

#include "host/GameEvents.h"
#include "sim/report/Deflate.h"
#include "sim/report/FrameEncoding.h"
#include "sim/report/TryFigures.h"

namespace sim {
namespace {

// NaN and infinities count as 0. The clamp to 1e15 either way keeps llround within range and
// leaves room for the steps and second differences that tick() forms from the result, so 0.5 gives
// 50 and 1e30 gives 10^15.
std::int64_t hundredths(float value) {
  const double scaled = static_cast<double>(value) * 100.0;
  if (!std::isfinite(scaled)) return 0;
  return std::llround(std::clamp(scaled, -1.0e15, 1.0e15));
}

// A number as JSON writes it; an unsigned one keeps its sign beyond 2^63.
template <typename Integer>
void appendNumber(Integer value, std::string& out) {
  // 24 characters hold the 20 digits of the largest 64-bit value, or 19 digits and a sign.
  // std::to_chars writes no terminating null, so the end it returns sets the length.
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, error == std::errc() ? end : digits);
}

// value zigzagged (0, -1, 1, -2, ... as 0, 1, 2, 3, ...) in groups of seven bits, lowest first,
// the top bit of each byte set when another follows.
void appendVarint(std::int64_t value, std::string& out) {
  // The shift is done unsigned, and for a negative value the xor flips all the bits: -3 becomes 5,
  // and 150 becomes 300.
  std::uint64_t v = (static_cast<std::uint64_t>(value) << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0);
  // 300 leaves as 0xAC 0x02: its low seven bits 0x2C with the top bit set, then the remaining 2.
  // Zero skips the loop and still takes one byte from the push after it.
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Starts with a comma, so the object must already hold a member. The key goes in unescaped and
// must need no escaping.
template <typename Numbers>
void appendArray(std::string& out, const char* key, const Numbers& numbers) {
  out += ",\"";
  out += key;
  out += "\":[";
  bool first = true;
  for (const auto value : numbers) {
    if (!first) out.push_back(',');
    first = false;
    appendNumber(value, out);
  }
  out.push_back(']');
}

// Like appendArray, this starts with a comma and must follow another member; the caller appends
// the value straight after.
void appendKey(std::string& out, const char* key) {
  out += ",\"";
  out += key;
  out += "\":";
}

// A figure to three decimals, or null for no value.
void appendFigure(const std::optional<double>& value, std::string& out) {
  // JSON has no NaN or infinity, so these become null just as a missing value does.
  if (!value || !std::isfinite(*value)) {
    out += "null";
    return;
  }
  char text[40];
  const int n = std::snprintf(text, sizeof text, "%.3f", *value);
  out.append(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// The tries, one array each: index, exercise, result (0 none, 1 passed, 2 failed), number or
// null, unit, first tick, ticks, boost ticks, powerslide ticks, 1 when lower is better; and
// each exercise's consistency: exercise, tries, passed, failed, pass rate, best, median,
// spread (null where there is no value).
void appendTries(std::span<const Try> tries, std::string& out) {
  appendKey(out, "tries");
  out.push_back('[');
  for (std::size_t i = 0; i < tries.size(); ++i) {
    const Try& t = tries[i];
    if (i > 0) out.push_back(',');
    out.push_back('[');
    appendNumber(t.index, out);
    out.push_back(',');
    appendJsonString(t.exercise, out);
    out.push_back(',');
    // The codes are spelled out here, so the order of TryResult's enumerators can change without
    // changing the page's data.
    appendNumber(t.result == TryResult::passed ? 1 : t.result == TryResult::failed ? 2 : 0, out);
    out.push_back(',');
    if (t.number) {
      appendNumber(*t.number, out);
    } else {
      out += "null";
    }
    out.push_back(',');
    appendJsonString(t.unit, out);
    for (const std::uint64_t n : {t.start, t.ticks, t.boostTicks, t.powerslideTicks}) {
      out.push_back(',');
      appendNumber(static_cast<std::int64_t>(n), out);
    }
    out += t.lowerIsBetter ? ",1]" : ",0]";
  }
  out.push_back(']');
  appendKey(out, "consistency");
  out.push_back('[');
  bool first = true;
  for (const Consistency& c : consistency(tries)) {
    if (!first) out.push_back(',');
    first = false;
    out.push_back('[');
    appendJsonString(c.exercise, out);
    for (const std::size_t n : {c.tries, c.passed, c.failed}) {
      out.push_back(',');
      appendNumber(static_cast<std::int64_t>(n), out);
    }
    out.push_back(',');
    appendFigure(c.passRate, out);
    out.push_back(',');
    // appendFigure takes a double, so a best of 7 is written as 7.000.
    appendFigure(c.best ? std::optional<double>(static_cast<double>(*c.best)) : std::nullopt, out);
    out.push_back(',');
    appendFigure(c.median, out);
    out.push_back(',');
    appendFigure(c.spread, out);
    out.push_back(']');
  }
  out.push_back(']');
}

}  // namespace

DriveRecorder::DriveRecorder(int width, int height) : width_(width), height_(height) {}

// Until ticks_ is raised near the end, it is the index of the tick being recorded. The four path
// streams gain one number each per call; the inputs gain an entry when they differ from the last
// one noted.
void DriveRecorder::tick(const Velkor::CarState& car, float speed) {
  const std::int64_t x = hundredths(car.actor.location.x);
  const std::int64_t y = hundredths(car.actor.location.y);
  // Second differences: a car at a steady speed gives zeros, which take one byte each.
  const std::int64_t stepX = x - lastX_;
  const std::int64_t stepY = y - lastY_;
  // x at 10.00, 10.50 and 11.00 gives 1000, 1050 and 1100, with steps 1000, 50 and 50, and stores
  // 1000, -950 and 0. The differences are between rounded values, so a reader that sums twice gets
  // each rounded position back and no error builds up.
  appendVarint(stepX - stepX_, x_);
  appendVarint(stepY - stepY_, y_);
  stepX_ = stepX;
  stepY_ = stepY;
  lastX_ = x;
  lastY_ = y;
  const std::int64_t yaw = car.actor.rotation.yaw;
  appendVarint(yaw - lastYaw_, yaw_);
  lastYaw_ = yaw;
  // The sign is dropped and a speed that is not finite counts as 0. It is kept in whole units,
  // capped at 1e9 so that llround stays in range.
  const double unitsPerSecond = std::isfinite(speed) ? std::fabs(static_cast<double>(speed)) : 0.0;
  const std::int64_t rounded = std::llround(std::min(unitsPerSecond, 1.0e9));
  appendVarint(rounded - lastSpeed_, speed_);
  lastSpeed_ = rounded;

  const std::int64_t throttle = hundredths(car.input.Throttle);
  const std::int64_t steer = hundredths(car.input.Steer);
  // The page's own bits, independent of the controller's flag values: boost with powerslide held
  // gives 3.
  const std::int64_t flags = ((car.input.Flags & ControllerInput::Boost) != 0 ? 1 : 0) +
                             ((car.input.Flags & ControllerInput::Powerslide) != 0 ? 2 : 0);
  // The first tick is noted even with nothing pressed, when the values equal the members' initial
  // zeros, so the stream starts with a full state. Changes at ticks 0, 5 and 12 store gaps of 0, 5
  // and 7.
  if (ticks_ == 0 || throttle != throttle_ || steer != steer_ || flags != flags_) {
    appendVarint(static_cast<std::int64_t>(ticks_ - lastInputTick_), inputs_);
    appendVarint(throttle, inputs_);
    appendVarint(steer, inputs_);
    appendVarint(flags, inputs_);
    ++inputChanges_;
    lastInputTick_ = ticks_;
    throttle_ = throttle;
    steer_ = steer;
    flags_ = flags;
  }
  // Raised before the frozen check, so that currentTick() there names the tick just recorded and
  // not the one before it.
  ++ticks_;
  // frozen_ starts false, so a car that is already frozen at the first tick gets a "frozen" event
  // at tick 0.
  const bool frozen = !car.actor.movable;
  if (frozen != frozen_) {
    events_.emplace_back(currentTick(), frozen ? "frozen" : "released");
    frozen_ = frozen;
  }
}

void DriveRecorder::placed() {
  // Before the first tick there is no path to break; several placements between two ticks are
  // one break.
  if (ticks_ == 0 || (!placements_.empty() && placements_.back() == ticks_)) return;
  // ticks_ is the index of the next tick, the first at the new place: after ticks 0 to 9, a
  // placement stores 10. If no tick follows, the index lies one past the last tick.
  placements_.push_back(ticks_);
}

// Names other than these two are dropped. Events are not merged, so two contacts in one tick give
// two entries with the same index.
void DriveRecorder::event(std::string_view name) {
  if (name == Velkor::kBallImpactEvent) {
    events_.emplace_back(currentTick(), "contact");
  } else if (name == Velkor::kTrainingNewRoundEvent) {
    events_.emplace_back(currentTick(), "round");
  }
}

void DriveRecorder::frame(std::uint64_t number, std::uint64_t digest,
                          const Velkor::FrameCalls& calls) {
  auto found = byDigest_.find(digest);
  bool fresh = false;
  std::optional<std::uint64_t> caption;
  if (found == byDigest_.end()) {
    // The index is taken before the push below, so it is the slot the new frame will fill in
    // frames_ and frameNumbers_.
    found = byDigest_.emplace(digest, frames_.size()).first;
    // encodeFrame appends, so the previous frame's text must go first.
    encoded_.clear();
    encodeFrame(calls, kMaxCallsPerFrame, encoded_);
    std::string packed;
    // Once status_ holds a failure, no later frame is deflated, so the first reason is not
    // overwritten.
    if (status_) {
      Velkor::Result<std::string> deflated = deflateRaw(encoded_, DeflateBlocks::fixedOrStored);
      if (deflated) {
        packed = std::move(*deflated);
      } else {
        status_ = deflated.status();
      }
    }
    // deflateRaw sizes its result for the worst case before cutting it down, and that spare room
    // would otherwise stay with each stored frame.
    packed.shrink_to_fit();
    // Pushed even when deflating failed: without the empty entry, later indices in byDigest_ would
    // point at the wrong frame.
    frames_.push_back(std::move(packed));
    frameNumbers_.push_back(number);
    // Captions are looked for when a digest is first seen, so a profile set later does not apply
    // to frames already stored. The first text call that matches wins.
    if (profile_ != nullptr && profile_->hasCaption()) {
      for (const Velkor::FrameCalls::Call& call : calls.calls()) {
        if (call.kind != Velkor::FrameCalls::Kind::String &&
            call.kind != Velkor::FrameCalls::Kind::ScaledString) {
          continue;
        }
        caption = profile_->caption.match(calls.text(call));
        if (caption) break;
      }
    }
    fresh = true;
  }
  const std::size_t index = found->second;
  // Redrawing the shown frame adds nothing. anyFrame_ is needed because lastFrame_ starts at 0,
  // which is also the first frame's index. A fresh frame has a new index, so it does not return
  // here.
  if (anyFrame_ && index == lastFrame_) return;
  const std::uint64_t at = currentTick();
  // Frames numbered 1, 7 and 20 at ticks 0, 10 and 25, the third a repeat of the first, store (0,
  // 1, 0), (10, 6, 1) and (15, 13, 0). The last number is the index itself, not a difference.
  appendVarint(static_cast<std::int64_t>(at - lastShownTick_), shown_);
  appendVarint(static_cast<std::int64_t>(number - lastShownNumber_), shown_);
  appendVarint(static_cast<std::int64_t>(index), shown_);
  ++shownChanges_;
  lastShownTick_ = at;
  lastShownNumber_ = number;
  anyFrame_ = true;
  lastFrame_ = index;
  // A caption drawn anew is an item just finished; one shown again (after another frame) is not.
  if (!fresh) return;
  if (caption) {
    // A caption of 120 ticks first drawn at tick 500 begins at 380. One of 600 would begin before
    // the recording, so it starts at 0 while the turn keeps its 600 ticks.
    const std::uint64_t begin = at >= *caption ? at - *caption : 0;
    turns_.push_back({begin, at, *caption, index});
  }
}

// The streams are joined with no lengths or separators. A reader finds the borders from
// writeJson's counts: "n" numbers in each of the first four, four numbers for each of "ni" input
// changes, and three for each of "ns" frame changes. Their order is therefore part of the format.
void DriveRecorder::writeTicks(std::string& out) const {
  out.reserve(out.size() + x_.size() + y_.size() + yaw_.size() + speed_.size() + inputs_.size() +
              shown_.size());
  for (const std::string* stream : {&x_, &y_, &yaw_, &speed_, &inputs_, &shown_}) out += *stream;
}

void DriveRecorder::writeJson(std::string& out) const {
  out += "{\"hz\":120";
  out += ",\"w\":";
  appendNumber(width_, out);
  out += ",\"h\":";
  appendNumber(height_, out);
  out += ",\"n\":";
  appendNumber(ticks_, out);
  out += ",\"ni\":";
  appendNumber(inputChanges_, out);
  out += ",\"ns\":";
  appendNumber(shownChanges_, out);
  appendArray(out, "fn", frameNumbers_);
  appendArray(out, "pl", placements_);
  std::vector<std::uint64_t> turns;
  // Flattened to four numbers a turn (begin, end, ticks, frame), so two turns give an array of
  // eight.
  for (const ReportTurn& t : turns_) turns.insert(turns.end(), {t.begin, t.end, t.ticks, t.frame});
  appendArray(out, "tu", turns);
  out += ",\"ev\":[";
  // Ticks and kinds alternate in one flat array, as in [12,"contact",40,"round"].
  for (std::size_t i = 0; i < events_.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendNumber(events_[i].first, out);
    out.push_back(',');
    appendJsonString(events_[i].second, out);
  }
  out.push_back(']');
  // The profile's part: what the page names and colours; empty without a profile.
  appendKey(out, "finished");
  appendJsonString(profile_ != nullptr ? profile_->finishedName : std::string(), out);
  appendKey(out, "judged");
  appendJsonString(profile_ != nullptr ? profile_->judgedName : std::string(), out);
  appendKey(out, "pal");
  out.push_back('[');
  if (profile_ != nullptr) {
    bool first = true;
    // Each entry is [inputs, r, g, b, label], in the palette's order; duplicates for the same
    // inputs are written as they stand.
    for (const PathColour& colour : profile_->palette) {
      if (!first) out.push_back(',');
      first = false;
      out.push_back('[');
      appendNumber(colour.inputs, out);
      for (const std::uint8_t channel : colour.rgb) {
        out.push_back(',');
        // std::to_chars treats std::uint8_t as an integer, so a channel of 65 is written as 65 and
        // not as a letter.
        appendNumber(channel, out);
      }
      out.push_back(',');
      appendJsonString(colour.label, out);
      out.push_back(']');
    }
  }
  out.push_back(']');
  // Without a log the span is empty, and "tries" and "consistency" are still written.
  appendTries(tries_ != nullptr ? std::span<const Try>(tries_->tries()) : std::span<const Try>(),
              out);
  out.push_back('}');
}

}  // namespace sim
