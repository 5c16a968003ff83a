// The closing line of a run.
#include "sim/app/RunSummary.h"

namespace sim {
namespace {

// Only exactly 1 takes the singular, so 0 gives "0 ticks".
std::string counted(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string runSummary(std::uint64_t ticks, std::uint64_t frames, std::uint64_t unchangedFrames,
                       std::uint64_t emptyFrames, const std::vector<std::string>& written) {
  std::string line = "velkor-sim: " + counted(ticks, "tick", "ticks") + ", " +
                     counted(frames, "frame", "frames") + " drawn";
  // Gathered apart from the line, so that the parentheses appear only when a count is above 0.
  std::string parts;
  if (unchangedFrames > 0) parts = std::to_string(unchangedFrames) + " unchanged";
  // The comma depends on what came before: 0 unchanged and 2 empty give "(2 empty)".
  if (emptyFrames > 0)
    parts += (parts.empty() ? "" : ", ") + std::to_string(emptyFrames) + " empty";
  if (!parts.empty()) line += " (" + parts + ")";
  line += "; ";
  if (written.empty()) return line + "no files written";
  line += "wrote ";
  // Names keep the caller's order; the line ends without a newline, which main adds.
  for (std::size_t i = 0; i < written.size(); ++i) line += (i == 0 ? "" : ", ") + written[i];
  return line;
}

}  // namespace sim
