#include "web/StepRecorder.h"

#include <algorithm>
#include <new>
#include <utility>

#include "tree/ShownBytes.h"

namespace vornal {

namespace {

std::string Shown(const AnsiString& key) { return ShowKey(key); }

std::string Decimal(std::size_t n) { return std::to_string(n); }

// How the child choice at `node` came to child `child` for `key`, in words.
std::string Choice(const Node& node, int32_t child, const AnsiString& key) {
  const std::string shown = Shown(key);
  if (child < Node::kValueSlots && !node.Value[child].empty()) {
    if (child == 0) {
      return shown + " is at or below " + Shown(node.Value[0]);
    }
    return shown + " is above " + Shown(node.Value[child - 1]) + " and at or below " +
           Shown(node.Value[child]);
  }
  return shown + " is above " + Shown(node.Value[child - 1]);
}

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
      root_(tree.Root) {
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
  const bool climb = !descending_ && !made_.empty();
  Step(node);
  const Node* next = node.Ptr[child];
  std::string sentence =
      climb ? "A fresh descent from the root for the separator " + Shown(key) + ". " : "";
  sentence += "Node " + Decimal(Id(node)) + ", height " + Decimal(height) + ": " +
              Choice(node, child, key) + ": child " + Decimal(child) +
              (next != nullptr ? ", node " + Decimal(Id(*next)) : ", an empty slot") + ".";
  Frame& frame = AddFrame(std::move(sentence), false);
  frame.highlight.slots.push_back({Id(node), child, true, "chosen"});
  frame.event = climb ? FrameEvent::kClimbed : FrameEvent::kDescended;
  descending_ = true;
}

void StepRecorder::OnReached(const Node& node, int32_t height, const AnsiString& key) {
  named_.insert(&node);
  const bool climb = !descending_ && !made_.empty();
  Step(node);
  descending_ = false;
  height_ = height;
  const std::string id = Decimal(Id(node));
  std::string sentence;
  if (lookUp_) {
    sentence = "The descent for " + Shown(key) + " ends at leaf " + id + ".";
  } else if (height == 0) {
    sentence = Shown(key) + " belongs in leaf " + id + ", which " +
               (node.FreeSlots != 0 ? "has room." : "is full.");
  } else {
    sentence = climb ? "The separator " + Shown(key) + " goes up to the root, node " + id
                     : "The separator " + Shown(key) + " goes into node " + id;
    sentence += ", at height " + Decimal(height) + ", which " +
                (node.FreeSlots != 0 ? "has room." : "is full.");
  }
  AddFrame(std::move(sentence), false);
  frames_.back().event = climb ? FrameEvent::kClimbed : FrameEvent::kReached;
}

void StepRecorder::OnPlaced(const Node& node, int32_t slot) {
  named_.insert(&node);
  const std::size_t id = Id(node);
  const AnsiString& key = node.Value[slot];
  const bool moved = slot == 0 && !node.Value[1].empty();
  std::string sentence;
  if (frames_.empty()) {
    sentence = "The tree was empty: " + Shown(key) + " goes into slot 0 of a new leaf, node " +
               Decimal(id) + ", which is the root.";
  } else if (height_ == 0) {
    sentence = Shown(key) + " takes slot " + Decimal(slot) + " of leaf " + Decimal(id);
  } else {
    const Node* right = node.Ptr[slot + 1];
    sentence =
        "The separator " + Shown(key) + " takes slot " + Decimal(slot) + " of node " + Decimal(id) +
        (right != nullptr ? ", with node " + Decimal(Id(*right)) + " as the child on its right"
                          : "");
  }
  if (moved && node.Value[1] == key) {
    sentence += ", in front of the older record of " + Shown(key) + ", which moves up to slot 1.";
  } else if (moved) {
    sentence += "; " + Shown(node.Value[1]) + " moves up to slot 1.";
  } else if (!frames_.empty()) {
    sentence += ".";
  }
  placedFrame_ = frames_.size();
  placedNode_ = &node;
  Frame& frame = AddFrame(std::move(sentence), true);
  frame.event = FrameEvent::kPlaced;
  Role(frame.highlight, id, "changed");
  frame.highlight.slots.push_back({id, slot, false, "placed"});
  if (moved) {
    frame.highlight.slots.push_back({id, 1, false, "moved"});
  }
  if (height_ > 0) {
    frame.highlight.slots.push_back({id, slot + 1, true, "placed"});
  }
  frame.highlight.focus = id;
}

void StepRecorder::OnSplit(const Node& node, const Node& fresh, const AnsiString& separator) {
  if (placedNode_ == &node && placedFrame_ + 1 == frames_.size()) {
    frames_.pop_back();  // the placement inside the full node is part of the split
    changed_ = false;    // and its picture is the split's
  }
  named_.insert(&node);
  named_.insert(&fresh);
  made_.push_back({&fresh, height_, &node});
  const std::size_t id = Id(node);
  const std::size_t freshId = Id(fresh);
  const std::string what = height_ == 0 ? "Leaf " : "Node ";
  std::string sentence = what + Decimal(id) + " is full, so it splits: it keeps " +
                         Shown(node.Value[0]) + " and " + Shown(node.Value[1]) + ", the new " +
                         (height_ == 0 ? "leaf " : "node ") + Decimal(freshId) + " takes " +
                         Shown(fresh.Value[0]) + ", and " + Shown(separator) +
                         " goes up as the separator to height " + Decimal(height_ + 1) + ".";
  Frame& frame = AddFrame(std::move(sentence), true);
  frame.event = FrameEvent::kSplit;
  Role(frame.highlight, id, "split");
  Role(frame.highlight, freshId, "new");
  frame.highlight.slots.push_back({id, 0, false, "kept"});
  frame.highlight.slots.push_back({id, 1, false, "separator"});
  frame.highlight.slots.push_back({freshId, 0, false, "moved"});
  frame.highlight.focus = id;
  placedNode_ = nullptr;
  Settle();
}

void StepRecorder::OnGrew(const Node& root, int32_t levels) {
  named_.insert(&root);
  made_.push_back({root_, levels - 1, nullptr});  // the old root, until the new one links it
  root_ = &root;
  const std::size_t id = Id(root);
  height_ = levels;
  path_.assign(1, id);
  Frame& frame =
      AddFrame("The split reached the top: node " + Decimal(id) + " is the new root, at height " +
                   Decimal(levels) + ". The tree writes: ",
               true);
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
  Frame& frame = AddFrame(
      slot >= 0 ? "Slot " + Decimal(slot) + " of leaf " + Decimal(id) + " holds " + Shown(key_)
                : "No slot of leaf " + Decimal(id) + " holds " + Shown(key_),
      false);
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

Frame& StepRecorder::AddFrame(std::string sentence, bool changes) {
  if (!lookUp_) {
    Settle();
  }
  Frame& frame = frames_.emplace_back();
  frame.sentence = std::move(sentence);
  frame.snapshot = lookUp_ ? 0 : pictures_.size() - (changes ? 0 : 1);
  frame.highlight.path = path_;
  frame.highlight.focus = path_.empty() ? 0 : path_.back();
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
