#pragma once

#include <cstddef>
#include <iosfwd>
#include <utility>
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

// The same text written in parts, for a caller that hands a large tree's
// text on a part at a time (a tall tree's is tens of megabytes): each
// WriteNext writes on from where the last one stopped, one statement at a
// time, until it has written at least `bytes` bytes or the text is whole.
// The parts joined are what WriteDot writes, byte for byte. A part that
// fails (an exception, or `out` gone bad) leaves the parts where they were,
// so that the same part can be asked for again; WriteNext then throws
// std::bad_alloc for a bad stream, which keeps its lack of memory to itself.
class DotParts {
 public:
  explicit DotParts(std::vector<ReachableNode> nodes) : nodes_(std::move(nodes)) {}

  // Writes the next part to `out`; returns false once the text is whole
  // (the part just written was the last, or there was none left).
  bool WriteNext(std::ostream& out, std::size_t bytes);
  [[nodiscard]] bool Whole() const { return stage_ == Stage::kWhole; }

  enum class Stage { kHead, kNodes, kEdges, kRank, kWhole };
  // Where the next part starts: a caller that could not keep a part
  // written goes back to where it started.
  struct Cursor {
    Stage stage = Stage::kHead;
    std::size_t at = 0;
  };
  [[nodiscard]] Cursor At() const { return {stage_, at_}; }
  void GoBack(Cursor cursor) {
    stage_ = cursor.stage;
    at_ = cursor.at;
  }

 private:
  // Writes the statement at the cursor and moves it on.
  void WriteOne(std::ostream& out);

  std::vector<ReachableNode> nodes_;
  Stage stage_ = Stage::kHead;
  std::size_t at_ = 0;  // the node the cursor is at, in kNodes and kEdges
};
// Writes the DOT text of the tree whose reachable nodes are `nodes`, as
// ReachableNodes gives them, to `out`.
void WriteDot(const std::vector<ReachableNode>& nodes, std::ostream& out);

}  // namespace vornal
