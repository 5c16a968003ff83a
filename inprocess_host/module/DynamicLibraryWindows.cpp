// Dynamic libraries through the Windows loader: LoadLibraryExW on the full path (a UTF-8 path
// turned into UTF-16), GetProcAddress and FreeLibrary. The DLLs a module needs are looked for in
// its own folder first.
#include <windows.h>

#include <cstdint>
#include <limits>
#include <string>

#include "inprocess_host/module/DynamicLibrary.h"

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
Result<std::wstring> fullPath(const std::string& path) {
  std::wstring wide;
  if (path.empty()) return fail(Velkor::ErrorKind::module, "empty path");
  if (path.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      !toWide(path, wide)) {
    return fail(Velkor::ErrorKind::module, "the path is not valid UTF-8");
  }
  if (wide.find(L'\0') != std::wstring::npos)
    return fail(Velkor::ErrorKind::module, "the path holds a NUL character");
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return fail(Velkor::ErrorKind::module, "not a usable path");
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length)
    return fail(Velkor::ErrorKind::module, "not a usable path");
  full.resize(written);
  return full;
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
      return "No such file or directory";  // as the C library says it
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

// Reads a little-endian number of the file's bytes at offset; false when it lies past the end.
template <typename Number>
bool readAt(const std::string& bytes, std::size_t offset, Number& value) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(Number)) return false;
  value = 0;
  for (std::size_t i = sizeof(Number); i-- > 0;) {
    value = static_cast<Number>((value << 8) | static_cast<unsigned char>(bytes[offset + i]));
  }
  return true;
}

// Why the file is not a DLL of this machine, checked before the system's loader sees it: a
// regular file, the DOS and PE headers, x64, marked as a DLL, its section table inside the
// file. Fails with why not.
Status checkPeLibrary(const std::wstring& full) {
  const DWORD attributes = GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};  // gone since: the loader says so
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return fail(Velkor::ErrorKind::module, "not a regular file");
  HANDLE file = CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  constexpr DWORD kHeaderBytes = 4096;
  std::string bytes(kHeaderBytes, '\0');
  DWORD got = 0;
  const BOOL read = ReadFile(file, bytes.data(), kHeaderBytes, &got, nullptr);
  LARGE_INTEGER size{};
  const BOOL sized = GetFileSizeEx(file, &size);
  CloseHandle(file);
  if (!read || !sized) return fail(Velkor::ErrorKind::module, "not a regular file");
  bytes.resize(got);
  std::uint16_t dosMagic = 0;
  std::uint32_t peOffset = 0;
  std::uint32_t peMagic = 0;
  if (!readAt(bytes, 0, dosMagic) || dosMagic != 0x5A4D || !readAt(bytes, 0x3C, peOffset) ||
      !readAt(bytes, peOffset, peMagic) || peMagic != 0x00004550) {
    return fail(Velkor::ErrorKind::module, "not a PE file");
  }
  std::uint16_t machine = 0, sections = 0, optionalSize = 0, characteristics = 0;
  if (!readAt(bytes, peOffset + 4, machine) || !readAt(bytes, peOffset + 6, sections) ||
      !readAt(bytes, peOffset + 20, optionalSize) ||
      !readAt(bytes, peOffset + 22, characteristics)) {
    return fail(Velkor::ErrorKind::module, "a PE header beyond the end of the file");
  }
  if (machine != IMAGE_FILE_MACHINE_AMD64)
    return fail(Velkor::ErrorKind::module, "a PE file for another machine");
  if ((characteristics & IMAGE_FILE_DLL) == 0) return fail(Velkor::ErrorKind::module, "not a DLL");
  const std::uint64_t table = std::uint64_t{peOffset} + 24 + optionalSize;
  for (std::uint16_t i = 0; i < sections; ++i) {
    std::uint32_t rawSize = 0, rawOffset = 0;
    if (!readAt(bytes, table + i * 40u + 16, rawSize) ||
        !readAt(bytes, table + i * 40u + 20, rawOffset)) {
      return fail(Velkor::ErrorKind::module, "section headers beyond the end of the file");
    }
    if (std::uint64_t{rawOffset} + rawSize > static_cast<std::uint64_t>(size.QuadPart)) {
      return fail(Velkor::ErrorKind::module, "a section beyond the end of the file");
    }
  }
  return {};
}

}  // namespace

Status DynamicLibrary::checkFile(const std::string& path) {
  Result<std::wstring> full = fullPath(path);
  if (!full || GetFileAttributesW(full->c_str()) == INVALID_FILE_ATTRIBUTES) return {};
  return checkPeLibrary(*full);
}

Result<DynamicLibrary> DynamicLibrary::open(const std::string& path) {
  Result<std::wstring> full = fullPath(path);
  if (!full) return full.status();
  // The loader says "a DLL it needs was not found" for the file itself too; say which.
  if (GetFileAttributesW(full->c_str()) == INVALID_FILE_ATTRIBUTES) {
    return fail(Velkor::ErrorKind::module, loadError(GetLastError()));
  }
  if (Status checked = checkPeLibrary(*full); !checked) return checked;
  // A file that is not a DLL must give an error back, not a message box.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE handle = LoadLibraryExW(full->c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const DWORD code = GetLastError();
  SetErrorMode(previousMode);
  if (handle == nullptr) return fail(Velkor::ErrorKind::module, loadError(code));
  return DynamicLibrary(reinterpret_cast<void*>(handle));
}

bool DynamicLibrary::isLoaded(const std::string& path) {
  Result<std::wstring> full = fullPath(path);
  if (!full) return false;
  HMODULE handle = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, full->c_str(), &handle) !=
         0;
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
