#pragma once

#include "tree/Tree.h"
#include "tree/TreeObserver.h"

namespace vornal {

// Has `tree` watched by `observer` from its making until Stop() or its end,
// so that no way out of an insertion or a look-up, a thrown std::bad_alloc
// included, leaves the tree watched by an observer that is gone.
class Watching {
 public:
  Watching(Tree& tree, TreeObserver& observer) : tree_(&tree) { tree_->Watch(&observer); }
  Watching(const Watching&) = delete;
  Watching& operator=(const Watching&) = delete;
  ~Watching() { Stop(); }

  void Stop() { tree_->Watch(nullptr); }

 private:
  Tree* tree_;
};

}  // namespace vornal
