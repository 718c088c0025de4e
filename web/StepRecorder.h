#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tree/Tree.h"
#include "web/HeldRange.h"
#include "web/Mark.h"
#include "web/NodeNumbering.h"
#include "web/NodeViews.h"
#include "web/Sentences.h"
#include "web/SubSteps.h"
#include "web/TreeView.h"
#include "web/TwoObservers.h"
#include "web/Watching.h"

namespace vornal {

// Which frames a StepRecorder makes whole: those of indices `from` to `to`
// (not included), with their sentences and marks; the others it only
// counts (SubSteps::Keep), by the same rules, so that their number and the
// pictures they show stay exact. Without `pictures` it counts the pictures
// too and leaves the views alone: for an insertion made again, on views
// that show the tree after it already, only for its frames.
struct FrameWindow {
  std::size_t from = 0;
  std::size_t to = SIZE_MAX;
  bool pictures = true;
};

// Watches one insertion or look-up of a Tree and turns what the tree reports
// into the frames that the page steps through (SubSteps.h).
//
// Each call of the tree makes one frame, with one exception: the placement
// that a split makes inside the full node is told in the split's frame. Each
// frame's sentence comes from Sentences, written as the call comes, and its
// marks say what happened to each key it touched (SubSteps.h).
// Frames of a descent show the picture before them; a placement, split or
// growth shows the tree after it. A split or growth is pictured at once; a
// placement when the next call comes (or at Finish), which is how the
// placement inside a split is left out. A picture views again only the
// nodes that the calls so far named, and of those only where the calls
// since the last picture can have changed a view (NodeViews), and so keeps
// `views` current. The tree is watched by the recorder's NodeNumbering, which numbers
// new nodes and keeps what the insertion changes, and then by the recorder
// (TwoObservers), from its making until Finish. It catches a lack of memory
// rather than throw into the tree; Finish then throws it.
class StepRecorder : private TreeObserver {
 public:
  // What the recorder watches: an insertion, whose pictures it takes, or a
  // look-up (no pictures: the tree does not change).
  enum class Watched { kInsertion, kLookUp };
  using Window = FrameWindow;

  // Watches `tree`, whose nodes `views` holds as they are now and whose
  // texts go to `written`, for the insertion of `key` (what it changes kept
  // in `undo`) or the look-up of it, making the frames of `window`.
  StepRecorder(NumberedTree tree, NodeViews& views, const std::ostringstream& written,
               AnsiString key, Watched watched, StepUndo* undo = nullptr, Window window = {});
  StepRecorder(const StepRecorder&) = delete;
  StepRecorder& operator=(const StepRecorder&) = delete;
  ~StepRecorder() override = default;

  // Stops watching and takes the last picture; throws std::bad_alloc when a
  // lack of memory left the frames, numbers or undo not whole.
  void Finish();

  [[nodiscard]] SubSteps& Frames() { return frames_; }
  [[nodiscard]] std::vector<Picture>& Pictures() { return pictures_; }
  // The nodes that the insertion made or changed, by number.
  [[nodiscard]] std::vector<std::pair<std::size_t, Mark>> Marks() const;

 private:
  void Descended(const Node& node, int32_t height, int32_t child,
                 const AnsiString& key) noexcept override;
  void Reached(const Node& node, int32_t height, const AnsiString& key) noexcept override;
  void Placed(const Node& node, int32_t slot) noexcept override;
  void Split(const Node& node, const Node& fresh, const AnsiString& separator) noexcept override;
  void Grew(const Node& root, int32_t levels) noexcept override;
  void Searched(const Node& leaf, int32_t slot) noexcept override;

  void OnDescended(const Node& node, int32_t height, int32_t child, const AnsiString& key);
  void OnReached(const Node& node, int32_t height, const AnsiString& key);
  void OnPlaced(const Node& node, int32_t slot);
  void OnSplit(const Node& node, const Node& fresh, const AnsiString& separator);
  void OnGrew(const Node& root, int32_t levels);
  void OnSearched(const Node& leaf, int32_t slot);

