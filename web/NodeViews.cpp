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

template <typename Visitor>
bool NodeViews::WalkWholeOn(NumberedTree tree, std::size_t& count, Visitor visit) {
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
      if ((node.beside == nullptr) != alone) {
        continue;
      }
      Seen* seen = seen_.Find(node.node);
      if (seen == nullptr || !ReachedNow(*seen)) {
        refreshed.unlinked.push_back(&node);
        const KeyRange range = RangeBeside(node);
        Walk(*node.node, seen != nullptr ? *seen : seen_[node.node], node.height, range, named,
             tree.ids, refreshed.changes);
      }
    }
  }
  return refreshed;
}

KeyRange NodeViews::RangeBeside(const Loose& loose) {
  Seen* beside = loose.beside == nullptr ? nullptr : seen_.Find(loose.beside);
  if (beside == nullptr || !ReachedNow(*beside)) {
    return KeyRange{};
  }
  const int32_t keys = ChoiceKeys(*loose.beside);
  return ChildRange(*loose.beside, keys, keys, beside->range.View());
}

bool NodeViews::ReachedNow(Seen& seen) {
  // Up by the links the walks left, to a node this walk came to: the node
  // is reached if each link still holds (the node above went to each of
  // its children no more since) and that walk did not go to each child of
  // the node it stops at, which would have come to the one below. Each
  // link is followed by the entry of the node above, which stands as long
  // as the entry below it: entries go only all at once, and a walk comes
  // to a node only from one whose entry it holds.
  //
  // The climb's answer is not kept: the walk under way comes to more
  // nodes as it goes on. What is kept, across walks, is the way up: a tall
  // tree's loose nodes hang hundreds of levels below where the walk of each
  // picture goes, and each picture asks for each of them. From each entry
  // a climb went through, `jump` leads to the last entry it went through,
  // by links that held and through entries no walk had come to. That way
  // reads the same for as long as no walk comes to an entry on it, since
  // only coming to an entry changes what the climb reads of it (`walk`,
  // `whole`, `above`). A walk comes to an entry from the entry above it,
  // which it came to first, and that is the next one up the way as long as
  // no walk came to a node from another node than the one it came to it
  // from before, nor started at one that had one above (`relinks_` counts
  // both). So a walk that came to any entry on the way after the jump was
  // made came to each one above it as well, up to the jump's end, whose
  // `walk` then differs from the one it had; an end with the same `walk`
  // says that the way reads as it read, and the climb goes on from there.
  std::vector<Seen*>& chain = chain_;
  chain.clear();
  bool reached = false;
  Seen* below = nullptr;
  for (Seen* at = &seen; at != nullptr;) {
    if (below != nullptr && below->walk < at->whole) {
      break;
    }
    if (at->walk == walk_) {
      reached = below == nullptr || at->whole != walk_;
      break;
    }
    chain.push_back(at);
    below = JumpHolds(*at) ? at->jump : at;
    at = below->above;
  }
  // Each entry the climb went through, but the last, now leads to the last.
  if (chain.size() > 1) {
    Seen* end = below;
    for (Seen* on : chain) {
      if (on != end) {
        on->jump = end;
        on->jumpTopWalk = end->walk;
        on->jumpRelinks = relinks_;
      }
    }
  }
  return reached;
}

void NodeViews::WalkFromRoot(NumberedTree tree, const std::unordered_set<const Node*>& named,
                             std::vector<Change>& changes) {
  root_.reset();
  const Node* root = tree.tree.Root;
  if (root != nullptr) {
    root_ = tree.ids.IdOf(root);
    Walk(*root, seen_[root], tree.tree.Levels, KeyRange{}, named, tree.ids, changes);
  }
}

void NodeViews::Walk(const Node& start, Seen& startSeen, int32_t height, KeyRange range,
                     const std::unordered_set<const Node*>& named, NodeIds& ids,
                     std::vector<Change>& changes) {
  // Depth first with children in slot order, as WalkDescents goes. `start`
  // is come to whether named or not; below it, only named nodes: every one
  // below a node walked in full, else only those passed.
  stack_.clear();
  stack_.push_back({&start, height, range, Below{nullptr, nullptr, true}, &startSeen, -1});
  while (!stack_.empty()) {
    const Pending next = stack_.back();
    stack_.pop_back();
    Visit(next, named, ids, changes);
  }
}

