// Dynamic libraries through dlopen: each module is opened privately, with every symbol bound
// at once, so a module with a missing symbol fails here and not in the middle of a game.
#include <dlfcn.h>

#include "inprocess_host/DynamicLibrary.h"

namespace Velkor {

DynamicLibrary DynamicLibrary::open(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "empty path";
    return DynamicLibrary();
  }
  // A name without a slash would be searched for in the library path; it means a file in the
  // current folder.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "unknown error";
  }
  return DynamicLibrary(handle);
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
