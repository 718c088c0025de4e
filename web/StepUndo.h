#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "tree/AnsiString.h"
#include "tree/Node.h"
#include "tree/Tree.h"
#include "web/NodeIds.h"
#include "web/NumberedTree.h"

namespace vornal {

// What one insertion changed in its tree, kept so that the insertion can be
// taken back, and made again: Root and Levels before it, how many nodes were
// numbered before it, what each node its descents ended at held before it
// changed, and the nodes its descents passed on the way, each once; once
// taken back, also what it had left in those nodes, Root and Levels, and the
// nodes it made.
//
// An insertion writes only into the nodes its descents end at and into the
// nodes it makes (Tree.h), so putting back the nodes kept, Root and Levels
// gives the very tree before it. The nodes it made stay in the tree's arena,
// linked from nowhere, until the tree ends, just as the insertion left them:
// making it again puts back what it left and links them in once more, which
// gives the very tree after it, provided the tree is the one it was taken
// back from. The nodes passed, kept and made are those whose view taking it
// back or making it again can change (NodeViews).
class StepUndo {
 public:
  // What a node holds, field by field, without the cache line a Node takes:
  // a tall tree's history keeps about one of these per node it has.
  struct Held {
    std::array<Node*, Node::kPtrSlots> ptr;
    std::array<AnsiString, Node::kValueSlots> value;
    std::array<int32_t, Node::kValueSlots> data;
    Node* parent;
    int32_t freeSlots;
    bool isLeaf;

    static Held Of(const Node& node) {
      return {node.Ptr, node.Value, node.Data, node.Parent, node.FreeSlots, node.IsLeaf};
    }
    void Into(Node& node) const {
      node.Ptr = ptr;
      node.Value = value;
      node.Data = data;
      node.Parent = parent;
      node.FreeSlots = freeSlots;
      node.IsLeaf = isLeaf;
    }
  };
  // A node kept, and what it held before the insertion.
  struct Kept {
    Node* node;
    Held before;
  };

  // Where the records of the insertion being made grow, kept from one
  // insertion to the next by their owner: each StepUndo then takes a block
  // of just its records' size, once, and the growing leaves no holes behind
  // in the module's memory.
  struct Room {
    std::vector<Kept> kept;
    std::vector<const Node*> passed;
  };

  // Starts the record of an insertion into `tree`, growing in `room` until
  // Trim; `room` must outlive the insertion and serves one StepUndo at a
  // time.
  StepUndo(NumberedTree tree, Room& room);

  // Keeps what `node` holds now, unless it was kept before.
  void Keep(Node& node);
  // Notes that a descent passed `node`; the caller notes each node once.
  void Pass(const Node& node);
  // Moves the records out of the room into blocks of their size, once the
  // insertion is made; throws std::bad_alloc, the records whole, when there
  // is no room to move them.
  void Trim();
  // Adds the nodes that the insertion's descents passed or ended at, and
  // once it was taken back those it made, to `named`.
  void Name(std::unordered_set<const Node*>& named) const;
  // Takes the insertion back: the kept nodes, Root and Levels as they were,
  // and the numbers given since forgotten. Throws std::bad_alloc with the
  // tree unchanged when there is no room to keep what it left.
  void TakeBack(NumberedTree numbered);
  // Makes the insertion taken back again, in the tree as it left it.
  void MakeAgain(NumberedTree numbered) const;

 private:
  Node* root_;
  int32_t levels_;
  std::size_t numbered_;
  Room* room_;  // until Trim
  std::vector<Kept> kept_;
  std::vector<const Node*> passed_;
  // What it left, once taken back: the kept nodes (in the order of kept_),
  // Root, Levels and the nodes it made, in the order of their numbers.
  std::vector<Held> left_;
  Node* rootLeft_ = nullptr;
  int32_t levelsLeft_ = 0;
  std::vector<const Node*> made_;
};

}  // namespace vornal
