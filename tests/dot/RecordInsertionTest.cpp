/*
 * Checks when InsertRecords reports that a growing tree has passed a node limit. FirstPassing
 * finds the exact record by counting the reachable nodes after each insertion; the report may lag
 * behind it by a bounded number of records, must come once, and must not stop the insertion. A
 * tree that ends exactly at its limit must bring no report.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dot/RecordInsertion.h"
#include "tests/support/QuietTree.h"
#include "tree/ReachableNodes.h"

namespace vornal {

namespace {

struct GrowthCase {
  const char* name;
  std::vector<std::string> keys;
  std::size_t nodeLimit;
};

// Adding 10'000 gives the numbers used here five digits, so string order equals number order.
// Keys(200, true, false) runs from k10200 down to k10001; an ascending list starts at k10000.
std::vector<std::string> Keys(int count, bool descending, bool repeated) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) {
    const int n = descending ? count - i : i;
    keys.push_back(repeated ? "k" : "k" + std::to_string(10'000 + n));
  }
  return keys;
}

std::vector<Record> Records(const std::vector<std::string>& keys) {
  std::vector<Record> records;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Data counts from 1, so the last record holds the number of records, by which the test can
    // tell that it went in.
    records.push_back({AnsiString(keys[i]), static_cast<int32_t>(i + 1)});
  }
  return records;
}

// The number of the first record after which the tree of `keys`, inserted
// one by one, has more than `nodeLimit` reachable nodes; none if it never has.
std::optional<std::size_t> FirstPassing(const std::vector<std::string>& keys,
                                        std::size_t nodeLimit) {
  QuietTree quiet;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    quiet.tree.Insert(AnsiString(keys[i]), 1);
    if (ReachableNodes(quiet.tree).size() > nodeLimit) return i + 1;
  }
  return std::nullopt;
}

TEST(RecordInsertion, TellsOfTheTreePassingTheLimitWhileItIsBuilt) {
  const GrowthCase cases[] = {
      {"descending", Keys(200, true, false), 100},
      {"repeated", Keys(300, false, true), 150},
      {"ascending", Keys(2000, false, false), 300},
      {"descending, passing at the first record", Keys(40, true, false), 0},
  };
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::size_t> passing = FirstPassing(c.keys, c.nodeLimit);
    ASSERT_TRUE(passing.has_value());
    QuietTree quiet;
    std::vector<Record> records = Records(c.keys);
    std::vector<std::size_t> calls;
    InsertRecords(quiet.tree, records, c.nodeLimit, [&](std::size_t inserted) {
      calls.push_back(inserted);
      // The callback runs in the middle of the insertion and counts the tree as it stands then, so
      // a report made too early fails here.
      EXPECT_GT(ReachableNodes(quiet.tree).size(), c.nodeLimit);
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_GE(calls[0], *passing);
    // The allowed lag grows with the tree, in whole-number division: passing at record 1 allows a
    // call at 2 at the latest, passing at 100 allows 104.
    EXPECT_LE(calls[0], *passing + 1 + *passing / 32);
    EXPECT_LT(calls[0], c.keys.size()) << "the call came only after the last record";
    // Every record went in all the same.
    EXPECT_EQ(quiet.tree.Search(AnsiString(c.keys.back())), static_cast<int32_t>(c.keys.size()));
  }
}

TEST(RecordInsertion, SaysNothingOfATreeWithinTheLimit) {
  const std::vector<std::string> keys = Keys(50, true, false);
  // A separate tree of the same keys gives the final node count, which then serves as the limit:
  // reaching the limit is not passing it.
  const std::size_t nodes = [&] {
    QuietTree quiet;
    for (const std::string& key : keys) quiet.tree.Insert(AnsiString(key), 1);
    return ReachableNodes(quiet.tree).size();
  }();
  QuietTree quiet;
  std::vector<Record> records = Records(keys);
  bool called = false;
  InsertRecords(quiet.tree, records, nodes, [&](std::size_t) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_EQ(quiet.tree.Search(AnsiString(keys.front())), 1);
}

}  // namespace

}  // namespace vornal
