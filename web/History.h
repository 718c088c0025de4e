#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "tree/AnsiString.h"
#include "tree/Node.h"
#include "tree/Record.h"
#include "tree/Tree.h"
#include "web/Budget.h"
#include "web/KeyLimit.h"
#include "web/NodeIds.h"
#include "web/NumberedTree.h"
#include "web/StepUndo.h"

namespace vornal {

// The explorer's step history: one Tree, the numbers of its nodes (NodeIds),
// the records inserted so far, one StepUndo for each insertion made into the
// tree now and one for each taken back, and the step shown.
//
// The rule that ties them: the tree is the start with the first Step()
// insertions made, and undo_ holds one StepUndo for each, in order
// (undo_.size() == step_); redo_ holds the insertions taken back, each as
// first made, the next one last. The nodes are numbered in the order the
// insertions made them (those of the start in the order of the view); taking
// an insertion back forgets the numbers it gave (NodeIds::Forget), making it
// again gives its nodes the same numbers, so a node keeps its number through
// every step, there and back. Going to a step takes the insertions back down
// to the one before it, or makes those taken back again up to it, and then
// makes the step's own insertion once more, watched by the Drawer, so that
// every picture is one the Tree itself made. That watched making is a copy
// when the step's first making waits in redo_ (shownIsCopy_): going on takes the
// copy back and makes the first making again, so that the steps after it
// find the very nodes they were made on. An insertion made after going back
// drops the steps that followed. After a Rebuild (a start anew, or memory
// ran out) redo_ is empty: going forward then makes the later steps from
// their records, unwatched, up to the one shown.
//
// The Drawer is told what it must view again: after a move whose steps
// passed, kept or made few nodes beside those the tree numbers (at most one
// in kNodesPerNodeViewedAgain), those nodes (StepUndo::Name,
// NodeViews::Restore); after one that touched more, or after insertions made
// unwatched, the whole tree (viewsBehind_), which may come in parts
// (ViewPart) before the next step is shown: after insertions made
// unwatched, or after GoToward took the tree to the step before the one a
// move goes to.
// The count of nodes, not of steps, tells the cost: a long jump back in a
// tall tree may touch only the few nodes along its descents.
//
// An insertion that runs out of memory makes no step: the history is as it
// was before it, the steps after it kept. Nor does one that would pass the
// budget in force (Budget.h), checked before anything changes: the nodes
// the tree holds (Holds()), the sub-steps of its step, the state's text and
// the keys' bytes. A move that runs out of memory on the way builds the
// step it reached anew, shows it and throws std::bad_alloc.
class History {
 public:
  enum class Start { kEmpty, kSamples };
  enum class Outcome { kStored, kEmptyKey, kKeyTooLong, kOutOfMemory, kOverBudget };

  // The insertion that History makes as the step shown, for the Drawer to
  // watch: Insert() inserts the record, once, with the Drawer's watcher on
  // the tree, which keeps what it changes in `undo` (NodeNumbering).
  struct WatchedStep {
    NumberedTree numbered;
    StepUndo& undo;
    const std::ostringstream& written;  // what the tree writes
    const Record& record;
    std::size_t storedBefore;  // the records the tree stores before it
    // The step shown made again on views that show the tree after it
    // already (MakeShownAgain): the Drawer needs only what it did not keep.
    bool again = false;

    void Insert() const { numbered.tree.Insert(record.key, record.data); }
  };

  // Who draws the steps, told what each move changed.
  class Drawer {
   public:
    Drawer() = default;
    Drawer(const Drawer&) = default;
    Drawer& operator=(const Drawer&) = default;
    virtual ~Drawer() = default;

    // Any node of `tree` may have changed.
    virtual void ViewAll(NumberedTree tree) = 0;
    // The same in parts: views up to `count` nodes more of the whole view
    // of `tree`, begun anew when `start`, and says whether it is whole.
    virtual bool ViewAllPart(NumberedTree tree, bool start, std::size_t count) = 0;
    // Only the nodes in `touched` may have changed; false when viewing them
    // again is not enough, and ViewAll follows.
    virtual bool ViewAgain(NumberedTree tree, const std::unordered_set<const Node*>& touched) = 0;
    // The start is shown: no step.
    virtual void ShowStart() = 0;
    // Makes `shown`, watched; throws std::bad_alloc when the watching ran
    // out of memory.
    virtual void Show(const WatchedStep& shown) = 0;
  };

