#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tree/AnsiString.h"
#include "tree/Node.h"
#include "tree/Tree.h"
#include "web/History.h"
#include "web/Mark.h"
#include "web/NodeIds.h"
#include "web/NodeViews.h"
#include "web/SubSteps.h"

namespace vornal {

// What the explorer page works on: the step history of one Tree (History)
// and the drawing of the step it shows.
//
// The tree starts empty or with the sample records, seeded as the console
// seeds them. Each insertion is a step; the tree can be taken back to any
// earlier step and forward again through the insertions already made, and
// every picture is one that the Tree itself made (History).
//
// Only the step shown is watched: for it the explorer keeps the marks of the
// nodes that step made or changed, and its sub-steps with their pictures.
// The view of every node (NodeViews) lives as long as the explorer: a
// watched step views again only the nodes it names; after a move History
// says which nodes to view again, or to view the whole tree. So the views
// also know which nodes changed since the page last read them, whatever way
// the tree went.
//
// Of the step's sub-steps, an explorer made with `framesAtOnce` keeps that
// many whole at a time (SubSteps::Keep), the first ones when the step is
// shown, and counts the rest: a tall tree's step has hundreds of thousands,
// of which a move reads one part. FramesFrom makes the step again for a
// part it does not hold, which costs the tree's own work and that part;
// its marks, pictures and views are those made when it was shown.
class Explorer : private History::Drawer {
 public:
  using Start = History::Start;
  using Outcome = History::Outcome;

  // The answer of a look-up and the way the descent took.
  struct Lookup {
    int32_t answer = 0;  // what Tree::Search returns
    SubSteps frames;     // its sub-steps, on the tree as it is
  };

  explicit Explorer(Start start, std::size_t framesAtOnce = SIZE_MAX)
      : windowLength_(framesAtOnce == 0 ? 1 : framesAtOnce), framesAtOnce_(windowLength_) {
    Reset(start);
  }

  // Starts over from `start` with no steps.
  void Reset(Start start) { history_.Reset(start, *this); }
  // Inserts a record as the step after the current one and shows it
  // (History::Insert).
  Outcome Insert(AnsiString key, int32_t data) {
    return history_.Insert(std::move(key), data, *this);
  }
  // The same, unwatched and not shown: for many insertions in a row, the
  // last of which is made with Insert. Until then (or a GoTo) the view,
  // marks and sub-steps are those of the last step shown.
  Outcome InsertUnwatched(AnsiString key, int32_t data) {
    const Outcome outcome = history_.InsertUnwatched(std::move(key), data, *this);
    framesBehind_ = framesBehind_ || outcome == Outcome::kStored;
    return outcome;
  }
  // Shows the tree after `step` insertions (History::GoTo).
  void GoTo(std::size_t step) { history_.GoTo(step, *this); }
  // The same up to showing it, which the next GoTo(step) does; whether the
  // views are current, or the whole view waits for ViewPart
  // (History::GoToward). Until then the marks, sub-steps and views are
  // those of the step shown before.
  bool GoToward(std::size_t step) { return history_.GoToward(step, *this); }
  // After insertions made unwatched or GoToward, views up to `count` nodes
  // more of the whole tree, for the next step shown to need no whole view of its own,
  // and says whether the views are current (History::ViewPart).
  bool ViewPart(std::size_t count) { return history_.ViewPart(*this, count); }
  // Looks `key` up in the tree as it is now.
  Lookup Find(const AnsiString& key);

  [[nodiscard]] std::size_t Step() const { return history_.Step(); }
  // The step whose marks and sub-steps it shows (History::StepShown).
  [[nodiscard]] std::size_t StepShown() const { return history_.StepShown(); }
  [[nodiscard]] std::size_t Steps() const { return history_.Steps(); }
  [[nodiscard]] int32_t Levels() const { return history_.Levels(); }
  // The records the tree stores (History::Stored).
  [[nodiscard]] std::size_t Stored() const { return history_.Stored(); }
  // How many nodes the tree made up to the step shown.
  [[nodiscard]] std::size_t Numbered() const { return history_.Numbered(); }
  // What the budget counts of the tree (History::Holds), and what the last
  // insertion refused as kOverBudget would have passed.
  [[nodiscard]] const Held& Holds() const { return history_.Holds(); }
  [[nodiscard]] const OverBudget& OverBudgetBy() const { return history_.OverBudgetBy(); }
  // The records of the steps up to the one shown, and the start.
  [[nodiscard]] std::span<const Record> Records() const { return history_.Records(); }
  [[nodiscard]] Start StartOf() const { return history_.StartOf(); }
  // The view of every node by number, with what changed since the page read it.
  [[nodiscard]] const NodeViews& Views() const { return views_; }
  // Notes that the page has read the views as they are now.
  void ViewsRead() { views_.Read(); }
  // The nodes that the step shown made or changed, by number.
  [[nodiscard]] const std::vector<std::pair<std::size_t, Mark>>& Marks() const { return marks_; }
  [[nodiscard]] const std::string& Text() const { return history_.Text(); }
  [[nodiscard]] std::span<const std::size_t> TextEnds() const { return history_.TextEnds(); }
  // The sub-steps of the step shown: every one counted, those of the
  // window kept whole (SubSteps::Holds).
  [[nodiscard]] const SubSteps& Frames() const { return frames_; }
  // The same, holding frames `from` to `from + count` that there are:
  // when they are not kept, the step is made again (History::MakeShownAgain)
  // with a window from `from` on, of framesAtOnce frames, or kPartsReadOn
  // times as many when it goes on from the last window's end, as a reader
  // of every part does: fewer makings, each still short. Throws
  // std::bad_alloc when memory runs out, the step shown anew. After
  // insertions made unwatched, whose steps it cannot make again, it holds
  // what it held.
  const SubSteps& FramesFrom(std::size_t from, std::size_t count);
  [[nodiscard]] const std::vector<Picture>& Pictures() const { return pictures_; }

 private:
  void ViewAll(NumberedTree tree) override;
  bool ViewAllPart(NumberedTree tree, bool start, std::size_t count) override;
  bool ViewAgain(NumberedTree tree, const std::unordered_set<const Node*>& touched) override;
  void ShowStart() override;
  void Show(const History::WatchedStep& shown) override;

  static constexpr std::size_t kPartsReadOn = 8;
  // Where the window kept starts and how long it is, for the next making.
  std::size_t windowFrom_ = 0;
  std::size_t windowLength_;
  std::size_t framesAtOnce_;   // the window's length when a step is shown
  bool framesBehind_ = false;  // insertions were made unwatched since the step shown
  History history_;
  NodeViews views_;
  std::vector<std::pair<std::size_t, Mark>> marks_;
  SubSteps frames_;
  std::vector<Picture> pictures_;
};

}  // namespace vornal
