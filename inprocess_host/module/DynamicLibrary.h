// The operating system's dynamic libraries: open a file, find a symbol, close. One file per
// platform implements it.
//
// The system's loader never maps the file it is given: open copies the file into a private
// temporary folder and loads the copy, so rewriting, truncating or deleting the file while its
// code runs (a rebuilt plugin copied over the loaded one) never touches the running code; opening
// it again loads whatever the file holds then. The copy is removed as soon as the system allows
// (right after loading where a loaded file may be deleted, else when the library is closed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "inprocess_host/support/Result.h"

namespace Velkor {

// Which file a path names, whatever the path: device and inode (Windows: volume and file index).
// Two paths of one file (a link, another spelling) have one identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
  auto operator<=>(const FileIdentity&) const = default;
};

class DynamicLibrary {
 public:
  // Modules larger than this are refused before anything is copied.
  static constexpr std::uint64_t kMaxSize = std::uint64_t{512} << 20;
  // Called with the file's identity once it is known to be a regular file, before anything of
  // it is copied or loaded; an error refuses it.
  using Accept = std::function<Status(const FileIdentity& identity)>;

  DynamicLibrary() = default;
  // Opens the file at the path (never searched for): it must be a regular file no larger than
  // kMaxSize and a library for this machine (checked on the private copy, before the system's
  // loader sees it).
  static Result<DynamicLibrary> open(const std::string& path, const Accept& accept = {});
  // Whether a library opened from the file at the path (a private copy of it) is still loaded
  // in this process.
  static bool isLoaded(const std::string& path);
  // Removes the private folders (velkor-module-PID-...) that processes which no longer exist
  // left in the temporary folder (killed, or ended while a copy could not yet go), so that even
  // a kill leaves nothing for long. Folders of running processes are left alone.
  static void removeStaleCopies();
  ~DynamicLibrary() { close(); }
  DynamicLibrary(DynamicLibrary&& other) noexcept
      : handle_(other.handle_), identity_(other.identity_), copy_(std::move(other.copy_)) {
    other.handle_ = nullptr;
    other.copy_.clear();
  }
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = other.handle_;
      identity_ = other.identity_;
      copy_ = std::move(other.copy_);
      other.handle_ = nullptr;
      other.copy_.clear();
    }
    return *this;
  }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  bool isOpen() const { return handle_ != nullptr; }
  // The identity of the file it was opened from.
  const FileIdentity& identity() const { return identity_; }
  // Address of an exported symbol; null when the library has none of that name.
  void* symbol(const char* name) const;
  // Size in bytes of an exported data symbol, where the platform records it (nullopt when it
  // does not, or there is no such symbol).
  std::optional<std::size_t> symbolSize(const char* name) const;
  void close();

 private:
  DynamicLibrary(void* handle, FileIdentity identity, std::string copy)
      : handle_(handle), identity_(identity), copy_(std::move(copy)) {}
  void* handle_ = nullptr;
  FileIdentity identity_;
  std::string copy_;  // the private copy's path
};

}  // namespace Velkor
