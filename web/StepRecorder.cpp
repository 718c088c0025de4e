#include "web/StepRecorder.h"

#include <algorithm>
#include <new>
#include <utility>

#include "tree/ReachableNodes.h"

namespace vornal {

StepRecorder::StepRecorder(NumberedTree tree, NodeViews& views, const std::ostringstream& written,
                           AnsiString key, Watched watched, StepUndo* undo, Window window)
    : numbering_(tree, undo),
      ids_(&tree.ids),
      tree_(&tree.tree),
      views_(&views),
      numbered_(tree.ids.Count()),
      numberedAtPicture_(numbered_),
      written_(&written),
      textSeen_(written.str().size()),
      key_(std::move(key)),
      lookUp_(watched == Watched::kLookUp),
      pictured_(window.pictures),
      root_(tree.tree.Root),
      words_(tree.ids),
      both_(numbering_, *this),
      watching_(tree.tree, both_) {
  frames_.Keep(window.from, window.to);
  if (!lookUp_) {
    if (pictured_) {
      pictures_.push_back(TakePicture());
    }
    pictureCount_ = 1;
  }
}

void StepRecorder::Finish() {
  watching_.Stop();
  numbering_.ThrowIfFailed();
  if (!lookUp_) {
    TakeWaitingPicture();
  }
}

void StepRecorder::Descended(const Node& node, int32_t height, int32_t child,
                             const AnsiString& key) noexcept {
  Guarded([&] { OnDescended(node, height, child, key); });
}

void StepRecorder::Reached(const Node& node, int32_t height, const AnsiString& key) noexcept {
  Guarded([&] { OnReached(node, height, key); });
}

void StepRecorder::Placed(const Node& node, int32_t slot) noexcept {
  Guarded([&] { OnPlaced(node, slot); });
}

void StepRecorder::Split(const Node& node, const Node& fresh,
                         const AnsiString& separator) noexcept {
  Guarded([&] { OnSplit(node, fresh, separator); });
}

void StepRecorder::Grew(const Node& root, int32_t levels) noexcept {
  Guarded([&] { OnGrew(root, levels); });
}

void StepRecorder::Searched(const Node& leaf, int32_t slot) noexcept {
  Guarded([&] { OnSearched(leaf, slot); });
}

void StepRecorder::OnDescended(const Node& node, int32_t height, int32_t child,
                               const AnsiString& key) {
  NamePassed(node, height);
  const bool climb = ClimbStarts();
  const bool told = frames_.KeepsNext();
  // Written into the same sentence each time, which keeps its room.
  Sentence& sentence = descentWords_;
  sentence.text.clear();
  sentence.named.clear();
  if (!descending_) {
    sentence += StartDescent(told);
  }
  std::size_t id = 0;
  if (frames_.PathsMatter()) {  // past the window no kept frame shows the path
    id = Id(node);
    Step(id);
  }
  if (told) {
    words_.Descent(node, height, child, key, sentence);
  }
  descentRange_ = ChildRange(node, child, ChoiceKeys(node), descentRange_);
  AddFrame(sentence, false, climb ? FrameEvent::kClimbed : FrameEvent::kDescended);
  if (told) {
    frames_.Mark({id, child, true, SlotRole::kChosen});
    MarkCompared(node, child, key);
  }
  descending_ = true;
}

void StepRecorder::OnReached(const Node& node, int32_t height, const AnsiString& key) {
  NamePassed(node, height);
  const bool stepped = descending_;
  const bool climb = ClimbStarts();
  const bool told = frames_.KeepsNext();
  Sentence sentence = StartDescent(told);
  // What the node receives, held: the insertion goes on to change the nodes
  // the descent passed, into which the range points.
  range_ = HeldRange::Of(descentRange_);
  if (frames_.PathsMatter()) {  // past the window no kept frame shows the path
    Step(Id(node));
  }
  descending_ = false;
  height_ = height;
  if (told) {
    sentence += lookUp_ || height == 0 || split_.node == nullptr
                    ? words_.LeafReached(node, key, lookUp_)
                    : words_.ParentReached(node, height, key, *split_.node, split_.leaf, stepped);
  }
  split_.waiting = false;
  AddFrame(sentence, false, climb ? FrameEvent::kClimbed : FrameEvent::kReached);
  frames_.SetCodeCase(lookUp_       ? CodeCase::kLookUp
                      : height == 0 ? CodeCase::kLeaf
                                    : CodeCase::kParent);
  if (told && !lookUp_ && node.FreeSlots == 0) {
    // Three keys for two slots: the incoming one stands beside them.
    frames_.Mark({Id(node), Node::kValueSlots, false, SlotRole::kIncoming});
    frames_.SetKey(KeyWords(key));
  }
}

void StepRecorder::MarkCompared(const Node& node, int32_t child, const AnsiString& key) {
  // The child choice compares the key with each slot up to the one it
  // stops at, and stops at an empty one without comparing.
  for (int32_t slot = 0; slot <= std::min(child, Node::kValueSlots - 1); ++slot) {
    const AnsiString& there = node.Value[slot];
    if (there.empty()) {
      break;
    }
    frames_.SetCompared(slot, key < there    ? SlotRole::kBelow
                              : key == there ? SlotRole::kEqual
                                             : SlotRole::kAbove);
  }
  frames_.SetKey(KeyWords(key));
}

Sentence StepRecorder::StartDescent(bool told) {
  if (descending_) {
    return {};
  }
  descentRange_ = KeyRange{};
  if (!told || !ClimbStarts()) {
    return {};
  }
  Sentence reason = words_.ClimbReason(*split_.node, split_.leaf, split_.separator, height_ + 1);
  reason.text += ' ';
  return reason;
}

void StepRecorder::OnPlaced(const Node& node, int32_t slot) {
  Name(node, true);
  const std::size_t id = Id(node);
  const bool moved = slot == 0 && !node.Value[1].empty();
  const bool first = frames_.empty();  // the first record, in the leaf made as the root
  const bool told = frames_.KeepsNext();
  Sentence sentence = !told   ? Sentence{}
                      : first ? words_.FirstRecord(node)
                              : words_.Placement(node, slot);
  placedFrame_ = frames_.size();
  placedNode_ = &node;
  placedSlot_ = slot;
  const bool landing = rising_.has_value();
  rising_.reset();
  AddFrame(sentence, true, FrameEvent::kPlaced);
  if (first) {
    frames_.SetCodeCase(CodeCase::kFirstRecord);
  } else if (moved) {
    frames_.SetCodeCase(CodeCase::kShifted);
  }
  frames_.SetRole(id, first ? NodeRole::kMade : NodeRole::kChanged);
  frames_.Mark({id, slot, false, SlotRole::kPlaced});
  if (landing) {
    frames_.Mark({id, slot, false, SlotRole::kSeparator});
  }
  if (moved) {
    frames_.Mark({id, 1, false, SlotRole::kMoved});
  } else if (slot == 1) {
    frames_.Mark({id, 0, false, SlotRole::kKept});
  }
  if (height_ > 0) {
    frames_.Mark({id, slot + 1, true, SlotRole::kPlaced});
    if (moved && node.Ptr[2] != nullptr) {
      frames_.Mark({id, 2, true, SlotRole::kMoved});
    }
  }
}

void StepRecorder::OnSplit(const Node& node, const Node& fresh, const AnsiString& separator) {
  int32_t placed = -1;  // the incoming key is the largest: it went to `fresh`
  if (placedNode_ == &node && placedFrame_ + 1 == frames_.size()) {
    frames_.PopBack();  // the placement inside the full node is part of the split
    changed_ = false;   // and its picture is the split's
    placed = placedSlot_;
  }
  linkersFrom_.push_back(changedInStep_.size());
  Name(node, true);
  Name(fresh, true);
  made_.push_back({&fresh, height_, &node});
  const bool leaf = height_ == 0;
  const Node* right = leaf ? nullptr : split_.fresh;
  const std::size_t id = Id(node);
  const std::size_t freshId = Id(fresh);
  rising_.reset();  // a separator that came up has arrived here
  AddFrame(frames_.KeepsNext() ? words_.Split({node, fresh, separator, leaf, height_, placed, right,
                                               range_, tree_->Root, tree_->Levels})
                               : Sentence{},
           true, FrameEvent::kSplit);
  frames_.SetCodeCase(placed < 0 ? CodeCase::kIncomingLargest : CodeCase::kLargerMoves);
  frames_.SetRole(id, NodeRole::kSplit);
  frames_.SetRole(freshId, NodeRole::kNew);
  // Each key's own fate shows: the separator's mark comes first, so that
  // the mark of what happened to the key in its slot is the one drawn.
  frames_.Mark({id, 1, false, SlotRole::kSeparator});
  const SlotRole smaller = placed == 0 ? SlotRole::kPlaced : SlotRole::kKept;
  const SlotRole larger = placed == 1   ? SlotRole::kPlaced
                          : placed == 0 ? SlotRole::kMoved
                                        : SlotRole::kKept;
  frames_.Mark({id, 0, false, smaller});
  frames_.Mark({id, 1, false, larger});
  frames_.Mark({freshId, 0, false, placed < 0 ? SlotRole::kPlaced : SlotRole::kMoved});
  for (int32_t slot = 0; slot < Node::kPtrSlots && !leaf; ++slot) {
    if (node.Ptr[slot] != nullptr && node.Ptr[slot] == right) {
      frames_.Mark({id, slot, true, SlotRole::kPlaced});
    }
    if (fresh.Ptr[slot] != nullptr) {
      frames_.Mark(
          {freshId, slot, true, fresh.Ptr[slot] == right ? SlotRole::kPlaced : SlotRole::kMoved});
    }
  }
  placedNode_ = nullptr;
  split_ = {&node, &fresh, separator, leaf, true};
  rising_ = id;
  TakeWaitingPicture();
}

void StepRecorder::OnGrew(const Node& root, int32_t levels) {
  linkersFrom_.push_back(changedInStep_.size());
  Name(root, true);
  const Node* old = root_;
  made_.push_back({root_, levels - 1, nullptr});  // the old root, until the new one links it
  root_ = &root;
  const std::size_t id = Id(root);
  height_ = levels;
  frames_.StartPath(id);
  Sentence sentence = !frames_.KeepsNext() ? Sentence{}
                      : old != nullptr && split_.fresh != nullptr
                          ? words_.Growth(root, levels, *old, *split_.fresh, split_.separator)
                          : words_.NewRoot(root);
  split_.waiting = false;
  AddFrame(sentence, true, FrameEvent::kGrew);
  frames_.AddText(NewText());
  frames_.SetRole(id, NodeRole::kNew);
  TakeWaitingPicture();
}

void StepRecorder::OnSearched(const Node& leaf, int32_t slot) {
  const std::size_t id = Id(leaf);
  AddFrame(words_.Search(leaf, slot, key_), false,
           slot >= 0 ? FrameEvent::kSearched : FrameEvent::kMissed);
  if (slot >= 0) {
    frames_.Mark({id, slot, false, SlotRole::kMatched});
  }
}

void StepRecorder::TakeWaitingPicture() {
  if (!changed_) {
    return;
  }
  if (pictured_) {
    pictures_.push_back(TakePicture());
  }
  ++pictureCount_;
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
  NodeViews::Refreshed refreshed = views_->Refresh({*tree_, *ids_}, named_, made_, since_);
  since_.Clear();
  picture.root = views_->Root().value_or(0);
  for (const NodeViews::Loose* loose : refreshed.unlinked) {
    picture.loose.push_back(LooseOf(*loose));
  }
  // The nodes numbered since the last picture are new in this one. Their
  // first view is no change to show even when it differs from one kept from
  // an earlier life of their number (NodeViews).
  const std::size_t numberedBefore = numberedAtPicture_;
  numberedAtPicture_ = ids_->Count();
  for (std::size_t id = numberedBefore; id < numberedAtPicture_; ++id) {
    picture.added.push_back(id);
  }
  for (NodeViews::Change& change : refreshed.changes) {
    if (change.id >= numberedBefore) {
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
  const auto index = static_cast<std::size_t>(&loose - made_.data());
  if (index >= looseIds_.size()) {
    looseIds_.resize(index + 1);
  }
  std::optional<LooseIds>& ids = looseIds_[index];
  if (!ids.has_value()) {
    ids = LooseIds{Id(*loose.node), std::nullopt};
    if (loose.beside != nullptr) {
      ids->beside = Id(*loose.beside);
    }
  }
  LooseNode node{ids->id, ids->beside, false};
  // Only a node that the insertion changed since it made the loose node
  // (or, for the old root, grew the new one) can have come to lead to it.
  // (After a lack of memory the lists may not match: then all of them.)
  const std::size_t from = index < linkersFrom_.size() ? linkersFrom_[index] : 0;
  for (std::size_t at = from; at < changedInStep_.size(); ++at) {
    const Node* changed = changedInStep_[at];
    if (!changed->IsLeaf &&
        std::find(changed->Ptr.begin(), changed->Ptr.end(), loose.node) != changed->Ptr.end()) {
      node.linked = true;
      break;
    }
  }
  return node;
}

// Compares the first and the present views, so a node that ended as it began gets no mark. The
// sort gives number order, which `started_` does not have.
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

void StepRecorder::AddFrame(const Sentence& sentence, bool changes, FrameEvent event) {
  if (!lookUp_) {
    TakeWaitingPicture();
  }
  const std::size_t snapshot = lookUp_ ? 0 : pictureCount_ - (changes ? 0 : 1);
  frames_.Add(sentence.text, sentence.named, snapshot, event);
  changed_ = changed_ || changes;
  if (rising_.has_value()) {
    // The split node keeps the key a copy of which goes up, in its slot 1.
    frames_.SetRising(*rising_);
  }
}

void StepRecorder::Step(std::size_t id) {
  if (descending_) {
    frames_.ExtendPath(id);
  } else {
    frames_.StartPath(id);
  }
}

// Relies on the text only growing: were it shorter than `textSeen_`, substr would throw.
std::string StepRecorder::NewText() {
  const std::string all = written_->str();
  std::string text = all.substr(textSeen_);
  textSeen_ = all.size();
  return text;
}

std::size_t StepRecorder::Id(const Node& node) { return words_.Number(&node); }

void StepRecorder::NamePassed(const Node& node, int32_t height) {
  // A climb descends again from Root along much the same path: a node that
  // the last descent to pass this height named there is named already.
  const auto at = static_cast<std::size_t>(height);
  if (height >= 0 && at < namedAt_.size() && namedAt_[at] == &node) {
    if (!lookUp_) {
      since_.passed.push_back(&node);
    }
    return;
  }
  Name(node, false);
  if (height >= 0) {
    if (at >= namedAt_.size()) {
      namedAt_.resize(at + 1, nullptr);
    }
    namedAt_[at] = &node;
  }
}

void StepRecorder::Name(const Node& node, bool changed) {
  named_.insert(&node);
  if (!lookUp_) {
    (changed ? since_.changed : since_.passed).push_back(&node);
  }
  if (changed) {
    changedInStep_.push_back(&node);
  }
}

}  // namespace vornal
