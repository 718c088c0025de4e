#include "web/NodeViews.h"

#include <optional>
#include <utility>

#include "tree/ReachableNodes.h"
#include "web/RoomByAQuarter.h"

namespace vornal {

std::vector<NodeViews::Change> NodeViews::ViewAll(NumberedTree tree) {
  std::vector<Change> changes;
  for (NodeView& view : ViewTree(tree)) {
    Set(std::move(view), changes);
  }
  const Node* root = tree.tree.Root;
  root_ = root == nullptr ? std::nullopt : std::optional(tree.ids.IdOf(root));
  return changes;
}

NodeViews::Refreshed NodeViews::Refresh(NumberedTree tree,
                                        const std::unordered_set<const Node*>& named,
                                        const std::vector<Loose>& loose) {
  Refreshed refreshed;
  Walked walked;
  WalkFromRoot(tree, named, walked, refreshed.changes);
  // The old root first: the node split from it takes its range from it.
  for (const bool alone : {true, false}) {
    for (const Loose& node : loose) {
      if ((node.beside == nullptr) == alone && !walked.contains(node.node)) {
        refreshed.unlinked.push_back(&node);
        Walk(*node.node, node.height, RangeBeside(node, walked), named, walked, tree.ids,
             refreshed.changes);
      }
    }
  }
  return refreshed;
}

KeyRange NodeViews::RangeBeside(const Loose& loose, const Walked& walked) {
  const auto found = loose.beside == nullptr ? walked.end() : walked.find(loose.beside);
  if (found == walked.end()) {
    return KeyRange{};
  }
  const int32_t keys = ChoiceKeys(*loose.beside);
  return ChildRange(*loose.beside, keys, keys, found->second);
}

void NodeViews::WalkFromRoot(NumberedTree tree, const std::unordered_set<const Node*>& named,
                             Walked& walked, std::vector<Change>& changes) {
  root_.reset();
  const Node* root = tree.tree.Root;
  if (root != nullptr) {
    root_ = tree.ids.IdOf(root);
    Walk(*root, tree.tree.Levels, KeyRange{}, named, walked, tree.ids, changes);
  }
}

void NodeViews::Walk(const Node& start, int32_t height, KeyRange range,
                     const std::unordered_set<const Node*>& named, Walked& walked, NodeIds& ids,
                     std::vector<Change>& changes) {
  // `start` is viewed whether named or not; below it, only named nodes.
  const auto view = [&](const Node* node, int32_t at, KeyRange received, bool /*from*/,
                        int32_t slot) -> std::optional<bool> {
    if (node == nullptr || (slot >= 0 && !named.contains(node)) ||
        !walked.emplace(node, received).second) {
      return std::nullopt;
    }
    Set(ViewNode(*node, at, received, ids), changes);
    return true;
  };
  WalkDescents(&start, height, range, true, view);
}

bool NodeViews::Restore(NumberedTree tree, const std::unordered_set<const Node*>& named) {
  std::vector<Change> changes;
  Walked walked;
  WalkFromRoot(tree, named, walked, changes);
  for (const Change& change : changes) {
    for (const SlotView& slot : Of(change.id)->slots) {
      if (slot.kind == SlotKind::kChild && Of(slot.child) == nullptr) {
        return false;
      }
    }
  }
  return true;
}

const NodeView* NodeViews::Of(std::size_t id) const {
  return id < views_.size() && views_[id].has_value() ? &*views_[id] : nullptr;
}

void NodeViews::Read() {
  for (const std::size_t id : unread_) {
    isUnread_[id] = false;
  }
  unread_.clear();
}

void NodeViews::Set(NodeView view, std::vector<Change>& changes) {
  const std::size_t id = view.id;
  if (id >= views_.size()) {
    RoomByAQuarter(views_, id + 1 - views_.size());  // then the resize cannot fail
    views_.resize(id + 1);
  }
  std::optional<NodeView>& slot = views_[id];
  if (slot.has_value() && *slot == view) {
    return;
  }
  // Noted as unread and as a change before it is made, so that a lack of
  // memory leaves at most a node sent again, never a change unsent.
  MarkUnread(id);
  changes.push_back({id, std::move(slot)});
  slot = std::move(view);
}

void NodeViews::MarkUnread(std::size_t id) {
  if (id >= isUnread_.size()) {
    isUnread_.resize(id + 1, false);
  }
  if (!isUnread_[id]) {
    unread_.push_back(id);
    isUnread_[id] = true;
  }
}

}  // namespace vornal
