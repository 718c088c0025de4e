#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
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

// The same text in parts, for a caller that hands a large tree's text on a
// part at a time (a tall tree's is tens of megabytes, its walk hundreds of
// thousands of nodes): each Next writes on from where the last one stopped
// until the part holds at least `bytes` bytes or the text is whole. The
// walk over the reachable nodes is made as the text is written, a node's
// statement as the walk reaches it, so that no part costs much more than
// its own bytes, the first no more than the others. The parts joined are
// what WriteDot writes, byte for byte.
//
// The tree must stay as it is while its parts are written (the walk keeps
// pointers into its nodes). A part that runs out of memory throws
// std::bad_alloc and keeps what it had written: the next call goes on with
// it and gives the same part.
class DotParts {
 public:
  explicit DotParts(const Tree& tree);

  // The next part: at least `bytes` bytes (a statement is not cut) unless
  // it is the last; empty once the text is whole.
  std::string Next(std::size_t bytes);
  [[nodiscard]] bool Whole() const { return stage_ == Stage::kWhole; }

 private:
  // What the text is writing: the head; the nodes' statements as the walk
  // reaches them; the edges of each node; the leaves' rank; the closing brace.
  enum class Stage { kHead, kNodes, kEdges, kRank, kEnd, kWhole };
  // A child slot's target as Drawn holds it: a node's place in the walk,
  // or one of these two. The places fit 32 bits: each is a node of 64
  // bytes in memory.
  static constexpr uint32_t kNotSelected = UINT32_MAX;
  static constexpr uint32_t kNullChild = UINT32_MAX - 1;
  // A node whose statement is written: the node, for the walk to tell it
  // when it comes again, and what its edges and the rank need.
  struct Drawn {
    const Node* node = nullptr;
    std::array<uint32_t, Node::kPtrSlots> child{kNotSelected, kNotSelected, kNotSelected};
    bool leaf = false;
  };
  // A child slot that the walk has yet to follow (`from` kNotSelected for Root).
  struct Pending {
    const Node* node;
    int32_t height;
    KeyRange range;
    uint32_t from;
    int32_t slot;
  };

  // Writes the next piece of the text into part_, or takes the next step
  // of the walk, and moves on; a piece that throws leaves part_ and the
  // walk as they were.
  void WriteOne();
  // The walk's next step: arrives at the slot on top of the stack.
  void Arrive();
  // The entry of places_ that holds `node`'s place, or the empty one where
  // it would go.
  uint32_t& PlaceOf(const Node* node);
  // Makes places_ room for one more node (at most half full), every place
  // kept; throws std::bad_alloc with places_ as it was.
  void MakeRoomForPlace();
  // Writes the edges of the node at at_ and moves on to the next.
  void WriteEdges();
  // Appends the statement of the leaves' common rank.
  void AppendRank(std::string& text) const;

  std::vector<Pending> stack_;
  // The places of the nodes reached, hashed by the node, kNotSelected for
  // an empty entry: a flat table, so that neither its growth nor its end
  // costs a step of its own per node. Its size is a power of two.
  std::vector<uint32_t> places_;
  std::vector<Drawn> drawn_;  // by place in the walk
  std::string part_;          // the part being written
  Stage stage_ = Stage::kHead;
  std::size_t at_ = 0;  // the node whose edges are next
};

}  // namespace vornal
