#include "tree/ReachableNodes.h"

#include <unordered_map>

namespace vornal {

namespace {

// A node still to be listed, and the slot of the listed node that leads to it.
struct Pending {
  const Node* node;
  int32_t height;
  KeyRange range;
  std::size_t parent;  // kNotSelected for Root
  int32_t slot;
};

}  // namespace

int32_t ChoiceKeys(const Node& node) {
  int32_t keys = 0;
  while (keys < Node::kValueSlots && !node.Value[keys].empty()) {
    ++keys;
  }
  return keys;
}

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
  std::vector<Pending> stack{{root, height, KeyRange{}, ReachableNode::kNotSelected, 0}};
  while (!stack.empty()) {
    const Pending next = stack.back();
    stack.pop_back();
    const auto [at, isNew] = listed.try_emplace(next.node, nodes.size());
    if (next.parent != ReachableNode::kNotSelected) {
      nodes[next.parent].child[next.slot] = at->second;
    }
    if (!isNew) {
      continue;
    }
    const Node& node = *next.node;
    const bool isLeaf = EndsDescent(node, next.height);
    const std::size_t self = nodes.size();
    ReachableNode& listedNode = nodes.emplace_back();
    listedNode.node = &node;
    listedNode.height = next.height;
    listedNode.range = next.range;
    listedNode.isLeaf = isLeaf;
    listedNode.keys = ChoiceKeys(node);
    if (isLeaf) {
      continue;
    }
    // Pushed from the last slot down, so that slot 0 is listed first.
    for (int32_t slot = Node::kPtrSlots - 1; slot >= 0; --slot) {
      const std::optional<KeyRange> range = SelectedRange(node, slot, next.range);
      if (!range.has_value()) {
        continue;
      }
      if (node.Ptr[slot] == nullptr) {
        nodes[self].child[slot] = ReachableNode::kNullChild;
        continue;
      }
      stack.push_back({node.Ptr[slot], next.height - 1, *range, self, slot});
    }
  }
  return nodes;
}

}  // namespace vornal
