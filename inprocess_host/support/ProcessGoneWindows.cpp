// Whether a process has ended, on Windows: no process of that id to open, or one that has exited.
#include <windows.h>

#include "inprocess_host/support/ProcessGone.h"

namespace Velkor {

bool processGone(unsigned long pid) {
  if (pid == 0) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such id
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return !running;
}

}  // namespace Velkor
