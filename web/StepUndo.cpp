/*
 * Saves what an insertion overwrites, so that the tree can be switched between its states before
 * and after it. Keep and Pass grow their lists in the borrowed room while the insertion runs, and
 * Trim then moves them into the object. TakeBack and MakeAgain read only the moved lists, so they
 * need Trim first, and MakeAgain also needs the contents that TakeBack saves.
 */
#include "web/StepUndo.h"

#include <algorithm>
#include <utility>

#include "web/RoomByAQuarter.h"

namespace vornal {

namespace {

// A step passes a node or two per level: a room starts with this many.
constexpr std::size_t kFewNodes = 8;

}  // namespace

StepUndo::StepUndo(NumberedTree tree, Room& room)
    : root_(tree.tree.Root), levels_(tree.tree.Levels), numbered_(tree.ids.Count()), room_(&room) {
  // What an insertion that failed left there is no record of anything.
  room.kept.clear();
  room.passed.clear();
}

void StepUndo::Keep(Node& node) {
  std::vector<Kept>& kept = room_->kept;
  // The first contents win: a second call would otherwise record a half-changed node as the state
  // before the insertion.
  if (std::any_of(kept.begin(), kept.end(), [&](const Kept& k) { return k.node == &node; })) {
    return;
  }
  RoomByAQuarter(kept, 1, kFewNodes);
  kept.push_back({&node, Held::Of(node)});
}

void StepUndo::Pass(const Node& node) {
  RoomByAQuarter(room_->passed, 1, kFewNodes);
  room_->passed.push_back(&node);
}

void StepUndo::Trim() {
  std::vector<Kept> kept(room_->kept.begin(), room_->kept.end());
  std::vector<const Node*> passed(room_->passed.begin(), room_->passed.end());
  kept_ = std::move(kept);
  passed_ = std::move(passed);
  room_->kept.clear();
  room_->passed.clear();
  // From here on Keep, Pass or a second Trim would dereference null.
  room_ = nullptr;
}

void StepUndo::Name(std::unordered_set<const Node*>& named) const {
  named.insert(passed_.begin(), passed_.end());
  named.insert(made_.begin(), made_.end());
  for (const Kept& kept : kept_) {
    named.insert(kept.node);
  }
}

void StepUndo::TakeBack(NumberedTree numbered) {
  Tree& tree = numbered.tree;
  NodeIds& ids = numbered.ids;
  std::vector<Held> left;
  left.reserve(kept_.size());
  for (const Kept& kept : kept_) {
    left.push_back(Held::Of(*kept.node));
  }
  // Listed before Forget below drops these numbers.
  made_ = ids.NodesFrom(numbered_);
  left_ = std::move(left);
  rootLeft_ = tree.Root;
  levelsLeft_ = tree.Levels;
  for (const Kept& kept : kept_) {
    kept.before.Into(*kept.node);
  }
  tree.Root = root_;
  tree.Levels = levels_;
  ids.Forget(numbered_);
}

void StepUndo::MakeAgain(NumberedTree numbered) const {
  Tree& tree = numbered.tree;
  NodeIds& ids = numbered.ids;
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    left_[i].Into(*kept_[i].node);
  }
  tree.Root = rootLeft_;
  tree.Levels = levelsLeft_;
  // The result is unused: the call numbers the nodes again, in their old order.
  for (const Node* node : made_) {
    ids.IdOf(node);
  }
}

}  // namespace vornal
