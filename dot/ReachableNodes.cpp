#include "dot/ReachableNodes.h"

namespace {

// The keys k with *lo < k <= *hi that a descent can still carry; a null
// bound is open.
struct KeyRange {
  const AnsiString* lo = nullptr;
  const AnsiString* hi = nullptr;
};

// Whether no key lies in `range`.
bool IsEmpty(const KeyRange& range) {
  return range.lo != nullptr && range.hi != nullptr && *range.hi <= *range.lo;
}

// The number of keys that the child choice reads in `node`: it stops at the
// first empty key slot, whose child then takes every key above.
int32_t ChoiceKeys(const Node& node) {
  int32_t keys = 0;
  while (keys < Node::kValueSlots && !node.Value[keys].empty()) {
    ++keys;
  }
  return keys;
}

// The part of `range` that child `slot` of `node` receives; `keys` is ChoiceKeys(node).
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

// Appends `node`, met `depth` steps below Root with `range`, and below it
// every node that a descent through it reaches.
void Visit(const Tree& tree, const Node* node, int32_t depth, KeyRange range,
           std::vector<ReachableNode>& out) {
  const std::size_t self = out.size();
  const bool isLeaf = node->IsLeaf || depth >= tree.Levels;
  out.push_back({node, isLeaf, {}});
  if (isLeaf) {
    return;
  }
  const int32_t keys = ChoiceKeys(*node);
  for (int32_t slot = 0; slot <= keys; ++slot) {
    const Node* child = node->Ptr[slot];
    const KeyRange childRange = ChildRange(*node, slot, keys, range);
    if (child == nullptr || IsEmpty(childRange)) {
      continue;
    }
    out[self].edges.push_back({slot, out.size()});
    Visit(tree, child, depth + 1, childRange, out);
  }
}

}  // namespace

std::vector<ReachableNode> ReachableNodes(const Tree& tree) {
  std::vector<ReachableNode> nodes;
  if (tree.Root != nullptr) {
    Visit(tree, tree.Root, 0, KeyRange{}, nodes);
  }
  return nodes;
}
