// The closing line of a run.
#include "sim/app/RunSummary.h"

namespace sim {
namespace {

std::string counted(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string runSummary(std::uint64_t ticks, std::uint64_t frames, std::uint64_t unchangedFrames,
                       std::uint64_t turnGraphs, const std::vector<std::string>& written) {
  std::string line =
      "velkor-sim: " + counted(ticks, "tick", "ticks") + ", " + counted(frames, "frame", "frames");
  if (unchangedFrames > 0) line += " (" + std::to_string(unchangedFrames) + " unchanged)";
  line += ", " + counted(turnGraphs, "turn graph", "turn graphs") + " drawn; ";
  if (written.empty()) return line + "no files written";
  line += "wrote ";
  for (std::size_t i = 0; i < written.size(); ++i) line += (i == 0 ? "" : ", ") + written[i];
  return line;
}

}  // namespace sim
