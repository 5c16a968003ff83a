// A child process by CreateProcess, its output through one pipe read by a thread, its time
// limit by waiting on the process.
#include <windows.h>

#include <cstdio>
#include <mutex>
#include <thread>

#include "sim/validate/ChildProcess.h"

namespace sim {
namespace {

// One argument quoted as the C runtime's parser reads it back.
std::string quoted(const std::string& argument) {
  // An empty argument needs its quotes too, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string out = "\"";
  // Backslashes are counted and held back, because what they mean to the parser depends on whether
  // a quote follows.
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Before a quote each backslash is doubled and one more escapes the quote: one backslash and a
    // quote become three backslashes and a quote. Elsewhere backslashes stand for themselves.
    if (c == '"')
      out.append(backslashes * 2 + 1, '\\');
    else
      out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // Trailing backslashes are doubled so that the last one does not escape the closing quote.
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

}  // namespace

ChildOutcome runChild(const std::vector<std::string>& arguments, double timeLimitSeconds) {
  ChildOutcome outcome;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    outcome.output = "cannot make a pipe";
    return outcome;
  }
  // The security attributes made both ends inheritable; the child is to get the write end alone.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  std::string commandLine;
  for (const std::string& argument : arguments) {
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += quoted(argument);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  // Naming the program separately keeps Windows from guessing where its path ends in the command
  // line. The list must hold at least that one argument.
  const BOOL started =
      CreateProcessA(arguments.front().c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                     CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  // The parent's copy must go, or the pipe would stay open after the child ended and ReadFile
  // would keep waiting.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    outcome.output = "cannot start " + arguments.front();
    return outcome;
  }
  std::mutex outputMutex;
  // Reads while the main thread waits on the process: a child that filled the pipe with nobody
  // reading would block until the limit.
  std::thread reader([&] {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      const std::lock_guard<std::mutex> lock(outputMutex);
      outcome.output.append(buffer, got);
      if (outcome.output.size() > kMaxChildOutput) {
        outcome.output.erase(0, outcome.output.size() - kMaxChildOutput);
      }
    }
  });
  const DWORD waited =
      WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeLimitSeconds * 1000.0));
  if (waited != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess only asks for the end, so this waits until the process is gone.
    WaitForSingleObject(process.hProcess, INFINITE);
    outcome.ending = ChildOutcome::Ending::TimedOut;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The pipe ends once every process that holds it has: the child, and what it started.
  CancelIoEx(readEnd, nullptr);
  // The thread uses outcome and readEnd by reference, so it must end before the handle is closed
  // and the outcome returned.
  reader.join();
  CloseHandle(readEnd);
  if (outcome.ending != ChildOutcome::Ending::TimedOut) {
    // An exception that ended the process leaves its code (0xC0000005 and so on).
    if ((code & 0xC0000000u) == 0xC0000000u) {
      // 0xC0000005 has both top bits set and lands here; an exit status of 3 has neither and
      // counts as Exited.
      outcome.ending = ChildOutcome::Ending::Signalled;
    } else {
      outcome.ending = ChildOutcome::Ending::Exited;
    }
    outcome.code = static_cast<int>(code);
  }
  return outcome;
}

std::string endingName(int code) {
  // The code was stored as an int, where 0xC0000005 is negative; the cast brings back the value
  // the cases name.
  switch (static_cast<unsigned>(code)) {
    case 0xC0000005u:
      return "an access violation";
    case 0xC00000FDu:
      return "a stack overflow";
    case 0xC0000409u:
      return "a stack buffer overrun (abort)";
    default: {
      char text[32];
      std::snprintf(text, sizeof text, "exception 0x%08X", static_cast<unsigned>(code));
      return text;
    }
  }
}

}  // namespace sim
