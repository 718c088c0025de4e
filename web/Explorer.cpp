#include "web/Explorer.h"

#include <algorithm>
#include <utility>

#include "console/SampleRecords.h"

namespace vornal {

Explorer::Explorer(Start start) : start_(start) { Rebuild(0); }

void Explorer::Reset(Start start) {
  start_ = start;
  records_.clear();
  Rebuild(0);
}

bool Explorer::Insert(AnsiString key, int32_t data) {
  if (key.empty()) {
    return false;
  }
  records_.resize(step_);
  records_.push_back({std::move(key), data});
  Apply(records_.back());
  ++step_;
  return true;
}

void Explorer::GoTo(std::size_t step) {
  step = std::min(step, records_.size());
  if (step < step_) {
    Rebuild(step);
    return;
  }
  for (; step_ < step; ++step_) {
    Apply(records_[step_]);
  }
}

Explorer::Lookup Explorer::Find(const AnsiString& key) {
  Lookup lookup;
  lookup.answer = tree_->Search(key);
  for (int32_t height = tree_->Levels; height >= 0; --height) {
    const Node* node = tree_->FindNode(height, key);
    if (node == nullptr) {
      break;
    }
    lookup.path.push_back(ids_.IdOf(node));
  }
  // The slot whose record Search answers with: the first non-empty one that
  // holds the key, as Search reads the leaf.
  const Node* leaf = tree_->FindNode(0, key);
  for (int32_t i = 0; leaf != nullptr && i < Node::kValueSlots; ++i) {
    if (!leaf->Value[i].empty() && leaf->Value[i] == key) {
      lookup.slot = i;
      break;
    }
  }
  return lookup;
}

void Explorer::Rebuild(std::size_t step) {
  tree_.reset();
  written_.str("");
  tree_ = std::make_unique<Tree>(written_);
  ids_ = NodeIds();
  if (start_ == Start::kSamples) {
    SeedSampleRecords(*tree_, written_);
  }
  view_ = ViewTree(*tree_, ids_);
  marks_.assign(view_.size(), Mark::kNone);
  text_ = written_.str();
  for (step_ = 0; step_ < step; ++step_) {
    Apply(records_[step_]);
  }
}

void Explorer::Apply(const Record& record) {
  written_.str("");
  tree_->Insert(record.key, record.data);
  std::vector<NodeView> after = ViewTree(*tree_, ids_);
  marks_ = MarkChanges(view_, after);
  view_ = std::move(after);
  text_ = written_.str();
}

}  // namespace vornal
