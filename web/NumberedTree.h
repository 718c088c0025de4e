#pragma once

#include "tree/Tree.h"
#include "web/NodeIds.h"

namespace vornal {

// A tree with the numbers of its nodes. The views, the sentences and the
// records of a step name nodes by number, and a number means a node of one
// tree only, so the two go everywhere together. It carries them; their
// owner keeps them.
struct NumberedTree {
  Tree& tree;
  NodeIds& ids;
};

}  // namespace vornal