void NodeViews::Visit(const Pending& next, const std::unordered_set<const Node*>& named,
                      NodeIds& ids, std::vector<Change>& changes) {
  Seen& seen = *next.seen;
  // A node that the walk last came to from elsewhere may be reached there
  // still, below a node this walk found as before: then this walk came to
  // it already, as the walk everywhere would have.
  const bool before = seen.walk == walk_ || (next.slot >= 0 && seen.walk != 0 &&
                                             seen.parent != next.from.node && ReachedNow(seen));
  if (before) {
    if (next.from.seen != nullptr) {
      next.from.seen->skipped = true;
    }
    return;
  }
  const std::optional<Below> below =
      Arrive(*next.node, next.height, next.range, next.from, seen, ids, changes);
  if (below.has_value() && !EndsDescent(*next.node, next.height)) {
    PushChildren(*next.node, next.height, next.range, *below, named);
  }
}

void NodeViews::PushChildren(const Node& node, int32_t height, KeyRange range, Below below,
                             const std::unordered_set<const Node*>& named) {
  const int32_t keys = ChoiceKeys(node);  // no slot past it is selected
  // Pushed from the last slot down, so that slot 0 is walked first.
  for (int32_t slot = keys; slot >= 0; --slot) {
    const Node* child = node.Ptr[slot];
    if (child == nullptr) {
      continue;  // a selected slot that holds no child leads the walk nowhere
    }
    Seen* seen = nullptr;
    if (below.whole) {
      if (!named.contains(child)) {
        continue;
      }
    } else {
      seen = seen_.Find(child);
      if (seen == nullptr || seen->passed != walk_) {
        continue;
      }
    }
    const KeyRange received = ChildRange(node, slot, keys, range);
    if (received.Empty()) {
      continue;  // no descent selects the slot
    }
    if (seen == nullptr) {
      seen = &seen_[child];
    }
    stack_.push_back({child, height - 1, received, below, seen, slot});
  }
}

std::optional<NodeViews::Below> NodeViews::Arrive(const Node& node, int32_t height, KeyRange range,
                                                  Below from, Seen& seen, NodeIds& ids,
                                                  std::vector<Change>& changes) {
  const bool whole = !seen.viewed || seen.changed || seen.skipped || seen.made.height != height ||
                     !Same(seen.range, range);
  if (seen.above != nullptr && seen.above != from.seen) {
    ++relinks_;
  }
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
  // Clearing just the listed flags makes the cost follow the changes, not the size of the tree.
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

std::size_t NodeViews::SeenTable::Home(const Node* node) const {
  // Nodes start on a cache line, so the low bits of their address say
  // nothing; a multiply spreads the rest over the table's bits.
  const auto address = reinterpret_cast<std::uintptr_t>(node) >> 6;
  return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ULL) >> (64 - bits_));
}

std::size_t NodeViews::SeenTable::SlotOf(const Node* node) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Home(node);
  while (slots_[slot] != 0 && Entry(slots_[slot] - 1).node != node) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

NodeViews::Seen* NodeViews::SeenTable::Find(const Node* node) const {
  if (count_ == 0) {
    return nullptr;
  }
  const std::uint32_t held = slots_[SlotOf(node)];
  return held == 0 ? nullptr : &Entry(held - 1);
}

NodeViews::Seen& NodeViews::SeenTable::operator[](const Node* node) {
  if (count_ != 0) {
    const std::uint32_t held = slots_[SlotOf(node)];
    if (held != 0) {
      return Entry(held - 1);
    }
  }
  // Room first, for the table at most half full and for the entry, so
  // that a lack of it leaves the table as it was.
  if (2 * (count_ + 1) > slots_.size()) {
    Grow();
  }
  if (count_ == blocks_.size() * kPerBlock) {
    RoomByAQuarter(blocks_, 1);
    blocks_.push_back(std::make_unique<Block>());
  }
  Seen& entry = Entry(count_);
  entry.node = node;
  slots_[SlotOf(node)] = static_cast<std::uint32_t>(++count_);
  return entry;
}

void NodeViews::SeenTable::Grow() {
  const int bits = bits_ == 0 ? kFirstBits : bits_ + 1;
  std::vector<std::uint32_t> slots(std::size_t{1} << bits, 0);
  slots_.swap(slots);
  bits_ = bits;
  for (std::size_t index = 0; index < count_; ++index) {
    slots_[SlotOf(Entry(index).node)] = static_cast<std::uint32_t>(index + 1);
  }
}

void NodeViews::SeenTable::clear() {
  // Emptied in place, letting go of the keys the entries hold; of the room,
  // what a step's entries need stays for the next step.
  for (std::size_t index = 0; index < count_; ++index) {
    Entry(index) = Seen{};
  }
  count_ = 0;
  if (blocks_.size() > kKeptBlocks) {
    blocks_.resize(kKeptBlocks);
  }
  if (slots_.size() > 2 * kKeptBlocks * kPerBlock) {
    std::vector<std::uint32_t>().swap(slots_);
    bits_ = 0;
  } else {
    std::fill(slots_.begin(), slots_.end(), 0);
  }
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
