#include "web/Explorer.h"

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
  if (lookup.frames.empty()) {
    lookup.frames.Add("The tree is empty, so no leaf holds " + KeyWords(key), {}, 0,
                      FrameEvent::kEmptyTree);
  }
  lookup.frames.AddWords(": the answer is " + std::to_string(lookup.answer) + ".");
  return lookup;
}

void Explorer::ViewAll(NumberedTree tree) { views_.ViewAll(tree); }

bool Explorer::ViewAgain(NumberedTree tree, const std::unordered_set<const Node*>& touched) {
  return views_.Restore(tree, touched);
}

void Explorer::ShowStart() {
  marks_.clear();
  frames_ = {};
  pictures_.clear();
}

void Explorer::Show(const History::WatchedStep& shown) {
  StepRecorder recorder(shown.numbered, views_, shown.written, shown.record.key,
                        StepRecorder::Watched::kInsertion, &shown.undo);
  shown.Insert();
  recorder.Finish();
  marks_ = recorder.Marks();
  frames_ = std::move(recorder.Frames());
  pictures_ = std::move(recorder.Pictures());
  // Every picture but the first shows the record placed.
  for (Picture& picture : pictures_) {
    picture.records = shown.storedBefore + (&picture == &pictures_.front() ? 0 : 1);
  }
}

}  // namespace vornal
