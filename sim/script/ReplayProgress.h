// Progress of a long replay on standard error: ticks, share of the file read and ticks per
// second on one line that is rewritten in place, shown only on a terminal and only once the
// replay has run for a second, and cleared when it ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace sim {

class ReplayProgress {
 public:
  // totalBytes: the file's size (0 when unknown: no percentage).
  ReplayProgress(std::string name, std::uint64_t totalBytes);
  ~ReplayProgress() { finish(); }
  ReplayProgress(const ReplayProgress&) = delete;
  ReplayProgress& operator=(const ReplayProgress&) = delete;

  // Ticks between two calls of update.
  static constexpr std::uint64_t kCheckEvery = 4096;

  // Shows the line when it is due; meant to be called every kCheckEvery ticks.
  void update(std::uint64_t ticks, std::uint64_t bytesRead);
  // Clears the line, if one was shown.
  void finish();

  // The text of the line, for tests.
  static std::string describe(const std::string& name, std::uint64_t ticks, std::uint64_t bytesRead,
                              std::uint64_t totalBytes, double seconds);

 private:
  std::string name_;
  std::uint64_t totalBytes_;
  bool terminal_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastShown_;
};

}  // namespace sim
