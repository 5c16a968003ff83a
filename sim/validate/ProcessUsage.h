// What the running process holds, to see that reloading a module leaks nothing: heap bytes in
// use, open files (or handles) and threads. One file per platform.
#pragma once

#include <cstdint>

namespace sim {

struct ProcessUsage {
  std::int64_t heapBytes = 0;
  std::int64_t openFiles = 0;
  std::int64_t threads = 0;
};

ProcessUsage processUsage();

}  // namespace sim
