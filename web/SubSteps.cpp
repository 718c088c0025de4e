/*
 * Stores frames in flat lists shared by all of them: a frame records where its parts end, and most
 * parts start where those of the frame before end. Add opens a frame at the back, later calls
 * append to it and move its ends, and operator[] puts together views into the lists. A key or
 * rising node that stays the same over neighbouring frames is stored once, as a run of frame
 * indices. Frames outside the window are only counted, and lastKept_ makes the calls that would
 * fill them do nothing.
 */
#include "web/SubSteps.h"

#include <algorithm>
#include <new>

#include "web/RoomByAQuarter.h"

namespace vornal {

namespace {

// `size` as the frames keep it, in 32 bits: a list longer than that is
// more than one step can hold.
uint32_t Count32(std::size_t size) {
  // Narrowing and comparing back finds the overflow: 4294967296 becomes 0, which differs, so it
  // throws.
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
  // Reached only by a value that is none of the listed roles.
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

// `of` counts the frames outside the window too: with first_ 200, frame 203 is frames_[3]. The
// caller must ask only for a frame that is kept, and the views returned last only until the lists
// next change.
Frame SubSteps::operator[](std::size_t of) const {
  const std::size_t index = of - first_;  // in frames_, as every list of the frames counts
  const Kept& kept = frames_[index];
  const Ends from = EndsBefore(index);
  const Ends& to = kept.ends;
  Frame frame;
  // The sentence has a start of its own, because Append may have moved it to a new block, away
  // from the end of the sentence before.
  frame.sentence = sentences_.View(kept.sentenceStart, to.sentence);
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
  // Frames of one descent share a stretch of paths_: after steps to 5, 9 and 12 they have the same
  // start and lengths 1, 2 and 3.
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

void SubSteps::Keep(std::size_t from, std::size_t to) {
  windowFrom_ = from;
  windowTo_ = to;
}

// An end past the last frame is cut to it, and an empty range counts as held. With count_ 10 and
// frames 4 to 9 kept, (4, 99) is held and (3, 5) is not.
bool SubSteps::Holds(std::size_t from, std::size_t to) const {
  to = std::min(to, count_);
  return from >= to || (from >= first_ && to <= first_ + frames_.size());
}

void SubSteps::StartPath(std::size_t id) {
  if (!PathsMatter()) {
    return;
  }
  if (frames_.empty()) {
    paths_.clear();  // no frame kept leads into the paths before
  }
  // Earlier paths stay in the list, since kept frames still point into them.
  pathStart_ = paths_.size();
  Append(paths_, id);
}

void SubSteps::ExtendPath(std::size_t id) {
  if (PathsMatter()) {
    Append(paths_, id);
  }
}

void SubSteps::Add(std::string_view sentence, std::span<const std::size_t> named,
                   std::size_t snapshot, FrameEvent event) {
  // Decides for every call that fills this frame, until the next Add or PopBack.
  lastKept_ = KeepsNext();
  if (!lastKept_) {
    ++count_;
    return;
  }
  if (frames_.empty()) {
    first_ = count_;
  }
  Kept kept;
  // Starting from the ends of the frame before makes each part empty, so the frame is readable
  // even if a later append throws.
  kept.ends = frames_.empty() ? Ends{} : frames_.back().ends;
  kept.sentenceStart = sentences_.End();
  kept.pathStart = Count32(pathStart_);
  // The length is fixed here, so the path must be started or extended before the frame is added.
  kept.pathLength = Count32(paths_.size() - pathStart_);
  kept.snapshot = Count32(snapshot);
  kept.event = event;
  Append(frames_, kept);
  ++count_;
  AddWords(sentence);
  AppendAll(named_, named);
  EndLast();
}

void SubSteps::AddWords(std::string_view words) {
  if (!lastKept_) {
    return;
  }
  Kept& last = frames_.back();
  last.sentenceStart = sentences_.Append(last.sentenceStart, words);
  EndLast();
}

// Keeps one text in one piece and returns where it now starts. Offsets run on through all blocks.
// If the last block covers 0 to 1000 and a text at 900 to 950 gets 80 more characters, 1030 does
// not fit: its 50 characters and the new 80 go to a block starting at 1000, and 1000 is returned.
uint32_t SubSteps::TextBlocks::Append(uint32_t start, std::string_view text) {
  if (text.empty()) {
    return start;
  }
  if (end_ + text.size() <= lastEnd_) {
    std::copy(text.begin(), text.end(), blocks_.back().bytes.data() + (end_ - lastStart_));
    end_ += Count32(text.size());
    return start;
  }
  // The last text moves whole into a new block, twice as large as the last
  // one up to a megabyte, and larger if it must.
  const std::size_t part = end_ - start;
  const std::size_t needed = part + text.size();
  const std::size_t last = lastEnd_ - lastStart_;
  const std::size_t size = std::max(needed, std::clamp(2 * last, kLeastBlock, kMostBlock));
  const uint32_t placed = lastEnd_;
  // Called only for its check: it throws before any member has changed.
  Count32(std::size_t{placed} + size);
  RoomByAQuarter(blocks_, 1);
  Block block{std::vector<char>(size), placed};
  if (part > 0) {
    const char* from = blocks_.back().bytes.data() + (start - lastStart_);
    std::copy(from, from + part, block.bytes.data());
  }
  std::copy(text.begin(), text.end(), block.bytes.data() + part);
  blocks_.push_back(std::move(block));
  lastStart_ = placed;
  lastEnd_ = Count32(std::size_t{placed} + size);
  end_ = Count32(std::size_t{placed} + needed);
  return placed;
}

SubSteps::TextBlocks::TextBlocks(const TextBlocks& other)
    : end_(other.end_), lastStart_(other.lastStart_), lastEnd_(other.lastEnd_) {
  // Each block keeps its start, so the offsets that frames hold mean the same in the copy.
  blocks_.reserve(other.blocks_.size());
  for (std::size_t index = 0; index < other.blocks_.size(); ++index) {
    const std::size_t size = other.SizeOf(index);
    const Block& block = other.blocks_[index];
    Block& copy = blocks_.emplace_back(Block{std::vector<char>(size), block.start});
    std::copy(block.bytes.data(), block.bytes.data() + size, copy.bytes.data());
  }
}

SubSteps::TextBlocks& SubSteps::TextBlocks::operator=(const TextBlocks& other) {
  if (this != &other) {
    // Copying into a local first leaves this object as it was if memory runs out.
    TextBlocks copy(other);
    *this = std::move(copy);
  }
  return *this;
}

std::size_t SubSteps::TextBlocks::SizeOf(std::size_t index) const {
  const uint32_t end = index + 1 < blocks_.size() ? blocks_[index + 1].start : lastEnd_;
  return end - blocks_[index].start;
}

std::string_view SubSteps::TextBlocks::View(uint32_t from, uint32_t to) const {
  // With no text stored there may be no block at all, and the step back from `after` below would
  // leave the list.
  if (from == to) {
    return {};
  }
  // Finds the last block starting at or before `from`: with starts 0, 1000 and 3000, offset 1500
  // lies in the second, at 500. The whole range is in that block because Append never divides a
  // text.
  const auto after =
      std::upper_bound(blocks_.begin(), blocks_.end(), from,
                       [](uint32_t at, const Block& block) { return at < block.start; });
  const Block& block = *(after - 1);
  return {block.bytes.data() + (from - block.start), to - from};
}

void SubSteps::AddText(std::string_view text) {
  if (!lastKept_) {
    return;
  }
  AppendAll(texts_, text);
  // The text also joins the sentence, and the EndLast inside covers the append to texts_ above.
  AddWords(text);
}

// Runs are in order of `first` and leave out `end`. Null means that the frame lies before the
// first run or in a gap between two.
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
  // The last run can grow only if it reaches the frame just before this one.
  if (!runs.empty() && runs.back().end == last && runs.back().value == value &&
      runs.back().to == to) {
    runs.back().end = last + 1;
    return;
  }
  Append(runs, Run{last, last + 1, value, to});
}

// Takes the last frame out of the run that covers it: 3 to 6 becomes 3 to 5, while 5 to 6 would be
// empty and is removed.
void SubSteps::LeaveRun(std::vector<Run>& runs, std::size_t last) {
  if (runs.empty() || runs.back().end != last + 1) {
    return;
  }
  if (--runs.back().end == runs.back().first) {
    runs.pop_back();
  }
}

void SubSteps::SetKey(std::string_view shown) {
  if (!lastKept_) {
    return;
  }
  const uint32_t last = Count32(frames_.size() - 1);
  // Compares the characters, not the offsets, so a key shown through a whole descent is stored
  // once.
  if (!keyRuns_.empty() && keyRuns_.back().end == last &&
      Words(keys_, keyRuns_.back().value, keyRuns_.back().to) == shown) {
    keyRuns_.back().end = last + 1;
    return;
  }
  const uint32_t from = Count32(keys_.size());
  AppendAll(keys_, shown);
  JoinRun(keyRuns_, from, Count32(keys_.size()));
}

void SubSteps::SetRising(std::size_t id) {
  if (lastKept_) {
    JoinRun(risingRuns_, Count32(id), 0);
  }
}

void SubSteps::SetCompared(int32_t slot, SlotRole role) {
  if (!lastKept_) {
    return;
  }
  // A negative slot turns into a huge index, which at() rejects by throwing.
  frames_.back().compared.at(static_cast<std::size_t>(slot)) = static_cast<uint8_t>(role);
}

void SubSteps::Mark(SlotMark mark) {
  if (!lastKept_) {
    return;
  }
  Append(slots_, mark);
  EndLast();
}

void SubSteps::SetRole(std::size_t id, NodeRole role) {
  if (!lastKept_) {
    return;
  }
  // Searches only this frame's marks, so a node has one role per frame and the latest call sets
  // it.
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

void SubSteps::SetCodeCase(CodeCase codeCase) {
  if (lastKept_) {
    frames_.back().codeCase = codeCase;
  }
}

// Must follow each append to the lists, or the new items would count as part of the next frame.
void SubSteps::EndLast() {
  Ends& ends = frames_.back().ends;
  ends.sentence = sentences_.End();
  ends.text = Count32(texts_.size());
  ends.nodes = Count32(nodes_.size());
  ends.slots = Count32(slots_.size());
  ends.named = Count32(named_.size());
}

void SubSteps::PopBack() {
  --count_;
  if (lastKept_) {
    PopKept();
  }
  // The frame before is the last now: it takes marks and words if it is kept.
  lastKept_ = count_ > first_ && count_ <= first_ + frames_.size();
}

void SubSteps::PopKept() {
  const std::size_t last = frames_.size() - 1;
  const Ends ends = EndsBefore(last);
  LeaveRun(risingRuns_, last);
  // Must come before LeaveRun, which removes the run. A run shared with the frame before still
  // needs its characters.
  if (!keyRuns_.empty() && keyRuns_.back().end == last + 1 && keyRuns_.back().first == last) {
    keys_.resize(keyRuns_.back().value);  // the run is the last frame's alone
  }
  LeaveRun(keyRuns_, last);
  frames_.pop_back();
  sentences_.CutTo(ends.sentence);
  texts_.resize(ends.text);
  nodes_.resize(ends.nodes);
  slots_.resize(ends.slots);
  // paths_ is left alone, so a frame added in place of this one shows the same path, as when a
  // split replaces its placement.
  named_.resize(ends.named);
}

}  // namespace vornal
