// The table of new files a terminating signal removes, on POSIX systems. The signal handler
// only reads the table and calls unlink(2), rmdir(2) and raise(3), which are safe inside a
// handler.
#include "sim/files/TemporaryFiles.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace sim {
namespace {

constexpr int kSlots = 32;
constexpr std::size_t kPathBytes = 4096;

struct Slot {
  volatile sig_atomic_t used = 0;  // set only after path is complete, cleared before reuse
  char path[kPathBytes] = {};
};

Slot slots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// A crash inside the program or a module: the files go, then the crash goes on as before.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction fatalBefore[sizeof kFatalSignals / sizeof kFatalSignals[0]];

void unlinkAll() {
  const int saved = errno;
  for (Slot& slot : slots) {
    if (slot.used != 0) ::unlink(slot.path);
  }
  // A folder (a module's private one) once the files in it are gone.
  for (Slot& slot : slots) {
    if (slot.used != 0) ::rmdir(slot.path);
  }
  errno = saved;
}

void removeAndCrash(int signal) {
  unlinkAll();
  // The action there was before (the default, or a sanitizer's report) takes the signal: a
  // fault recurs when the handler returns, a raised signal is raised again.
  for (std::size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
    if (kFatalSignals[i] == signal) ::sigaction(signal, &fatalBefore[i], nullptr);
  }
  ::raise(signal);
}

void removeAndRaise(int signal) {
  unlinkAll();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);  // delivered once the handler returns: the signal is blocked until then
}

// Keeps the handler from running while the table changes.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : kSignals) sigaddset(&blocked, signal);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
  }
  ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_{};  // the mask before, put back on the way out
};

}  // namespace

int rememberTemporaryFile(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= kPathBytes) return -1;
  const SignalsBlocked blocked;
  for (int n = 0; n < kSlots; ++n) {
    if (slots[n].used != 0) continue;
    std::memcpy(slots[n].path, path, length + 1);
    slots[n].used = 1;
    return n;
  }
  return -1;
}

void forgetTemporaryFile(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  const SignalsBlocked blocked;
  slots[slot].used = 0;
}

void removeTemporaryFilesOnSignals() {
  for (int signal : kSignals) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;  // a run started to ignore it goes on ignoring it
    struct sigaction handler {};
    handler.sa_handler = removeAndRaise;
    sigemptyset(&handler.sa_mask);
    for (int other : kSignals) sigaddset(&handler.sa_mask, other);
    ::sigaction(signal, &handler, nullptr);
  }
  static bool fatalHandled = false;  // once: the actions before must not be our own
  for (std::size_t i = 0; !fatalHandled && i < sizeof kFatalSignals / sizeof kFatalSignals[0];
       ++i) {
    struct sigaction handler {};
    handler.sa_handler = removeAndCrash;
    sigemptyset(&handler.sa_mask);
    ::sigaction(kFatalSignals[i], &handler, &fatalBefore[i]);
  }
  fatalHandled = true;
}

void removeTemporaryFiles() {
  unlinkAll();
  for (Slot& slot : slots) slot.used = 0;
}

}  // namespace sim
