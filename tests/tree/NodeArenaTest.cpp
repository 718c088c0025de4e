#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tree/NodeArena.h"

namespace vornal {

namespace {

// Enough nodes to fill every growing chunk and several of full size.
constexpr int32_t kNodes = 200000;

std::string KeyOf(int32_t i) { return "key" + std::to_string(i); }

// Every node keeps its address and its contents while more are made after
// it, and no two nodes overlap. Each node holds a key of its own on the heap,
// so a run under the leak checkers also shows that the arena destroys every
// node it made.
TEST(NodeArenaTest, NodesKeepTheirPlaceAndContentsAcrossChunks) {
  NodeArena arena;
  std::vector<Node*> made;
  Node* parent = nullptr;
  for (int32_t i = 0; i < kNodes; ++i) {
    Node* node = arena.Make(parent);
    node->SetValue(0, AnsiString(KeyOf(i).c_str()), i);
    made.push_back(node);
    parent = node;
  }
  for (int32_t i = 0; i < kNodes; ++i) {
    const Node* node = made[static_cast<std::size_t>(i)];
    ASSERT_EQ(node->GetParent(), i == 0 ? nullptr : made[static_cast<std::size_t>(i) - 1]);
    ASSERT_EQ(node->GetValue(0), AnsiString(KeyOf(i).c_str()));
    ASSERT_EQ(node->Data[0], i);
    ASSERT_EQ(node->FreeSlots, 2);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(node) % alignof(Node), 0U);
  }
  std::sort(made.begin(), made.end(), std::less<>());
  for (std::size_t i = 1; i < made.size(); ++i) {
    ASSERT_GE(
        reinterpret_cast<std::uintptr_t>(made[i]) - reinterpret_cast<std::uintptr_t>(made[i - 1]),
        sizeof(Node));
  }
}

}  // namespace

}  // namespace vornal
