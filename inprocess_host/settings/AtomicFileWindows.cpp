// Atomic file replacement on Windows: write a temporary file beside the target, flush it to
// disk, then move it over the target with a write-through replace.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "inprocess_host/settings/AtomicFile.h"
#include "inprocess_host/support/ProcessGone.h"
#include "inprocess_host/support/TemporaryFileHook.h"

namespace Velkor {
namespace {

// Text is converted from UTF-8 to UTF-16 for the system calls, and the writer and the cleanup
// share the name PATH.tmpPID. The writer closes its temporary file before moving it over the
// target; the cleanup takes the digits after .tmp as a process id and deletes the file only if
// that process is gone. Here the first conversion call only measures, and a failed one yields an
// empty string.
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

// Call this directly after the failing function, since a later system call can replace the error
// code.
Status lastError(const std::string& what, const std::string& path) {
  return fail(Velkor::ErrorKind::output,
              what + " " + path + ": system error " + std::to_string(GetLastError()));
}

}  // namespace

Status writeFileAtomically(const std::string& path, std::string_view text) {
  const std::string temporary =
      path + ".tmp" + std::to_string(static_cast<unsigned long>(GetCurrentProcessId()));
  const std::wstring wideTemporary = wide(temporary);
  // CREATE_ALWAYS empties a leftover file of the same name, which an earlier process with this id
  // may have left. The zero share mode keeps others from opening it meanwhile.
  HANDLE file = CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastError("cannot create", temporary);
  const int slot = noteTemporaryFile(temporary.c_str());
  Status error;
  while (!text.empty() && error.ok()) {
    DWORD written = 0;
    // WriteFile takes a 32-bit length, so the text goes out in pieces of at most 1 MiB: 2.5 MiB
    // takes two full pieces and a half one.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 20));
    if (!WriteFile(file, text.data(), chunk, &written, nullptr)) {
      error = lastError("cannot write", temporary);
    }
    text.remove_prefix(written);
  }
  if (error.ok() && !FlushFileBuffers(file)) error = lastError("cannot flush", temporary);
  // The handle must be closed first, as the file was opened without sharing and could be neither
  // moved nor deleted while open.
  CloseHandle(file);
  if (error.ok() && !MoveFileExW(wideTemporary.c_str(), wide(path).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = lastError("cannot replace", path);
  }
  if (!error.ok()) DeleteFileW(wideTemporary.c_str());
  forgetTemporaryFile(slot);
  return error;
}

void removeStaleTemporaryFiles(const std::string& path) {
  const std::wstring prefix = wide(path) + L".tmp";
  const std::size_t slash = prefix.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : prefix.substr(0, slash + 1);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((prefix + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  // The search returns bare names, so the folder's length is subtracted: for C:\a\s.cfg the prefix
  // has 14 characters and the folder 5, and the digits start at 9.
  const std::size_t digitsAt = prefix.size() - folder.size();
  do {
    const std::wstring name = found.cFileName;
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        name.size() <= digitsAt)
      continue;
    wchar_t* stop = nullptr;
    const unsigned long pid = std::wcstoul(name.c_str() + digitsAt, &stop, 10);
    // The digits must run to the end of the name, so s.cfg.tmp4711 qualifies and s.cfg.tmp4711.bak
    // does not.
    if (pid == 0 || *stop != L'\0') continue;
    if (!processGone(pid)) continue;  // running, or not ours to ask: left alone
    DeleteFileW((folder + name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace Velkor
