#pragma once

#include <cstdint>
#include <string>

#include "tree/Tree.h"

namespace vornal {

// What CheckTree found: the first broken property (empty when the tree keeps
// them all) and the number of records in the leaves that a descent reaches.
struct TreeCheck {
  std::string fault;
  int64_t records = 0;
};

// Checks properties 1 to 5 stated above Tree (tree/Tree.h) on the nodes that
// a descent reaches, each with its key range from ReachableNodes, and that
// Levels is 0 or more, and 0 in an empty tree. Child slots that no descent
// selects, and the nodes only they lead to, are not looked at. A fault names
// what is broken and the node's height and keys, shown as ShowBytes shows
// them.
TreeCheck CheckTree(const Tree& tree);

}  // namespace vornal
