#include "web/TreeView.h"

namespace vornal {

namespace {

// What child slot `slot` of `node` holds when the descents do, or do not,
// select it; `childId()` numbers the child it leads to.
template <typename ChildId>
SlotView ViewSlot(const Node& node, std::size_t slot, bool selected, ChildId childId) {
  if (!selected) {
    return {node.Ptr[slot] == nullptr ? SlotKind::kEmpty : SlotKind::kNotSelected};
  }
  if (node.Ptr[slot] == nullptr) {
    return {SlotKind::kMissing};
  }
  return {SlotKind::kChild, childId()};
}

// The view of `node` without its child slots.
NodeView ViewKeys(const Node& node, std::size_t id, int32_t height, bool isLeaf) {
  NodeView view;
  view.id = id;
  view.height = height;
  view.isLeaf = isLeaf;
  view.keys = node.Value;
  view.data = node.Data;
  return view;
}

}  // namespace

NodeView ViewNode(const Node& node, int32_t height, KeyRange range, NodeIds& ids) {
  NodeView view = ViewKeys(node, ids.IdOf(&node), height, EndsDescent(node, height));
  for (std::size_t slot = 0; slot < view.slots.size(); ++slot) {
    const bool selected =
        !view.isLeaf && SelectedRange(node, static_cast<int32_t>(slot), range).has_value();
    view.slots[slot] = ViewSlot(node, slot, selected, [&] { return ids.IdOf(node.Ptr[slot]); });
  }
  return view;
}

std::vector<NodeView> ViewTree(NumberedTree tree) {
  return ViewTree(tree.tree.Root, tree.tree.Levels, tree.ids);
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
    NodeView& view =
        views.emplace_back(ViewKeys(*listed.node, numbers[i], listed.height, listed.isLeaf));
    for (std::size_t slot = 0; slot < view.slots.size(); ++slot) {
      const std::size_t child = listed.child[slot];
      view.slots[slot] = ViewSlot(*listed.node, slot, child != ReachableNode::kNotSelected,
                                  [&] { return numbers[child]; });
    }
  }
  return views;
}

}  // namespace vornal
