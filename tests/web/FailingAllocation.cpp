/*
 * Replaces the global operator new and delete for the whole test binary. Both forms of new pass
 * their block through Checked, which counts down to the failure asked for, and since blocks come
 * from malloc or aligned_alloc, free releases them all.
 */
#include "tests/web/FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t untilFailure = 0;  // 0: no failure asked for
bool failed = false;
std::size_t made = 0;

}  // namespace

namespace vornal {

void FailAllocation(std::size_t k) {
  untilFailure = k;
  failed = false;
}

bool AllocationFailed() {
  untilFailure = 0;
  return failed;
}

std::size_t AllocationsMade() { return made; }

}  // namespace vornal

namespace {

// Throws when this is the allocation asked to fail, or when `memory` is null.
void* Checked(void* memory) {
  // Testing for 0 first keeps the unsigned counter from wrapping. With k = 3 two allocations pass
  // and the third throws, leaving the counter at 0, so later ones succeed.
  if (untilFailure != 0 && --untilFailure == 0) {
    // The block was already obtained and would leak.
    std::free(memory);
    failed = true;
    throw std::bad_alloc();
  }
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  ++made;
  return memory;
}

}  // namespace

// malloc(0) may return null, which Checked would take for exhausted memory.
void* operator new(std::size_t size) { return Checked(std::malloc(size == 0 ? 1 : size)); }

void* operator new(std::size_t size, std::align_val_t align) {
  const auto alignment = static_cast<std::size_t>(align);
  // Rounds the size up to a multiple of the alignment: 40 bytes aligned to 32 become 64.
  return Checked(std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment));
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }

void operator delete(void* memory, std::align_val_t /*align*/) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t /*size*/, std::align_val_t /*align*/) noexcept {
  std::free(memory);
}
