#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tree/AnsiString.h"
#include "tree/Record.h"
#include "tree/Tree.h"
#include "web/Mark.h"
#include "web/NodeIds.h"
#include "web/NodeViews.h"
#include "web/StepUndo.h"
#include "web/SubSteps.h"
#include "web/TreeView.h"

namespace vornal {

// What the explorer page works on: one Tree, the insertions made into it so
// far, and which of them the tree shows now.
//
// The tree starts empty or with the sample records, seeded as the console
// seeds them. Each insertion is a step; the tree can be taken back to any
// earlier step and forward again through the insertions already made. Going
// back takes the later insertions back (StepUndo), down to the one before
// the step, and makes that step's insertion again, watched, so every picture
// is one that the Tree itself made. An insertion made after going back
// drops the steps that followed. Nodes are numbered as the tree makes them
// (those of the start in the order of the view), so a node keeps its number
// through every step, there and back.
//
// Only the step shown is watched: for it the explorer keeps the marks of the
// nodes that step made or changed, and its sub-steps with their pictures.
// The view of every node (NodeViews) lives as long as the explorer: a
// watched step views again only the nodes it names; after insertions made
// unwatched (on the way forward to a step, or a fill) the whole tree is
// viewed once. So the views also know which nodes changed since the page
// last read them, whatever way the tree went. The text is what the tree
// (and, at the start, the seeding) wrote during the last insertion made: the
// level texts exactly as the console writes them.
//
// An insertion that runs out of memory makes no step: the explorer shows
// the tree as it was before it.
class Explorer {
 public:
  enum class Start { kEmpty, kSamples };
  enum class Outcome { kStored, kEmptyKey, kOutOfMemory };

  // The answer of a look-up and the way the descent took.
  struct Lookup {
    int32_t answer = 0;             // what Tree::Search returns
    std::vector<std::size_t> path;  // node numbers from Root down to the leaf
    int32_t slot = -1;              // the leaf's key slot that matched, or -1
    SubSteps frames;                // its sub-steps, on the tree as it is
  };

  explicit Explorer(Start start);

  // Starts over from `start` with no steps.
  void Reset(Start start);
  // Inserts a record as the step after the current one, dropping any steps
  // that came after it, and shows it. The empty key cannot be stored (it
  // marks an empty slot) and makes no step, nor does an insertion that runs
  // out of memory, which keeps the steps after it.
  Outcome Insert(AnsiString key, int32_t data);
  // The same, unwatched and not shown: for many insertions in a row, the
  // last of which is made with Insert. Until then (or a GoTo) the view,
  // marks and sub-steps are those of the last step shown.
  Outcome Append(AnsiString key, int32_t data);
  // Shows the tree after `step` insertions, 0 being the start; a step past
  // the last is taken as the last. When memory runs out on the way, it
  // shows a step between the two and throws std::bad_alloc.
  void GoTo(std::size_t step);
  // Looks `key` up in the tree as it is now.
  Lookup Find(const AnsiString& key);

  [[nodiscard]] std::size_t Step() const { return step_; }
  [[nodiscard]] std::size_t Steps() const { return records_.size(); }
  [[nodiscard]] int32_t Levels() const { return tree_->Levels; }
  // The records the tree stores, those of the start included: also the
  // older records of a repeated key that no descent reaches any more.
  [[nodiscard]] std::size_t Stored() const { return startRecords_ + step_; }
  // How many nodes the tree made up to the step shown.
  [[nodiscard]] std::size_t Numbered() const { return ids_.Count(); }
  // The view of the tree, node by node in the order of ViewTree.
  [[nodiscard]] std::vector<NodeView> Nodes() const { return views_.Drawn(); }
  // The view of every node by number, with what changed since the page read it.
  [[nodiscard]] const NodeViews& Views() const { return views_; }
  // Notes that the page has read the views as they are now.
  void ViewsRead() { views_.Read(); }
  // The nodes that the step shown made or changed, by number.
  [[nodiscard]] const std::vector<std::pair<std::size_t, Mark>>& Marks() const { return marks_; }
  // The mark of node `id` in the step shown.
  [[nodiscard]] Mark MarkOf(std::size_t id) const;
  [[nodiscard]] const std::string& Text() const { return text_; }
  [[nodiscard]] const SubSteps& Frames() const { return frames_; }
  [[nodiscard]] const std::vector<Picture>& Pictures() const { return pictures_; }

 private:
  // Builds the tree anew from its start, repeats the first `step`
  // insertions and shows the last of them.
  void Rebuild(std::size_t step);
  // The steps of one move back or forward: the nodes they touched, unless
  // they are so many that a view of the whole tree costs less.
  struct Moves {
    explicit Moves(std::size_t steps) : few(steps <= kMostStepsViewedAgain) {}
    // Past this many steps a view of the whole tree costs less than viewing
    // again, one by one, every node the steps touched.
    static constexpr std::size_t kMostStepsViewedAgain = 256;
    bool few;
    bool made = false;  // a step was taken back or made again
    std::unordered_set<const Node*> named;
  };

  // Takes the insertions back down to the one before `step` and shows it
  // made again; `step` is at most Step().
  void Back(std::size_t step);
  // Makes the insertions taken back again up to the one before `step`,
  // repeats those never made in this tree, and shows `step` made; `step` is
  // past Step().
  void Forward(std::size_t step);
  // Takes the last step back: a first making goes to redo_.
  void TakeBackOne(Moves& moves);
  // Makes the next step taken back again.
  void MakeAgainOne(Moves& moves);
  // Views again what the moves touched, or has the whole tree viewed.
  void ViewAfter(Moves& moves);
  // Shows the start as the tree is now.
  void ShowStart();
  // Views the whole tree again if insertions were made unviewed.
  void CatchUp();
  // Inserts `record` watched and takes its view, marks, text and sub-steps.
  void Show(const Record& record);
  // Inserts `record` unwatched, numbering what it makes.
  void Repeat(const Record& record);
  // Adds `record` as the next step, made by `make`; undoes it when memory runs out.
  template <typename Make>
  Outcome Add(AnsiString key, int32_t data, Make make);

  Start start_;
  std::vector<Record> records_;
  std::size_t step_ = 0;
  std::vector<StepUndo> undo_;  // one per step made into the tree now: undo_.size() == step_
  // The steps taken back, each as first made, the next one last: they are
  // made again going forward. A step shown after going back is made anew,
  // watched (copy_); its first making stays in redo_ until it is taken back.
  std::vector<StepUndo> redo_;
  bool copy_ = false;
  std::string startText_;         // what the seeding wrote
  std::size_t startRecords_ = 0;  // the records the start holds
  bool unshown_ = false;          // the tree changed unviewed since the view was taken
  std::ostringstream written_;    // receives the tree's texts; outlives tree_
  std::unique_ptr<Tree> tree_;
  NodeIds ids_;
  NodeViews views_;
  std::vector<std::pair<std::size_t, Mark>> marks_;
  std::string text_;
  SubSteps frames_;
  std::vector<Picture> pictures_;
};

}  // namespace vornal
