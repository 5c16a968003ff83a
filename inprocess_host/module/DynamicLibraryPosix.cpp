// Dynamic libraries through dlopen: each module is opened privately, with every symbol bound
// at once, so a module with a missing symbol fails here and not in the middle of a game. The
// loader gets a private copy of the file (see the header), made through one descriptor checked
// as a regular file of bounded size, and checked as an ELF library for this machine, so a cut or
// forged file never reaches the loader. The copy is unlinked right after dlopen: the mapping
// keeps its pages, and nothing else can write to it.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "inprocess_host/module/DynamicLibrary.h"
#include "inprocess_host/module/ElfCheck.h"
#include "inprocess_host/support/ProcessGone.h"
#include "inprocess_host/support/TemporaryFileHook.h"

namespace Velkor {

namespace {

// A name without a slash would be searched for in the library path; it means a file in the
// current folder.
std::string unsearched(const std::string& path) {
  return path.find('/') == std::string::npos ? "./" + path : path;
}

// A file that cannot be opened or read, or that the system cannot load, is an input error; a
// file that is no module for this host is a module error.
Status systemError(const std::string& what) {
  return fail(Velkor::ErrorKind::input, what + std::strerror(errno));
}

// Closes a file descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int f) : fd(f) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

// The private folder and the copy in it, both removed when this goes out of scope, and told to
// the host program meanwhile (TemporaryFileHook.h), so that a signal, a crash or exit() from the
// module's static initializers removes them too.
struct PrivateCopy {
  std::string folder;
  std::string file;
  int folderSlot = -1;
  int fileSlot = -1;
  PrivateCopy() = default;
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;
  ~PrivateCopy() {
    if (!file.empty()) ::unlink(file.c_str());
    if (!folder.empty()) ::rmdir(folder.c_str());
    forgetTemporaryFile(fileSlot);
    forgetTemporaryFile(folderSlot);
  }
};

Status writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(fd, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return systemError("cannot write its private copy: ");
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return {};
}

// Copies what the descriptor holds into a new file in a new private folder.
Status copyInto(int from, const std::string& path, PrivateCopy& copy) {
  const char* tmp = std::getenv("TMPDIR");
  // The process's id in the name, so that a later run can tell a copy left by a process that
  // no longer exists (removeStaleCopies).
  std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                       "/velkor-module-" + std::to_string(::getpid()) + "-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr)
    return systemError("cannot make a private folder for it: ");
  copy.folder = folder;
  copy.folderSlot = noteTemporaryFile(folder.c_str());
  std::string name = std::filesystem::path(path).filename().string();
  if (name.empty() || name == "." || name == "..") name = "module";
  // Numbered, so that no two copies of a run ever share a name the loader knows them by.
  static std::uint64_t made = 0;
  copy.file = folder + "/" + std::to_string(++made) + "-" + name;
  copy.fileSlot = noteTemporaryFile(copy.file.c_str());
  Descriptor to(::open(copy.file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (to.fd < 0) {
    copy.file.clear();
    return systemError("cannot make its private copy: ");
  }
  std::vector<char> buffer(1 << 16);
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return systemError("cannot read: ");
    if (got == 0) break;
    total += static_cast<std::uint64_t>(got);
    if (total > DynamicLibrary::kMaxSize)
      return fail(Velkor::ErrorKind::module,
                  "larger than " + std::to_string(DynamicLibrary::kMaxSize >> 20) + " MiB");
    if (Status wrote = writeAll(to.fd, buffer.data(), static_cast<std::size_t>(got)); !wrote)
      return wrote;
  }
  return {};
}

// The private copies of each file that may still be loaded (isLoaded asks the loader).
std::mutex copiesMutex;
std::map<FileIdentity, std::vector<std::string>> copies;

bool copyLoaded(const std::string& copy) {
  void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

}  // namespace

Result<DynamicLibrary> DynamicLibrary::open(const std::string& path, const Accept& accept) {
  if (path.empty()) return fail(Velkor::ErrorKind::input, "empty path");
  // Non-blocking: a FIFO with no writer must not hang the host before it is refused.
  Descriptor from(::open(unsearched(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (from.fd < 0) return systemError("");
  struct stat status {};
  if (::fstat(from.fd, &status) != 0) return systemError("");
  if (!S_ISREG(status.st_mode)) return fail(Velkor::ErrorKind::module, "not a regular file");
  if (static_cast<std::uint64_t>(status.st_size) > kMaxSize) {
    return fail(Velkor::ErrorKind::module,
                "larger than " + std::to_string(kMaxSize >> 20) + " MiB");
  }
  const FileIdentity identity{static_cast<std::uint64_t>(status.st_dev),
                              static_cast<std::uint64_t>(status.st_ino)};
  if (accept) {
    if (Status accepted = accept(identity); !accepted) return accepted;
  }
  PrivateCopy copy;
  if (Status copied = copyInto(from.fd, path, copy); !copied) return copied;
  if (Status checked = checkElfLibrary(copy.file); !checked) return checked;
  void* handle = dlopen(copy.file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    // The loader names the private copy; the user knows the file by its own path.
    std::string message = reason != nullptr ? reason : "unknown error";
    if (const std::size_t at = message.find(copy.file); at != std::string::npos)
      message.replace(at, copy.file.size(), path);
    return fail(Velkor::ErrorKind::input, message);
  }
  std::string loaded = copy.file;  // the loader's name of it; the file itself goes now
  {
    const std::lock_guard<std::mutex> lock(copiesMutex);
    copies[identity].push_back(loaded);
  }
  return DynamicLibrary(handle, identity, std::move(loaded));
}

bool DynamicLibrary::isLoaded(const std::string& path) {
  struct stat status {};
  if (path.empty() || ::stat(unsearched(path).c_str(), &status) != 0) return false;
  const FileIdentity identity{static_cast<std::uint64_t>(status.st_dev),
                              static_cast<std::uint64_t>(status.st_ino)};
  const std::lock_guard<std::mutex> lock(copiesMutex);
  auto found = copies.find(identity);
  if (found == copies.end()) return false;
  std::erase_if(found->second, [](const std::string& copy) { return !copyLoaded(copy); });
  const bool loaded = !found->second.empty();
  if (!loaded) copies.erase(found);
  return loaded;
}

void DynamicLibrary::removeStaleCopies() {
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  constexpr std::string_view kPrefix = "velkor-module-";
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kPrefix)) continue;
    const std::size_t dash = name.find('-', kPrefix.size());
    if (dash == std::string::npos || dash == kPrefix.size()) continue;
    char* stop = nullptr;
    const long pid = std::strtol(name.c_str() + kPrefix.size(), &stop, 10);
    if (stop != name.c_str() + dash || pid <= 0) continue;
    // Alive, or someone else's that this user may not signal: left alone.
    if (!processGone(static_cast<unsigned long>(pid))) continue;
    struct stat status {};
    // Only a folder of this user's, never through a link.
    if (::lstat(it->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::getuid())
      continue;
    std::error_code ignored;
    std::filesystem::remove_all(it->path(), ignored);
  }
}

void* DynamicLibrary::symbol(const char* name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

std::optional<std::size_t> DynamicLibrary::symbolSize(const char* name) const {
  void* address = symbol(name);
  if (address == nullptr) return std::nullopt;
  Dl_info info{};
  void* entry = nullptr;  // the symbol's ElfW(Sym)
  if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || entry == nullptr ||
      info.dli_saddr != address) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(static_cast<const ElfW(Sym)*>(entry)->st_size);
}

void DynamicLibrary::close() {
  if (handle_ != nullptr) {
    dlclose(handle_);
    // Forgotten once the loader has let it go (a library may stay mapped after dlclose).
    const std::lock_guard<std::mutex> lock(copiesMutex);
    if (auto found = copies.find(identity_); found != copies.end() && !copyLoaded(copy_)) {
      std::erase(found->second, copy_);
      if (found->second.empty()) copies.erase(found);
    }
  }
  handle_ = nullptr;
  copy_.clear();
}

}  // namespace Velkor
