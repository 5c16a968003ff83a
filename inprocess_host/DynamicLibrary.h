// The operating system's dynamic libraries: open a file, find a symbol, close. One file per
// platform implements it.
#pragma once

#include <string>

namespace Velkor {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  // Opens the file at the path (never searched for). On failure the library is empty and
  // error says why.
  static DynamicLibrary open(const std::string& path, std::string& error);
  // Whether the file at the path is loaded in this process, by anyone.
  static bool isLoaded(const std::string& path);
  ~DynamicLibrary() { close(); }
  DynamicLibrary(DynamicLibrary&& other) noexcept : handle_(other.handle_) {
    other.handle_ = nullptr;
  }
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  bool isOpen() const { return handle_ != nullptr; }
  // Address of an exported symbol; null when the library has none of that name.
  void* symbol(const char* name) const;
  void close();

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

}  // namespace Velkor
