#include "web/Explorer.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <unordered_set>
#include <utility>

#include "console/SampleRecords.h"
#include "web/NodeNumbering.h"
#include "web/Sentences.h"
#include "web/StepRecorder.h"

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

// Gives `items` room for one more, so that adding it after the tree has
// changed cannot fail; the room grows by doubling.
template <typename Item>
void RoomForOneMore(std::vector<Item>& items) {
  if (items.size() == items.capacity()) {
    items.reserve(2 * items.size() + 16);
  }
}

}  // namespace

Explorer::Explorer(Start start) : start_(start) { Rebuild(0); }

void Explorer::Reset(Start start) {
  start_ = start;
  records_.clear();
  Rebuild(0);
}

template <typename Make>
Explorer::Outcome Explorer::Add(AnsiString key, int32_t data, Make make) {
  if (key.empty()) {
    return Outcome::kEmptyKey;
  }
  Record record{std::move(key), data};
  try {
    RoomForOneMore(records_);
  } catch (const std::bad_alloc&) {
    return Outcome::kOutOfMemory;
  }
  try {
    make(record);
  } catch (const std::bad_alloc&) {
    // The tree is as it was if the insertion itself failed, but not if its
    // watching did: build the step before again. The later steps stay.
    Rebuild(step_);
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

Explorer::Outcome Explorer::Insert(AnsiString key, int32_t data) {
  return Add(std::move(key), data, [this](const Record& record) { Show(record); });
}

Explorer::Outcome Explorer::Append(AnsiString key, int32_t data) {
  return Add(std::move(key), data, [this](const Record& record) { Repeat(record); });
}

void Explorer::GoTo(std::size_t step) {
  step = std::min(step, records_.size());
  try {
    if (step < step_ || (step == step_ && unshown_)) {
      Back(step);
    } else if (step > step_) {
      Forward(step);
    }
  } catch (const std::bad_alloc&) {
    // An insertion that failed may have changed the tree with no record of
    // it kept: build the step reached so far anew.
    Rebuild(step_);
    throw;
  }
}

Explorer::Lookup Explorer::Find(const AnsiString& key) {
  Lookup lookup;
  StepRecorder recorder(*tree_, ids_, views_, written_, key, true);
  lookup.answer = tree_->Search(key);
  recorder.Finish();
  if (recorder.Failed()) {
    throw std::bad_alloc();
  }
  const std::span<const std::size_t> path = recorder.Path();
  lookup.path.assign(path.begin(), path.end());
  lookup.slot = recorder.Matched();
  lookup.frames = std::move(recorder.Frames());
  if (lookup.frames.empty()) {
    lookup.frames.Add("The tree is empty, so no leaf holds " + KeyWords(key), {}, 0,
                      FrameEvent::kNone);
  }
  lookup.frames.AddWords(": the answer is " + std::to_string(lookup.answer) + ".");
  return lookup;
}

void Explorer::Back(std::size_t step) {
  const std::size_t before = step == 0 ? 0 : step - 1;
  Moves moves(step_ - before);
  while (step_ > before) {
    TakeBackOne(moves);
  }
  ViewAfter(moves);
  if (step == 0) {
    ShowStart();
    return;
  }
  Show(records_[step_]);
  ++step_;
  copy_ = true;  // its first making is redo_.back()
}

void Explorer::Forward(std::size_t step) {
  Moves moves(step - step_);
  if (copy_) {
    TakeBackOne(moves);  // so that the steps after it can be made again
  }
  while (step_ + 1 < step && !redo_.empty()) {
    MakeAgainOne(moves);
  }
  ViewAfter(moves);
  for (; step_ + 1 < step; ++step_) {
    Repeat(records_[step_]);  // never made in this tree: after a Rebuild
  }
  copy_ = !redo_.empty();
  Show(records_[step_]);
  ++step_;
}

void Explorer::TakeBackOne(Moves& moves) {
  StepUndo& top = undo_.back();
  if (moves.few) {
    top.Name(moves.named);
  }
  if (copy_) {
    top.TakeBack(*tree_, ids_);  // made again only to be watched: its first making waits in redo_
    copy_ = false;
  } else {
    RoomForOneMore(redo_);
    top.TakeBack(*tree_, ids_);
    redo_.push_back(std::move(top));
  }
  undo_.pop_back();
  --step_;
  moves.made = true;
}

void Explorer::MakeAgainOne(Moves& moves) {
  RoomForOneMore(undo_);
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

void Explorer::ViewAfter(Moves& moves) {
  // With the views current before, view again only what the steps touched.
  if (moves.made) {
    unshown_ = unshown_ || !moves.few || !views_.Restore(*tree_, ids_, moves.named);
  }
}

void Explorer::Rebuild(std::size_t step) {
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
  if (step == 0) {
    ShowStart();
    return;
  }
  Show(records_[step_]);
  ++step_;
}

void Explorer::ShowStart() {
  CatchUp();
  marks_.clear();
  text_ = startText_;
  frames_ = {};
  pictures_.clear();
}

void Explorer::CatchUp() {
  if (unshown_) {
    views_.ViewAll(*tree_, ids_);
    unshown_ = false;
  }
}

void Explorer::Show(const Record& record) {
  CatchUp();
  written_.str("");
  // A failure after the tree changed leaves views that Rebuild views again.
  unshown_ = true;
  RoomForOneMore(undo_);
  StepUndo undo(*tree_, ids_);
  StepRecorder recorder(*tree_, ids_, views_, written_, record.key, false, &undo);
  tree_->Insert(record.key, record.data);
  recorder.Finish();
  if (recorder.Failed()) {
    throw std::bad_alloc();
  }
  CheckWritten(written_);
  undo_.push_back(std::move(undo));
  marks_ = recorder.Marks();
  text_ = written_.str();
  frames_ = std::move(recorder.Frames());
  pictures_ = std::move(recorder.Pictures());
  // Every picture but the first shows the record placed.
  for (Picture& picture : pictures_) {
    picture.records = Stored() + (&picture == &pictures_.front() ? 0 : 1);
  }
  unshown_ = false;
}

Mark Explorer::MarkOf(std::size_t id) const {
  const auto found = std::lower_bound(marks_.begin(), marks_.end(), std::pair(id, Mark::kNone));
  return found != marks_.end() && found->first == id ? found->second : Mark::kNone;
}

void Explorer::Repeat(const Record& record) {
  unshown_ = true;
  written_.str("");
  RoomForOneMore(undo_);
  StepUndo undo(*tree_, ids_);
  NodeNumbering numbering(ids_, &undo);
  {
    const Watching watching(*tree_, numbering);
    tree_->Insert(record.key, record.data);
  }
  if (numbering.Failed()) {
    throw std::bad_alloc();
  }
  CheckWritten(written_);
  undo_.push_back(std::move(undo));
  text_ = written_.str();
}

}  // namespace vornal
