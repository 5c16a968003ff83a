// The running program's file, from /proc/self/exe.
#include "sim/app/ProgramPath.h"

namespace sim {

std::filesystem::path programPath(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  return self;
}

}  // namespace sim
