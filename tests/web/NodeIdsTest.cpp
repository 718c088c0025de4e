#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <random>
#include <unordered_map>
#include <vector>

#include "tree/Node.h"
#include "web/NodeIds.h"

namespace vornal {
namespace {

// Numbers asked for, forgotten and asked for again in a random order, over
// enough nodes for the table to grow many times and its searches to run into
// each other, against a map of what each node's number must be.
TEST(NodeIds, NumbersStayWhatTheyWereGivenThroughForgettingAndGrowth) {
  std::deque<Node> nodes;
  for (int i = 0; i < 3000; ++i) {
    nodes.emplace_back(nullptr);
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, nodes.size() - 1);
  NodeIds ids;
  std::unordered_map<const Node*, std::size_t> model;
  std::vector<const Node*> order;
  for (int round = 0; round < 40; ++round) {
    for (int ask = 0; ask < 400; ++ask) {
      const Node* node = &nodes[pick(random)];
      const auto [at, isNew] = model.try_emplace(node, order.size());
      if (isNew) {
        order.push_back(node);
      }
      ASSERT_EQ(ids.IdOf(node), at->second) << "round " << round;
    }
    const std::size_t keep = order.size() - order.size() / 3;
    EXPECT_EQ(ids.NodesFrom(keep), std::vector<const Node*>(order.begin() + keep, order.end()));
    ids.Forget(keep);
    while (order.size() > keep) {
      model.erase(order.back());
      order.pop_back();
    }
    ASSERT_EQ(ids.Count(), keep);
    for (std::size_t id = 0; id < keep; ++id) {
      ASSERT_EQ(ids.IdOf(order[id]), id) << "round " << round;
    }
    ASSERT_EQ(ids.Count(), keep);  // asking for a kept number gives none anew
  }
}

}  // namespace
}  // namespace vornal
