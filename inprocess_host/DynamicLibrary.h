// The operating system's dynamic libraries: open a file, find a symbol, close. One file per
// platform implements it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Velkor {

class DynamicLibrary {
 public:
  // Why open failed: the file is not a library for this machine (found by checking it before
  // the system's loader sees it), or it could not be opened or loaded.
  enum class Failure { CannotOpen, NotALibrary };

  DynamicLibrary() = default;
  // Opens the file at the path (never searched for). On failure the library is empty, error
  // says why and failure() tells which kind of failure it was.
  static DynamicLibrary open(const std::string& path, std::string& error);
  // Whether the file at the path is loaded in this process, by anyone.
  static bool isLoaded(const std::string& path);
  ~DynamicLibrary() { close(); }
  DynamicLibrary(DynamicLibrary&& other) noexcept
      : handle_(other.handle_), failure_(other.failure_) {
    other.handle_ = nullptr;
  }
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = other.handle_;
      failure_ = other.failure_;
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
  Failure failure() const { return failure_; }
  void close();

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  explicit DynamicLibrary(Failure failure) : failure_(failure) {}
  void* handle_ = nullptr;
  Failure failure_ = Failure::CannotOpen;
};

}  // namespace Velkor
