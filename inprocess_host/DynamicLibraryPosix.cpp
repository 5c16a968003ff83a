// Dynamic libraries through dlopen: each module is opened privately, with every symbol bound
// at once, so a module with a missing symbol fails here and not in the middle of a game.
#include <dlfcn.h>

#include "inprocess_host/DynamicLibrary.h"

namespace Velkor {

namespace {

// A name without a slash would be searched for in the library path; it means a file in the
// current folder.
std::string unsearched(const std::string& path) {
  return path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

DynamicLibrary DynamicLibrary::open(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "empty path";
    return DynamicLibrary();
  }
  void* handle = dlopen(unsearched(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "unknown error";
  }
  return DynamicLibrary(handle);
}

bool DynamicLibrary::isLoaded(const std::string& path) {
  if (path.empty()) return false;
  void* handle = dlopen(unsearched(path).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

void* DynamicLibrary::symbol(const char* name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

void DynamicLibrary::close() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

}  // namespace Velkor
