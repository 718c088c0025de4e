/*
 * Routes the global new and delete operators through malloc, aligned_alloc and free, with a
 * counter that can make one chosen allocation throw. Each new reaches Plain or Aligned, which call
 * Count before allocating, so a chosen failure takes no memory. AllocationFailure keeps no state
 * of its own: it sets and clears the variables below, which have no locking.
 */
#include "tests/support/FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

bool armed = false;
std::size_t failAt = 0;
std::size_t counted = 0;

// Counts one allocation while armed; throws when it is the one to fail.
void Count() {
  if (!armed) return;
  // Equality makes the failure happen once: with failAt 3 the third allocation throws and the
  // fourth goes through.
  if (++counted == failAt) throw std::bad_alloc();
}

void* Checked(void* block) {
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* Plain(std::size_t size) {
  Count();
  // malloc(0) may return null, which Checked would take for exhausted memory.
  return Checked(std::malloc(size == 0 ? 1 : size));
}

// aligned_alloc wants a size that is a multiple of the alignment.
void* Aligned(std::size_t size, std::align_val_t alignment) {
  Count();
  const auto align = static_cast<std::size_t>(alignment);
  // Rounds up: size 20 at alignment 16 gives (20 + 15) / 16 * 16 = 32.
  return Checked(std::aligned_alloc(align, (size + align - 1) / align * align));
}

}  // namespace

namespace vornal {

AllocationFailure::AllocationFailure(std::size_t failAt) {
  ::failAt = failAt;
  counted = 0;
  armed = true;
}

AllocationFailure::~AllocationFailure() { armed = false; }

std::size_t AllocationFailure::Count() const { return counted; }

}  // namespace vornal

void* operator new(std::size_t size) { return Plain(size); }
void* operator new[](std::size_t size) { return Plain(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return Aligned(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  try {
    // A chosen failure arrives here as an exception too; letting it leave a noexcept function
    // would end the program.
    return Plain(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}

// free accepts blocks from malloc and aligned_alloc alike, so the aligned forms need no separate
// release.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t /*alignment*/) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t /*alignment*/) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept { std::free(block); }
