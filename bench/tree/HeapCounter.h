#pragma once

#include <cstddef>

// The bytes of heap memory in use through operator new, as the allocator
// sized the blocks (its rounding included, its bookkeeping not). Linking
// HeapCounter.cpp replaces the global operator new and delete to keep this
// count; the benchmark runs on one thread, so the count is a plain integer.
std::size_t HeapBytesInUse();
