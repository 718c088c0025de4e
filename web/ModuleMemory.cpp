// The page's own limit on the module's memory: the operator new and delete
// of the WebAssembly module, built under Emscripten only.
//
// The module's memory grows up to what the browser allows a page, 4 GiB
// (-sMAXIMUM_MEMORY in web/CMakeLists.txt). While an action of the page runs
// (web/LimitedMemory.h), the tree and the glue get at most the page's limit
// of it through operator new, 3.5 GiB (web/Budget.h); past that an allocation throws
// std::bad_alloc without asking malloc, and the action changes nothing
// (web/ExplorerApi.h). The rest stays for what must not fail then: the
// state and the answers that report it, building the step before again,
// and the page's copies into the module.
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "web/Budget.h"
#include "web/LimitedMemory.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
std::size_t limit = vornal::kModuleMemoryBytes;  // 3.5 GiB
std::size_t live = 0;  // the bytes that operator new has handed out and delete not taken back

// A block of `size` bytes at a multiple of `alignment` (0: what malloc gives).
void* Allocate(std::size_t size, std::size_t alignment = 0) {
  if (vornal::LimitedMemory::on && (live > limit || size > limit - live)) {
    throw std::bad_alloc();
  }
  const std::size_t bytes = size == 0 ? 1 : size;
  void* block = nullptr;
  if (alignment == 0) {
    block = std::malloc(bytes);
  } else if (posix_memalign(&block, alignment, bytes) != 0) {
    block = nullptr;
  }
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  live += malloc_usable_size(block);
  return block;
}

void Release(void* block) noexcept {
  if (block != nullptr) {
    live -= malloc_usable_size(block);
    std::free(block);
  }
}

}  // namespace

extern "C" {
// A hook for the tests alone, which no script of the page calls: sets the
// page's limit to `mib` MiB and returns the limit before, in MiB, so that a
// browser test (tests/web/browser_memory.py) can run out of memory early
// and put the limit back. The page keeps the limit it starts with.
int32_t explorer_limit_memory(int32_t mib) {
  const auto before = static_cast<int32_t>(limit / kMiB);
  limit = static_cast<std::size_t>(mib < 0 ? 0 : mib) * kMiB;
  return before;
}
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
// The aligned forms, which the tree's node arena takes its chunks from:
// counted and limited as every other block.
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return operator new(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment,
                   const std::nothrow_t& /*tag*/) noexcept {
  try {
    return Allocate(size, static_cast<std::size_t>(alignment));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& tag) noexcept {
  return operator new(size, alignment, tag);
}
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { Release(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t /*alignment*/) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t /*alignment*/) noexcept { Release(block); }
void operator delete(void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  Release(block);
}
void operator delete[](void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  Release(block);
}
void operator delete(void* block, std::align_val_t /*alignment*/,
                     const std::nothrow_t& /*tag*/) noexcept {
  Release(block);
}
void operator delete[](void* block, std::align_val_t /*alignment*/,
                       const std::nothrow_t& /*tag*/) noexcept {
  Release(block);
}
