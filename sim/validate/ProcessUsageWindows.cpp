// The process's private memory, its open handles and its threads, as Windows counts them.
#include <windows.h>
// After windows.h:
#include <psapi.h>
#include <tlhelp32.h>

#include "sim/validate/ProcessUsage.h"

namespace sim {

// Puts three separate answers from Windows into one ProcessUsage, each figure staying 0 when its
// query fails. The heap figure is the private memory of the whole process, not an allocator's
// count of bytes in use.
ProcessUsage processUsage() {
  ProcessUsage usage;
  PROCESS_MEMORY_COUNTERS_EX memory{};
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                           sizeof memory)) {
    usage.heapBytes = static_cast<std::int64_t>(memory.PrivateUsage);
  }
  DWORD handles = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &handles)) usage.openFiles = handles;
  // This snapshot lists the threads of the whole system whatever process id is passed, hence the
  // filter by owner below.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
      if (entry.th32OwnerProcessID == self) ++usage.threads;
    }
    CloseHandle(snapshot);
  }
  return usage;
}

}  // namespace sim
