// Whether a process has ended, on POSIX systems: a signal 0 that finds no such process.
#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <limits>

#include "inprocess_host/support/ProcessGone.h"

namespace Velkor {

bool processGone(unsigned long pid) {
  if (pid == 0 || pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) {
    return false;  // no process id: nothing to say of it
  }
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace Velkor
