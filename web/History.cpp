#include "web/History.h"

#include <algorithm>
#include <new>
#include <utility>

#include "console/SampleRecords.h"
#include "web/NodeNumbering.h"
#include "web/RoomByAQuarter.h"
#include "web/TreeView.h"
#include "web/Watching.h"

namespace vornal {

namespace {

// Notes in `ends` where each level text that the tree writes to `written`
// ends: the tree tells its watcher once it has written one
// (TreeObserver::Grew). A lack of memory is kept, not thrown into the tree,
// and thrown by ThrowIfFailed.
class LevelTextEnds : public TreeObserver {
 public:
  LevelTextEnds(std::ostringstream& written, std::vector<std::size_t>& ends)
      : written_(&written), ends_(&ends) {}

  void Grew(const Node& /*root*/, int32_t /*levels*/) noexcept override {
    const std::streamoff end = written_->tellp();
    try {
      RoomByAQuarter(*ends_, 1, kFewTexts);
      ends_->push_back(static_cast<std::size_t>(end < 0 ? 0 : end));
    } catch (const std::bad_alloc&) {
      failed_ = true;
    }
  }

  void ThrowIfFailed() const {
    if (failed_) {
      throw std::bad_alloc();
    }
  }

 private:
  static constexpr std::size_t kFewTexts = 4;  // the seeding grows three levels
  std::ostringstream* written_;
  std::vector<std::size_t>* ends_;
  bool failed_ = false;
};

// Throws std::bad_alloc when writing to `written` ran out of memory, which
// a stream does not throw but keeps as its bad state; clears that first.
void CheckWritten(std::ostringstream& written) {
  if (written.bad()) {
    written.clear();
    throw std::bad_alloc();
  }
}

}  // namespace

History::History() : tree_(std::make_unique<Tree>(written_)) {}

void History::Reset(Start start, Drawer& drawer) {
  start_ = start;
  records_.clear();
  Rebuild(0, drawer);
}

template <typename Make>
History::Outcome History::Add(AnsiString key, int32_t data, Drawer& drawer, Make make) {
  if (key.empty()) {
    return Outcome::kEmptyKey;
  }
  if (key.size() > kMostKeyBytes) {
    return Outcome::kKeyTooLong;
  }
  Record record{std::move(key), data};
  // The keys of the later steps, which this one drops, leave the count.
  Held held = held_;
  for (auto later = records_.begin() + static_cast<std::ptrdiff_t>(step_); later != records_.end();
       ++later) {
    held.keyBytes -= later->key.size();
  }
  overBudget_ = CheckInsertion(*tree_, held, record.key, CurrentBudget());
  if (!overBudget_.Fits()) {
    return Outcome::kOverBudget;
  }
  try {
    RoomByAQuarter(records_, 1);  // so that adding it after the tree changed cannot fail
  } catch (const std::bad_alloc&) {
    return Outcome::kOutOfMemory;
  }
  try {
    make(record);
  } catch (const std::bad_alloc&) {
    // The tree is as it was if the insertion itself failed, but not if its
    // watching did: build the step before again. The later steps stay.
    Rebuild(step_, drawer);
    return Outcome::kOutOfMemory;
  }
  // The later steps are dropped; a step shown made again is the step now.
  // Nothing here allocates: the record has its room.
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(step_), records_.end());
  held_.keyBytes = held.keyBytes + record.key.size();
  records_.push_back(std::move(record));
  redo_.clear();
  shownIsCopy_ = false;
  ++step_;
  return Outcome::kStored;
}

History::Outcome History::Insert(AnsiString key, int32_t data, Drawer& drawer) {
  return Add(std::move(key), data, drawer,
             [&](const Record& record) { MakeWatched(record, drawer); });
}

History::Outcome History::InsertUnwatched(AnsiString key, int32_t data, Drawer& drawer) {
  return Add(std::move(key), data, drawer, [this](const Record& record) { MakeUnwatched(record); });
}

