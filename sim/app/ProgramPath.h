// Where the running program's own file is; one file per platform implements it.
#pragma once

#include <filesystem>

namespace sim {

// The running program's file; argv0 made absolute when the system cannot tell.
std::filesystem::path programPath(const char* argv0);

}  // namespace sim
