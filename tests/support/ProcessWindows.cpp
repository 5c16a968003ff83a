// Running programs from tests on Windows: cmd.exe, plain exit codes, NUL, drive-letter paths.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "support/Process.h"

namespace test {

// Builds cmd.exe command lines for tests and reports exit codes and process ids; the functions
// share no state. The result of std::system is already the exit code here, so there is no wait
// status to decode.
int runCommand(const std::string& command) {
  return std::system(command.c_str());
}

const char* nullDevice() {
  return "NUL";
}

std::string commandPath(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // A path that cannot be made absolute is kept as given, but still gets backslashes below.
  if (error) absolute = path;
  return absolute.make_preferred().string();
}

std::string withEnvironment(const std::string& name, const std::string& value,
                            const std::string& command) {
  // cmd.exe: the quotes keep trailing blanks out of the value.
  return "set \"" + name + "=" + value + "\"&& " + command;
}

const char* userSettingsVariable() {
  return "APPDATA";
}

std::string processId() {
  return std::to_string(GetCurrentProcessId());
}

std::string endedProcessId() {
  // CreateProcessW may write into its command line, so this is an array and not a pointer to a
  // literal.
  wchar_t command[] = L"cmd.exe /c exit 0";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process)) {
    return {};
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  // Both handles belong to this function; the id is a plain number in the struct and outlives
  // them.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return std::to_string(process.dwProcessId);
}

}  // namespace test
