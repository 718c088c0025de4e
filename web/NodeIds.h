#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "tree/Node.h"

namespace vornal {

// Numbers for the nodes of one tree that stay the same while the tree grows.
//
// A node is numbered when it is first asked for, with the next number not
// yet given; nodes never move or go while their tree lives, so a node keeps
// its number from one insertion to the next. Asking after every insertion,
// in the order of a fixed walk, numbers the nodes in the order the
// insertions made them, so the same insertions give the same numbers.
class NodeIds {
 public:
  // The number of `node`; the next free one if `node` has none yet.
  std::size_t IdOf(const Node* node);
  // How many numbers are given.
  [[nodiscard]] std::size_t Count() const { return nodes_.size(); }
  // The nodes numbered `count` and after, in the order of their numbers.
  [[nodiscard]] std::vector<const Node*> NodesFrom(std::size_t count) const {
    return {nodes_.begin() + static_cast<std::ptrdiff_t>(count), nodes_.end()};
  }
  // Takes back the numbers from `count` on, as if their nodes were never
  // numbered: for an insertion taken back, whose nodes are then made anew.
  void Forget(std::size_t count);

 private:
  std::unordered_map<const Node*, std::size_t> ids_;
  std::vector<const Node*> nodes_;  // by number
};

}  // namespace vornal
