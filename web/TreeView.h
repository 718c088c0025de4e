#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tree/AnsiString.h"
#include "tree/Node.h"
#include "tree/ReachableNodes.h"
#include "tree/Tree.h"
#include "web/NodeIds.h"
#include "web/NumberedTree.h"

namespace vornal {

// The reachable part of a tree as the explorer page draws it: each node with
// its number, its height, its key slots and integers, and what each child
// slot holds. Two views are equal when the page would draw the same thing,
// which is how a step's changed nodes are found.

// What one child slot of a node holds.
enum class SlotKind {
  kEmpty,        // a null pointer that no descent selects
  kChild,        // a pointer that a descent follows, to `child`
  kNotSelected,  // a pointer that no descent follows: left behind by a split
  // A null pointer that a descent selects: the child is missing. Mid-way
  // through an insertion that is a slot waiting for its child (a new root
  // before its first separator comes, a split inner node before the
  // separator above bounds it); between insertions a tree has none.
  kMissing,
};

struct SlotView {
  SlotKind kind = SlotKind::kEmpty;
  std::size_t child = 0;  // the number of the child, for kChild

  bool operator==(const SlotView&) const = default;
};

struct NodeView {
  std::size_t id = 0;
  int32_t height = 0;
  bool isLeaf = false;
  std::array<AnsiString, Node::kValueSlots> keys;  // empty text = empty slot
  std::array<int32_t, Node::kValueSlots> data{};
  std::array<SlotView, Node::kPtrSlots> slots;

  bool operator==(const NodeView&) const = default;
};

// The view of `node`, of height `height`, when the descents carry `range`
// to it: a child slot is a child only if its part of the range holds a key.
NodeView ViewNode(const Node& node, int32_t height, KeyRange range, NodeIds& ids);
// The reachable nodes of the tree in the order of ReachableNodes (depth
// first, leaves in key order), numbered as it numbers them.
std::vector<NodeView> ViewTree(NumberedTree tree);
// The same for the nodes below `root` of height `height`, as ReachableNodes
// lists them from there.
std::vector<NodeView> ViewTree(const Node* root, int32_t height, NodeIds& ids);

}  // namespace vornal
