#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "web/TreeView.h"

namespace vornal {

// The sub-steps of one insertion or look-up as the page shows them: each a
// frame with a sentence, the marks on the nodes and slots it touches, and
// the picture of the tree at that moment.

// A mark on one key slot or child slot of a node; `role` is one of
// "chosen", "matched", "placed", "moved", "kept", "separator". A key slot
// that a placement or split touches is marked for what happened to its key:
// "placed" for the incoming key wherever it lands, "moved" for a key that
// changed its slot or its node, "kept" for one that stayed. The key a copy
// of which goes up from a split is the "separator" too, marked before that.
struct SlotMark {
  std::size_t id = 0;
  int32_t slot = 0;
  bool child = false;  // a child slot, else a key slot
  std::string role;
};

// A mark on a node; `role` is one of "changed", "split", "new".
struct NodeMark {
  std::size_t id = 0;
  std::string role;
};

// The nodes of `path` have the role "path", the last of them "current",
// unless `nodes` gives them another.
struct Highlight {
  std::vector<std::size_t> path;  // the nodes of the descent so far, Root first
  std::vector<NodeMark> nodes;    // the roles of the nodes the frame changes
  std::vector<SlotMark> slots;
  std::size_t focus = 0;  // the node to bring into sight
  // The nodes its sentence names by number, which every view of the
  // picture draws.
  std::vector<std::size_t> named;
};

// The call of the Tree that a frame comes from. The page shows the line of
// tree/Tree.cpp that makes it, which is why a climb's fresh descent and a
// look-up's miss have kinds of their own.
enum class FrameEvent {
  kNone,       // no call of the tree: a look-up in an empty tree
  kDescended,  // Descended: one step of a descent
  kClimbed,    // the first step or the end of a climb's fresh descent (InsertUp's FindNode)
  kReached,    // Reached: the end of a descent
  kPlaced,     // Placed
  kSplit,      // Split
  kGrew,       // Grew
  kSearched,   // Searched, with the slot that matched
  kMissed,     // Searched, no slot matched
};

struct Frame {
  std::string sentence;  // plain words, naming keys and node numbers
  std::string text;      // what the tree wrote at this sub-step: a level text or nothing
  Highlight highlight;
  std::size_t snapshot = 0;              // the picture it shows, an index into the pictures
  FrameEvent event = FrameEvent::kNone;  // the call of the tree it comes from
};

// A node of a picture that no descent from Root reaches: a node that the
// insertion made and no slot leads to yet, or the old root before the new
// root links it, or a node made whose only slot lies between two equal
// separators. Drawn with what lies below it, right of the node it split
// from, so that every height stays in key order.
struct LooseNode {
  std::size_t id = 0;
  std::optional<std::size_t> beside;  // the node it split from; none for the old root
  bool linked = false;                // a child slot leads to it, one that no descent follows

  bool operator==(const LooseNode&) const = default;
};

// The tree between two sub-steps: the nodes that descents reach from Root,
// then the loose nodes with those below them. Pictures are kept as the
// change from the one before, backwards, over the view of every node
// (NodeViews): the page keeps every view it was sent and goes back from the
// last picture (the tree after the step).
struct Picture {
  int32_t levels = 0;
  bool empty = true;              // no root yet
  std::size_t root = 0;           // the number of Root
  std::size_t records = 0;        // the records stored: the first picture is before the insertion's
  std::vector<LooseNode> loose;   // each drawn with what lies below it
  std::vector<NodeView> earlier;  // the views of the picture before of the nodes that changed here
  std::vector<std::size_t> added;  // the nodes here that the picture before lacks
};

}  // namespace vornal
