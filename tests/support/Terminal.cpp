// Pseudo-terminals through forkpty: the child gets the terminal as its standard streams and
// its controlling terminal, so Ctrl-C typed into it interrupts it as a real one does.
#include "support/Terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace test {

Terminal::Terminal(const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& environment) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  struct winsize size {};
  size.ws_row = 24;
  size.ws_col = 100;
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ == 0) {
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    setenv("TERM", "dumb", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
}

Terminal::~Terminal() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void Terminal::type(const std::string& keys) {
  std::size_t done = 0;
  while (master_ >= 0 && done < keys.size()) {
    const ssize_t wrote = write(master_, keys.data() + done, keys.size() - done);
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

bool Terminal::readSome(std::chrono::milliseconds timeout) {
  struct pollfd ready {
    master_, POLLIN, 0
  };
  if (master_ < 0 || poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return true;
  char buffer[4096];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got <= 0) return false;  // the program closed the terminal (Linux reports EIO)
  shown_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

bool Terminal::waitFor(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::size_t found = shown_.find(text, consumed_);
    if (found != std::string::npos) {
      consumed_ = found + text.size();
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !readSome(left)) return false;
  }
}

bool Terminal::waitForEditing(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    struct termios mode {};
    // The master side reports the terminal's mode as the program set it.
    if (tcgetattr(master_, &mode) == 0 && (mode.c_lflag & ICANON) == 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!readSome(std::chrono::milliseconds(5))) return false;
  }
}

int Terminal::waitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (child_ > 0) {
    int raw = 0;
    const pid_t ended = waitpid(child_, &raw, WNOHANG);
    if (ended == child_) {
      child_ = -1;
      if (WIFSIGNALED(raw)) endingSignal_ = WTERMSIG(raw);
      return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    // Keep reading so that a program writing to a full terminal does not block.
    if (!readSome(std::chrono::milliseconds(20)))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

}  // namespace test
