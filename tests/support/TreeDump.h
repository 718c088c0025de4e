#pragma once

#include <string>

#include "tree/Tree.h"

namespace vornal {

// The part of the tree that a descent reaches (ReachableNodes.h) as one line
// of text, for tests that compare whole shapes and for failure reports: an
// inner node as "{k1 k2 | child child ...}" with one entry per selected child
// slot ("null" for a null pointer, "^" for a child that lies no lower than
// its parent, a fault that CheckTree reports), a leaf as "[k1=d1 k2=d2]".
// Keys are shown as ShowBytes (tree/ShownBytes.h) shows them. An empty tree
// gives the empty text. The dump is written with a stack of its own, so a
// tall tree costs memory, not call stack.
std::string DumpTree(const Tree& tree);

}  // namespace vornal
