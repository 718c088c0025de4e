/*
 * Checks how much capacity RoomByAQuarter gives a list and that a failed allocation leaves the
 * list untouched; both tests start from ListOf, whose capacity decides whether the call must grow.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <vector>

#include "tests/web/FailingAllocation.h"
#include "web/RoomByAQuarter.h"

namespace vornal {
namespace {

// A list of `size` items with room for exactly `room`.
std::vector<int> ListOf(std::size_t size, std::size_t room) {
  std::vector<int> list;
  list.reserve(room);
  list.resize(size);
  return list;
}

TEST(RoomByAQuarter, GrowsByAQuarterFromTheLeastAndNeverBelowWhatIsNeeded) {
  struct Case {
    const char* what;
    std::size_t size, room, more, least, grown;
  };
  // A full list of 1000 grows to 1000 + 250 = 1250, which covers 1001, but 600 more need 1600; 10
  // + 2 just fits in 12.
  const Case cases[] = {
      {"room enough: nothing changes", 10, 12, 2, 256, 12},
      {"an empty list starts at the least", 0, 0, 1, 256, 256},
      {"a list kept per step starts small", 0, 0, 1, 8, 8},
      {"a full list grows by a quarter", 1000, 1000, 1, 256, 1250},
      {"a small full list grows by a quarter", 8, 8, 1, 8, 10},
      {"more than a quarter more: what is needed", 1000, 1000, 600, 256, 1600},
  };
  for (const Case& c : cases) {
    std::vector<int> list = ListOf(c.size, c.room);
    // reserve may give more than asked, which would upset the expected growth.
    ASSERT_EQ(list.capacity(), c.room) << c.what;
    RoomByAQuarter(list, c.more, c.least);
    EXPECT_EQ(list.capacity(), c.grown) << c.what;
    EXPECT_EQ(list.size(), c.size) << c.what;
  }
}

TEST(RoomByAQuarter, LeavesTheListAsItWasWhenThereIsNoRoom) {
  std::vector<int> list = ListOf(300, 300);
  list[299] = 7;
  // Set after the list is built, so that the growth to fit item 301 is what fails.
  FailAllocation(1);
  EXPECT_THROW(RoomByAQuarter(list, 1), std::bad_alloc);
  EXPECT_TRUE(AllocationFailed());
  EXPECT_EQ(list.capacity(), 300u);
  EXPECT_EQ(list.size(), 300u);
  EXPECT_EQ(list[299], 7);
}

}  // namespace
}  // namespace vornal
