// Dynamic libraries through the Windows loader: LoadLibraryExW on the full path (a UTF-8 path
// turned into UTF-16), GetProcAddress and FreeLibrary. The DLLs a module needs are looked for in
// its own folder first.
#include <windows.h>

#include <limits>
#include <string>

#include "inprocess_host/DynamicLibrary.h"

namespace Velkor {
namespace {

// The UTF-16 form of a UTF-8 text; false when it is not valid UTF-8.
bool toWide(const std::string& text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                             static_cast<int>(text.size()), wide.data(), length) == length;
}

std::string toUtf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

// The path made absolute against the current folder, so that it is never searched for; false
// (with the reason) when it cannot be.
bool fullPath(const std::string& path, std::wstring& full, std::string& error) {
  std::wstring wide;
  if (path.empty()) {
    error = "empty path";
    return false;
  }
  if (path.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      !toWide(path, wide)) {
    error = "the path is not valid UTF-8";
    return false;
  }
  if (wide.find(L'\0') != std::wstring::npos) {
    error = "the path holds a NUL character";
    return false;
  }
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) {
    error = "not a usable path";
    return false;
  }
  full.assign(length, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) {
    error = "not a usable path";
    return false;
  }
  full.resize(written);
  return true;
}

// The system's text for an error code, on one line.
std::string systemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length > 0 ? toUtf8(std::wstring(buffer, length)) : std::string();
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

std::string loadError(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "no such file";
    case ERROR_BAD_EXE_FORMAT:
      return "not a DLL for this machine (Windows x64)";
    case ERROR_MOD_NOT_FOUND:
      return "the file or a DLL it needs was not found";
    default:
      break;
  }
  const std::string message = systemMessage(code);
  return (message.empty() ? "the system cannot load it" : message) + " (error " +
         std::to_string(code) + ")";
}

}  // namespace

DynamicLibrary DynamicLibrary::open(const std::string& path, std::string& error) {
  std::wstring full;
  if (!fullPath(path, full, error)) return DynamicLibrary();
  // A file that is not a DLL must give an error back, not a message box.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE handle = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const DWORD code = GetLastError();
  SetErrorMode(previousMode);
  if (handle == nullptr) error = loadError(code);
  return DynamicLibrary(reinterpret_cast<void*>(handle));
}

bool DynamicLibrary::isLoaded(const std::string& path) {
  std::wstring full;
  std::string ignored;
  if (!fullPath(path, full, ignored)) return false;
  HMODULE handle = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, full.c_str(), &handle) !=
         0;
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    failure_ = other.failure_;
    other.handle_ = nullptr;
  }
  return *this;
}

void* DynamicLibrary::symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

// A DLL's export table records no sizes.
std::optional<std::size_t> DynamicLibrary::symbolSize(const char*) const {
  return std::nullopt;
}

void DynamicLibrary::close() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

}  // namespace Velkor