void History::GoTo(std::size_t step, Drawer& drawer) {
  step = std::min(step, records_.size());
  try {
    // After GoToward(step) the tree is at the step before: only the
    // arrival is left, and the whole view if the parts did not end it.
    if (!Shown(step)) {
      Approach(step, drawer);
      Arrive(step, drawer);
    }
  } catch (const std::bad_alloc&) {
    // An insertion that failed may have changed the tree with no record of
    // it kept: build the step reached so far anew.
    Rebuild(step_, drawer);
    throw;
  }
}

bool History::GoToward(std::size_t step, Drawer& drawer) {
  step = std::min(step, records_.size());
  if (Shown(step)) {
    return true;
  }
  if (!arriving_) {
    left_ = step_;
  }
  try {
    Approach(step, drawer);
  } catch (const std::bad_alloc&) {
    Rebuild(step_, drawer);
    throw;
  }
  return !viewsBehind_;
}

bool History::MakeShownAgain(Drawer& drawer) {
  if (step_ == 0 || viewsBehind_ || arriving_) {
    return false;
  }
  const std::size_t shown = step_;
  try {
    Moves moves(false);  // names nothing: no view is mended
    TakeBackOne(moves);
    MakeWatched(records_[step_], drawer, true);
    ++step_;
    shownIsCopy_ = !redo_.empty();  // its first making waits in redo_
  } catch (const std::bad_alloc&) {
    Rebuild(shown, drawer);
    throw;
  }
  return true;
}

bool History::ViewPart(Drawer& drawer, std::size_t count) {
  if (!viewsBehind_) {
    return true;
  }
  const bool start = partsOf_ != changes_;
  partsOf_ = 0;  // until the part is made: a failed one leaves a walk not to go on with
  const bool whole = drawer.ViewAllPart(NumberedNow(), start, count);
  partsOf_ = changes_;
  viewsBehind_ = !whole;
  return whole;
}

void History::Approach(std::size_t step, Drawer& drawer) {
  arriving_ = true;
  if (step <= step_) {
    Back(step, drawer);
  } else {
    Forward(step, drawer);
  }
}

void History::Back(std::size_t step, Drawer& drawer) {
  const std::size_t before = step == 0 ? 0 : step - 1;
  Moves moves(true);
  while (step_ > before) {
    TakeBackOne(moves);
  }
  ViewAfter(moves, drawer);
}

void History::Forward(std::size_t step, Drawer& drawer) {
  Moves moves(true);
  if (shownIsCopy_) {
    TakeBackOne(moves);  // so that the steps after it can be made again
  }
  while (step_ + 1 < step && !redo_.empty()) {
    MakeAgainOne(moves);
  }
  ViewAfter(moves, drawer);
  for (; step_ + 1 < step; ++step_) {
    MakeUnwatched(records_[step_]);  // never made in this tree: after a Rebuild
  }
}

void History::TakeBackOne(Moves& moves) {
  ++changes_;
  StepUndo& top = undo_.back();
  NameTouched(top, moves);
  if (shownIsCopy_) {
    top.TakeBack(NumberedNow());  // made again only to be watched: its first making waits in redo_
    shownIsCopy_ = false;
  } else {
    RoomByAQuarter(redo_, 1);
    top.TakeBack(NumberedNow());
    redo_.push_back(std::move(top));
  }
  undo_.pop_back();
  --step_;
  moves.made = true;
}

void History::MakeAgainOne(Moves& moves) {
  ++changes_;
  RoomByAQuarter(undo_, 1);
  const StepUndo& next = redo_.back();
  next.MakeAgain(NumberedNow());
  NameTouched(next, moves);
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  ++step_;
  moves.made = true;
}

void History::NameTouched(const StepUndo& undo, Moves& moves) const {
  if (!moves.few) {
    return;
  }
  undo.Name(moves.named);
  if (moves.named.size() > ids_.Count() / kNodesPerNodeViewedAgain) {
    moves.few = false;
    moves.named = {};  // its room goes back at once
  }
}

