#include "web/NodeViews.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "tree/ReachableNodes.h"
#include "web/RoomByAQuarter.h"

namespace vornal {

namespace {

// Whether `held` holds the very keys of `now`.
bool SameBound(const std::optional<AnsiString>& held, const AnsiString* now) {
  if (!held.has_value() || now == nullptr) {
    return held.has_value() == (now != nullptr);
  }
  return held->data() == now->data() || *held == *now;
}

bool Same(const HeldRange& held, KeyRange now) {
  return SameBound(held.lo, now.lo) && SameBound(held.hi, now.hi);
}

}  // namespace

void NodeViews::ViewAll(NumberedTree tree) {
  StartViewAll(tree);
  ViewAllPart(tree, SIZE_MAX);
}

void NodeViews::StartViewAll(NumberedTree tree) {
  // Each node viewed straight into its slot, with a mark per number: a list
  // of the reachable nodes, their views and the changes beside the slots
  // came, at the moment the module's memory was at its highest, to more
  // than the slots themselves hold.
  seen_.clear();
  whole_.walked.assign(tree.ids.Count(), false);
  whole_.numbered = tree.ids.Count();
  MakeAll(whole_.numbered);
  StartWholeWalk(tree);
}

bool NodeViews::ViewAllPart(NumberedTree tree, std::size_t count) {
  // Views a node, unless that gave a number: the nodes must have theirs first.
  const auto view = [&](const Node& node, int32_t at, KeyRange range) {
    const std::size_t numbered = tree.ids.Count();
    NodeView made = ViewNode(node, at, range, tree.ids);
    if (tree.ids.Count() != numbered) {
      return false;
    }
    Set(std::move(made), nullptr);
    return true;
  };
  // The steps number the nodes they make, so that one walk most often
  // views them all. Should a node lack its number, the numbers that walk
  // gave are taken back, and the nodes numbered in the order of a walk of
  // their own, as ViewTree numbers them, before a walk views them all; the
  // views set before are those that walk sets again.
  if (!WalkWholeOn(tree, count, view)) {
    tree.ids.Forget(whole_.numbered);
    std::size_t all = SIZE_MAX;
    StartWholeWalk(tree);
    WalkWholeOn(tree, all,
                [](const Node& /*node*/, int32_t /*at*/, KeyRange /*range*/) { return true; });
    MakeAll(tree.ids.Count());
    all = SIZE_MAX;
    StartWholeWalk(tree);
    WalkWholeOn(tree, all, view);
  }
  if (!whole_.pending.empty()) {
    return false;
  }
  whole_ = {};  // its room goes back at once, as a whole view's own did
  const Node* root = tree.tree.Root;
  root_ = root == nullptr ? std::nullopt : std::optional(tree.ids.IdOf(root));
  return true;
}

void NodeViews::StartWholeWalk(NumberedTree tree) {
  whole_.walked.assign(whole_.walked.size(), false);
  whole_.pending.clear();
  if (tree.tree.Root != nullptr) {
    whole_.pending.push_back({tree.tree.Root, tree.tree.Levels, KeyRange{}});
  }
}

template <typename Visit>
bool NodeViews::WalkWholeOn(NumberedTree tree, std::size_t& count, Visit visit) {
  std::vector<WholePending>& pending = whole_.pending;
  std::vector<bool>& walked = whole_.walked;
  while (count > 0 && !pending.empty()) {
    const WholePending next = pending.back();
    pending.pop_back();
    if (next.node == nullptr) {
      continue;
    }
    const std::size_t id = tree.ids.IdOf(next.node);
    if (id >= walked.size()) {
      walked.resize(id + 1, false);
    }
    if (walked[id]) {
      continue;
    }
    walked[id] = true;
    --count;
    if (!visit(*next.node, next.height, next.range)) {
      pending.clear();
      return false;
    }
    if (EndsDescent(*next.node, next.height)) {
      continue;
    }
    // Pushed from the last slot down, so that slot 0 is walked first.
    for (int32_t slot = Node::kPtrSlots - 1; slot >= 0; --slot) {
      if (const std::optional<KeyRange> child = SelectedRange(*next.node, slot, next.range)) {
        pending.push_back({next.node->Ptr[slot], next.height - 1, *child});
      }
    }
  }
  return true;
}

void NodeViews::MakeAll(std::size_t count) {
  // The lists by number take their size at once, not by growing while one
  // another grows, which left holes behind. Every node is unread after:
  // room for that, and for the nodes of the steps that follow, so that the
  // list does not move at the next one.
  Make(count);
  RoomByAQuarter(unread_, count + count / 16 - std::min(count, unread_.size()));
}

NodeViews::Refreshed NodeViews::Refresh(NumberedTree tree,
                                        const std::unordered_set<const Node*>& named,
                                        const std::vector<Loose>& loose, const Since& since) {
  Refreshed refreshed;
  // What was seen in earlier steps is let go once it outnumbers the nodes
  // this step named, of which a step's refreshes see more and more.
  if (seen_.size() > named.size() + loose.size()) {
    seen_.clear();
  }
  ++walk_;
  for (const Node* node : since.changed) {
    Seen& seen = seen_[node];
    seen.changed = true;
    seen.passed = walk_;
  }
  for (const Node* node : since.passed) {
    seen_[node].passed = walk_;
  }
  WalkFromRoot(tree, named, refreshed.changes);
  // The old root first: the node split from it takes its range from it.
  for (const bool alone : {true, false}) {
    for (const Loose& node : loose) {
      if ((node.beside == nullptr) == alone && !ReachedNow(node.node)) {
        refreshed.unlinked.push_back(&node);
        Walk(*node.node, node.height, RangeBeside(node), named, tree.ids, refreshed.changes);
      }
    }
  }
  return refreshed;
}

KeyRange NodeViews::RangeBeside(const Loose& loose) {
  if (loose.beside == nullptr || !ReachedNow(loose.beside)) {
    return KeyRange{};
  }
  const int32_t keys = ChoiceKeys(*loose.beside);
  return ChildRange(*loose.beside, keys, keys, seen_.at(loose.beside).range.View());
}

bool NodeViews::ReachedNow(const Node* node) {
  // Up by the links the walks left, to a node this walk came to: the node
  // is reached if each link still holds (the node above went to each of
  // its children no more since) and that walk did not go to each child of
  // the node it stops at, which would have come to the one below.
  std::vector<Seen*>& chain = chain_;
  chain.clear();
  bool reached = false;
  const Seen* below = nullptr;
  // Each link is followed by the entry of the node above, which stands as
  // long as the entry below it: entries go only all at once, and a walk
  // comes to a node only from one whose entry it holds.
  const auto found = seen_.find(node);
  for (Seen* at = found == seen_.end() ? nullptr : &found->second; at != nullptr;) {
    Seen& seen = *at;
    if (below != nullptr && below->walk < seen.whole) {
      break;
    }
    if (seen.walk == walk_) {
      reached = below == nullptr || seen.whole != walk_;
      break;
    }
    if (seen.reachedAt == walks_) {
      reached = seen.reached;
      break;
    }
    chain.push_back(&seen);
    below = &seen;
    at = seen.above;
  }
  for (Seen* seen : chain) {
    seen->reachedAt = walks_;
    seen->reached = reached;
  }
  return reached;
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
  ++walks_;  // what ReachedNow found before may change with this walk
  // `start` is come to whether named or not; below it, only named nodes:
  // every one below a node walked in full, else only those passed.
  const auto arrive = [&](const Node* node, int32_t at, KeyRange received, Below from,
                          int32_t slot) -> std::optional<Below> {
    if (node == nullptr) {
      return std::nullopt;
    }
    Seen* seen = nullptr;
    if (slot < 0 || from.whole) {
      if (slot >= 0 && !named.contains(node)) {
        return std::nullopt;
      }
      seen = &seen_[node];
    } else {
      const auto found = seen_.find(node);
      if (found == seen_.end() || found->second.passed != walk_) {
        return std::nullopt;
      }
      seen = &found->second;
    }
    // A node that the walk last came to from elsewhere may be reached
    // there still, below a node this walk found as before: then this walk
    // came to it already, as the walk everywhere would have.
    const bool before = seen->walk == walk_ || (slot >= 0 && seen->walk != 0 &&
                                                seen->parent != from.node && ReachedNow(node));
    if (before) {
      if (from.seen != nullptr) {
        from.seen->skipped = true;
      }
      return std::nullopt;
    }
    return Arrive(*node, at, received, from, *seen, ids, changes);
  };
  WalkDescents(&start, height, range, Below{nullptr, nullptr, true}, arrive);
}

std::optional<NodeViews::Below> NodeViews::Arrive(const Node& node, int32_t height, KeyRange range,
                                                  Below from, Seen& seen, NodeIds& ids,
                                                  std::vector<Change>& changes) {
  const bool whole = !seen.viewed || seen.changed || seen.skipped || seen.made.height != height ||
                     !Same(seen.range, range);
  seen.walk = walk_;
  seen.parent = from.node;
  seen.above = from.seen;
  if (whole) {
    seen.whole = walk_;
    seen.skipped = false;
    seen.range = HeldRange::Of(range);
    ViewAgain(node, height, range, ids, seen, changes);
    return Below{&node, &seen, true};
  }
  if (seen.passed == walk_) {
    return Below{&node, &seen, false};
  }
  return std::nullopt;  // below it, all is as the walk found it last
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
    seen.changed = false;
    return;  // its view is the one held
  }
  // Should this fail, the node is viewed in full next time.
  seen.viewed = false;
  Set(ViewNode(node, height, range, ids), &changes);
  seen.made = std::move(now);
  seen.viewed = true;
  seen.changed = false;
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
