// The operating system's dynamic libraries: open a file, find a symbol, close. One file per
// platform implements it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "inprocess_host/support/Result.h"

namespace Velkor {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  // Checks, before the system's loader sees it, that the file at the path is a library for this
  // machine. A file that cannot be read at all passes: open says why.
  static Status checkFile(const std::string& path);
  // Opens the file at the path (never searched for), checking it first as checkFile does.
  static Result<DynamicLibrary> open(const std::string& path);
  // Whether the file at the path is loaded in this process, by anyone.
  static bool isLoaded(const std::string& path);
  ~DynamicLibrary() { close(); }
  DynamicLibrary(DynamicLibrary&& other) noexcept : handle_(other.handle_) {
    other.handle_ = nullptr;
  }
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = other.handle_;
      other.handle_ = nullptr;
    }
    return *this;
  }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  bool isOpen() const { return handle_ != nullptr; }
  // Address of an exported symbol; null when the library has none of that name.
  void* symbol(const char* name) const;
  // Size in bytes of an exported data symbol, where the platform records it (nullopt when it
  // does not, or there is no such symbol).
  std::optional<std::size_t> symbolSize(const char* name) const;
  void close();

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

}  // namespace Velkor
