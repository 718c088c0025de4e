/*
 * Checks that MarkChanges matches nodes by id, not by position, and answers with one mark per node
 * in the order of the later view.
 */
#include <gtest/gtest.h>

#include <vector>

#include "web/ChangeMarks.h"

namespace vornal {

namespace {

NodeView Leaf(std::size_t id, const char* key, int32_t data) {
  NodeView view;
  view.id = id;
  view.isLeaf = true;
  view.keys[0] = key;
  view.data[0] = data;
  return view;
}

TEST(ChangeMarks, MarksNewNodesMadeAndDifferingNodesChanged) {
  const std::vector<NodeView> before{Leaf(0, "A", 1), Leaf(1, "B", 2), Leaf(2, "C", 3),
                                     Leaf(3, "D", 4)};
  // Each of these three differs from its earlier node in one part alone, the key, the integer or a
  // slot's kind, so each kind of difference must be noticed by itself.
  NodeView otherKey = Leaf(1, "Ba", 2);
  NodeView otherData = Leaf(2, "C", 5);
  NodeView otherSlot = Leaf(3, "D", 4);
  otherSlot.slots[2].kind = SlotKind::kNotSelected;
  // Node 0 is gone from the view; node 4 is new and listed first.
  const std::vector<NodeView> after{Leaf(4, "A", 1), otherKey, otherData, otherSlot,
                                    Leaf(0, "A", 1)};
  EXPECT_EQ(MarkChanges(before, after),
            (std::vector<Mark>{Mark::kMade, Mark::kChanged, Mark::kChanged, Mark::kChanged,
                               Mark::kNone}));
}

}  // namespace

}  // namespace vornal
