#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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
//
// The nodes are kept by number, in blocks that never move, and found by
// their address in an open table of numbers kept at most half full,
// searched slot by slot from where the address points: no allocation per
// node, as a node-based hash map makes. A list of the nodes that doubled
// held up to twice their number, and one that grew by a quarter left holes
// up the module's memory that nothing else could fill (638 MiB where
// 532 MiB did for 2,000 descending keys); blocks do neither.
class NodeIds {
 public:
  // The number of `node`; the next free one if `node` has none yet. Throws
  // std::bad_alloc, with no number given, when there is no room for one.
  std::size_t IdOf(const Node* node);
  // How many numbers are given.
  [[nodiscard]] std::size_t Count() const { return count_; }
  // The nodes numbered `count` and after, in the order of their numbers.
  [[nodiscard]] std::vector<const Node*> NodesFrom(std::size_t count) const;
  // Takes back the numbers from `count` on, as if their nodes were never
  // numbered: for an insertion taken back, whose nodes are then made anew.
  void Forget(std::size_t count);

 private:
  // The table slot that holds the number of `node`, or the empty slot where
  // it would go.
  [[nodiscard]] std::size_t SlotOf(const Node* node) const;
  // The slot where the search for `node` starts.
  [[nodiscard]] std::size_t Home(const Node* node) const;
  // Makes the table twice as large, each number in its slot anew.
  void Grow();

  static constexpr std::size_t kPerBlock = 4096;

  // The node numbered `id` (below Count()).
  [[nodiscard]] const Node* NodeAt(std::size_t id) const {
    return (*blocks_[id / kPerBlock])[id % kPerBlock];
  }

  using Block = std::array<const Node*, kPerBlock>;
  std::vector<std::unique_ptr<Block>> blocks_;  // the nodes by number
  std::size_t count_ = 0;
  // Number + 1 per slot, 0 for an empty slot; the size a power of two.
  std::vector<std::uint32_t> slots_;
};

}  // namespace vornal
