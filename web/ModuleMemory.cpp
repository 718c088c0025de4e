// The page's own limit on the module's memory: the operator new and delete
// of the WebAssembly module, built under Emscripten only.
//
// The module's memory grows up to what the browser allows a page, 4 GiB
// (-sMAXIMUM_MEMORY in web/CMakeLists.txt). The tree and the glue get at most
// kMostLiveBytes of it through operator new; past that an allocation throws
// std::bad_alloc without asking malloc, and the call that made it changes
// nothing (web/ExplorerApi.h). The rest stays for what must not fail then:
// the page's copies into the module, the answers out, and building the step
// before again.
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kMostLiveBytes = std::size_t{3584} << 20;  // 3.5 GiB
std::size_t live = 0;  // the bytes that operator new has handed out and delete not taken back

void* Allocate(std::size_t size) {
  if (size > kMostLiveBytes - live) {
    throw std::bad_alloc();
  }
  void* block = std::malloc(size == 0 ? 1 : size);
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
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { Release(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept { Release(block); }
