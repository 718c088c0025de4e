/*
 * Turns the child choice into key ranges and lists the nodes that descents reach. SelectedRange
 * narrows a node's range for one slot, and WalkDescents follows the slots whose range still holds
 * a key. The callback in ReachableNodes numbers a node on first arrival and writes that number
 * into its parent's child slot.
 */
#include "tree/ReachableNodes.h"

#include <unordered_map>

namespace vornal {

int32_t ChoiceKeys(const Node& node) {
  int32_t keys = 0;
  while (keys < Node::kValueSlots && !node.Value[keys].empty()) {
    ++keys;
  }
  return keys;
}

// The tighter bound wins on each side: a node with keys f, m and range (c, m] gives slot 1 (f, m]
// and slot 2 (m, m], which is empty.
KeyRange ChildRange(const Node& node, int32_t slot, int32_t keys, KeyRange range) {
  if (slot > 0) {
    const AnsiString& below = node.Value[slot - 1];
    if (range.lo == nullptr || *range.lo < below) {
      range.lo = &below;
    }
  }
  if (slot < keys) {
    const AnsiString& above = node.Value[slot];
    if (range.hi == nullptr || above < *range.hi) {
      range.hi = &above;
    }
  }
  return range;
}

bool EndsDescent(const Node& node, int32_t height) { return node.IsLeaf || height <= 0; }

std::optional<KeyRange> SelectedRange(const Node& node, int32_t slot, KeyRange range) {
  const int32_t keys = ChoiceKeys(node);
  if (slot > keys) {
    return std::nullopt;
  }
  const KeyRange child = ChildRange(node, slot, keys, range);
  return child.Empty() ? std::nullopt : std::optional(child);
}

std::vector<ReachableNode> ReachableNodes(const Tree& tree) {
  return ReachableNodes(tree.Root, tree.Levels);
}

std::vector<ReachableNode> ReachableNodes(const Node* root, int32_t height) {
  std::vector<ReachableNode> nodes;
  if (root == nullptr) {
    return nodes;
  }
  std::unordered_map<const Node*, std::size_t> listed;
  const auto arrive = [&](const Node* node, int32_t at, KeyRange range, std::size_t parent,
                          int32_t slot) -> std::optional<std::size_t> {
    // `root` is not null, so a null node has a parent to mark.
    if (node == nullptr) {
      nodes[parent].child[slot] = ReachableNode::kNullChild;
      return std::nullopt;
    }
    // The number is the position that emplace_back fills below. A node met again gets its link but
    // no second walk, which also ends cycles.
    const auto [found, isNew] = listed.try_emplace(node, nodes.size());
    if (parent != ReachableNode::kNotSelected) {
      nodes[parent].child[slot] = found->second;
    }
    if (!isNew) {
      return std::nullopt;
    }
    ReachableNode& listedNode = nodes.emplace_back();
    listedNode.node = node;
    listedNode.height = at;
    listedNode.range = range;
    listedNode.isLeaf = EndsDescent(*node, at);
    listedNode.keys = ChoiceKeys(*node);
    return found->second;
  };
  WalkDescents(root, height, KeyRange{}, ReachableNode::kNotSelected, arrive);
  return nodes;
}

}  // namespace vornal
