#include "web/StepUndo.h"

#include <utility>

namespace vornal {

void StepUndo::Keep(const Node& node) {
  for (const Kept& kept : kept_) {
    if (kept.node == &node) {
      return;
    }
  }
  kept_.push_back({&node, node});
}

void StepUndo::Name(std::unordered_set<const Node*>& named) const {
  named.insert(passed_.begin(), passed_.end());
  named.insert(made_.begin(), made_.end());
  for (const Kept& kept : kept_) {
    named.insert(kept.node);
  }
}

void StepUndo::TakeBack(Tree& tree, NodeIds& ids) {
  std::vector<Node> left;
  left.reserve(kept_.size());
  for (const Kept& kept : kept_) {
    left.push_back(*kept.node);
  }
  made_ = ids.NodesFrom(numbered_);
  left_ = std::move(left);
  rootLeft_ = tree.Root;
  levelsLeft_ = tree.Levels;
  for (const Kept& kept : kept_) {
    // The tree shows its watchers its nodes as const, but they are the
    // tree's own, not const objects: the owner of the tree may write them.
    *const_cast<Node*>(kept.node) = kept.before;
  }
  tree.Root = root_;
  tree.Levels = levels_;
  ids.Forget(numbered_);
}

void StepUndo::MakeAgain(Tree& tree, NodeIds& ids) const {
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    *const_cast<Node*>(kept_[i].node) = left_[i];
  }
  tree.Root = rootLeft_;
  tree.Levels = levelsLeft_;
  for (const Node* node : made_) {
    ids.IdOf(node);
  }
}

}  // namespace vornal
