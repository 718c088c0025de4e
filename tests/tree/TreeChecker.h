#pragma once

#include <cstdint>
#include <string>

#include "tree/Tree.h"

// The outcome of CheckTree: the first broken property (empty when the tree
// is sound) and the number of records in the leaves a descent can reach.
struct TreeCheck {
  std::string fault;
  int64_t records = 0;
};

// Walks every node that a descent can reach, carrying the key range (lo, hi]
// that the child choice sends there, and checks the five properties stated
// above Tree: leaves exactly Levels deep and only they flagged, keys filling
// the lowest slots in order with FreeSlots matching, no null child on a
// reachable path, every key inside its node's range, integers only in leaves.
// A child whose range is empty (left behind by a split, or shadowed by equal
// separators) cannot be reached and is not visited.
TreeCheck CheckTree(const Tree& tree);

// The reachable part of the tree as text: an inner node as
// "{k1 k2 | child child ...}", a leaf as "[k1=d1 k2=d2]".
std::string DumpTree(const Tree& tree);
