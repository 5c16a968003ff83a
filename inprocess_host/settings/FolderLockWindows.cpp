// The folder lock on Windows: a named mutex of the session, named after the folder's full path,
// released when it is closed (also when the process dies).
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <functional>
#include <string>

#include "inprocess_host/settings/FolderLock.h"

namespace Velkor {

FolderLock::FolderLock(const std::string& path) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (size <= 0) return;
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(wide, error).parent_path();
  if (error) return;
  // A mutex name holds no backslash and at most MAX_PATH characters: the folder's hash names it.
  std::wstring text = folder.wstring();
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  const std::wstring name =
      L"Local\\velkor-folder-lock-" + std::to_wstring(std::hash<std::wstring>{}(text));
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return;
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return;
  }
  handle_ = mutex;
}

FolderLock::~FolderLock() {
  if (handle_ == nullptr) return;
  ReleaseMutex(static_cast<HANDLE>(handle_));
  CloseHandle(static_cast<HANDLE>(handle_));
}

}  // namespace Velkor
