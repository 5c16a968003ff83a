// The table of new files removed on every way out the program can still act on, on Windows:
// an exit a module makes (the exit handler calls removeTemporaryFiles), Ctrl+C, Ctrl+Break and
// closing the console (a console control handler, which Windows runs on a thread of its own),
// and a crash (the unhandled-exception filter). The handlers only read the table and delete;
// the files are created shared for deleting (createExclusive), so an open one goes too, when
// the process's handles close.
#include "sim/files/TemporaryFiles.h"

#include <windows.h>

#include <atomic>
#include <cstring>

namespace sim {
namespace {

constexpr int kSlots = 32;
constexpr int kPathChars = 4096;

struct Slot {
  std::atomic<bool> used{false};  // set only after path is complete, cleared before reuse
  wchar_t path[kPathChars] = {};
};

Slot slots[kSlots];

void deleteAll() {
  for (Slot& slot : slots) {
    if (slot.used.load(std::memory_order_acquire)) DeleteFileW(slot.path);
  }
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      deleteAll();
      // Ended as Ctrl+C ends a program, without the exit handlers: an interrupted run is
      // neither a success nor a run a module ended.
      TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
      return TRUE;
    default:
      return FALSE;
  }
}

LPTOP_LEVEL_EXCEPTION_FILTER crashBefore = nullptr;

LONG WINAPI onCrash(EXCEPTION_POINTERS* exception) {
  deleteAll();
  // The crash goes on as it would have: the filter there was before, else the system's.
  return crashBefore != nullptr ? crashBefore(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

int rememberTemporaryFile(const char* path) {
  const int length = static_cast<int>(std::strlen(path));
  for (int n = 0; n < kSlots; ++n) {
    if (slots[n].used.load(std::memory_order_acquire)) continue;
    // In the code page the files were created in (narrow paths, as the C runtime takes them);
    // a path that does not convert or fit is only removed by its owner.
    const int written = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, length,
                                            slots[n].path, kPathChars - 1);
    if (written <= 0) return -1;
    slots[n].path[written] = L'\0';
    slots[n].used.store(true, std::memory_order_release);
    return n;
  }
  return -1;
}

void forgetTemporaryFile(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  slots[slot].used.store(false, std::memory_order_release);
}

void removeTemporaryFilesOnSignals() {
  static bool handled = false;  // once: the filter before must not be our own
  if (handled) return;
  handled = true;
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  crashBefore = SetUnhandledExceptionFilter(onCrash);
}

void removeTemporaryFiles() {
  deleteAll();
  for (Slot& slot : slots) slot.used.store(false, std::memory_order_release);
}

}  // namespace sim
