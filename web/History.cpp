#include "web/History.h"

#include <algorithm>
#include <new>
#include <utility>

#include "console/SampleRecords.h"
#include "web/NodeNumbering.h"
#include "web/RoomByAQuarter.h"
#include "web/TreeView.h"

namespace vornal {

namespace {

// Has `tree` watched by `observer` for as long as it lives, so that no way
// out of an insertion, a thrown std::bad_alloc included, leaves it watched.
class Watching {
 public:
  Watching(Tree& tree, TreeObserver& observer) : tree_(&tree) { tree_->Watch(&observer); }
  Watching(const Watching&) = delete;
  Watching& operator=(const Watching&) = delete;
  ~Watching() { tree_->Watch(nullptr); }

 private:
  Tree* tree_;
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
  records_.push_back(std::move(record));
  redo_.clear();
  copy_ = false;
  ++step_;
  return Outcome::kStored;
}

History::Outcome History::Insert(AnsiString key, int32_t data, Drawer& drawer) {
  return Add(std::move(key), data, drawer, [&](const Record& record) { Show(record, drawer); });
}

History::Outcome History::Append(AnsiString key, int32_t data, Drawer& drawer) {
  return Add(std::move(key), data, drawer, [this](const Record& record) { Repeat(record); });
}

void History::GoTo(std::size_t step, Drawer& drawer) {
  step = std::min(step, records_.size());
  try {
    if (step < step_ || (step == step_ && unshown_)) {
      Back(step, drawer);
    } else if (step > step_) {
      Forward(step, drawer);
    }
  } catch (const std::bad_alloc&) {
    // An insertion that failed may have changed the tree with no record of
    // it kept: build the step reached so far anew.
    Rebuild(step_, drawer);
    throw;
  }
}

void History::Back(std::size_t step, Drawer& drawer) {
  const std::size_t before = step == 0 ? 0 : step - 1;
  Moves moves(step_ - before);
  while (step_ > before) {
    TakeBackOne(moves);
  }
  ViewAfter(moves, drawer);
  Arrive(step, drawer);
}

void History::Forward(std::size_t step, Drawer& drawer) {
  Moves moves(step - step_);
  if (copy_) {
    TakeBackOne(moves);  // so that the steps after it can be made again
  }
  while (step_ + 1 < step && !redo_.empty()) {
    MakeAgainOne(moves);
  }
  ViewAfter(moves, drawer);
  for (; step_ + 1 < step; ++step_) {
    Repeat(records_[step_]);  // never made in this tree: after a Rebuild
  }
  Arrive(step, drawer);
}

void History::TakeBackOne(Moves& moves) {
  StepUndo& top = undo_.back();
  if (moves.few) {
    top.Name(moves.named);
  }
  if (copy_) {
    top.TakeBack(*tree_, ids_);  // made again only to be watched: its first making waits in redo_
    copy_ = false;
  } else {
    RoomByAQuarter(redo_, 1);
    top.TakeBack(*tree_, ids_);
    redo_.push_back(std::move(top));
  }
  undo_.pop_back();
  --step_;
  moves.made = true;
}

void History::MakeAgainOne(Moves& moves) {
  RoomByAQuarter(undo_, 1);
  const StepUndo& next = redo_.back();
  next.MakeAgain(*tree_, ids_);
  if (moves.few) {
    next.Name(moves.named);
  }
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  ++step_;
  moves.made = true;
}

void History::ViewAfter(const Moves& moves, Drawer& drawer) {
  // With the views current before, view again only what the steps touched.
  if (moves.made) {
    unshown_ = unshown_ || !moves.few || !drawer.ViewAgain(*tree_, ids_, moves.named);
  }
}

void History::Rebuild(std::size_t step, Drawer& drawer) {
  tree_.reset();
  written_.str("");
  written_.clear();
  tree_ = std::make_unique<Tree>(written_);
  ids_ = NodeIds();
  undo_.clear();
  redo_.clear();
  copy_ = false;
  if (start_ == Start::kSamples) {
    SeedSampleRecords(*tree_, written_);
    CheckWritten(written_);
  }
  startText_ = written_.str();
  // The nodes of the start are numbered in the order of the view.
  startRecords_ = 0;
  for (const NodeView& view : ViewTree(*tree_, ids_)) {
    if (view.isLeaf) {
      startRecords_ += static_cast<std::size_t>(std::count_if(
          view.keys.begin(), view.keys.end(), [](const AnsiString& key) { return !key.empty(); }));
    }
  }
  unshown_ = true;
  for (step_ = 0; step_ + 1 < step; ++step_) {
    Repeat(records_[step_]);
  }
  Arrive(step, drawer);
}

void History::Arrive(std::size_t step, Drawer& drawer) {
  if (step == 0) {
    CatchUp(drawer);
    text_ = startText_;
    drawer.ShowStart();
    return;
  }
  Show(records_[step_], drawer);
  ++step_;
  copy_ = !redo_.empty();  // its first making waits in redo_
}

void History::CatchUp(Drawer& drawer) {
  if (unshown_) {
    drawer.ViewAll(*tree_, ids_);
    unshown_ = false;
  }
}

template <typename Make>
void History::Made(Make make) {
  written_.str("");
  RoomByAQuarter(undo_, 1);
  StepUndo undo(*tree_, ids_);
  make(undo);
  CheckWritten(written_);
  undo.Trim();
  undo_.push_back(std::move(undo));
  text_ = written_.str();
}

void History::Show(const Record& record, Drawer& drawer) {
  CatchUp(drawer);
  // A failure after the tree changed leaves views that Rebuild views again.
  unshown_ = true;
  Made([&](StepUndo& undo) { drawer.Show(Shown{*tree_, ids_, undo, written_, record, Stored()}); });
  unshown_ = false;
}

void History::Repeat(const Record& record) {
  unshown_ = true;
  Made([&](StepUndo& undo) {
    NodeNumbering numbering(*tree_, ids_, &undo);
    {
      const Watching watching(*tree_, numbering);
      tree_->Insert(record.key, record.data);
    }
    if (numbering.Failed()) {
      throw std::bad_alloc();
    }
  });
}

}  // namespace vornal
