#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tree/AnsiString.h"
#include "tree/Record.h"
#include "tree/Tree.h"
#include "web/ChangeMarks.h"
#include "web/NodeIds.h"
#include "web/TreeView.h"

namespace vornal {

// What the explorer page works on: one Tree, the insertions made into it so
// far, and which of them the tree shows now.
//
// The tree starts empty or with the sample records, seeded as the console
// seeds them. Each insertion is a step; the tree can be taken back to any
// earlier step and forward again through the insertions already made. Going
// back builds the tree anew from its start and repeats the insertions up to
// that step, so every picture is one that the Tree itself made. An insertion
// made after going back drops the steps that followed.
//
// After every step the explorer keeps the view of the tree, the marks of the
// nodes that step made or changed, and the text that the tree (and, at the
// start, the seeding) wrote during it: the level texts exactly as the
// console writes them.
class Explorer {
 public:
  enum class Start { kEmpty, kSamples };

  // The answer of a look-up and the way the descent took.
  struct Lookup {
    int32_t answer = 0;             // what Tree::Search returns
    std::vector<std::size_t> path;  // node numbers from Root down to the leaf
    int32_t slot = -1;              // the leaf's key slot that matched, or -1
  };

  explicit Explorer(Start start);

  // Starts over from `start` with no steps.
  void Reset(Start start);
  // Inserts a record as the step after the current one, dropping any steps
  // that came after it. The empty key cannot be stored (it marks an empty
  // slot): it makes no step, and the result is false.
  bool Insert(AnsiString key, int32_t data);
  // Shows the tree after `step` insertions, 0 being the start; a step past
  // the last is taken as the last.
  void GoTo(std::size_t step);
  // Looks `key` up in the tree as it is now.
  Lookup Find(const AnsiString& key);

  [[nodiscard]] std::size_t Step() const { return step_; }
  [[nodiscard]] std::size_t Steps() const { return records_.size(); }
  [[nodiscard]] int32_t Levels() const { return tree_->Levels; }
  [[nodiscard]] const std::vector<NodeView>& Nodes() const { return view_; }
  [[nodiscard]] const std::vector<Mark>& Marks() const { return marks_; }
  [[nodiscard]] const std::string& Text() const { return text_; }

 private:
  // Builds the tree anew from its start and repeats the first `step` insertions.
  void Rebuild(std::size_t step);
  // Inserts `record` into the tree and takes the new view, marks and text.
  void Apply(const Record& record);

  Start start_;
  std::vector<Record> records_;
  std::size_t step_ = 0;
  std::ostringstream written_;  // receives the tree's texts; outlives tree_
  std::unique_ptr<Tree> tree_;
  NodeIds ids_;
  std::vector<NodeView> view_;
  std::vector<Mark> marks_;
  std::string text_;
};

}  // namespace vornal
