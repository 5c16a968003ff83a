// Runs a program as a child process with a time limit, reading what it writes to standard
// output and standard error (one stream, the last kMaxOutput bytes kept). A child that is still
// running at the limit is killed. One file per platform.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sim {

struct ChildOutcome {
  enum class Ending {
    Exited,      // code is its exit status
    Signalled,   // code is the signal (POSIX) or the exception code (Windows)
    TimedOut,    // killed at the limit
    NotStarted,  // output says why
  };
  Ending ending = Ending::NotStarted;
  int code = 0;
  std::string output;
};

inline constexpr std::size_t kMaxChildOutput = 64 * 1024;

// arguments[0] is the program's file.
ChildOutcome runChild(const std::vector<std::string>& arguments, double timeLimitSeconds);

// The name of a signal or exception code, as a message says it ("SIGSEGV", "an access
// violation").
std::string endingName(int code);

}  // namespace sim
