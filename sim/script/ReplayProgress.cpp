// The replay progress line on standard error.
#include "sim/script/ReplayProgress.h"

#include <unistd.h>

#include <cstdio>

namespace sim {
namespace {

// Draws one status line on stderr at a limited rate. The constructor checks once for a terminal
// and starts both clocks. update() redraws through describe() when enough time has passed, and
// finish() erases the line if shown_ says there is one.
constexpr std::chrono::milliseconds kFirstShown{1000};
constexpr std::chrono::milliseconds kRefresh{250};

}  // namespace

ReplayProgress::ReplayProgress(std::string name, std::uint64_t totalBytes)
    : name_(std::move(name)),
      totalBytes_(totalBytes),
      terminal_(isatty(STDERR_FILENO) != 0),
      started_(std::chrono::steady_clock::now()),
      lastShown_(started_) {}

std::string ReplayProgress::describe(const std::string& name, std::uint64_t ticks,
                                     std::uint64_t bytesRead, std::uint64_t totalBytes,
                                     double seconds) {
  char text[160];
  const double rate = seconds > 0.0 ? static_cast<double>(ticks) / seconds : 0.0;
  if (totalBytes > 0) {
    const double share = 100.0 * static_cast<double>(bytesRead) / static_cast<double>(totalBytes);
    std::snprintf(text, sizeof text, "%llu ticks, %.0f %%, %.0f ticks/s",
                  static_cast<unsigned long long>(ticks), share > 100.0 ? 100.0 : share, rate);
  } else {
    std::snprintf(text, sizeof text, "%llu ticks, %.0f ticks/s",
                  static_cast<unsigned long long>(ticks), rate);
  }
  return "replay " + name + ": " + text;
}

void ReplayProgress::update(std::uint64_t ticks, std::uint64_t bytesRead) {
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  // lastShown_ starts equal to started_, so the first line waits out the full second; later ones
  // come at least 250 ms apart.
  if (now - started_ < kFirstShown || now - lastShown_ < kRefresh) return;
  lastShown_ = now;
  const std::chrono::duration<double> seconds = now - started_;
  // The carriage return and erase sequence clear the old text first, so a shorter line leaves no
  // tail.
  std::fprintf(stderr, "\r\033[K%s",
               describe(name_, ticks, bytesRead, totalBytes_, seconds.count()).c_str());
  std::fflush(stderr);
  shown_ = true;
}

void ReplayProgress::finish() {
  // The destructor calls this too; after an explicit finish() it finds shown_ false and prints
  // nothing.
  if (!shown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace sim
