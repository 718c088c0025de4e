#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tree/Node.h"
#include "tree/Tree.h"

// The part of an index tree that a descent from Root can reach.
//
// At an inner node the child choice sends a key to child 0, 1 or 2, and child
// 2 only when Value[1] holds a key. On the way down every node gets a key
// range (lo, hi]: child n receives the keys k with Value[n-1] < k <= Value[n]
// that its parent receives itself. A child whose range is empty is never
// reached, even though its pointer is set. This happens in two ways: the
// stale pointer that a split leaves behind (the split node's Ptr[2], or the
// new node's Ptr[1] when that stale pointer moved there), whose range is
// bounded above by the very separator that bounds it below; and the slot
// between two equal separators after a key was inserted again. A descent
// stops, as the tree's own does, at a node with IsLeaf set or Levels steps
// below Root, and it never follows a null child. In a tree that insertion
// built, the stale pointers are the only second references to a node, so
// every node is met at most once.

// One edge of the picture: child slot `slot` leads to the node at position
// `child` of the list.
struct ReachableEdge {
  int32_t slot = 0;
  std::size_t child = 0;
};

// A tree node that a descent reaches.
struct ReachableNode {
  const Node* node = nullptr;
  bool isLeaf = false;               // a descent ends here
  std::vector<ReachableEdge> edges;  // the reachable child slots, ascending
};

// The reachable nodes of `tree`, depth first from Root with children in slot
// order, so that the leaves come in key order; empty for an empty tree.
std::vector<ReachableNode> ReachableNodes(const Tree& tree);
