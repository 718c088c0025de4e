#include "web/StepUndo.h"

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
  for (const Kept& kept : kept_) {
    named.insert(kept.node);
  }
}

void StepUndo::TakeBack(Tree& tree, NodeIds& ids) const {
  for (const Kept& kept : kept_) {
    // The tree shows its watchers its nodes as const, but they are the
    // tree's own, not const objects: the owner of the tree may write them.
    *const_cast<Node*>(kept.node) = kept.before;
  }
  tree.Root = root_;
  tree.Levels = levels_;
  ids.Forget(numbered_);
}

}  // namespace vornal
