#pragma once

#include <cstdint>
#include <iosfwd>

#include "tree/AnsiString.h"
#include "tree/Node.h"
#include "tree/NodeArena.h"
#include "tree/TreeObserver.h"

namespace vornal {

// The index: a B+ tree of records (a key text and a signed 32-bit integer)
// built from two-key nodes.
//
// The height of a node is its number of steps down to the leaves; Root has
// height Levels. The child choice at an inner node sends a key k to the
// first child n in 0, 1 whose Value[n] is empty or at or above k, else to
// child 2: equality goes left. A descent from Root thus carries to each node
// it reaches the keys of a range (lo, hi]: child n of an inner node receives,
// of its parent's keys, those k with Value[n-1] < k <= Value[n], child 0
// having no lower limit of its own and the last child (child 1 when Value[1]
// is empty, child 2 otherwise) no upper one (ReachableNodes.h lists the
// nodes with their ranges). Between operations the nodes that descents reach
// keep these properties, on which both descents rely and which CheckTree
// (TreeChecker.h) checks:
//
//   1. Every leaf lies exactly Levels steps below Root, and the nodes at that
//      depth, and only they, have IsLeaf set; a leaf has only null children.
//   2. In every node the keys present fill the lowest slots in ascending
//      order, an empty slot (the empty text) after them, and FreeSlots
//      counts the empty slots; every node of a non-empty tree holds a key in
//      Value[0].
//   3. The walk from Root by the child choice meets no null child before it
//      reaches a leaf, for every key, and reaches each node along one path
//      only.
//   4. Every key of a node lies in its range (lo, hi], so a separator is the
//      largest key of the subtree on its left, and the newest record of
//      every key lies in the leaf that the walk reaches for that key. The one
//      exception comes from repeated keys: a split can leave the older record
//      of a repeated key, or a separator copied from that key, right of a
//      separator equal to it, either in a node that descents reach, whose
//      range then has that key as its lower bound lo, or in a child slot that
//      no descent selects, such as the slot between two equal separators. No
//      descent for the key reaches it there, and Search still returns the
//      newest integer. A key equal to its node's lower bound is therefore
//      allowed; no other key lies outside (lo, hi].
//   5. Records live in the leaves only (key in Value[i], integer in Data[i]);
//      inner keys are separators carrying 0 and are never returned.
//
// Splits are uneven: a full node keeps two of the three keys and a new right
// node takes one, so a split node stays full. After a split an inner node may
// keep a child pointer that no walk selects; the descents never read it, and
// the properties say nothing of what lies behind it. Equal keys are not
// merged: a repeated key is stored in front of the older record.
//
// An insertion writes only into the nodes its descents end at (the leaf,
// then the node that each climb places the separator into or splits, the
// old root among them, whose Parent a new root sets) and into the nodes it
// makes. Every other node, reachable or not, stays exactly as it was; so
// whoever keeps, at each TreeObserver::Reached, the node a descent ended at
// can take the insertion back by putting those nodes, Root and Levels back
// (tests/tree/InsertWritesTest.cpp checks it).
//
// A Tree may be given a TreeObserver, told of each descent step,
// placement, split and root growth as it happens; without one (the default)
// the tree does the same work and tells no one.
//
// The Tree owns its nodes and releases each exactly once when it ends. Two
// inner nodes may point at the same child, so nodes are kept in an arena of
// the Tree's own rather than freed by walking child pointers. Insert reserves
// in that arena every node it can need before it changes any, and nothing
// else in it allocates (key texts are shared, not copied; a failed write of
// the level text only sets the stream's state), so an insertion happens whole
// or throws std::bad_alloc with the tree as it was.
class Tree {
 public:
  // An empty tree whose root-growth texts go to standard output.
  Tree();
  // An empty tree whose root-growth texts go to `levelText`, which must
  // outlive the tree and must not throw (no exceptions() set on it).
  explicit Tree(std::ostream& levelText);
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  ~Tree();

  // The node of height `depth` on the path of `key`: the leaf for depth 0,
  // Root itself for depth Levels, null above Levels or in an empty tree.
  [[nodiscard]] Node* FindNode(int32_t depth, AnsiString key) const;
  // The integer of the newest record stored under `key`, or 0 if none.
  [[nodiscard]] int32_t Search(AnsiString key) const;
  // Places `key` with `data` and the children `left` and `right` beside it
  // into `node`, keeping the keys ascending; an equal key goes in front.
  // A node with no empty slot is left unchanged.
  void InsertIntoNode(Node* node, AnsiString key, int32_t data, Node* right, Node* left);
  // Splits the full `node` around the incoming `key`: the node keeps two of
  // the three keys, the returned new node takes one, and `separator` gets the
  // larger key the node keeps. `separator` may be the caller's `key` variable.
  Node* SplitNode(Node* node, AnsiString key, int32_t data, AnsiString& separator, Node* left,
                  Node* right);
  // Stores a record; a key already present is stored again, in front. The
  // empty key marks an empty slot and cannot be a record key: inserting it
  // leaves the tree untouched. Throws std::bad_alloc, the tree and the level
  // text unchanged, when memory for the nodes cannot be had.
  void Insert(AnsiString key, int32_t data);
  // Files `separator` with the split's new node `right` and the split node
  // `left` into the node of height `depth` on the separator's path, splitting
  // upwards as needed and growing a new root when the split reaches the top.
  void InsertUp(int32_t depth, AnsiString separator, Node* right, Node* left);

  // Tells `observer` of each step from now on; null (the default) for none.
  // The observer must outlive its use.
  void Watch(TreeObserver* observer) { observer_ = observer; }

  int32_t Levels = 0;    // levels above the leaves; the height of Root
  Node* Root = nullptr;  // null while the tree is empty

 private:
  std::ostream* levelText_;
  TreeObserver* observer_ = nullptr;
  NodeArena nodes_;
};

}  // namespace vornal
