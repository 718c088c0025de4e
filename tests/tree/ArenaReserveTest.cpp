// Reserving room in the node arena: the reserved nodes are made without
// allocating, and a reservation that runs out of memory keeps the nodes made.

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "tests/support/FailingAllocator.h"
#include "tree/NodeArena.h"

namespace vornal {

namespace {

// Room beyond several chunks of every size up to the largest, which hold
// 256, 512, ... 32768 nodes.
constexpr std::size_t kManyChunks = 100000;

TEST(ArenaReserve, ReservedNodesAreMadeWithoutAllocating) {
  for (const std::size_t count :
       {std::size_t{1}, std::size_t{255}, std::size_t{256}, kManyChunks}) {
    NodeArena arena;
    arena.Make(nullptr);
    arena.Reserve(count);
    const AllocationFailure failure(1);
    for (std::size_t i = 0; i < count; ++i) arena.Make(nullptr);
    EXPECT_EQ(failure.Count(), 0U) << "reserved " << count;
  }
}

TEST(ArenaReserve, FailedReservationKeepsTheNodesMade) {
  std::size_t failures = 0;
  for (std::size_t failAt = 1;; ++failAt) {
    NodeArena arena;
    Node* made = arena.Make(nullptr);
    made->SetValue(0, "kept", 7);
    bool failed = false;
    {
      const AllocationFailure failure(failAt);
      try {
        arena.Reserve(kManyChunks);
      } catch (const std::bad_alloc&) {
        failed = true;
      }
    }
    EXPECT_EQ(made->Value[0], "kept");
    EXPECT_EQ(made->Data[0], 7);
    Node* next = arena.Make(made);
    EXPECT_EQ(next->GetParent(), made);
    if (!failed) break;
    ++failures;
  }
  // Each new chunk and each growth of the list of chunks is one allocation.
  EXPECT_GT(failures, 10U);
}

}  // namespace

}  // namespace vornal
