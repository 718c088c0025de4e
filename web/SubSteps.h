#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "web/TreeView.h"

namespace vornal {

// The sub-steps of one insertion or look-up as the page shows them: each a
// frame with a sentence, the marks on the nodes and slots it touches, and
// the picture of the tree at that moment.

// What a mark on a key slot or child slot says. A key slot that a
// placement or split touches is marked for what happened to its key:
// kPlaced for the incoming key wherever it lands, kMoved for a key that
// changed its slot or its node, kKept for one that stayed. The key a copy
// of which goes up from a split is kSeparator too, marked before that, and
// so is the slot the separator takes in the node above. Between the two,
// while the climb looks for that node, every frame marks the split node's
// slot whose key goes up kRising: the separator on its way (Frame::rising).
// A descent marks the child slot it takes kChosen, and each key slot its
// child choice compared the key with by how the key stands to the one
// there: kBelow, kEqual or kAbove (Frame::compared; the frame's key is the
// key compared). Those two are kept in the frame itself, in a few bytes,
// and the page reads them as marks like the others. A descent that
// ends at a full node marks that node's key slot 2, which no node has,
// kIncoming: the incoming key (the frame's key), beside the two slots it
// finds taken. A look-up marks the key slot that matched kMatched.
enum class SlotRole : uint8_t {
  kChosen,
  kMatched,
  kPlaced,
  kMoved,
  kKept,
  kSeparator,
  kRising,
  kBelow,
  kEqual,
  kAbove,
  kIncoming,
};
// What a frame did to a node: kMade for the first record's leaf, made as
// the root.
enum class NodeRole : uint8_t { kChanged, kSplit, kNew, kMade };

// The word the page reads for each role: "chosen", "split" and so on.
std::string_view RoleName(SlotRole role);
std::string_view RoleName(NodeRole role);

// A mark on one key slot or child slot of a node.
struct SlotMark {
  std::size_t id = 0;
  int32_t slot = 0;
  bool child = false;  // a child slot, else a key slot
  SlotRole role = SlotRole::kChosen;
};

struct NodeMark {
  std::size_t id = 0;
  NodeRole role = NodeRole::kChanged;
};

// The nodes of `path` have the role "path", the last of them "current",
// unless `nodes` gives them another.
struct Highlight {
  std::span<const std::size_t> path;  // the nodes of the descent so far, Root first
  std::span<const NodeMark> nodes;    // the roles of the nodes the frame changes
  std::span<const SlotMark> slots;
  std::size_t focus = 0;  // the node to bring into sight: the end of the path
  // The nodes its sentence names by number, which every view of the
  // picture draws.
  std::span<const std::size_t> named;
};

// The call of the Tree that a frame comes from. The page shows the lines of
// tree/Tree.cpp that do its work, which is why a climb's fresh descent, a
// look-up's miss and a look-up in the empty tree have kinds of their own.
enum class FrameEvent : uint8_t {
  kNone,       // no call of the tree
  kDescended,  // Descended: one step of a descent
  kClimbed,    // the first step or the end of a climb's fresh descent (InsertUp's FindNode)
  kReached,    // Reached: the end of a descent
  kPlaced,     // Placed
  kSplit,      // Split
  kGrew,       // Grew
  kSearched,   // Searched, with the slot that matched
  kMissed,     // Searched, no slot matched
  kEmptyTree,  // Search in a tree with no root: FindNode finds no leaf
};

// Which way through tree/Tree.cpp the call of a frame went, where its event
// alone does not say: the page marks the statements that ran.
enum class CodeCase : uint8_t {
  kNone,
  kLeaf,             // an insertion's descent ends at its leaf: Insert tests its room
  kParent,           // a climb's descent ends at the node above a split: InsertUp tests its room
  kLookUp,           // a look-up's descent ends at its leaf: Search reads its slots
  kFirstRecord,      // Insert makes the root for the first record
  kShifted,          // the key in slot 0 moves up one slot to make room for the incoming key
  kIncomingLargest,  // a split where the incoming key is the largest: it alone goes right
  kLargerMoves,      // a split where the node's larger key goes right, the incoming key stays
};

// One frame as SubSteps hands it out: views into them, valid until they
// change.
struct Frame {
  std::string_view sentence;  // plain words, naming keys and node numbers
  std::string_view text;      // what the tree wrote at this sub-step: a level text or nothing
  // The key a descent step compares, or that comes to a full node, as the
  // sentence shows it; empty for the other frames.
  std::string_view key;
  // The split node whose separator is on its way up (its key slot 1
  // kRising), on every frame from the split until the separator lands.
  std::optional<std::size_t> rising;
  // How the key stands to the key in each slot of the focus node that the
  // child choice compared it with (kBelow, kEqual, kAbove), slot 0 first.
  std::array<std::optional<SlotRole>, 2> compared;
  Highlight highlight;
  std::size_t snapshot = 0;              // the picture it shows, an index into the pictures
  FrameEvent event = FrameEvent::kNone;  // the call of the tree it comes from
  CodeCase codeCase = CodeCase::kNone;   // the way that call went, where it tells
};

// The frames of one insertion or look-up. An insertion into a tall tree has
// hundreds of thousands of them (each climb descends again from Root), so
// they are kept in a few lists shared by all: the sentences end to end in
// one text, the marks and named nodes each in one list, and the paths as
// the descents made them, each frame's path a first part of its descent's.
// Frames are added in order; the last one takes marks and words until the
// next is added.
//
// The frames may be kept for a window of their indices only (Keep): every
// frame is counted, so size() is exact, but only those in the window hold
// their sentence, marks and path, and only they can be read. A page reads
// one part of a tall step's frames at a time, and making the others costs
// most of the step's watching.
class SubSteps {
 public:
  class Iterator {
   public:
    Iterator(const SubSteps& steps, std::size_t at) : steps_(&steps), at_(at) {}
    Frame operator*() const { return (*steps_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    const SubSteps* steps_;
    std::size_t at_;
  };

  // How many frames there are, kept or not.
  [[nodiscard]] std::size_t size() const { return count_; }
  [[nodiscard]] bool empty() const { return count_ == 0; }
  // Frame `of`, counted among all, which must be kept (Holds).
  [[nodiscard]] Frame operator[](std::size_t of) const;
  [[nodiscard]] Frame back() const { return (*this)[size() - 1]; }
  // The frames kept, from the first of the window to the last.
  [[nodiscard]] Iterator begin() const { return {*this, first_}; }
  [[nodiscard]] Iterator end() const { return {*this, first_ + frames_.size()}; }

  // Keeps from now on only the frames of indices `from` to `to` (not
  // included); before the first frame is added. By default every frame is.
  void Keep(std::size_t from, std::size_t to);
  // Whether the frames `from` to `to` that there are are all kept, and
  // whether the next frame added will be.
  [[nodiscard]] bool Holds(std::size_t from, std::size_t to) const;
  [[nodiscard]] bool KeepsNext() const { return InWindow(count_); }
  // Whether a path started or extended now can still be a kept frame's:
  // not once the window is passed.
  [[nodiscard]] bool PathsMatter() const { return count_ < windowTo_; }
  // The frames kept are those from KeptFrom() to KeptTo(), not included.
  [[nodiscard]] std::size_t KeptFrom() const { return frames_.empty() ? count_ : first_; }
  [[nodiscard]] std::size_t KeptTo() const { return KeptFrom() + frames_.size(); }
  // Where the window kept starts and ends (its end may pass size()).
  [[nodiscard]] std::size_t WindowFrom() const { return windowFrom_; }
  [[nodiscard]] std::size_t WindowTo() const { return windowTo_; }

  // Starts a new path at `id`: a descent from Root, or a new root.
  void StartPath(std::size_t id);
  // The descent under way takes one more step, to `id`.
  void ExtendPath(std::size_t id);

  // Adds a frame that says `sentence`, which names the nodes `named`, and
  // shows picture `snapshot`.
  void Add(std::string_view sentence, std::span<const std::size_t> named, std::size_t snapshot,
           FrameEvent event);
  // Appends `words` to the last frame's sentence.
  void AddWords(std::string_view words);
  // Appends what the tree wrote to the last frame's text and sentence.
  void AddText(std::string_view text);
  // Gives the last frame its key, `shown`.
  void SetKey(std::string_view shown);
  // The separator of split node `id` is on its way up at the last frame.
  void SetRising(std::size_t id);
  // The last frame's descent compared its key with the one in `slot` of
  // its focus node: `role` says how the key stands to it.
  void SetCompared(int32_t slot, SlotRole role);
  void Mark(SlotMark mark);
  // Gives node `id` `role` in the last frame, in place of any it had.
  void SetRole(std::size_t id, NodeRole role);
  // Says which way the last frame's call went.
  void SetCodeCase(CodeCase codeCase);
  // Takes the last frame away.
  void PopBack();

 private:
  // Where each list ends after a frame: the next frame's part starts there.
  struct Ends {
    uint32_t sentence = 0;
    uint32_t text = 0;
    uint32_t nodes = 0;
    uint32_t slots = 0;
    uint32_t named = 0;
  };
  struct Kept {
    Ends ends;
    uint32_t sentenceStart = 0;  // in sentences_: a sentence moved whole into a new block
    uint32_t pathStart = 0;      // in paths_
    uint32_t pathLength = 0;
    uint32_t snapshot = 0;
    FrameEvent event = FrameEvent::kNone;
    CodeCase codeCase = CodeCase::kNone;
    // Per key slot of the focus node, a SlotRole compared, or kNotCompared.
    std::array<uint8_t, 2> compared{kNotCompared, kNotCompared};
  };
  static constexpr uint8_t kNotCompared = UINT8_MAX;
  // Frames first to end - 1 in a row that share one key (from to to in
  // keys_) or one rising separator's node (`value`): a descent's frames all
  // compare its key, a climb's all carry its separator, so a run costs what
  // one frame would.
  struct Run {
    uint32_t first = 0;
    uint32_t end = 0;
    uint32_t value = 0;  // the node number, or where the key starts in keys_
    uint32_t to = 0;     // where the key ends in keys_
  };
  // The run of `runs` that holds frame `index`, or null.
  static const Run* RunAt(const std::vector<Run>& runs, std::size_t index);
  // Gives the last frame `value` (and `to`) in `runs`: it joins the run
  // before when that ends at it with the same value, or starts a run.
  void JoinRun(std::vector<Run>& runs, uint32_t value, uint32_t to);
  // Takes the last frame out of the last run of `runs`, if it is in it.
  void LeaveRun(std::vector<Run>& runs, std::size_t last);

  [[nodiscard]] Ends EndsBefore(std::size_t index) const;
  // Takes the last frame kept away.
  void PopKept();
  // Notes where the lists end now, after the last frame's part.
  void EndLast();
  [[nodiscard]] bool InWindow(std::size_t index) const {
    return index >= windowFrom_ && index < windowTo_;
  }

  // Texts end to end in blocks that never move, each text whole in one
  // block: the sentences of a tall tree's step come to tens of megabytes,
  // which one list, moved into a larger block each time it grew, copied
  // over and over. A place in them is a count of bytes as if the blocks
  // stood end to end.
  class TextBlocks {
   public:
    TextBlocks() = default;
    TextBlocks(const TextBlocks& other);
    TextBlocks(TextBlocks&&) noexcept = default;
    TextBlocks& operator=(const TextBlocks& other);
    TextBlocks& operator=(TextBlocks&&) noexcept = default;
    ~TextBlocks() = default;

    [[nodiscard]] uint32_t End() const { return end_; }
    // Appends `text` to the last text, which starts at `start`: returns
    // where it starts now, in a new block when it does not fit in the last
    // one. Throws std::bad_alloc, the texts as they were, when there is no
    // room.
    uint32_t Append(uint32_t start, std::string_view text);
    // The text from `from` to `to`.
    [[nodiscard]] std::string_view View(uint32_t from, uint32_t to) const;
    // Takes back the texts after `end`, where the last text but one ends.
    void CutTo(uint32_t end) { end_ = std::max(end, lastStart_); }

   private:
    static constexpr std::size_t kLeastBlock = 1024;
    static constexpr std::size_t kMostBlock = std::size_t{1} << 20;
    struct Block {
      std::vector<char> bytes;
      uint32_t start;  // the place of its first byte
    };
    // The number of bytes of block `index`.
    [[nodiscard]] std::size_t SizeOf(std::size_t index) const;
    std::vector<Block> blocks_;
    uint32_t end_ = 0;
    uint32_t lastStart_ = 0;  // the last block's place
    uint32_t lastEnd_ = 0;    // and where it ends
  };

  TextBlocks sentences_;
  std::vector<char> texts_;
  std::vector<char> keys_;       // the keys of keyRuns_, end to end
  std::vector<Run> keyRuns_;     // the frames' keys
  std::vector<Run> risingRuns_;  // the frames' rising separators
  std::vector<NodeMark> nodes_;
  std::vector<SlotMark> slots_;
  std::vector<std::size_t> named_;
  std::vector<std::size_t> paths_;  // every path, one after the other
  std::size_t pathStart_ = 0;       // where the path under way starts in paths_
  std::vector<Kept> frames_;        // the frames kept: frame first_ + i is frames_[i]
  std::size_t count_ = 0;           // every frame added, kept or not
  std::size_t first_ = 0;           // the index of the first frame kept
  std::size_t windowFrom_ = 0;
  std::size_t windowTo_ = SIZE_MAX;
  bool lastKept_ = false;  // the last frame added is kept: it takes marks and words
};

// A node of a picture that no descent from Root reaches: a node that the
// insertion made and no slot leads to yet, or the old root before the new
// root links it, or a node made whose only slot lies between two equal
// separators. Drawn with what lies below it, right of the node it split
// from, so that every height stays in key order.
struct LooseNode {
  std::size_t id = 0;
  std::optional<std::size_t> beside;  // the node it split from; none for the old root
  bool linked = false;                // a child slot leads to it, one that no descent follows

  bool operator==(const LooseNode&) const = default;
};

// The tree between two sub-steps: the nodes that descents reach from Root,
// then the loose nodes with those below them. Pictures are kept as the
// change from the one before, backwards, over the view of every node
// (NodeViews): the page keeps every view it was sent and goes back from the
// last picture (the tree after the step).
struct Picture {
  int32_t levels = 0;
  bool empty = true;              // no root yet
  std::size_t root = 0;           // the number of Root
  std::size_t records = 0;        // the records stored: the first picture is before the insertion's
  std::vector<LooseNode> loose;   // each drawn with what lies below it
  std::vector<NodeView> earlier;  // the views of the picture before of the nodes that changed here
  std::vector<std::size_t> added;  // the nodes here that the picture before lacks
};

}  // namespace vornal
