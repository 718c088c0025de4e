#pragma once

#include <cstdint>
#include <string>

#include "tree/Tree.h"

// What CheckTree found: the first broken property (empty when the tree keeps
// them all) and the number of records in the leaves that a descent reaches.
struct TreeCheck {
  std::string fault;
  int64_t records = 0;
};

// Checks the five properties stated above Tree on the nodes that a descent
// reaches, each with the key range (lo, hi] of ReachableNodes.h:
//
//   1. IsLeaf is set exactly on the nodes Levels steps below Root, and a
//      leaf's child slots are all null.
//   2. The keys fill the lowest slots in ascending order, Value[0] holds one,
//      and FreeSlots counts the empty key slots.
//   3. No child slot that a descent selects is null, and no node is reached
//      through more than one selected slot (nor Root through any).
//   4. Every key lies in its node's range (lo, hi] or equals lo, where the
//      older record of a repeated key, or a separator copied from that key,
//      may stand (Tree.h says when); nothing else lies outside the range.
//   5. Inner keys carry the integer 0.
//
// Levels must be 0 or more, and 0 in an empty tree. Child slots that no
// descent selects, and the nodes only they lead to, are not looked at.
TreeCheck CheckTree(const Tree& tree);
