// Ctrl-C held back with the thread's signal mask and let through only inside pselect. The prompt
// is read on velkor-sim's only thread, so no other thread takes the signal instead.
#include "sim/app/InterruptibleInput.h"

#include <pthread.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace sim {
namespace {

volatile std::sig_atomic_t interruptCame = 0;

void noteInterrupt(int) {
  interruptCame = 1;
}

}  // namespace

InterruptibleInput::InterruptibleInput() {
  interruptCame = 0;
  struct sigaction action {};
  action.sa_handler = noteInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previousAction_);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupt, &previousMask_);
  waitMask_ = previousMask_;
  sigdelset(&waitMask_, SIGINT);
}

// The program's own handling comes back before the mask lets Ctrl-C through again: one pressed
// after the last wait (just after Enter) is then not taken for the prompt's, and interrupts the
// command the line runs as Ctrl-C does at any other time.
InterruptibleInput::~InterruptibleInput() {
  sigaction(SIGINT, &previousAction_, nullptr);
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

bool InterruptibleInput::interrupted() const {
  return interruptCame != 0;
}

ssize_t InterruptibleInput::read(char* buffer, std::size_t size) {
  for (;;) {
    if (interrupted()) return -1;
    fd_set input;
    FD_ZERO(&input);
    FD_SET(STDIN_FILENO, &input);
    if (pselect(STDIN_FILENO + 1, &input, nullptr, nullptr, nullptr, &waitMask_) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    const ssize_t got = ::read(STDIN_FILENO, buffer, size);
    if (got >= 0) return got;
    if (errno != EINTR && errno != EAGAIN) return -1;
  }
}

}  // namespace sim
