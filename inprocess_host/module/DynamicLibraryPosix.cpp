// Dynamic libraries through dlopen: each module is opened privately, with every symbol bound
// at once, so a module with a missing symbol fails here and not in the middle of a game. The
// file is checked as an ELF library first, so a cut or forged file never reaches the loader.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "inprocess_host/module/DynamicLibrary.h"
#include "inprocess_host/module/ElfCheck.h"

namespace Velkor {

namespace {

// A name without a slash would be searched for in the library path; it means a file in the
// current folder.
std::string unsearched(const std::string& path) {
  return path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

Status DynamicLibrary::checkFile(const std::string& path) {
  const std::string file = unsearched(path);
  if (path.empty() || ::access(file.c_str(), R_OK) != 0) return {};
  return checkElfLibrary(file);
}

Result<DynamicLibrary> DynamicLibrary::open(const std::string& path) {
  if (path.empty()) return fail(Velkor::ErrorKind::module, "empty path");
  const std::string file = unsearched(path);
  if (::access(file.c_str(), R_OK) != 0)
    return fail(Velkor::ErrorKind::module, std::strerror(errno));
  if (Status checked = checkElfLibrary(file); !checked) return checked;
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    return fail(Velkor::ErrorKind::module, reason != nullptr ? reason : "unknown error");
  }
  return DynamicLibrary(handle);
}

bool DynamicLibrary::isLoaded(const std::string& path) {
  if (path.empty()) return false;
  void* handle = dlopen(unsearched(path).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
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
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

}  // namespace Velkor
