// Reading a terminal's keys so that Ctrl-C is never lost (POSIX systems). While an object
// lives, Ctrl-C is caught and held back except while read() waits for input: waiting and letting
// it through happen in one step (pselect), so one pressed at any moment, even between two reads,
// ends the next wait at once instead of being missed.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>

namespace sim {

class InterruptibleInput {
 public:
  InterruptibleInput();
  ~InterruptibleInput();
  InterruptibleInput(const InterruptibleInput&) = delete;
  InterruptibleInput& operator=(const InterruptibleInput&) = delete;

  // Reads up to size bytes of standard input: how many, 0 at the end of input, -1 when Ctrl-C
  // came (interrupted() then says so) or on an error.
  ssize_t read(char* buffer, std::size_t size);
  // True once Ctrl-C came while this object lived.
  bool interrupted() const;

 private:
  struct sigaction previousAction_ {};
  sigset_t previousMask_{};
  sigset_t waitMask_{};  // the caller's mask with Ctrl-C let through
};

}  // namespace sim
