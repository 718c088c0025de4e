#pragma once

#include <cstdint>

#include "tree/AnsiString.h"
#include "tree/Node.h"
#include "tree/TreeObserver.h"

namespace vornal {

// Tells `first`, then `second`, every call of the tree it watches: so one
// watcher is built on another (the recorder of a step on the numbering of
// its nodes) without passing each call on by hand.
class TwoObservers : public TreeObserver {
 public:
  TwoObservers(TreeObserver& first, TreeObserver& second) : first_(&first), second_(&second) {}

  void Descended(const Node& node, int32_t height, int32_t child,
                 const AnsiString& key) noexcept override {
    first_->Descended(node, height, child, key);
    second_->Descended(node, height, child, key);
  }
  void Reached(const Node& node, int32_t height, const AnsiString& key) noexcept override {
    first_->Reached(node, height, key);
    second_->Reached(node, height, key);
  }
  void Placed(const Node& node, int32_t slot) noexcept override {
    first_->Placed(node, slot);
    second_->Placed(node, slot);
  }
  void Split(const Node& node, const Node& fresh, const AnsiString& separator) noexcept override {
    first_->Split(node, fresh, separator);
    second_->Split(node, fresh, separator);
  }
  void Grew(const Node& root, int32_t levels) noexcept override {
    first_->Grew(root, levels);
    second_->Grew(root, levels);
  }
  void Searched(const Node& leaf, int32_t slot) noexcept override {
    first_->Searched(leaf, slot);
    second_->Searched(leaf, slot);
  }

 private:
  TreeObserver* first_;
  TreeObserver* second_;
};

}  // namespace vornal
