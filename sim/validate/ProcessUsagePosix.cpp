// The process's heap (the C library's count of bytes in use), its open file descriptors and
// its threads, as /proc lists them.
#include <malloc.h>

#include <filesystem>
#include <system_error>

#include "sim/validate/ProcessUsage.h"

// Under AddressSanitizer the heap is its own allocator's, which the C library does not count.
#if defined(__SANITIZE_ADDRESS__)
#define VELKOR_ASAN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELKOR_ASAN_HEAP 1
#endif
#endif
#ifdef VELKOR_ASAN_HEAP
#include <sanitizer/allocator_interface.h>
#endif

namespace sim {
namespace {

std::int64_t entriesOf(const char* folder) {
  std::error_code error;
  std::int64_t count = 0;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    ++count;
  }
  return count;
}

}  // namespace

ProcessUsage processUsage() {
  ProcessUsage usage;
#ifdef VELKOR_ASAN_HEAP
  usage.heapBytes = static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 heap = mallinfo2();
  usage.heapBytes = static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
#endif
  usage.openFiles = entriesOf("/proc/self/fd");
  usage.threads = entriesOf("/proc/self/task");
  return usage;
}

}  // namespace sim
