// The files of the program and of every library loaded in this process now (the host library,
// the system's, a module's dependencies): inputs of the run that no output may replace. One
// file per platform implements it.
#pragma once

#include <string>
#include <vector>

namespace sim {

// Each file's path as the system's loader knows it, the program's own first; objects without a
// file (the kernel's virtual library) are left out.
std::vector<std::string> loadedLibraries();

}  // namespace sim
