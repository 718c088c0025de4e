#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "tree/Node.h"
#include "tree/Tree.h"
#include "web/NodeIds.h"

namespace vornal {

// What one insertion changed in its tree, kept so that the insertion can be
// taken back: Root and Levels before it, how many nodes were numbered before
// it, what each node it reached held before it changed, and the nodes its
// descents passed on the way.
//
// An insertion writes only into the nodes its descents end at (the leaf,
// then the node each climb places into or splits, the old root among them)
// and into the nodes it makes; so putting back those nodes, Root and Levels
// gives the very tree before it. The nodes it made stay in the tree's arena,
// linked from nowhere, until the tree ends. The nodes passed and reached are
// those whose view the taking back can change (NodeViews).
class StepUndo {
 public:
  // Starts the record of an insertion into `tree`, whose nodes `ids` numbers.
  StepUndo(const Tree& tree, const NodeIds& ids)
      : root_(tree.Root), levels_(tree.Levels), numbered_(ids.Count()) {}

  // Keeps what `node` holds now, unless it was kept before.
  void Keep(const Node& node);
  // Notes that a descent passed `node`.
  void Pass(const Node& node) { passed_.push_back(&node); }
  // Adds the nodes that the insertion's descents passed or ended at to `named`.
  void Name(std::unordered_set<const Node*>& named) const;
  // How many nodes were numbered before the insertion.
  [[nodiscard]] std::size_t Numbered() const { return numbered_; }
  // Takes the insertion back: the kept nodes, Root and Levels as they were,
  // and the numbers given since forgotten.
  void TakeBack(Tree& tree, NodeIds& ids) const;

 private:
  struct Kept {
    const Node* node;
    Node before;
  };

  Node* root_;
  int32_t levels_;
  std::size_t numbered_;
  std::vector<Kept> kept_;
  std::vector<const Node*> passed_;
};

}  // namespace vornal
