#include "web/StepUndo.h"

#include <algorithm>
#include <utility>

#include "web/RoomByAQuarter.h"

namespace vornal {

namespace {

// A step passes a node or two per level: the list of them starts at this,
// and Trim gives back what it does not use.
constexpr std::size_t kFewNodes = 8;

// Moves `items` into a block of just their size; throws std::bad_alloc, with
// `items` as they were, when there is no room for it.
template <typename Item>
void Fit(std::vector<Item>& items) {
  if (items.capacity() > items.size()) {
    std::vector<Item>(items.begin(), items.end()).swap(items);
  }
}

}  // namespace

void StepUndo::Keep(Node& node) {
  if (std::find(kept_.begin(), kept_.end(), &node) != kept_.end()) {
    return;
  }
  // Room in both first, so that a node is kept in both or neither. These
  // two lists grow to their exact size, not by RoomByAQuarter: what a step
  // keeps stays for the life of the history, and a list grown by a quarter
  // and then trimmed leaves behind it, step after step, a hole of its size
  // in the module's memory (a tall step keeps a node a level; the history of
  // 1,600 descending keys took 362 MiB that way, 308 MiB this way).
  kept_.reserve(kept_.size() + 1);
  before_.reserve(before_.size() + 1);
  kept_.push_back(&node);
  before_.push_back(node);
}

void StepUndo::Pass(const Node& node) {
  RoomByAQuarter(passed_, 1, kFewNodes);
  passed_.push_back(&node);
}

void StepUndo::Trim() {
  Fit(kept_);
  Fit(before_);
  Fit(passed_);
}

void StepUndo::Name(std::unordered_set<const Node*>& named) const {
  named.insert(passed_.begin(), passed_.end());
  named.insert(made_.begin(), made_.end());
  named.insert(kept_.begin(), kept_.end());
}

void StepUndo::TakeBack(NumberedTree numbered) {
  Tree& tree = numbered.tree;
  NodeIds& ids = numbered.ids;
  std::vector<Node> left;
  left.reserve(kept_.size());
  for (const Node* node : kept_) {
    left.push_back(*node);
  }
  made_ = ids.NodesFrom(numbered_);
  left_ = std::move(left);
  rootLeft_ = tree.Root;
  levelsLeft_ = tree.Levels;
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    *kept_[i] = before_[i];
  }
  tree.Root = root_;
  tree.Levels = levels_;
  ids.Forget(numbered_);
}

void StepUndo::MakeAgain(NumberedTree numbered) const {
  Tree& tree = numbered.tree;
  NodeIds& ids = numbered.ids;
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    *kept_[i] = left_[i];
  }
  tree.Root = rootLeft_;
  tree.Levels = levelsLeft_;
  for (const Node* node : made_) {
    ids.IdOf(node);
  }
}

}  // namespace vornal
