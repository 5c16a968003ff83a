// The first difference of two traces as a short unified diff; see the header.
#include "sim/trace/TraceDiff.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace sim {
namespace {

// Lines searched ahead on each side for the point where the traces agree again.
constexpr std::size_t kResyncWindow = 40;
// Lines that must agree there, so that a lone common line ("SetColor 255 255 255 255") does
// not count as agreement.
constexpr std::size_t kResyncRun = 3;
// Most removed or added lines shown on each side.
constexpr std::size_t kMostShown = 8;
// Bytes of a line shown before it is cut.
constexpr std::size_t kLongestShown = 200;

// The length of the UTF-8 character that starts text, or 0 when it starts with no valid one.
std::size_t utf8Length(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                             : lead >= 0xE0                 ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// A line as the report shows it: control bytes and bytes that are not UTF-8 written as \xNN, so
// that a binary file cannot reach the terminal raw, and a long line cut with a note of what was
// left out.
std::string shown(std::string_view line) {
  const std::size_t cut = std::min(line.size(), kLongestShown);
  std::string out;
  for (std::size_t i = 0; i < cut;) {
    const auto byte = static_cast<unsigned char>(line[i]);
    const std::size_t length = byte < 0x80 ? 1 : utf8Length(line.substr(i));
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f || length == 0) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
      ++i;
    } else {
      out.append(line.substr(i, length));
      i += length;
    }
  }
  if (cut < line.size()) out += "... (" + std::to_string(line.size() - cut) + " more bytes)";
  return out;
}

// The lines first to first + count of a side, each after its mark, at most kMostShown of them.
std::string shownLines(const std::vector<std::string_view>& lines, std::size_t first,
                       std::size_t count, char mark) {
  std::string out;
  for (std::size_t i = 0; i < std::min(count, kMostShown); ++i) {
    out += mark + shown(lines[first + i]) + "\n";
  }
  if (count > kMostShown) {
    out += mark + std::string("... (") + std::to_string(count - kMostShown) + " more lines)\n";
  }
  return out;
}

// The lines of a text without their '\n' (a last line without one is a line too).
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string_view withoutCr(std::string_view line) {
  return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

// The "frame N" line that starts the frame line index belongs to, or empty before any frame.
std::string_view frameOf(const std::vector<std::string_view>& lines, std::size_t index) {
  for (std::size_t i = std::min(index + 1, lines.size()); i-- > 0;) {
    std::string_view line = withoutCr(lines[i]);
    if (line.starts_with("frame ")) {
      if (line.ends_with(" unchanged")) line.remove_suffix(10);
      return line;
    }
  }
  return {};
}

// The traces agree from a in the expected and b in the actual lines: kResyncRun lines, or
// both run out together.
bool agreeFrom(const std::vector<std::string_view>& expected,
               const std::vector<std::string_view>& actual, std::size_t a, std::size_t b) {
  for (std::size_t k = 0; k < kResyncRun; ++k) {
    const bool endA = a + k >= expected.size(), endB = b + k >= actual.size();
    if (endA || endB) return endA && endB;
    if (expected[a + k] != actual[b + k]) return false;
  }
  return true;
}

std::string range(std::size_t first, std::size_t count) {
  // Unified diff numbering: an empty range names the line before it.
  return std::to_string(count == 0 ? first : first + 1) + "," + std::to_string(count);
}

}  // namespace

std::optional<std::string> traceDifference(std::string_view expectedText,
                                           std::string_view actualText, const TraceNames& names,
                                           int context) {
  if (expectedText == actualText) return std::nullopt;
  const std::vector<std::string_view> expected = splitLines(expectedText);
  const std::vector<std::string_view> actual = splitLines(actualText);
  std::size_t first = 0;
  while (first < expected.size() && first < actual.size() && expected[first] == actual[first]) {
    ++first;
  }
  const std::size_t lineNumber = first + 1;
  const std::string_view frame = frameOf(first < actual.size() ? actual : expected, first);
  std::string report =
      "first difference " +
      (frame.empty() ? std::string("before the first frame") : "in " + shown(frame)) + ", line " +
      std::to_string(lineNumber) + "\n";
  report += "--- expected " + names.expected + ":" + std::to_string(lineNumber) + "\n";
  report += "+++ actual " + names.actual + ":" + std::to_string(lineNumber) + "\n";

  if (first == expected.size() && first == actual.size()) {
    // Every line is the same: the texts differ in the end of the last line.
    const bool expectedEnds = expectedText.ends_with('\n');
    report += std::string("the lines are the same; ") +
              (expectedEnds ? "the run's trace" : "the expected trace") +
              " has no line end after its last line\n";
    return report;
  }

  // Where the traces agree again: the fewest lines skipped on both sides together.
  std::size_t removed = std::min(expected.size() - first, kMostShown);
  std::size_t added = std::min(actual.size() - first, kMostShown);
  bool resynced = false;
  for (std::size_t total = 1; total <= 2 * kResyncWindow && !resynced; ++total) {
    for (std::size_t a = 0; a <= std::min(total, kResyncWindow); ++a) {
      const std::size_t b = total - a;
      if (b > kResyncWindow || first + a > expected.size() || first + b > actual.size()) continue;
      if (agreeFrom(expected, actual, first + a, first + b)) {
        removed = a;
        added = b;
        resynced = true;
        break;
      }
    }
  }
  const auto around = static_cast<std::size_t>(std::max(context, 0));
  const std::size_t before = std::min(first, around);
  const std::size_t after =
      resynced
          ? std::min({around, expected.size() - first - removed, actual.size() - first - added})
          : 0;
  const std::size_t start = first - before;
  report += "@@ -" + range(start, before + removed + after) + " +" +
            range(start, before + added + after) + " @@" +
            (frame.empty() ? std::string() : " " + shown(frame)) + "\n";
  for (std::size_t i = start; i < first; ++i) report += " " + shown(expected[i]) + "\n";
  report += shownLines(expected, first, removed, '-');
  report += shownLines(actual, first, added, '+');
  for (std::size_t i = 0; i < after; ++i)
    report += " " + shown(expected[first + removed + i]) + "\n";
  if (!resynced) report += "... (the traces do not agree again within the next lines)\n";
  // Where the traces do not agree again, all the lines after the first difference are compared:
  // a file whose line ends differ throughout never agrees again.
  const std::size_t compared = resynced ? removed : expected.size() - first;
  bool onlyLineEnds = resynced ? removed == added : expected.size() == actual.size();
  for (std::size_t i = 0; onlyLineEnds && i < compared; ++i) {
    onlyLineEnds = withoutCr(expected[first + i]) == withoutCr(actual[first + i]);
  }
  if (onlyLineEnds) report += "the lines differ only in their line ends (CR LF against LF)\n";
  return report;
}

}  // namespace sim
