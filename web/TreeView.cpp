#include "web/TreeView.h"

namespace vornal {

NodeView ViewNode(const Node& node, int32_t height, KeyRange range, NodeIds& ids) {
  NodeView view;
  view.id = ids.IdOf(&node);
  view.height = height;
  view.isLeaf = node.IsLeaf || height <= 0;
  view.keys = node.Value;
  view.data = node.Data;
  for (std::size_t slot = 0; slot < view.slots.size(); ++slot) {
    view.slots[slot] = {node.Ptr[slot] == nullptr ? SlotKind::kEmpty : SlotKind::kNotSelected};
  }
  if (view.isLeaf) {
    return view;
  }
  const int32_t keys = ChoiceKeys(node);
  for (int32_t slot = 0; slot <= keys; ++slot) {
    if (ChildRange(node, slot, keys, range).Empty()) {
      continue;
    }
    const Node* child = node.Ptr[slot];
    view.slots[slot] = child == nullptr ? SlotView{SlotKind::kMissing}
                                        : SlotView{SlotKind::kChild, ids.IdOf(child)};
  }
  return view;
}

std::vector<NodeView> ViewTree(const Tree& tree, NodeIds& ids) {
  return ViewTree(tree.Root, tree.Levels, ids);
}

std::vector<NodeView> ViewTree(const Node* root, int32_t height, NodeIds& ids) {
  const std::vector<ReachableNode> nodes = ReachableNodes(root, height);
  // Numbered in the order of the list first, so that new nodes get their
  // numbers in walk order, whichever slot names them first.
  for (const ReachableNode& listed : nodes) {
    ids.IdOf(listed.node);
  }
  std::vector<NodeView> views;
  views.reserve(nodes.size());
  for (const ReachableNode& listed : nodes) {
    views.push_back(ViewNode(*listed.node, listed.height, listed.range, ids));
  }
  return views;
}

}  // namespace vornal
