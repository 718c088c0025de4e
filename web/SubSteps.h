#pragma once

#include <cstddef>
#include <cstdint>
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
};

struct Frame {
  std::string sentence;  // plain words, naming keys and node numbers
  std::string text;      // what the tree wrote at this sub-step: a level text or nothing
  Highlight highlight;
  std::size_t snapshot = 0;  // the picture it shows, an index into the pictures
};

// The tree between two sub-steps: the nodes that descents reach from Root,
// then those below each node that a split made and nothing links in yet.
// Pictures are kept as the change from the one before, backwards: the page
// has the last (the tree after the step) and goes back from there.
struct Picture {
  int32_t levels = 0;
  bool empty = true;               // no root yet
  std::size_t root = 0;            // the number of Root
  std::vector<std::size_t> loose;  // the unlinked new nodes, each drawn with what lies below it
  std::vector<NodeView> earlier;  // the nodes of the picture before that differ or are missing here
  std::vector<std::size_t> added;  // the nodes here that the picture before lacks
};

}  // namespace vornal
