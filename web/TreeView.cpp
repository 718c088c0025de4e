#include "web/TreeView.h"

#include "tree/ReachableNodes.h"

namespace vornal {

namespace {

// What child slot `slot` of `listed` holds; `ids` has the number of each
// listed node by its position in the walk's list.
SlotView ViewSlot(const ReachableNode& listed, std::size_t slot,
                  const std::vector<std::size_t>& ids) {
  const std::size_t child = listed.child[slot];
  if (child == ReachableNode::kNullChild) {
    return {SlotKind::kMissing};
  }
  if (child == ReachableNode::kNotSelected) {
    return {listed.node->Ptr[slot] == nullptr ? SlotKind::kEmpty : SlotKind::kNotSelected};
  }
  return {SlotKind::kChild, ids[child]};
}

}  // namespace

std::vector<NodeView> ViewTree(const Tree& tree, NodeIds& ids) {
  return ViewTree(tree.Root, tree.Levels, ids);
}

std::vector<NodeView> ViewTree(const Node* root, int32_t height, NodeIds& ids) {
  const std::vector<ReachableNode> nodes = ReachableNodes(root, height);
  // Numbered in the order of the list first, so that new nodes get their
  // numbers in walk order, whichever slot names them first.
  std::vector<std::size_t> numbers;
  numbers.reserve(nodes.size());
  for (const ReachableNode& listed : nodes) {
    numbers.push_back(ids.IdOf(listed.node));
  }
  std::vector<NodeView> views;
  views.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const ReachableNode& listed = nodes[i];
    NodeView& view = views.emplace_back();
    view.id = numbers[i];
    view.height = listed.height;
    view.isLeaf = listed.isLeaf;
    view.keys = listed.node->Value;
    view.data = listed.node->Data;
    for (std::size_t slot = 0; slot < view.slots.size(); ++slot) {
      view.slots[slot] = ViewSlot(listed, slot, numbers);
    }
  }
  return views;
}

}  // namespace vornal
