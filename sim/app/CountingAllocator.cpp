// velkor-sim's global operator new and delete: the C library's malloc and free, with a count
// of allocations that the validator's budgets read (a module shares the program's C++ runtime
// here, so its allocations are counted too).
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "sim/validate/AllocationCount.h"

namespace {

std::atomic<std::uint64_t> allocations{0};

std::uint64_t allocationsMade() {
  return allocations.load(std::memory_order_relaxed);
}

void* allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size) {
  for (;;) {
    if (void* memory = allocate(size)) return memory;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

// Hands the counter over before main runs.
const bool registered = [] {
  sim::setAllocationCounter(&allocationsMade);
  return true;
}();

}  // namespace

void* operator new(std::size_t size) {
  return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
