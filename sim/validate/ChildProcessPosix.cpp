// A child process by fork and exec, its output through one pipe, its time limit by poll.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "sim/validate/ChildProcess.h"

namespace sim {
namespace {

// Starts a program with fork and exec, gathers its output through a pipe and reports how it ended.
// The parent first reads until the pipe closes, then waits for the process itself, and both stages
// share one deadline. Passing it in either stage leads to the same kill. Failures before the child
// exists come back as NotStarted with the reason in the output.
void keepTail(std::string& output, const char* bytes, std::size_t size) {
  output.append(bytes, size);
  // Drops the oldest bytes: 65,000 kept and 4,096 new make 69,096, so the first 3,560 go and
  // 65,536 stay.
  if (output.size() > kMaxChildOutput) output.erase(0, output.size() - kMaxChildOutput);
}

}  // namespace

ChildOutcome runChild(const std::vector<std::string>& arguments, double timeLimitSeconds) {
  ChildOutcome outcome;
  int pipeEnds[2];
  // Both ends close on exec; the copies dup2 makes do not carry the flag, so the new program keeps
  // just its standard streams.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    outcome.output = std::string("cannot make a pipe: ") + std::strerror(errno);
    return outcome;
  }
  // Built before the fork, because allocating memory is not safe in the child of a process with
  // several threads. The pointers borrow from arguments, and execv needs the closing null.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    outcome.output = std::string("cannot start a process: ") + std::strerror(errno);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return outcome;
  }
  if (child == 0) {
    // Only calls safe after fork: the child's output goes into the pipe, stdin reads nothing.
    const int nullInput = open("/dev/null", O_RDONLY);
    if (nullInput >= 0) dup2(nullInput, STDIN_FILENO);
    dup2(pipeEnds[1], STDOUT_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    execv(argv[0], argv.data());
    // Reached only when execv failed. The message travels through the pipe into the outcome's
    // output.
    static constexpr char kFailed[] = "cannot run the validator's check process\n";
    static_cast<void>(write(STDERR_FILENO, kFailed, sizeof kFailed - 1));
    // Skips exit handlers and the flushing of stdio buffers copied from the parent, which would
    // write their text twice.
    _exit(127);
  }
  // While the parent held this end open, read would never report the end of the output.
  close(pipeEnds[1]);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(timeLimitSeconds));
  bool timedOut = false;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd wait{pipeEnds[0], POLLIN, 0};
    // Waits a second at most, then looks at the deadline again: with 2,500 ms left it waits about
    // 1,000, 1,000 and 500.
    const int ready = poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the child and whatever it started closed the pipe
    keepTail(outcome.output, buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  // A child that closed its output may still be running: it has until the limit to end.
  int status = 0;
  while (!timedOut) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      timedOut = true;
      break;
    }
    usleep(10000);
  }
  if (timedOut) {
    // SIGKILL cannot be caught, so the blocking waitpid that follows ends, and it reaps the child
    // so that no zombie stays behind.
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (timedOut) {
    outcome.ending = ChildOutcome::Ending::TimedOut;
  } else if (WIFSIGNALED(status)) {
    outcome.ending = ChildOutcome::Ending::Signalled;
    outcome.code = WTERMSIG(status);
  } else {
    outcome.ending = ChildOutcome::Ending::Exited;
    outcome.code = WEXITSTATUS(status);
  }
  return outcome;
}

std::string endingName(int code) {
  // Gives the name without its prefix ("SEGV" for SIGSEGV), or null for a number it does not know.
  const char* abbreviation = sigabbrev_np(code);
  if (abbreviation != nullptr) return std::string("SIG") + abbreviation;
  return "signal " + std::to_string(code);
}

}  // namespace sim
