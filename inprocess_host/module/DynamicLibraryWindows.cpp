// Dynamic libraries through the Windows loader: LoadLibraryExW on the full path (a UTF-8 path
// turned into UTF-16), GetProcAddress and FreeLibrary. The loader gets a private copy of the
// file (see the header), made through one handle checked as a regular file of bounded size; a
// loaded file cannot be deleted here, so the copy and its folder go after FreeLibrary. The DLLs
// a module needs are looked for in the copy's folder first, then in the usual places.
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "inprocess_host/module/DynamicLibrary.h"
#include "inprocess_host/support/ProcessGone.h"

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

// Closes a handle when it goes out of scope.
struct Handle {
  HANDLE handle;
  explicit Handle(HANDLE h) : handle(h) {}
  ~Handle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

// The private folder and the copy in it, removed when this goes out of scope unless kept.
struct PrivateCopy {
  std::wstring folder;
  std::wstring file;
  bool keep = false;
  ~PrivateCopy() {
    if (keep) return;
    if (!file.empty()) DeleteFileW(file.c_str());
    if (!folder.empty()) RemoveDirectoryW(folder.c_str());
  }
};

// Copies what the handle holds into a new file in a new private folder.
Status copyInto(HANDLE from, const std::wstring& full, PrivateCopy& copy) {
  static std::uint64_t made = 0;
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH)
    return fail(Velkor::ErrorKind::input, "no temporary folder for its private copy");
  // A folder left by an earlier process of the same number (one a module ended with exit(),
  // whose copy could not go while it was loaded) is passed over for the next name.
  std::wstring folder;
  for (int tries = 0;; ++tries) {
    folder = std::wstring(temp, length) + L"velkor-module-" +
             std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
    if (CreateDirectoryW(folder.c_str(), nullptr)) break;
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS || tries >= 1000)
      return fail(Velkor::ErrorKind::input,
                  "cannot make a private folder for it: " + loadError(error));
  }
  copy.folder = folder;
  const std::size_t slash = full.find_last_of(L"\\/");
  copy.file = folder + L"\\" + (slash == std::wstring::npos ? full : full.substr(slash + 1));
  Handle to(CreateFileW(copy.file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (to.handle == INVALID_HANDLE_VALUE) {
    copy.file.clear();
    return fail(Velkor::ErrorKind::input,
                "cannot make its private copy: " + loadError(GetLastError()));
  }
  std::vector<char> buffer(1 << 16);
  std::uint64_t total = 0;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
      return fail(Velkor::ErrorKind::input, "cannot read: " + loadError(GetLastError()));
    if (got == 0) break;
    total += got;
    if (total > DynamicLibrary::kMaxSize) {
      return fail(Velkor::ErrorKind::module,
                  "larger than " + std::to_string(DynamicLibrary::kMaxSize >> 20) + " MiB");
    }
    DWORD wrote = 0;
    if (!WriteFile(to.handle, buffer.data(), got, &wrote, nullptr) || wrote != got) {
      return fail(Velkor::ErrorKind::input,
                  "cannot write its private copy: " + loadError(GetLastError()));
    }
  }
  return {};
}

// The private copies of each file that may still be loaded (isLoaded asks the loader).
std::mutex copiesMutex;
std::map<FileIdentity, std::vector<std::wstring>> copies;

bool copyLoaded(const std::wstring& copy) {
  HMODULE handle = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, copy.c_str(), &handle) !=
         0;
}

