// Frame times of a live run and their percentiles, for --stats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// The p-th percentile (0 to 100) of the values by the nearest-rank rule: the smallest value
// that at least p % of the values do not exceed. 0 for no values.
double percentile(std::vector<double> values, double p);

// The times of every frame, kept only when asked for (--stats): a run without it keeps no
// samples however long it lasts, only the count of frames.
class FrameStats {
 public:
  explicit FrameStats(bool keepTimes = false) : keepTimes_(keepTimes) {}

  // One frame: its work (input, ticks, drawing, presenting), the time from the start of the
  // frame before to its start (0 for the first frame), and the processor time of its work
  // (load on other processes does not count).
  void add(double frameMs, double intervalMs, double cpuMs);

  std::uint64_t frames() const { return frames_; }
  const std::vector<double>& frameMs() const { return frameMs_; }
  const std::vector<double>& intervalMs() const { return intervalMs_; }
  const std::vector<double>& cpuMs() const { return cpuMs_; }

 private:
  bool keepTimes_;
  std::uint64_t frames_ = 0;
  std::vector<double> frameMs_;
  std::vector<double> intervalMs_;
  std::vector<double> cpuMs_;
};

}  // namespace sim