  // When a move touched more than one node in this many of those the tree
  // numbers, viewing the whole tree costs less than viewing again, one by
  // one, every node it touched: each costs a few look-ups in tables where
  // the whole tree's walk costs one.
  static constexpr std::size_t kNodesPerNodeViewedAgain = 4;

  History();

  // Starts over from `start` with no steps.
  void Reset(Start start, Drawer& drawer);
  // Inserts a record as the step after the current one, dropping any steps
  // that came after it, and shows it. The empty key cannot be stored (it
  // marks an empty slot) and makes no step, nor does a key longer than
  // kMostKeyBytes, nor an insertion that runs out of memory or would pass
  // the budget (OverBudgetBy), which keeps the steps after it.
  Outcome Insert(AnsiString key, int32_t data, Drawer& drawer);
  // The same, unwatched and not shown: for many insertions in a row, the
  // last of which is made with Insert. The Drawer is told nothing unless
  // memory runs out.
  Outcome InsertUnwatched(AnsiString key, int32_t data, Drawer& drawer);
  // Shows the tree after `step` insertions, 0 being the start; a step past
  // the last is taken as the last. When memory runs out on the way, it
  // shows a step between the two and throws std::bad_alloc.
  void GoTo(std::size_t step, Drawer& drawer);
  // The same up to showing it: takes the tree to the step before `step`
  // (to the start for 0), as GoTo would, and says whether the views are
  // current. When not, the whole view waits for ViewPart, in parts between
  // paints, instead of coming in the one call of GoTo(step), which then
  // shows `step` (or goes on from here to wherever it is asked). Until
  // then the Drawer shows what it showed before. When memory runs out on
  // the way, it shows a step between the two and throws std::bad_alloc.
  bool GoToward(std::size_t step, Drawer& drawer);
  // Takes the step shown back and makes it again, watched, for the Drawer
  // to see its sub-steps once more, the views left as they are: they show
  // the tree after it, which making it again gives back (the copy's nodes
  // have the same numbers). False, and nothing done, at the start or when
  // the tree is not at the step shown (after InsertUnwatched). When memory
  // runs out, the step is built anew, shown, and std::bad_alloc thrown.
  bool MakeShownAgain(Drawer& drawer);
  // After insertions made unwatched, has the Drawer view the whole tree as
  // it is now, up to `count` nodes more of it (ViewAllPart), and says
  // whether the views are current: then the next insertion made watched,
  // or move, need not view it whole first. A tall tree's whole view so
  // comes in parts between paints, ahead of the build's last insertion.
  // Parts go on from the last one while the tree stays as it is; after a
  // change they start anew. Throws std::bad_alloc, the next part to start
  // anew, when memory runs out.
  bool ViewPart(Drawer& drawer, std::size_t count);
  // Runs `look`, which watches a look-up and only reads, on the tree with
  // its numbers and what it writes.
  template <typename Look>
  auto LookUp(Look look) {
    return look(NumberedNow(), static_cast<const std::ostringstream&>(written_));
  }

  [[nodiscard]] std::size_t Step() const { return step_; }
  // The step the Drawer was last shown: Step(), but after GoToward the
  // step it left until the next is shown.
  [[nodiscard]] std::size_t StepShown() const { return arriving_ ? left_ : step_; }
  [[nodiscard]] std::size_t Steps() const { return records_.size(); }
  [[nodiscard]] int32_t Levels() const { return tree_->Levels; }
  // The records the tree stores, those of the start included: also the
  // older records of a repeated key that no descent reaches any more.
  [[nodiscard]] std::size_t Stored() const { return startRecords_ + step_; }
  // How many nodes the tree made up to the step shown.
  [[nodiscard]] std::size_t Numbered() const { return ids_.Count(); }
  // What the budget counts: every node the tree holds, linked or not (those
  // of the steps taken back and of the copies made to watch a step again
  // stay until the tree ends), the state's text they make, and the bytes of
  // the keys of every record kept, the later steps' included.
  [[nodiscard]] const Held& Holds() const { return held_; }
  // What the last insertion refused as kOverBudget would have passed.
  [[nodiscard]] const OverBudget& OverBudgetBy() const { return overBudget_; }
  // The records of the steps up to the one shown, in their order.
  [[nodiscard]] std::span<const Record> Records() const { return {records_.data(), step_}; }
  // What the tree started from.
  [[nodiscard]] Start StartOf() const { return start_; }
  // What the tree (and, at the start, the seeding) wrote during the last
  // insertion made: the level texts exactly as the console writes them.
  [[nodiscard]] const std::string& Text() const { return text_; }
  // Where Text() is cut into its texts, each unchanged: after each level
  // text of the start, the seeding's announcement last. An insertion's text
  // is one level text or none, and is not cut: an insertion grows the tree
  // by one level at most.
  [[nodiscard]] std::span<const std::size_t> TextEnds() const { return textEnds_; }