Result<FileIdentity> identify(const std::string& path) {
  Result<std::wstring> full = fullPath(path);
  if (!full) return full.status();
  Handle file(CreateFileW(full->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (file.handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file.handle, &info))
    return fail(Velkor::ErrorKind::input, loadError(GetLastError()));
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace

Result<DynamicLibrary> DynamicLibrary::open(const std::string& path, const Accept& accept) {
  Result<std::wstring> full = fullPath(path);
  if (!full) return fail(Velkor::ErrorKind::input, full.message());
  const DWORD attributes = GetFileAttributesW(full->c_str());
  // The loader says "a DLL it needs was not found" for the file itself too; say which.
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return fail(Velkor::ErrorKind::input, loadError(GetLastError()));
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return fail(Velkor::ErrorKind::module, "not a regular file");
  Handle from(CreateFileW(full->c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (from.handle == INVALID_HANDLE_VALUE)
    return fail(Velkor::ErrorKind::input, loadError(GetLastError()));
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(from.handle) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(from.handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return fail(Velkor::ErrorKind::module, "not a regular file");
  }
  if (((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow) > kMaxSize)
    return fail(Velkor::ErrorKind::module,
                "larger than " + std::to_string(kMaxSize >> 20) + " MiB");
  const FileIdentity identity{info.dwVolumeSerialNumber,
                              (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  if (accept) {
    if (Status accepted = accept(identity); !accepted) return accepted;
  }
  PrivateCopy copy;
  if (Status copied = copyInto(from.handle, *full, copy); !copied) return copied;
  if (Status checked = checkPeLibrary(copy.file); !checked) return checked;
  // A file that is not a DLL must give an error back, not a message box.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE handle = LoadLibraryExW(copy.file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const DWORD code = GetLastError();
  SetErrorMode(previousMode);
  if (handle == nullptr) return fail(Velkor::ErrorKind::input, loadError(code));
  copy.keep = true;  // removed by close, once the library is freed
  {
    const std::lock_guard<std::mutex> lock(copiesMutex);
    copies[identity].push_back(copy.file);
  }
  return DynamicLibrary(reinterpret_cast<void*>(handle), identity, toUtf8(copy.file));
}

bool DynamicLibrary::isLoaded(const std::string& path) {
  Result<FileIdentity> identity = identify(path);
  if (!identity) return false;
  const std::lock_guard<std::mutex> lock(copiesMutex);
  auto found = copies.find(*identity);
  if (found == copies.end()) return false;
  std::erase_if(found->second, [](const std::wstring& copy) { return !copyLoaded(copy); });
  const bool loaded = !found->second.empty();
  if (!loaded) copies.erase(found);
  return loaded;
}

void DynamicLibrary::removeStaleCopies() {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) return;
  const std::wstring folder(temp, length);
  constexpr std::wstring_view kPrefix = L"velkor-module-";
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"velkor-module-*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !name.starts_with(kPrefix))
      continue;
    const std::size_t dash = name.find(L'-', kPrefix.size());
    if (dash == std::wstring::npos || dash == kPrefix.size()) continue;
    wchar_t* stop = nullptr;
    const unsigned long pid = std::wcstoul(name.c_str() + kPrefix.size(), &stop, 10);
    if (stop != name.c_str() + dash || pid == 0) continue;
    if (!processGone(pid)) continue;  // running, or not ours to ask: left alone
    // The copies in it, then the folder; a copy still loaded by some process stays.
    const std::wstring path = folder + name;
    WIN32_FIND_DATAW inner{};
    HANDLE files = FindFirstFileW((path + L"\\*").c_str(), &inner);
    if (files != INVALID_HANDLE_VALUE) {
      do {
        if ((inner.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
          DeleteFileW((path + L"\\" + inner.cFileName).c_str());
      } while (FindNextFileW(files, &inner));
      FindClose(files);
    }
    RemoveDirectoryW(path.c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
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
  if (handle_ != nullptr) {
    FreeLibrary(static_cast<HMODULE>(handle_));
    std::wstring copy;
    if (toWide(copy_, copy) && !copyLoaded(copy)) {
      // The copy can go once no one has it loaded; then its folder.
      DeleteFileW(copy.c_str());
      const std::size_t slash = copy.find_last_of(L'\\');
      if (slash != std::wstring::npos) RemoveDirectoryW(copy.substr(0, slash).c_str());
      const std::lock_guard<std::mutex> lock(copiesMutex);
      if (auto found = copies.find(identity_); found != copies.end()) {
        std::erase(found->second, copy);
        if (found->second.empty()) copies.erase(found);
      }
    }
  }
  handle_ = nullptr;
  copy_.clear();
}

}  // namespace Velkor
