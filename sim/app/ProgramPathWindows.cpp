// The running program's file, from GetModuleFileNameW.
#include <windows.h>

#include <string>

#include "sim/app/ProgramPath.h"

namespace sim {

std::filesystem::path programPath(const char* argv0) {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) break;
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer);
    }
    if (buffer.size() >= 32768) break;  // the longest path Windows has
    buffer.resize(buffer.size() * 2);
  }
  std::error_code error;
  return std::filesystem::absolute(argv0, error);
}

}  // namespace sim
