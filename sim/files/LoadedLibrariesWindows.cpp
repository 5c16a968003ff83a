// The loaded libraries on Windows: the modules of this process (K32EnumProcessModules), each
// module's file from GetModuleFileNameW.
#include <windows.h>
// After windows.h, which it builds on.
#include <psapi.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "sim/files/LoadedLibraries.h"

namespace sim {

std::vector<std::string> loadedLibraries() {
  std::vector<std::string> files;
  std::vector<HMODULE> modules(256);
  DWORD needed = 0;
  const HANDLE process = GetCurrentProcess();
  while (K32EnumProcessModules(process, modules.data(),
                               static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed) &&
         needed > modules.size() * sizeof(HMODULE)) {
    modules.resize(needed / sizeof(HMODULE));
  }
  modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
  for (HMODULE module : modules) {
    std::wstring name(32768, L'\0');
    const DWORD length = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0 || length >= name.size()) continue;
    name.resize(length);
    const std::u8string text = std::filesystem::path(name).u8string();
    files.emplace_back(text.begin(), text.end());
  }
  return files;
}

}  // namespace sim