void History::ViewAfter(const Moves& moves, Drawer& drawer) {
  // With the views current before, view again only what the steps touched.
  if (moves.made) {
    viewsBehind_ = viewsBehind_ || !moves.few || !drawer.ViewAgain(NumberedNow(), moves.named);
  }
}

void History::Rebuild(std::size_t step, Drawer& drawer) {
  ++changes_;
  tree_.reset();
  written_.str("");
  written_.clear();
  tree_ = std::make_unique<Tree>(written_);
  ids_ = NodeIds();
  held_.nodes = 0;
  held_.stateBytes = 0;
  undo_.clear();
  redo_.clear();
  shownIsCopy_ = false;
  startTextEnds_.clear();
  if (start_ == Start::kSamples) {
    LevelTextEnds ends(written_, startTextEnds_);
    {
      const Watching watching(*tree_, ends);
      SeedSampleRecords(*tree_, written_);
    }
    CheckWritten(written_);
    ends.ThrowIfFailed();
  }
  startText_ = written_.str();
  // The nodes of the start are numbered in the order of the view.
  startRecords_ = 0;
  for (const NodeView& view : ViewTree(NumberedNow())) {
    if (view.isLeaf) {
      startRecords_ += static_cast<std::size_t>(std::count_if(
          view.keys.begin(), view.keys.end(), [](const AnsiString& key) { return !key.empty(); }));
    }
  }
  held_.nodes = ids_.Count();
  held_.stateBytes = held_.nodes * kNodeStateBytes;
  held_.keyBytes = 0;
  for (const Record& record : records_) {
    held_.keyBytes += record.key.size();
  }
  viewsBehind_ = true;
  for (step_ = 0; step_ + 1 < step; ++step_) {
    MakeUnwatched(records_[step_]);
  }
  Arrive(step, drawer);
}

void History::Arrive(std::size_t step, Drawer& drawer) {
  if (step == 0) {
    CatchUp(drawer);
    text_ = startText_;
    textEnds_ = startTextEnds_;
    drawer.ShowStart();
    arriving_ = false;
    return;
  }
  MakeWatched(records_[step_], drawer);
  ++step_;
  shownIsCopy_ = !redo_.empty();  // its first making waits in redo_
}

void History::CatchUp(Drawer& drawer) {
  if (viewsBehind_) {
    drawer.ViewAll(NumberedNow());
    viewsBehind_ = false;
  }
}

template <typename Make>
void History::MakeKeepingUndo(const Record& record, Make make) {
  ++changes_;
  written_.str("");
  RoomByAQuarter(undo_, 1);
  StepUndo undo(NumberedNow(), undoRoom_);
  const std::size_t numbered = ids_.Count();
  make(undo);
  // The nodes it made were numbered as they came, and stay in the tree.
  const std::size_t made = ids_.Count() - numbered;
  held_.nodes += made;
  held_.stateBytes += made * NodeStateBytes(record.key);
  CheckWritten(written_);
  undo.Trim();
  undo_.push_back(std::move(undo));
  text_ = written_.str();
  textEnds_.clear();  // one level text or none (TextEnds)
}

void History::MakeWatched(const Record& record, Drawer& drawer, bool again) {
  CatchUp(drawer);
  // A failure after the tree changed leaves views that Rebuild views again.
  viewsBehind_ = true;
  MakeKeepingUndo(record, [&](StepUndo& undo) {
    drawer.Show(WatchedStep{NumberedNow(), undo, written_, record, Stored(), again});
  });
  viewsBehind_ = false;
  arriving_ = false;
}

void History::MakeUnwatched(const Record& record) {
  viewsBehind_ = true;
  MakeKeepingUndo(record, [&](StepUndo& undo) {
    NodeNumbering numbering(NumberedNow(), &undo);
    {
      const Watching watching(*tree_, numbering);
      tree_->Insert(record.key, record.data);
    }
    numbering.ThrowIfFailed();
  });
}

}  // namespace vornal
