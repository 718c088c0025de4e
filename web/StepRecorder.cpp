#include "web/StepRecorder.h"

#include <algorithm>
#include <new>
#include <utility>

#include "tree/ReachableNodes.h"

namespace vornal {

namespace {

// Gives node `id` the role `role` in `highlight`, in place of any it had.
void Role(Highlight& highlight, std::size_t id, std::string role) {
  for (NodeMark& mark : highlight.nodes) {
    if (mark.id == id) {
      mark.role = std::move(role);
      return;
    }
  }
  highlight.nodes.push_back({id, std::move(role)});
}

}  // namespace

StepRecorder::StepRecorder(Tree& tree, NodeIds& ids, NodeViews& views,
                           const std::ostringstream& written, AnsiString key, bool lookUp,
                           StepUndo* undo)
    : NodeNumbering(ids, undo),
      tree_(&tree),
      views_(&views),
      numbered_(ids.Count()),
      announced_(numbered_),
      written_(&written),
      textSeen_(written.str().size()),
      key_(std::move(key)),
      lookUp_(lookUp),
      root_(tree.Root),
      words_(ids) {
  if (!lookUp_) {
    pictures_.push_back(TakePicture());
  }
  tree_->Watch(this);
}

StepRecorder::~StepRecorder() { tree_->Watch(nullptr); }

void StepRecorder::Finish() {
  tree_->Watch(nullptr);
  if (!lookUp_ && !failed_) {
    Settle();
  }
}

void StepRecorder::Descended(const Node& node, int32_t height, int32_t child,
                             const AnsiString& key) noexcept {
  NodeNumbering::Descended(node, height, child, key);
  Guarded([&] { OnDescended(node, height, child, key); });
}

void StepRecorder::Reached(const Node& node, int32_t height, const AnsiString& key) noexcept {
  NodeNumbering::Reached(node, height, key);
  Guarded([&] { OnReached(node, height, key); });
}

void StepRecorder::Placed(const Node& node, int32_t slot) noexcept {
  NodeNumbering::Placed(node, slot);
  Guarded([&] { OnPlaced(node, slot); });
}

void StepRecorder::Split(const Node& node, const Node& fresh,
                         const AnsiString& separator) noexcept {
  NodeNumbering::Split(node, fresh, separator);
  Guarded([&] { OnSplit(node, fresh, separator); });
}

void StepRecorder::Grew(const Node& root, int32_t levels) noexcept {
  NodeNumbering::Grew(root, levels);
  Guarded([&] { OnGrew(root, levels); });
}

void StepRecorder::Searched(const Node& leaf, int32_t slot) noexcept {
  Guarded([&] { OnSearched(leaf, slot); });
}

void StepRecorder::OnDescended(const Node& node, int32_t height, int32_t child,
                               const AnsiString& key) {
  named_.insert(&node);
  const bool climb = ClimbStarts();
  Sentence sentence = StartDescent();
  Step(node);
  sentence += words_.Descent(node, height, child, key);
  range_ = HeldRange::Of(ChildRange(node, child, ChoiceKeys(node), range_.View()));
  Frame& frame = AddFrame(std::move(sentence), false);
  frame.highlight.slots.push_back({Id(node), child, true, "chosen"});
  frame.event = climb ? FrameEvent::kClimbed : FrameEvent::kDescended;
  descending_ = true;
}

void StepRecorder::OnReached(const Node& node, int32_t height, const AnsiString& key) {
  named_.insert(&node);
  const bool stepped = descending_;
  const bool climb = ClimbStarts();
  Sentence sentence = StartDescent();
  Step(node);
  descending_ = false;
  height_ = height;
  if (lookUp_ || height == 0 || split_.node == nullptr) {
    sentence += words_.LeafReached(node, key, lookUp_);
  } else {
    sentence += words_.ParentReached(node, height, key, *split_.node, split_.leaf, stepped);
  }
  split_.waiting = false;
  AddFrame(std::move(sentence), false);
  frames_.back().event = climb ? FrameEvent::kClimbed : FrameEvent::kReached;
}

Sentence StepRecorder::StartDescent() {
  if (descending_) {
    return {};
  }
  range_ = HeldRange{};
  if (!ClimbStarts()) {
    return {};
  }
  Sentence reason = words_.ClimbReason(*split_.node, split_.leaf, split_.separator, height_ + 1);
  reason.text += ' ';
  return reason;
}

void StepRecorder::OnPlaced(const Node& node, int32_t slot) {
  named_.insert(&node);
  const std::size_t id = Id(node);
  const bool moved = slot == 0 && !node.Value[1].empty();
  Sentence sentence = frames_.empty() ? words_.FirstRecord(node) : words_.Placement(node, slot);
  placedFrame_ = frames_.size();
  placedNode_ = &node;
  placedSlot_ = slot;
  Frame& frame = AddFrame(std::move(sentence), true);
  frame.event = FrameEvent::kPlaced;
  Role(frame.highlight, id, "changed");
  frame.highlight.slots.push_back({id, slot, false, "placed"});
  if (moved) {
    frame.highlight.slots.push_back({id, 1, false, "moved"});
  } else if (slot == 1) {
    frame.highlight.slots.push_back({id, 0, false, "kept"});
  }
  if (height_ > 0) {
    frame.highlight.slots.push_back({id, slot + 1, true, "placed"});
    if (moved && node.Ptr[2] != nullptr) {
      frame.highlight.slots.push_back({id, 2, true, "moved"});
    }
  }
  frame.highlight.focus = id;
}

void StepRecorder::OnSplit(const Node& node, const Node& fresh, const AnsiString& separator) {
  int32_t placed = -1;  // the incoming key is the largest: it went to `fresh`
  if (placedNode_ == &node && placedFrame_ + 1 == frames_.size()) {
    frames_.pop_back();  // the placement inside the full node is part of the split
    changed_ = false;    // and its picture is the split's
    placed = placedSlot_;
  }
  named_.insert(&node);
  named_.insert(&fresh);
  made_.push_back({&fresh, height_, &node});
  const bool leaf = height_ == 0;
  const Node* right = leaf ? nullptr : split_.fresh;
  const std::size_t id = Id(node);
  const std::size_t freshId = Id(fresh);
  Frame& frame =
      AddFrame(words_.Split({node, fresh, separator, leaf, height_, placed, right, range_}), true);
  frame.event = FrameEvent::kSplit;
  Role(frame.highlight, id, "split");
  Role(frame.highlight, freshId, "new");
  // Each key's own fate shows: the separator's mark comes first, so that
  // the mark of what happened to the key in its slot is the one drawn.
  frame.highlight.slots.push_back({id, 1, false, "separator"});
  const char* smaller = placed == 0 ? "placed" : "kept";
  const char* larger = placed == 1 ? "placed" : placed == 0 ? "moved" : "kept";
  frame.highlight.slots.push_back({id, 0, false, smaller});
  frame.highlight.slots.push_back({id, 1, false, larger});
  frame.highlight.slots.push_back({freshId, 0, false, placed < 0 ? "placed" : "moved"});
  for (int32_t slot = 0; slot < Node::kPtrSlots && !leaf; ++slot) {
    if (node.Ptr[slot] != nullptr && node.Ptr[slot] == right) {
      frame.highlight.slots.push_back({id, slot, true, "placed"});
    }
    if (fresh.Ptr[slot] != nullptr) {
      frame.highlight.slots.push_back(
          {freshId, slot, true, fresh.Ptr[slot] == right ? "placed" : "moved"});
    }
  }
  frame.highlight.focus = id;
  placedNode_ = nullptr;
  split_ = {&node, &fresh, separator, leaf, true};
  Settle();
}

void StepRecorder::OnGrew(const Node& root, int32_t levels) {
  named_.insert(&root);
  const Node* old = root_;
  made_.push_back({root_, levels - 1, nullptr});  // the old root, until the new one links it
  root_ = &root;
  const std::size_t id = Id(root);
  height_ = levels;
  path_.assign(1, id);
  Sentence sentence = old != nullptr && split_.fresh != nullptr
                          ? words_.Growth(root, levels, *old, *split_.fresh, split_.separator)
                          : words_.NewRoot(root);
  split_.waiting = false;
  Frame& frame = AddFrame(std::move(sentence), true);
  frame.event = FrameEvent::kGrew;
  frame.text = NewText();
  frame.sentence += frame.text;
  Role(frame.highlight, id, "new");
  frame.highlight.focus = id;
  Settle();
}

void StepRecorder::OnSearched(const Node& leaf, int32_t slot) {
  matched_ = slot;
  const std::size_t id = Id(leaf);
  Frame& frame = AddFrame(words_.Search(leaf, slot, key_), false);
  frame.event = slot >= 0 ? FrameEvent::kSearched : FrameEvent::kMissed;
  if (slot >= 0) {
    frame.highlight.slots.push_back({id, slot, false, "matched"});
  }
}

void StepRecorder::Settle() {
  if (!changed_) {
    return;
  }
  pictures_.push_back(TakePicture());
  changed_ = false;
}

Picture StepRecorder::TakePicture() {
  Picture picture;
  picture.levels = tree_->Levels;
  picture.empty = tree_->Root == nullptr;
  if (pictures_.empty()) {
    picture.root = views_->Root().value_or(0);
    return picture;
  }
  NodeViews::Refreshed refreshed = views_->Refresh(*tree_, *ids_, named_, made_);
  picture.root = views_->Root().value_or(0);
  for (const NodeViews::Loose* loose : refreshed.unlinked) {
    picture.loose.push_back(LooseOf(*loose));
  }
  // The nodes numbered since the last picture are new in this one. Their
  // first view is no change to show even when it differs from one kept from
  // an earlier life of their number (NodeViews).
  const std::size_t announced = announced_;
  announced_ = ids_->Count();
  for (std::size_t id = announced; id < announced_; ++id) {
    picture.added.push_back(id);
  }
  for (NodeViews::Change& change : refreshed.changes) {
    if (change.id >= announced) {
      continue;
    }
    if (change.before.has_value()) {
      picture.earlier.push_back(*change.before);
    } else {
      picture.added.push_back(change.id);
    }
    if (change.id < numbered_) {
      started_.try_emplace(change.id, std::move(change.before));
    }
  }
  return picture;
}

LooseNode StepRecorder::LooseOf(const NodeViews::Loose& loose) {
  LooseNode node{Id(*loose.node), std::nullopt, false};
  if (loose.beside != nullptr) {
    node.beside = Id(*loose.beside);
  }
  // Only a node that the insertion named can have come to lead to it.
  for (const Node* named : named_) {
    if (!named->IsLeaf &&
        std::find(named->Ptr.begin(), named->Ptr.end(), loose.node) != named->Ptr.end()) {
      node.linked = true;
    }
  }
  return node;
}

std::vector<std::pair<std::size_t, Mark>> StepRecorder::Marks() const {
  std::vector<std::pair<std::size_t, Mark>> marks;
  for (const auto& [id, before] : started_) {
    const NodeView* now = views_->Of(id);
    if (!before.has_value() || (now != nullptr && !(*now == *before))) {
      marks.emplace_back(id, before.has_value() ? Mark::kChanged : Mark::kMade);
    }
  }
  for (std::size_t id = numbered_; id < ids_->Count(); ++id) {
    marks.emplace_back(id, Mark::kMade);
  }
  std::sort(marks.begin(), marks.end());
  return marks;
}

Frame& StepRecorder::AddFrame(Sentence sentence, bool changes) {
  if (!lookUp_) {
    Settle();
  }
  Frame& frame = frames_.emplace_back();
  frame.sentence = std::move(sentence.text);
  frame.snapshot = lookUp_ ? 0 : pictures_.size() - (changes ? 0 : 1);
  frame.highlight.path = path_;
  frame.highlight.focus = path_.empty() ? 0 : path_.back();
  frame.highlight.named = std::move(sentence.named);
  changed_ = changed_ || changes;
  return frame;
}

void StepRecorder::Step(const Node& node) {
  if (!descending_) {
    path_.clear();
  }
  path_.push_back(Id(node));
}

std::string StepRecorder::NewText() {
  const std::string all = written_->str();
  std::string text = all.substr(textSeen_);
  textSeen_ = all.size();
  return text;
}

std::size_t StepRecorder::Id(const Node& node) { return ids_->IdOf(&node); }

}  // namespace vornal