 private:
  // The steps of one move back or forward: the nodes they touched, unless
  // they are too many to view one by one, or none is to be viewed again.
  struct Moves {
    explicit Moves(bool naming) : few(naming) {}
    bool few;
    bool made = false;  // a step was taken back or made again
    std::unordered_set<const Node*> named;
  };

  [[nodiscard]] NumberedTree NumberedNow() { return {*tree_, ids_}; }
  template <typename Make>
  Outcome Add(AnsiString key, int32_t data, Drawer& drawer, Make make);
  // Builds the tree anew from its start, repeats the first `step`
  // insertions and shows the last of them.
  void Rebuild(std::size_t step, Drawer& drawer);
  // Takes the tree to the step before `step`, leaving it to be shown
  // (arriving_): by Back when `step` is at most Step() (or the views are
  // behind at Step()), else by Forward.
  void Approach(std::size_t step, Drawer& drawer);
  // Takes the insertions back down to the one before `step`, and has the
  // Drawer view again what they touched or marks the views behind; `step`
  // is at most Step().
  void Back(std::size_t step, Drawer& drawer);
  // Makes the insertions taken back again up to the one before `step` (the
  // Drawer told as by Back) and repeats those never made in this tree;
  // `step` is past Step().
  void Forward(std::size_t step, Drawer& drawer);
  // Whether `step` is the step shown, with the views current: going there
  // does nothing.
  [[nodiscard]] bool Shown(std::size_t step) const {
    return step == step_ && !viewsBehind_ && !arriving_;
  }
  // Takes the last step back: a first making goes to redo_.
  void TakeBackOne(Moves& moves);
  // Makes the next step taken back again.
  void MakeAgainOne(Moves& moves);
  // Adds the nodes `undo` touched to those of `moves`, or lets them all go
  // once they are too many to view again one by one.
  void NameTouched(const StepUndo& undo, Moves& moves) const;
  // Has the Drawer view again what the moves touched, or the whole tree.
  void ViewAfter(const Moves& moves, Drawer& drawer);
  // With the tree at the step before `step`, shows `step`: the start, or
  // its insertion made watched.
  void Arrive(std::size_t step, Drawer& drawer);
  // Has the whole tree viewed if insertions were made unwatched.
  void CatchUp(Drawer& drawer);
  // Inserts `record` watched by the Drawer, `again` as WatchedStep says.
  void MakeWatched(const Record& record, Drawer& drawer, bool again = false);
  // Inserts `record` unwatched, numbering what it makes.
  void MakeUnwatched(const Record& record);
  // Makes one insertion with `make`, given its StepUndo, and keeps that.
  template <typename Make>
  void MakeKeepingUndo(const Record& record, Make make);

  Start start_ = Start::kEmpty;
  std::vector<Record> records_;
  std::size_t step_ = 0;
  std::vector<StepUndo> undo_;
  std::vector<StepUndo> redo_;
  StepUndo::Room undoRoom_;   // where the insertion being made records what it changes
  bool shownIsCopy_ = false;  // the step shown was made again to be watched; see above
  bool viewsBehind_ = true;   // the tree changed since the Drawer last viewed it
  // GoToward took the tree to the step before the one to show, which the
  // Drawer has not been shown yet: the step the tree is at is not shown.
  bool arriving_ = false;
  std::size_t left_ = 0;  // the step shown when GoToward began (StepShown)
  // How many times the tree changed, and how many it had when the whole
  // view in parts (ViewPart) under way began; 0: none is.
  std::uint64_t changes_ = 1;
  std::uint64_t partsOf_ = 0;
  std::string startText_;                   // what the seeding wrote
  std::vector<std::size_t> startTextEnds_;  // where each level text in it ends
  std::size_t startRecords_ = 0;            // the records the start holds
  std::ostringstream written_;              // receives the tree's texts; outlives tree_
  std::unique_ptr<Tree> tree_;
  NodeIds ids_;
  std::string text_;
  std::vector<std::size_t> textEnds_;  // where text_ is cut (TextEnds)
  Held held_;
  OverBudget overBudget_;
};

}  // namespace vornal
