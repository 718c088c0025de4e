/*
 * Draws what the step history hands over. The history calls back into Show with a step to be made,
 * and a StepRecorder around the insertion collects the frames, marks and pictures kept here for
 * the page. FramesFrom sets the window fields, has the history make the shown step again, and Show
 * reads them on that second pass. Look-ups use the same recorder but leave the shown step's frames
 * alone.
 */
#include "web/Explorer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "web/Sentences.h"
#include "web/StepRecorder.h"

namespace vornal {

Explorer::Lookup Explorer::Find(const AnsiString& key) {
  Lookup lookup;
  history_.LookUp([&](NumberedTree tree, const std::ostringstream& written) {
    StepRecorder recorder(tree, views_, written, key, StepRecorder::Watched::kLookUp);
    lookup.answer = tree.tree.Search(key);
    recorder.Finish();
    lookup.frames = std::move(recorder.Frames());
  });
  // A look-up that recorded no sub-step gets one here, so the answer added below has a sentence to
  // end.
  if (lookup.frames.empty()) {
    lookup.frames.Add("The tree is empty, so no leaf holds " + KeyWords(key), {}, 0,
                      FrameEvent::kEmptyTree);
  }
  lookup.frames.AddWords(": the answer is " + std::to_string(lookup.answer) + ".");
  return lookup;
}

void Explorer::ViewAll(NumberedTree tree) { views_.ViewAll(tree); }

bool Explorer::ViewAllPart(NumberedTree tree, bool start, std::size_t count) {
  if (start) {
    views_.StartViewAll(tree);
  }
  return views_.ViewAllPart(tree, count);
}

bool Explorer::ViewAgain(NumberedTree tree, const std::unordered_set<const Node*>& touched) {
  return views_.Restore(tree, touched);
}

const SubSteps& Explorer::FramesFrom(std::size_t from, std::size_t count) {
  // Capped so the sum cannot wrap: from 10 with a count of SIZE_MAX ends at SIZE_MAX, not 9.
  const std::size_t to = from + std::min(count, SIZE_MAX - from);
  if (framesBehind_ || frames_.Holds(from, to)) {
    return frames_;
  }
  // A reader of every part asks for the frames from the end of the last
  // window (or the frame before it, whose path the next one goes on from).
  const bool goesOn = from <= frames_.WindowTo() && frames_.WindowTo() - from <= 1;
  windowFrom_ = from;
  // With framesAtOnce_ at 100, a count of 50 gives 800 frames when reading on and 100 otherwise; a
  // larger count wins.
  windowLength_ = std::max(count, goesOn && framesAtOnce_ <= SIZE_MAX / kPartsReadOn
                                      ? kPartsReadOn * framesAtOnce_
                                      : framesAtOnce_);
  try {
    history_.MakeShownAgain(*this);
  } catch (...) {
    // Put back on failure too, or the next step shown would keep frames from the middle.
    windowFrom_ = 0;
    windowLength_ = framesAtOnce_;
    throw;
  }
  windowFrom_ = 0;
  windowLength_ = framesAtOnce_;
  return frames_;
}

void Explorer::ShowStart() {
  framesBehind_ = false;
  marks_.clear();
  frames_ = {};
  pictures_.clear();
}

void Explorer::Show(const History::WatchedStep& shown) {
  const StepRecorder::Window window{
      windowFrom_, windowFrom_ + std::min(windowLength_, SIZE_MAX - windowFrom_), !shown.again};
  StepRecorder recorder(shown.numbered, views_, shown.written, shown.record.key,
                        StepRecorder::Watched::kInsertion, &shown.undo, window);
  // The recorder must exist before the insertion, and Finish must run before its results are moved
  // out.
  shown.Insert();
  recorder.Finish();
  framesBehind_ = false;
  frames_ = std::move(recorder.Frames());
  if (shown.again) {
    return;  // the marks, pictures and views are those it made when shown
  }
  marks_ = recorder.Marks();
  pictures_ = std::move(recorder.Pictures());
  // Every picture but the first shows the record placed.
  for (Picture& picture : pictures_) {
    // With 4 records stored before, the first picture says 4 and the later ones 5.
    picture.records = shown.storedBefore + (&picture == &pictures_.front() ? 0 : 1);
  }
}

}  // namespace vornal
