/*
 * Replaces the global allocation functions so that one shared byte count follows the heap. Each
 * form of new passes its block through Counted, and each form of delete ends in Release. Both
 * measure the block with malloc_usable_size, so a block takes away what it added, whatever size
 * was asked for.
 */
#include "bench/tree/HeapCounter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

std::size_t bytesInUse = 0;

void* Counted(void* block) {
  if (block == nullptr) throw std::bad_alloc();
  bytesInUse += malloc_usable_size(block);
  return block;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  // The size must be read before free, after which the block may no longer be examined.
  bytesInUse -= malloc_usable_size(block);
  std::free(block);
}

// aligned_alloc wants a size that is a multiple of the alignment.
void* AlignedBlock(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  // Rounds up: size 20 with alignment 16 gives (20 + 15) / 16 * 16 = 32.
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}

}  // namespace

std::size_t HeapBytesInUse() { return bytesInUse; }

// malloc(0) may return null, which Counted would take for exhausted memory, so an empty request
// asks for one byte.
void* operator new(std::size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }
void* operator new[](std::size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Counted(AlignedBlock(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return Counted(AlignedBlock(size, alignment));
}

void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { Release(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t /*alignment*/) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t /*alignment*/) noexcept { Release(block); }
void operator delete(void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  Release(block);
}
void operator delete[](void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  Release(block);
}
