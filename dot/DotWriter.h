#pragma once

#include <iosfwd>
#include <vector>

#include "tree/ReachableNodes.h"
#include "tree/Tree.h"

namespace vornal {

// Draws an index tree as a Graphviz DOT digraph.
//
// Every node that a descent reaches (see ReachableNodes.h) becomes one
// record-shaped graph node, named n0, n1, ... depth first from Root. An inner
// node shows its child slots as ports p0, p1, p2 with its separators between
// them; a leaf shows each key above its integer. There is one edge from each
// reachable child slot to its child; a pointer that no descent takes is left
// out. The leaves share one rank, in key order from left to right: the graph
// keeps each node's children in the order of its edges. Key bytes are
// escaped as LabelEscape.h describes, so the output is printable ASCII and
// valid DOT for any key.

// Writes the DOT text of `tree` to `out`; an empty tree gives a graph without nodes.
void WriteDot(const Tree& tree, std::ostream& out);
// Writes the DOT text of the tree whose reachable nodes are `nodes`, as
// ReachableNodes gives them, to `out`.
void WriteDot(const std::vector<ReachableNode>& nodes, std::ostream& out);

}  // namespace vornal
