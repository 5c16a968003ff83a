// Atomic file replacement on Windows: write a temporary file beside the target, flush it to
// disk, then move it over the target with a write-through replace.
#include <windows.h>

#include <algorithm>
#include <string>

#include "inprocess_host/settings/AtomicFile.h"
#include "inprocess_host/support/TemporaryFileHook.h"

namespace Velkor {
namespace {

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  }
  return out;
}

Status lastError(const std::string& what, const std::string& path) {
  return fail(Velkor::ErrorKind::output,
              what + " " + path + ": system error " + std::to_string(GetLastError()));
}

}  // namespace

Status writeFileAtomically(const std::string& path, std::string_view text) {
  const std::string temporary =
      path + ".tmp" + std::to_string(static_cast<unsigned long>(GetCurrentProcessId()));
  const std::wstring wideTemporary = wide(temporary);
  HANDLE file = CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastError("cannot create", temporary);
  const int slot = noteTemporaryFile(temporary.c_str());
  Status error;
  while (!text.empty() && error.ok()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 20));
    if (!WriteFile(file, text.data(), chunk, &written, nullptr)) {
      error = lastError("cannot write", temporary);
    }
    text.remove_prefix(written);
  }
  if (error.ok() && !FlushFileBuffers(file)) error = lastError("cannot flush", temporary);
  CloseHandle(file);
  if (error.ok() && !MoveFileExW(wideTemporary.c_str(), wide(path).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = lastError("cannot replace", path);
  }
  if (!error.ok()) DeleteFileW(wideTemporary.c_str());
  forgetTemporaryFile(slot);
  return error;
}

}  // namespace Velkor
