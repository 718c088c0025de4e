#include "web/SubSteps.h"

#include <algorithm>
#include <new>

#include "web/RoomByAQuarter.h"

namespace vornal {

namespace {

// `size` as the frames keep it, in 32 bits: a list longer than that is
// more than one step can hold.
uint32_t Count32(std::size_t size) {
  const auto kept = static_cast<uint32_t>(size);
  if (kept != size) {
    throw std::bad_alloc();
  }
  return kept;
}

// Appends `items` to `list`.
template <typename List, typename Items>
void AppendAll(List& list, const Items& items) {
  RoomByAQuarter(list, items.size());
  list.insert(list.end(), items.begin(), items.end());
}

// Appends `item` to `list`.
template <typename List, typename Item>
void Append(List& list, const Item& item) {
  RoomByAQuarter(list, 1);
  list.push_back(item);
}

template <typename Item>
std::span<const Item> Part(const std::vector<Item>& items, uint32_t from, uint32_t to) {
  return std::span<const Item>(items).subspan(from, to - from);
}

std::string_view Words(const std::vector<char>& text, uint32_t from, uint32_t to) {
  return {text.data() + from, to - from};
}

}  // namespace

std::string_view RoleName(SlotRole role) {
  switch (role) {
    case SlotRole::kChosen:
      return "chosen";
    case SlotRole::kMatched:
      return "matched";
    case SlotRole::kPlaced:
      return "placed";
    case SlotRole::kMoved:
      return "moved";
    case SlotRole::kKept:
      return "kept";
    case SlotRole::kSeparator:
      return "separator";
    case SlotRole::kRising:
      return "rising";
    case SlotRole::kBelow:
      return "below";
    case SlotRole::kEqual:
      return "equal";
    case SlotRole::kAbove:
      return "above";
    case SlotRole::kIncoming:
      return "incoming";
  }
  return "";
}

std::string_view RoleName(NodeRole role) {
  switch (role) {
    case NodeRole::kChanged:
      return "changed";
    case NodeRole::kSplit:
      return "split";
    case NodeRole::kNew:
      return "new";
    case NodeRole::kMade:
      return "made";
  }
  return "";
}

Frame SubSteps::operator[](std::size_t index) const {
  const Kept& kept = frames_[index];
  const Ends from = EndsBefore(index);
  const Ends& to = kept.ends;
  Frame frame;
  frame.sentence = sentences_.Piece(from.sentence, to.sentence);
  frame.text = Words(texts_, from.text, to.text);
  if (const Run* key = RunAt(keyRuns_, index)) {
    frame.key = Words(keys_, key->value, key->to);
  }
  if (const Run* rising = RunAt(risingRuns_, index)) {
    frame.rising = rising->value;
  }
  for (std::size_t slot = 0; slot < kept.compared.size(); ++slot) {
    if (kept.compared[slot] != kNotCompared) {
      frame.compared[slot] = static_cast<SlotRole>(kept.compared[slot]);
    }
  }
  frame.highlight.path =
      std::span<const std::size_t>(paths_).subspan(kept.pathStart, kept.pathLength);
  frame.highlight.nodes = Part(nodes_, from.nodes, to.nodes);
  frame.highlight.slots = Part(slots_, from.slots, to.slots);
  frame.highlight.named = Part(named_, from.named, to.named);
  frame.highlight.focus = frame.highlight.path.empty() ? 0 : frame.highlight.path.back();
  frame.snapshot = kept.snapshot;
  frame.event = kept.event;
  frame.codeCase = kept.codeCase;
  return frame;
}

SubSteps::Ends SubSteps::EndsBefore(std::size_t index) const {
  return index == 0 ? Ends{} : frames_[index - 1].ends;
}

void SubSteps::StartPath(std::size_t id) {
  pathStart_ = paths_.size();
  Append(paths_, id);
}

void SubSteps::ExtendPath(std::size_t id) { Append(paths_, id); }

void SubSteps::Add(std::string_view sentence, std::span<const std::size_t> named,
                   std::size_t snapshot, FrameEvent event) {
  Kept kept;
  kept.ends = frames_.empty() ? Ends{} : frames_.back().ends;
  kept.pathStart = Count32(pathStart_);
  kept.pathLength = Count32(paths_.size() - pathStart_);
  kept.snapshot = Count32(snapshot);
  kept.event = event;
  Append(frames_, kept);
  AddWords(sentence);
  AppendAll(named_, named);
  EndLast();
}

void SubSteps::AddWords(std::string_view words) {
  sentences_.Append(words, EndsBefore(frames_.size() - 1).sentence);
  EndLast();
}

void SubSteps::AddText(std::string_view text) {
  AppendAll(texts_, text);
  AddWords(text);
}

const SubSteps::Run* SubSteps::RunAt(const std::vector<Run>& runs, std::size_t index) {
  const auto after =
      std::upper_bound(runs.begin(), runs.end(), index,
                       [](std::size_t at, const Run& run) { return at < run.first; });
  if (after == runs.begin()) {
    return nullptr;
  }
  const Run& run = *(after - 1);
  return index < run.end ? &run : nullptr;
}

void SubSteps::JoinRun(std::vector<Run>& runs, uint32_t value, uint32_t to) {
  const uint32_t last = Count32(frames_.size() - 1);
  if (!runs.empty() && runs.back().end == last && runs.back().value == value &&
      runs.back().to == to) {
    runs.back().end = last + 1;
    return;
  }
  Append(runs, Run{last, last + 1, value, to});
}

void SubSteps::LeaveRun(std::vector<Run>& runs, std::size_t last) {
  if (runs.empty() || runs.back().end != last + 1) {
    return;
  }
  if (--runs.back().end == runs.back().first) {
    runs.pop_back();
  }
}

void SubSteps::SetKey(std::string_view shown) {
  const uint32_t last = Count32(frames_.size() - 1);
  if (!keyRuns_.empty() && keyRuns_.back().end == last &&
      Words(keys_, keyRuns_.back().value, keyRuns_.back().to) == shown) {
    keyRuns_.back().end = last + 1;
    return;
  }
  const uint32_t from = Count32(keys_.size());
  AppendAll(keys_, shown);
  JoinRun(keyRuns_, from, Count32(keys_.size()));
}

void SubSteps::SetRising(std::size_t id) { JoinRun(risingRuns_, Count32(id), 0); }

void SubSteps::SetCompared(int32_t slot, SlotRole role) {
  frames_.back().compared.at(static_cast<std::size_t>(slot)) = static_cast<uint8_t>(role);
}

void SubSteps::Mark(SlotMark mark) {
  Append(slots_, mark);
  EndLast();
}

void SubSteps::SetRole(std::size_t id, NodeRole role) {
  const auto from = nodes_.begin() + EndsBefore(frames_.size() - 1).nodes;
  const auto found =
      std::find_if(from, nodes_.end(), [id](const NodeMark& mark) { return mark.id == id; });
  if (found != nodes_.end()) {
    found->role = role;
    return;
  }
  Append(nodes_, NodeMark{id, role});
  EndLast();
}

void SubSteps::SetCodeCase(CodeCase codeCase) { frames_.back().codeCase = codeCase; }

void SubSteps::EndLast() {
  Ends& ends = frames_.back().ends;
  ends.sentence = Count32(sentences_.size());
  ends.text = Count32(texts_.size());
  ends.nodes = Count32(nodes_.size());
  ends.slots = Count32(slots_.size());
  ends.named = Count32(named_.size());
}

void SubSteps::PopBack() {
  const std::size_t last = frames_.size() - 1;
  const Ends ends = EndsBefore(last);
  LeaveRun(risingRuns_, last);
  if (!keyRuns_.empty() && keyRuns_.back().end == last + 1 && keyRuns_.back().first == last) {
    keys_.resize(keyRuns_.back().value);  // the run is the last frame's alone
  }
  LeaveRun(keyRuns_, last);
  frames_.pop_back();
  sentences_.CutTo(ends.sentence);
  texts_.resize(ends.text);
  nodes_.resize(ends.nodes);
  slots_.resize(ends.slots);
  named_.resize(ends.named);
}

void SubSteps::BlockText::Append(std::string_view bytes, std::size_t start) {
  if (bytes.empty()) {
    return;
  }
  const std::size_t last = blocks_.empty() ? 0 : blocks_.size() - 1;
  const std::size_t used = blocks_.empty() ? 0 : size_ - last * kBlockBytes;
  if (!blocks_.empty() && used + bytes.size() <= blocks_[last].size()) {
    std::copy(bytes.begin(), bytes.end(), blocks_[last].data() + used);
    size_ += bytes.size();
    return;
  }
  // A new block, with the piece so far moved to its start.
  const std::string_view held = Piece(start, size_);
  const std::size_t length = held.size() + bytes.size();
  std::vector<char> block(std::max(kBlockBytes, length));
  std::copy(held.begin(), held.end(), block.data());
  std::copy(bytes.begin(), bytes.end(), block.data() + held.size());
  const std::size_t spans = (block.size() + kBlockBytes - 1) / kBlockBytes;
  const std::size_t first = blocks_.empty() ? 0 : last + 1;
  blocks_.reserve(first + spans);
  blocks_.push_back(std::move(block));
  blocks_.resize(first + spans);  // the blocks it stands for, empty
  size_ = first * kBlockBytes + length;
}

std::string_view SubSteps::BlockText::Piece(std::size_t from, std::size_t to) const {
  if (to <= from) {
    return {};
  }
  // The last block may be a longer one whose empty blocks after it were
  // cut away.
  std::size_t block = std::min((to - 1) / kBlockBytes, blocks_.size() - 1);
  while (blocks_[block].empty()) {
    --block;  // one that a longer block before it stands for
  }
  const std::size_t begins = std::max(from, block * kBlockBytes);
  return {blocks_[block].data() + (begins - block * kBlockBytes), to - begins};
}

void SubSteps::BlockText::CutTo(std::size_t size) {
  size_ = size;
  // The blocks that begin at or past the end.
  while (!blocks_.empty() && (blocks_.size() - 1) * kBlockBytes >= size_) {
    blocks_.pop_back();
  }
}

}  // namespace vornal
