#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tree/AnsiString.h"
#include "tree/Node.h"
#include "tree/Tree.h"

namespace vornal {

// The part of an index tree that a descent from Root can reach, found by one
// walk that the invariant checker, the drawing and the explorer all share.
//
// On the way down every node gets the key range (lo, hi] that the child
// choice carries to it, as the comment above Tree (tree/Tree.h) defines it.
// A child slot whose range is empty is selected by no descent, whatever its
// pointer holds. This leaves
// out the stale pointer of a split (the split node's Ptr[2], or the new
// node's Ptr[1] when that pointer moved there), whose range is bounded above
// by the very separator that bounds it below, and the slot between two equal
// separators after a key was inserted again. A child slot past the last
// child is never selected either.
//
// The walk stops, as the descents do, at a node with IsLeaf set or at height
// 0 (Levels steps below Root). A selected child slot holding a null pointer
// is reported as such and not followed. A node that two selected slots lead
// to is visited once; the second slot leads to the node already listed. The
// walk uses an explicit stack, so its depth is bounded by memory, not by the
// call stack.

// The keys k with *lo < k <= *hi; a null bound is open. The bounds point into
// the tree's nodes and stay valid while the tree is not changed.
struct KeyRange {
  const AnsiString* lo = nullptr;
  const AnsiString* hi = nullptr;

  // Whether no key lies in the range.
  [[nodiscard]] bool Empty() const { return lo != nullptr && hi != nullptr && !(*lo < *hi); }
};

// One node that a descent reaches.
struct ReachableNode {
  // What Child holds for a slot that no descent selects.
  static constexpr std::size_t kNotSelected = SIZE_MAX;
  // What Child holds for a selected slot whose pointer is null.
  static constexpr std::size_t kNullChild = SIZE_MAX - 1;

  const Node* node = nullptr;
  int32_t height = 0;   // Levels minus the steps from Root
  KeyRange range;       // the keys a descent can carry here
  bool isLeaf = false;  // a descent ends here: IsLeaf set or height 0
  // The keys that the child choice reads: those in the lowest slots, up to
  // the first empty one.
  int32_t keys = 0;
  // For each child slot, the position in the walk's list of the node it leads
  // to, or kNotSelected, or kNullChild. All kNotSelected at a leaf.
  std::array<std::size_t, Node::kPtrSlots> child{kNotSelected, kNotSelected, kNotSelected};
};

// The number of keys that the child choice reads in `node`: it stops at the
// first empty key slot, whose child then takes every key above.
int32_t ChoiceKeys(const Node& node);
// The range that child `slot` (0..keys) of `node` receives when `node`
// receives `range`; `keys` is ChoiceKeys(node).
KeyRange ChildRange(const Node& node, int32_t slot, int32_t keys, KeyRange range);

// Whether a descent ends at `node`, `height` levels above the leaves: it has
// IsLeaf set, or it is Levels steps below Root.
bool EndsDescent(const Node& node, int32_t height);
// The child choice: the range that child `slot` of `node` carries when
// `node` receives `range`, or none when no descent selects the slot, being
// past ChoiceKeys(node) or given no key. (Whether the descents end at `node`
// is EndsDescent's to say.)
std::optional<KeyRange> SelectedRange(const Node& node, int32_t slot, KeyRange range);

// The walk itself, for the walks that keep something else: from `start`, of
// `height`, receiving `range`, depth first with children in slot order, along
// the child slots that the child choice (SelectedRange) selects, never below
// a node where descents end. `arrive(node, height, range, from, slot)` is
// called as the walk comes to `node` along child slot `slot` of the node
// whose arrival returned `from` (for `start`: `tag` and slot -1); `node` is
// null for a selected slot that holds a null pointer. It returns the tag for
// the walk below `node`, or none for the walk to go no further below it.
template <typename Tag, typename Arrive>
void WalkDescents(const Node* start, int32_t height, KeyRange range, Tag tag, Arrive arrive) {
  struct Pending {
    const Node* node;
    int32_t height;
    KeyRange range;
    Tag from;
    int32_t slot;
  };
  std::vector<Pending> stack{{start, height, range, tag, -1}};
  while (!stack.empty()) {
    const Pending next = stack.back();
    stack.pop_back();
    const std::optional<Tag> below =
        arrive(next.node, next.height, next.range, next.from, next.slot);
    if (!below.has_value() || next.node == nullptr || EndsDescent(*next.node, next.height)) {
      continue;
    }
    // Pushed from the last slot down, so that slot 0 is walked first.
    for (int32_t slot = Node::kPtrSlots - 1; slot >= 0; --slot) {
      if (const std::optional<KeyRange> child = SelectedRange(*next.node, slot, next.range)) {
        stack.push_back({next.node->Ptr[slot], next.height - 1, *child, *below, slot});
      }
    }
  }
}

// The reachable nodes of `tree`, depth first from Root with children in slot
// order, so that the leaves come in key order; empty for an empty tree.
std::vector<ReachableNode> ReachableNodes(const Tree& tree);
// The same walk from `root` of height `height`, with no limit on its keys:
// the part below a node that nothing links in yet, such as the new node of a
// split during the climb.
std::vector<ReachableNode> ReachableNodes(const Node* root, int32_t height);

}  // namespace vornal
