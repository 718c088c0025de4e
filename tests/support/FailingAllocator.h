#pragma once

#include <cstddef>

// A replacement of the global operator new and delete for the binaries that
// test running out of memory; linking FailingAllocator.cpp installs it.
//
// Memory comes from malloc, so the sanitizers still watch every block. While
// an AllocationFailure lives, the allocations are counted and the chosen one
// throws std::bad_alloc in place of allocating; outside one, nothing fails.
// One AllocationFailure at a time, on one thread.
namespace vornal {

class AllocationFailure {
 public:
  // Counts the allocations from now on and fails the `failAt`-th, counting
  // from 1; 0 fails none.
  explicit AllocationFailure(std::size_t failAt);
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;
  // Stops counting: later allocations succeed.
  ~AllocationFailure();

  // The allocations asked for so far, the failed one included.
  [[nodiscard]] std::size_t Count() const;
};

}  // namespace vornal
