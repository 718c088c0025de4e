/*
 * Inserts random key sequences and, after each insertion, compares the tree with a std::map
 * holding the newest integer per key. CheckTree covers the structure and Search the look-ups, both
 * for stored keys and for probes that were not inserted. Each sequence follows from its seed, and
 * the suite runs 1000 seeds for each of three insertion orders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tree/Tree.h"
#include "tree/TreeChecker.h"

namespace vornal {

namespace {

// Keys of 1..3 bytes from a small alphabet, so that repeats and prefixes are
// frequent; it holds a NUL and bytes above 0x7F.
AnsiString RandomKey(std::mt19937& rng) {
  static constexpr char kAlphabet[] = {'A', 'B', 'a', '\0', '\x80', '\xff'};
  std::uniform_int_distribution<int> length(1, 3);
  // The braced list adds no terminating NUL, so sizeof is 6 and pick yields 0 to 5.
  std::uniform_int_distribution<int> pick(0, sizeof(kAlphabet) - 1);
  std::string key;
  for (int n = length(rng); n > 0; --n) key += kAlphabet[pick(rng)];
  return AnsiString(key);
}

enum class Order { kRandom, kAscending, kDescending };

void PrintTo(Order order, std::ostream* os) { *os << static_cast<int>(order); }

std::vector<AnsiString> Keys(std::mt19937& rng, Order order) {
  std::vector<AnsiString> keys(std::uniform_int_distribution<int>(1, 80)(rng));
  for (AnsiString& key : keys) key = RandomKey(rng);
  if (order == Order::kAscending) std::sort(keys.begin(), keys.end());
  if (order == Order::kDescending) std::sort(keys.begin(), keys.end(), std::greater<>());
  return keys;
}

// Inserts one sequence, checking after every insertion that the tree keeps
// its properties and that Search agrees with a map of the newest integers.
void RunSequence(uint32_t seed, Order order) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::ostringstream text;
  Tree tree(text);
  std::map<AnsiString, int32_t> model;
  std::vector<AnsiString> probes(20);
  for (AnsiString& probe : probes) probe = RandomKey(rng);
  int64_t inserted = 0;
  for (const AnsiString& key : Keys(rng, order)) {
    const auto data = static_cast<int32_t>(rng());
    tree.Insert(key, data);
    model[key] = data;
    ++inserted;
    const TreeCheck check = CheckTree(tree);
    ASSERT_EQ(check.fault, "") << "after inserting " << inserted << " keys";
    // Older records of repeated keys may become unreachable, so the count may lie anywhere from
    // the distinct keys to all insertions: after A, B, C, B it is 3, with 3 distinct and 4
    // inserted.
    ASSERT_GE(check.records, static_cast<int64_t>(model.size()));
    ASSERT_LE(check.records, inserted);
    for (const auto& [stored, newest] : model) ASSERT_EQ(tree.Search(stored), newest);
    for (const AnsiString& probe : probes) {
      // Search is expected to give 0 for a missing key, so a probe that has since been inserted is
      // left out.
      if (!model.contains(probe)) {
        ASSERT_EQ(tree.Search(probe), 0);
      }
    }
  }
}

class TreeModel : public ::testing::TestWithParam<Order> {};

TEST_P(TreeModel, AgreesWithAMapAfterEveryInsertion) {
  // The orders get separate seeds: 0 to 999, 100000 to 100999 and 200000 to 200999.
  const auto base = static_cast<uint32_t>(GetParam()) * 100000U;
  for (uint32_t seed = base; seed < base + 1000; ++seed) {
    RunSequence(seed, GetParam());
    // A failed ASSERT leaves only RunSequence, so this check is what stops the remaining seeds.
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, TreeModel,
                         ::testing::Values(Order::kRandom, Order::kAscending, Order::kDescending),
                         [](const ::testing::TestParamInfo<Order>& info) {
                           switch (info.param) {
                             case Order::kRandom:
                               return "Random";
                             case Order::kAscending:
                               return "Ascending";
                             case Order::kDescending:
                               return "Descending";
                           }
                           return "Unknown";
                         });

}  // namespace

}  // namespace vornal
