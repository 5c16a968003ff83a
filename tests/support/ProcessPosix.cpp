// Running programs from tests on POSIX systems: /bin/sh, wait statuses, /dev/null.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/Process.h"

namespace test {

// Builds shell command lines for tests and turns what the system reports back into plain values;
// the functions share no state. An ended process's id comes from a child that exits at once.
std::string endedProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  if (child < 0) return {};
  // Reaping the child means its id no longer names even a zombie when it is returned.
  waitpid(child, nullptr, 0);
  return std::to_string(child);
}

int runCommand(const std::string& command) {
  const int raw = std::system(command.c_str());
  // A command the shell cannot find still counts as a normal exit, with status 127.
  return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

const char* nullDevice() {
  return "/dev/null";
}

std::string commandPath(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path.string() : absolute.string();
}

std::string withEnvironment(const std::string& name, const std::string& value,
                            const std::string& command) {
  return name + "='" + value + "' " + command;
}

const char* userSettingsVariable() {
  return "XDG_CONFIG_HOME";
}

std::string processId() {
  return std::to_string(::getpid());
}

}  // namespace test
