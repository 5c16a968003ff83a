// Tries kept between runs, as text.
#include "sim/report/TryHistory.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "sim/report/TryFigures.h"

namespace sim {
namespace {

// parseTryHistory compares the whole first line with this text, so changing it makes every history
// already saved unreadable.
constexpr std::string_view kHeader = "velkor-sim tries 1";

// N separators give N + 1 parts, empty ones included, so an empty text gives one empty part. The
// parts are views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find(by, at);
    parts.push_back(text.substr(at, next == std::string_view::npos ? next : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

// The whole text has to be the number: from_chars stops at the first character it cannot use, so
// "12x" is caught by the end test. Empty text, a leading plus or blank and a value out of range
// fail as well.
template <typename Number>
bool read(std::string_view text, Number& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// from_chars also accepts "inf" and "nan", which the finite test turns away. The bound keeps the
// value well within a float's range before the cast; out is untouched on failure.
bool readFloat(std::string_view text, float& out) {
  double value = 0.0;
  if (!read(text, value) || !std::isfinite(value) || std::fabs(value) > 1.0e7) return false;
  out = static_cast<float>(value);
  return true;
}

// The line number counts from 1. Callers hold a 0-based index i of the try line, so they pass i +
// 1 for it and i + 2 for its path line.
Velkor::Status damaged(std::size_t line, const std::string& why) {
  return Velkor::fail(Velkor::ErrorKind::input, "line " + std::to_string(line) + ": " + why);
}

// A name fit for a field: no tab, no line break, not empty.
bool fieldText(std::string_view text) {
  return !text.empty() && text.find_first_of("\t\r\n") == std::string_view::npos;
}

}  // namespace

std::string formatTryHistory(std::span<const Try> tries) {
  std::string out(kHeader);
  out.push_back('\n');
  char sample[96];
  for (const Try& t : tries) {
    // A tab or line break in a name would shift the fields and make the parser refuse the whole
    // text, so such a try is left out instead.
    if (!fieldText(t.exercise) || !fieldText(t.unit)) continue;
    out += "try\t" + t.exercise + "\t" +
           (t.result == TryResult::passed   ? "passed"
            : t.result == TryResult::failed ? "failed"
                                            : "none") +
           "\t" + (t.number ? std::to_string(*t.number) : std::string("-")) + "\t" + t.unit + "\t" +
           (t.lowerIsBetter ? "1" : "0") + "\t";
    // The count written is that of the samples that follow, not t.ticks, because the parser
    // requires the two to match.
    const std::size_t kept = std::min(t.path.size(), kMostHistoryTicks);
    out += std::to_string(kept) + "\t" + std::to_string(t.boostTicks) + "\t" +
           std::to_string(t.powerslideTicks) + "\npath\t";
    for (std::size_t i = 0; i < kept; ++i) {
      const TrySample& p = t.path[i];
      // Two decimals are kept, so a position of 1234.567 comes back as 1234.57. The blank stands
      // before each sample but the first, which leaves no empty sample at either end.
      const int n =
          std::snprintf(sample, sizeof sample, "%s%.2f,%.2f,%d,%.2f,%.2f,%d", i == 0 ? "" : " ",
                        static_cast<double>(p.x), static_cast<double>(p.y), static_cast<int>(p.yaw),
                        static_cast<double>(p.throttle), static_cast<double>(p.steer),
                        (p.boost ? 1 : 0) + (p.powerslide ? 2 : 0));
      // snprintf returns the length the text would have needed, so the length is capped at what
      // the buffer holds.
      if (n > 0) out.append(sample, static_cast<std::size_t>(std::min<int>(n, sizeof sample - 1)));
    }
    out.push_back('\n');
  }
  return out;
}

Velkor::Result<std::vector<Try>> parseTryHistory(std::string_view text) {
  std::vector<std::string_view> lines = split(text, '\n');
  // The "\n" that ends the last line leaves one empty part behind it. Just that one is dropped; a
  // further blank line is read as a try line and refused.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty() || lines[0] != kHeader) {
    return damaged(1, "expected \"" + std::string(kHeader) + "\"");
  }
  std::vector<Try> tries;
  // Each try takes two lines, so i stands on a try line and i + 1 on its path.
  for (std::size_t i = 1; i < lines.size(); i += 2) {
    const std::vector<std::string_view> f = split(lines[i], '\t');
    if (f.size() != 9 || f[0] != "try") return damaged(i + 1, "expected a try line");
    Try t;
    t.exercise = f[1];
    if (f[2] == "passed") {
      t.result = TryResult::passed;
    } else if (f[2] == "failed") {
      t.result = TryResult::failed;
    } else if (f[2] != "none") {
      return damaged(i + 1, "the result is not passed, failed or none");
    }
    // "-" leaves the number unset, which keeps a try without a number apart from one whose number
    // is 0.
    if (f[3] != "-") {
      std::int64_t number = 0;
      if (!read(f[3], number)) return damaged(i + 1, "the number is not a whole number or -");
      t.number = number;
    }
    t.unit = f[4];
    if ((f[5] != "1" && f[5] != "0") || !fieldText(t.exercise) || !fieldText(t.unit)) {
      return damaged(i + 1, "a field is empty or not 0 or 1");
    }
    t.lowerIsBetter = f[5] == "1";
    std::uint64_t ticks = 0;
    if (!read(f[6], ticks) || ticks > kMostHistoryTicks || !read(f[7], t.boostTicks) ||
        !read(f[8], t.powerslideTicks) || t.boostTicks > ticks || t.powerslideTicks > ticks) {
      return damaged(i + 1, "the ticks are not counts within the try");
    }
    if (i + 1 >= lines.size() || !lines[i + 1].starts_with("path\t")) {
      return damaged(i + 2, "expected the try's path");
    }
    // 5 is the length of "path" and its tab, which the test above has made sure of.
    const std::string_view path = lines[i + 1].substr(5);
    // split would turn an empty path into one empty sample, so a try of 0 ticks is handled apart.
    const std::vector<std::string_view> samples =
        path.empty() ? std::vector<std::string_view>{} : split(path, ' ');
    if (samples.size() != ticks) return damaged(i + 2, "the path has not the try's ticks");
    t.path.reserve(samples.size());
    for (const std::string_view s : samples) {
      const std::vector<std::string_view> v = split(s, ',');
      TrySample p;
      int flags = 0;
      if (v.size() != 6 || !readFloat(v[0], p.x) || !readFloat(v[1], p.y) || !read(v[2], p.yaw) ||
          !readFloat(v[3], p.throttle) || !readFloat(v[4], p.steer) || !read(v[5], flags) ||
          flags < 0 || flags > 3) {
        return damaged(i + 2, "a tick of the path is not X,Y,YAW,THROTTLE,STEER,FLAGS");
      }
      p.boost = (flags & 1) != 0;
      p.powerslide = (flags & 2) != 0;
      t.path.push_back(p);
    }
    t.ticks = ticks;
    // Neither the index nor the start tick is in the text: the index is counted anew from 1 and
    // start stays 0.
    t.index = static_cast<std::uint32_t>(tries.size() + 1);
    tries.push_back(std::move(t));
  }
  return tries;
}

std::vector<Try> boundedHistory(std::span<const Try> earlier, std::span<const Try> now) {
  std::vector<const Try*> all;
  for (const Try& t : earlier) all.push_back(&t);
  for (const Try& t : now) all.push_back(&t);
  // Tries are kept by address, so one that is both the best and among the last goes out once,
  // while two tries with equal contents stay two.
  std::set<const Try*> keep;
  std::set<std::string> exercises;
  for (const Try* t : all) exercises.insert(t->exercise);
  for (const std::string& exercise : exercises) {
    const Try* best = nullptr;
    std::size_t last = 0;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      const Try& t = **it;
      if (t.exercise != exercise) continue;
      // Going backwards, the first kLastKept tries met are the latest ones, failed or not. With 25
      // tries of an exercise and the best at the 3rd, the 3rd and the 6th to 25th are kept, 21 in
      // all.
      if (last++ < kLastKept) keep.insert(&t);
      if (ranked(t) &&
          (best == nullptr || t.better(*t.number, *best->number) || *t.number == *best->number)) {
        best = &t;  // going back: an equal one earlier is the best, as in the run
      }
    }
    if (best != nullptr) keep.insert(best);
  }
  std::vector<Try> out;
  // Walking all again, rather than the set, restores the order of the tries, as the set is sorted
  // by address.
  for (const Try* t : all) {
    if (!keep.contains(t)) continue;
    out.push_back(*t);
    Try& kept = out.back();
    // Just the path and the tick count shrink with the cut. The number stays, so the try ranks as
    // before.
    if (kept.path.size() > kMostHistoryTicks) kept.path.resize(kMostHistoryTicks);
    kept.ticks = std::min<std::uint64_t>(kept.ticks, kept.path.size());
    kept.index = static_cast<std::uint32_t>(out.size());
  }
  return out;
}

}  // namespace sim
