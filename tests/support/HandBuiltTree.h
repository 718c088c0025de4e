#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "tests/support/QuietTree.h"
#include "tree/Node.h"
#include "tree/Tree.h"

namespace vornal {

// A tree of one inner root over leaves, made by hand so that it can hold what
// insertion makes only in passing (a stale pointer, a child below an empty
// key slot) or never (a child shared by two selected slots, a null child).
struct HandBuiltTree : QuietTree {
  Node root{nullptr};
  std::array<Node, 3> leaves{Node(&root), Node(&root), Node(&root)};

  // Root holds `first` and `second` (either may be empty) over the leaves
  // "a", "b", "c" in its three slots.
  HandBuiltTree(const char* first, const char* second) {
    const char* names[] = {"a", "b", "c"};
    for (std::size_t i = 0; i < leaves.size(); ++i) {
      leaves[i].IsLeaf = true;
      leaves[i].SetValue(0, names[i], static_cast<int32_t>(i));
      leaves[i].FreeSlots = 1;
      root.SetPtr(static_cast<int32_t>(i), &leaves[i]);
    }
    root.SetValue(0, first, 0);
    root.SetValue(1, second, 0);
    tree.Root = &root;
    tree.Levels = 1;
  }
};

}  // namespace vornal
