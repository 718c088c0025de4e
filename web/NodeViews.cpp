#include "web/NodeViews.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "tree/ReachableNodes.h"
#include "web/RoomByAQuarter.h"

namespace vornal {

void NodeViews::ViewAll(NumberedTree tree) {
  // Walked twice, with a mark per number: the nodes numbered in the order
  // of the walk first, as ViewTree numbers them, then each viewed straight
  // into its slot. A list of the reachable nodes, their views and the
  // changes beside the slots came, at the moment the module's memory was at
  // its highest, to more than the slots themselves hold.
  seen_.clear();
  std::vector<bool> walked(tree.ids.Count(), false);
  const auto walk = [&](auto visit) {
    walked.assign(walked.size(), false);
    const auto arrive = [&](const Node* node, int32_t at, KeyRange range, bool /*from*/,
                            int32_t /*slot*/) -> std::optional<bool> {
      if (node == nullptr) {
        return std::nullopt;
      }
      const std::size_t id = tree.ids.IdOf(node);
      if (id >= walked.size()) {
        walked.resize(id + 1, false);
      }
      if (walked[id]) {
        return std::nullopt;
      }
      walked[id] = true;
      visit(*node, at, range);
      return true;
    };
    if (tree.tree.Root != nullptr) {
      WalkDescents(tree.tree.Root, tree.tree.Levels, KeyRange{}, true, arrive);
    }
  };
  walk([](const Node& /*node*/, int32_t /*at*/, KeyRange /*range*/) {});
  // Every node has its number now: the lists by number take their size at
  // once, not by growing while one another grows, which left holes behind.
  // Every node is unread after: room for that, and for the nodes of the
  // steps that follow, so that the list does not move at the next one.
  const std::size_t count = tree.ids.Count();
  Make(count);
  RoomByAQuarter(unread_, count + count / 16 - std::min(count, unread_.size()));
  walk([&](const Node& node, int32_t at, KeyRange range) {
    Set(ViewNode(node, at, range, tree.ids), nullptr);
  });
  const Node* root = tree.tree.Root;
  root_ = root == nullptr ? std::nullopt : std::optional(tree.ids.IdOf(root));
}

NodeViews::Refreshed NodeViews::Refresh(NumberedTree tree,
                                        const std::unordered_set<const Node*>& named,
                                        const std::vector<Loose>& loose) {
  Refreshed refreshed;
  // What was seen in earlier steps is let go once it outnumbers the nodes
  // this step named, of which a step's refreshes see more and more.
  if (seen_.size() > named.size() + loose.size()) {
    seen_.clear();
  }
  ++walk_;
  WalkFromRoot(tree, named, refreshed.changes);
  // The old root first: the node split from it takes its range from it.
  for (const bool alone : {true, false}) {
    for (const Loose& node : loose) {
      if ((node.beside == nullptr) == alone && !WalkedNow(node.node)) {
        refreshed.unlinked.push_back(&node);
        Walk(*node.node, node.height, RangeBeside(node), named, tree.ids, refreshed.changes);
      }
    }
  }
  return refreshed;
}

KeyRange NodeViews::RangeBeside(const Loose& loose) const {
  if (loose.beside == nullptr || !WalkedNow(loose.beside)) {
    return KeyRange{};
  }
  const int32_t keys = ChoiceKeys(*loose.beside);
  return ChildRange(*loose.beside, keys, keys, seen_.at(loose.beside).range);
}

bool NodeViews::WalkedNow(const Node* node) const {
  const auto found = seen_.find(node);
  return found != seen_.end() && found->second.walk == walk_;
}

void NodeViews::WalkFromRoot(NumberedTree tree, const std::unordered_set<const Node*>& named,
                             std::vector<Change>& changes) {
  root_.reset();
  const Node* root = tree.tree.Root;
  if (root != nullptr) {
    root_ = tree.ids.IdOf(root);
    Walk(*root, tree.tree.Levels, KeyRange{}, named, tree.ids, changes);
  }
}

void NodeViews::Walk(const Node& start, int32_t height, KeyRange range,
                     const std::unordered_set<const Node*>& named, NodeIds& ids,
                     std::vector<Change>& changes) {
  // `start` is viewed whether named or not; below it, only named nodes.
  const auto view = [&](const Node* node, int32_t at, KeyRange received, bool /*from*/,
                        int32_t slot) -> std::optional<bool> {
    if (node == nullptr || (slot >= 0 && !named.contains(node))) {
      return std::nullopt;
    }
    Seen& seen = seen_[node];
    if (seen.walk == walk_) {
      return std::nullopt;
    }
    seen.walk = walk_;
    seen.range = received;
    ViewAgain(*node, at, received, ids, seen, changes);
    return true;
  };
  WalkDescents(&start, height, range, true, view);
}

NodeViews::Made NodeViews::MadeOf(const Node& node, int32_t height, KeyRange range) {
  Made made{node.Ptr, node.Value, node.Data, node.FreeSlots, height, EndsDescent(node, height), {}};
  for (std::size_t slot = 0; slot < made.selected.size(); ++slot) {
    made.selected[slot] =
        !made.isLeaf && SelectedRange(node, static_cast<int32_t>(slot), range).has_value();
  }
  return made;
}

void NodeViews::ViewAgain(const Node& node, int32_t height, KeyRange range, NodeIds& ids,
                          Seen& seen, std::vector<Change>& changes) {
  Made now = MadeOf(node, height, range);
  if (seen.viewed && seen.made == now) {
    return;  // its view is the one held
  }
  // Should this fail, the node is viewed in full next time.
  seen.viewed = false;
  Set(ViewNode(node, height, range, ids), &changes);
  seen.made = std::move(now);
  seen.viewed = true;
}

bool NodeViews::Restore(NumberedTree tree, const std::unordered_set<const Node*>& named) {
  seen_.clear();
  std::vector<Change> changes;
  ++walk_;
  WalkFromRoot(tree, named, changes);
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
  return id < views_.size() ? views_.Find(id) : nullptr;
}

void NodeViews::Read() {
  for (const std::size_t id : unread_) {
    isUnread_[id] = false;
  }
  unread_.clear();
}

void NodeViews::Slots::Grow(std::size_t count) {
  while (blocks_.size() * kPerBlock < count) {
    RoomByAQuarter(blocks_, 1);
    blocks_.push_back(std::make_unique<Block>());
  }
  size_ = std::max(size_, count);
}

void NodeViews::Make(std::size_t count) {
  views_.Grow(count);
  if (count > isUnread_.size()) {
    isUnread_.resize(count, false);
  }
}

void NodeViews::Set(NodeView view, std::vector<Change>* changes) {
  const std::size_t id = view.id;
  if (id >= views_.size()) {
    Make(id + 1);
  }
  const NodeView* held = views_.Find(id);
  if (held != nullptr && *held == view) {
    return;
  }
  // Noted as unread and as a change before it is made, so that a lack of
  // memory leaves at most a node sent again, never a change unsent.
  MarkUnread(id);
  if (changes != nullptr) {
    changes->push_back({id, held == nullptr ? std::nullopt : std::optional(*held)});
  }
  views_.Put(id, std::move(view));
}

void NodeViews::MarkUnread(std::size_t id) {
  if (id >= isUnread_.size()) {
    isUnread_.resize(id + 1, false);
  }
  if (!isUnread_[id]) {
    RoomByAQuarter(unread_, 1);
    unread_.push_back(id);
    isUnread_[id] = true;
  }
}

}  // namespace vornal