  // Marks the key slots that the child choice at `node` compared `key`
  // with, taking child slot `child`, and gives the frame `key`.
  void MarkCompared(const Node& node, int32_t child, const AnsiString& key);
  // Takes the picture that a change since the last one is waiting for.
  void TakeWaitingPicture();
  // The picture now, as the change from the last one.
  Picture TakePicture();
  // How the picture shows `loose`, which the walk from Root missed.
  LooseNode LooseOf(const NodeViews::Loose& loose);
  // Adds a frame showing the picture now, or with `changes` the one the
  // next TakeWaitingPicture takes; the marks that follow are its own.
  void AddFrame(const Sentence& sentence, bool changes, FrameEvent event);
  // At the first step of a descent, starts its range; for a climb's
  // descent, the words that say why it starts from Root, if its frame is
  // `told` (kept whole).
  Sentence StartDescent(bool told);
  // Whether the descent that starts now is a climb's fresh descent from
  // Root: no descent is under way, and a split waits for the node its
  // separator goes into.
  [[nodiscard]] bool ClimbStarts() const { return !descending_ && split_.waiting; }
  // Starts a new descent's path at node `id` when the last frame was no
  // descent step, else takes the path on to it.
  void Step(std::size_t id);
  // What the tree wrote since the last look.
  std::string NewText();
  std::size_t Id(const Node& node);
  // Notes that a call named `node`, and whether it changed it (placed a key
  // into it, split it or made it), for the next picture.
  void Name(const Node& node, bool changed);
  // The same for a node that a descent passed or ended at, of `height`.
  void NamePassed(const Node& node, int32_t height);
  template <typename Call>
  void Guarded(Call call) noexcept {
    numbering_.Guarded(call);
  }

  NodeNumbering numbering_;  // watches the tree first: see TwoObservers
  NodeIds* ids_;
  Tree* tree_;
  NodeViews* views_;
  std::size_t numbered_;  // how many nodes were numbered before the step: those after it made
  std::size_t numberedAtPicture_;  // how many were numbered at the last picture
  const std::ostringstream* written_;
  std::size_t textSeen_;
  AnsiString key_;
  bool lookUp_;                         // it watches a look-up (Watched::kLookUp)
  bool pictured_;                       // it takes the pictures (Window::pictures)
  std::size_t pictureCount_ = 0;        // the pictures taken or counted
  const Node* root_;                    // Root as the recorder last saw it
  bool descending_ = false;             // the last frame was a step of a descent
  bool changed_ = false;                // a change waits for its picture
  int32_t height_ = 0;                  // the height of the node the last descent reached
  std::size_t placedFrame_ = SIZE_MAX;  // the frame of the last placement, if it was the last
  const Node* placedNode_ = nullptr;
  int32_t placedSlot_ = 0;  // the key slot of the last placement
  // The last split, whose separator the climb files next.
  struct LastSplit {
    const Node* node = nullptr;
    const Node* fresh = nullptr;  // the new node, which comes up with the separator
    AnsiString separator;
    bool leaf = false;
    bool waiting = false;  // the climb has not found the node for it yet
  };
  LastSplit split_;
  // The split node whose separator is on its way up: from the split until
  // the separator takes its slot in the node above.
  std::optional<std::size_t> rising_;
  // The keys the descent under way sends to the node it is at, pointing
  // into the nodes it passed, which stay as they are until it ends.
  KeyRange descentRange_;
  HeldRange range_;                     // the same, held, for the node the last descent ended at
  std::vector<NodeViews::Loose> made_;  // the nodes that may stand unlinked
  std::vector<const Node*> changedInStep_;  // each node a call changed, as often as changed
  // For each of made_, where in changedInStep_ the nodes changed since it
  // came start: only they can lead to it.
  std::vector<std::size_t> linkersFrom_;
  // For each of made_ that a picture showed unlinked, the numbers it showed
  // it by: a tall tree's pictures show the same loose nodes over and over.
  struct LooseIds {
    std::size_t id;
    std::optional<std::size_t> beside;
  };
  std::vector<std::optional<LooseIds>> looseIds_;
  std::unordered_set<const Node*> named_;  // the nodes the calls named
  // By height, the node a descent last passed or ended at there, named.
  std::vector<const Node*> namedAt_;
  NodeViews::Since since_;  // what the calls did since the last picture
  // The view before the step of each node numbered before it that changed.
  std::unordered_map<std::size_t, std::optional<NodeView>> started_;
  Sentences words_;
  Sentence descentWords_;  // the sentence of the last descent step
  SubSteps frames_;
  std::vector<Picture> pictures_;
  TwoObservers both_;  // the numbering, then the recorder
  Watching watching_;  // last: the tree is watched while all the rest is there
};

}  // namespace vornal
