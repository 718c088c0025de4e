// Insertions that run out of memory. Each insertion of a case is tried with
// its first, second, ... allocation failing until it succeeds; every failure
// must leave the tree as it was before the insertion, and the insertion that
// succeeds after the failures must give the same tree as a run without any.
// The failing allocator replaces the global operator new, so it sees every
// allocation an insertion makes, wherever it is made.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <numeric>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FailingAllocator.h"
#include "tests/support/FixedTextStream.h"
#include "tests/support/TestKeys.h"
#include "tests/support/TreeDump.h"
#include "tree/ReachableNodes.h"
#include "tree/Tree.h"
#include "tree/TreeChecker.h"

namespace vornal {

namespace {

// The first `count` of the numbered keys below `distinct`, each once, in an
// order drawn from `seed`.
std::vector<std::string> ShuffledKeys(uint32_t distinct, uint32_t seed, std::size_t count) {
  std::vector<uint32_t> numbers(distinct);
  std::iota(numbers.begin(), numbers.end(), 0U);
  uint32_t state = seed;
  for (uint32_t i = distinct; i > 1; --i) {
    state = state * 1103515245U + 12345U;
    std::swap(numbers[i - 1], numbers[(state >> 16) % i]);
  }
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < count; ++i) keys.push_back(NumberedKey(numbers[i]));
  return keys;
}

// The key sequences reach every point at which an insertion allocates. The
// arena's chunks hold 256, 512, 1024, ... nodes, so the second chunk starts
// at node 257 and the third at node 769. The keys are distinct, so every node
// made stays reachable and the reachable nodes count the nodes made.
struct OutOfMemoryCase {
  const char* name;
  std::vector<std::string> keys;  // inserted in order, each with its position as integer
  // The insertion the case is named after, with the nodes in the tree before
  // it and the nodes it makes, in a run without failures.
  std::size_t at;
  std::size_t nodesBefore;
  std::size_t nodesMade;
};

void PrintTo(const OutOfMemoryCase& c, std::ostream* os) { *os << c.name; }

const std::vector<OutOfMemoryCase>& Cases() {
  static const std::vector<OutOfMemoryCase> cases{
      // The root of an empty tree: the first chunk and the list of chunks.
      {"FirstRoot", {"A"}, 0, 0, 1},
      // A leaf split alone in a tree that fills the first chunk.
      {"LeafSplitWithTheChunkFull", ShuffledKeys(1000, 15, 150), 99, 256, 1},
      // A split that climbs two levels to the end of the first chunk and goes
      // on up to a new root in the second.
      {"ClimbCrossingTheChunkEnd", ShuffledKeys(1000, 12, 150), 110, 254, 12},
      // A split that climbs eight levels and grows a new root, which is the
      // first node of the second chunk.
      {"ClimbGrowingTheRootAtTheChunkEnd", ShuffledKeys(1000, 92, 150), 131, 247, 10},
      // Descending keys: every second insertion splits every level and grows
      // a root. This one climbs 27 levels from the second chunk into the
      // third; later ones cross into the fourth.
      {"TallTreeOfDescendingKeys", SortedKeys(120, false), 55, 757, 27},
  };
  return cases;
}

// Inserts with the `failAt`-th allocation failing; false when the insertion
// threw std::bad_alloc.
bool InsertFailingAt(Tree& tree, const AnsiString& key, int32_t data, std::size_t failAt) {
  const AllocationFailure failure(failAt);
  try {
    tree.Insert(key, data);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

class InsertOutOfMemory : public testing::TestWithParam<OutOfMemoryCase> {};

TEST_P(InsertOutOfMemory, CaseHasItsShape) {
  const OutOfMemoryCase& c = GetParam();
  FixedTextStream text;
  Tree tree(text);
  for (std::size_t i = 0; i < c.at; ++i) tree.Insert(AnsiString(c.keys[i]), 0);
  const std::size_t before = ReachableNodes(tree).size();
  ASSERT_EQ(before, c.nodesBefore);
  tree.Insert(AnsiString(c.keys[c.at]), 0);
  EXPECT_EQ(ReachableNodes(tree).size() - before, c.nodesMade);
}

TEST_P(InsertOutOfMemory, FailedAllocationLeavesTheTreeAsItWas) {
  constexpr std::size_t kMostAllocations = 100;
  const OutOfMemoryCase& c = GetParam();
  FixedTextStream text;
  FixedTextStream expectedText;
  Tree tree(text);
  Tree expected(expectedText);  // the same insertions, none of them failing
  std::size_t failures = 0;
  for (std::size_t i = 0; i < c.keys.size(); ++i) {
    const AnsiString key(c.keys[i]);
    const auto data = static_cast<int32_t>(i);
    std::size_t failAt = 1;
    for (; !InsertFailingAt(tree, key, data, failAt); ++failAt) {
      ASSERT_LT(failAt, kMostAllocations) << "insertion " << i << " never succeeds";
      ASSERT_EQ(DumpTree(tree), DumpTree(expected))
          << "insertion " << i << " failing at allocation " << failAt;
      ASSERT_EQ(CheckTree(tree).fault, "") << "insertion " << i << " at allocation " << failAt;
      ASSERT_EQ(tree.Levels, expected.Levels);
      ASSERT_EQ(text.Text(), expectedText.Text());
      ++failures;
    }
    expected.Insert(key, data);
    if (failAt > 1) {
      ASSERT_EQ(DumpTree(tree), DumpTree(expected)) << "insertion " << i << " retried";
    }
    ASSERT_EQ(tree.Levels, expected.Levels) << "insertion " << i;
    ASSERT_EQ(text.Text(), expectedText.Text()) << "insertion " << i;
  }
  EXPECT_EQ(DumpTree(tree), DumpTree(expected));
  EXPECT_GT(failures, 0U) << "no insertion allocated";
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertOutOfMemory, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<OutOfMemoryCase>& info) {
                           return info.param.name;
                         });

}  // namespace

}  // namespace vornal
