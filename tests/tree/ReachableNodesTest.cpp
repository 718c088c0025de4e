#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/SampleRecords.h"
#include "tests/support/HandBuiltTree.h"
#include "tests/support/QuietTree.h"
#include "tests/support/TestKeys.h"
#include "tests/support/WalkInSlotOrder.h"
#include "tree/ReachableNodes.h"

namespace vornal {

namespace {

// The keys of `node`, separated by blanks.
std::string KeysOf(const Node& node) {
  std::string keys;
  for (const AnsiString& key : node.Value) {
    if (!key.empty()) {
      keys += (keys.empty() ? "" : " ") + std::string(std::string_view(key));
    }
  }
  return keys;
}

// Appends one line per node of the subtree at `index`: two blanks per level,
// then the parent's child slot that leads here ("root" for Root) and the keys.
void AppendOutline(const std::vector<ReachableNode>& nodes, std::size_t index,
                   const std::string& via, std::size_t depth, std::vector<std::string>& lines) {
  lines.push_back(std::string(2 * depth, ' ') + via + " " + KeysOf(*nodes[index].node));
  for (std::size_t slot = 0; slot < Node::kPtrSlots; ++slot) {
    const std::size_t child = nodes[index].child[slot];
    if (child == ReachableNode::kNullChild) {
      lines.push_back(std::string(2 * depth + 2, ' ') + std::to_string(slot) + " null");
    } else if (child != ReachableNode::kNotSelected) {
      AppendOutline(nodes, child, std::to_string(slot), depth + 1, lines);
    }
  }
}

// The outline of the reachable part of `tree`.
std::vector<std::string> Outline(const Tree& tree) {
  const std::vector<ReachableNode> nodes = ReachableNodes(tree);
  std::vector<std::string> lines;
  if (!nodes.empty()) {
    AppendOutline(nodes, 0, "root", 0, lines);
  }
  return lines;
}

using Lines = std::vector<std::string>;

TEST(ReachableNodes, EmptyTreeHasNone) {
  QuietTree quiet;
  EXPECT_TRUE(ReachableNodes(quiet.tree).empty());
}

TEST(ReachableNodes, SampleTreeHasItsDocumentedShape) {
  QuietTree quiet;
  SeedSampleRecords(quiet.tree, quiet.levelText);
  EXPECT_EQ(Outline(quiet.tree), (Lines{
                                     "root Hulpa",
                                     "  0 Hevrik Hulpa",
                                     "    0 Dunmarsh Hevrik",
                                     "      0 Avrel Dunmarsh",
                                     "      1 Hevrik",
                                     "    1 Hulpa",
                                     "      0 Hulpa",
                                     "  1 Metallica",
                                     "    0 Istanbul Metallica",
                                     "      0 IBM Istanbul",
                                     "      1 Metallica",
                                     "    1 Microsoft",
                                     "      0 Microsoft",
                                     "      1 Millenium TBMM",
                                 }));
}

struct ShapeCase {
  std::string name;
  std::vector<std::string> keys;
  Lines outline;
};

// Each case leaves a set pointer that no descent takes; the outline must not show it.
TEST(ReachableNodes, LeavesOutPointersThatNoDescentTakes) {
  const ShapeCase cases[] = {
      {"the slot between two equal separators",
       {"A", "B", "C", "B"},
       {"root B B", "  0 A B", "  2 C"}},
      {"the split node's Ptr[2] after the largest key split it",
       {"A", "B", "C", "D", "E", "F", "G"},
       {"root D", "  0 B D", "    0 A B", "    1 C D", "  1 F", "    0 E F", "    1 G"}},
      {"the new node's Ptr[1] when that stale pointer moved there",
       {"A", "B", "C", "D", "E", "F", "G", "Ca"},
       {"root Ca D", "  0 B Ca", "    0 A B", "    1 C Ca", "  1 D", "    0 D", "  2 F",
        "    0 E F", "    1 G"}},
  };
  for (const ShapeCase& c : cases) {
    QuietTree quiet;
    InsertKeys(quiet.tree, c.keys);
    EXPECT_EQ(Outline(quiet.tree), c.outline) << c.name;
  }
}

// The text of a range bound; "-" for an open one.
std::string Bound(const AnsiString* bound) {
  return bound == nullptr ? "-" : std::string(std::string_view(*bound));
}

TEST(ReachableNodes, HandBuiltTreesListWhatTheChildChoiceSelects) {
  struct HandCase {
    std::string name;
    const char* first;
    const char* second;
    void (*change)(HandBuiltTree&);
    Lines outline;
  };
  const HandCase cases[] = {
      {"three children", "B", "D", nullptr, {"root B D", "  0 a", "  1 b", "  2 c"}},
      {"a child below an empty key slot", "B", "", nullptr, {"root B", "  0 a", "  1 b"}},
      {"the stale slot between equal separators",
       "B",
       "B",
       nullptr,
       {"root B B", "  0 a", "  2 c"}},
      {"a null child on a selected slot",
       "B",
       "D",
       [](HandBuiltTree& t) { t.root.SetPtr(1, nullptr); },
       {"root B D", "  0 a", "  1 null", "  2 c"}},
  };
  for (const HandCase& c : cases) {
    HandBuiltTree hand(c.first, c.second);
    if (c.change != nullptr) {
      c.change(hand);
    }
    EXPECT_EQ(Outline(hand.tree), c.outline) << c.name;
  }
}

TEST(ReachableNodes, ChildSharedByTwoSelectedSlotsIsListedOnce) {
  HandBuiltTree hand("B", "D");
  hand.root.SetPtr(2, hand.leaves.data());
  const std::vector<ReachableNode> nodes = ReachableNodes(hand.tree);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].child, (std::array<std::size_t, 3>{1, 2, 1}));
}

TEST(ReachableNodes, EachNodeCarriesItsHeightKeyRangeAndKeyCount) {
  HandBuiltTree hand("B", "D");
  hand.leaves[0].SetValue(1, "a2", 0);
  std::vector<std::string> seen;
  for (const ReachableNode& n : ReachableNodes(hand.tree)) {
    seen.push_back(std::to_string(n.height) + (n.isLeaf ? " leaf (" : " inner (") +
                   Bound(n.range.lo) + ", " + Bound(n.range.hi) + "] " + std::to_string(n.keys));
  }
  EXPECT_EQ(seen,
            (Lines{"1 inner (-, -] 2", "0 leaf (-, B] 2", "0 leaf (B, D] 1", "0 leaf (D, -] 1"}));
}

// The child choice of a node that receives only part of the keys: a slot
// is selected when its part of that range holds a key.
TEST(ReachableNodes, SelectedRangeIsTheChildsPartOfTheRangeReceived) {
  struct ChoiceCase {
    const char* what;
    const char* second;  // the root's second key, after "B"
    const char* lo;      // the range the root receives; "" for an open bound
    const char* hi;
    std::array<const char*, 3> ranges;  // per child slot: "(lo, hi]", or "none"
  };
  const ChoiceCase cases[] = {
      {"all keys", "D", "", "", {"(-, B]", "(B, D]", "(D, -]"}},
      {"keys above B up to C", "D", "B", "C", {"none", "(B, C]", "none"}},
      {"keys above A up to E", "D", "A", "E", {"(A, B]", "(B, D]", "(D, E]"}},
      {"equal separators", "B", "", "", {"(-, B]", "none", "(B, -]"}},
      {"an empty key slot", "", "", "", {"(-, B]", "(B, -]", "none"}},
  };
  for (const ChoiceCase& c : cases) {
    HandBuiltTree hand("B", c.second);
    const AnsiString lo(c.lo);
    const AnsiString hi(c.hi);
    const KeyRange range{lo.empty() ? nullptr : &lo, hi.empty() ? nullptr : &hi};
    for (int32_t slot = 0; slot < Node::kPtrSlots; ++slot) {
      const std::optional<KeyRange> child = SelectedRange(hand.root, slot, range);
      const std::string shown =
          child.has_value() ? "(" + Bound(child->lo) + ", " + Bound(child->hi) + "]" : "none";
      EXPECT_EQ(shown, c.ranges[static_cast<std::size_t>(slot)]) << c.what << ", slot " << slot;
    }
  }
  HandBuiltTree hand("B", "D");
  EXPECT_FALSE(EndsDescent(hand.root, 1));
  EXPECT_TRUE(EndsDescent(hand.root, 0));
  EXPECT_TRUE(EndsDescent(hand.leaves[0], 1));
}

// The walk's order over numbered nodes: depth first, children in slot
// order, each node once, and a number with no node passed over.
TEST(ReachableNodes, WalkInSlotOrderVisitsEachNumberedNodeOnceInTheWalksOrder) {
  // 0 -> 1, 2, 9 (no such node); 1 -> 3, 2; 2 -> 3.
  const std::vector<std::vector<std::size_t>> children{{1, 2, 9}, {3, 2}, {3}, {}};
  std::vector<std::size_t> order;
  std::vector<bool> seen;
  WalkInSlotOrder(0, seen, [&](std::size_t id, const auto& push) {
    if (id >= children.size()) {
      return false;
    }
    order.push_back(id);
    for (const std::size_t child : children[id]) {
      push(child);
    }
    return true;
  });
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 3, 2}));
  EXPECT_EQ(seen.size(), 4u);  // 9 is never marked seen
}

TEST(ReachableNodes, DescentEndsAtHeightZeroOrAtALeafFlag) {
  HandBuiltTree unflagged("B", "D");
  for (Node& leaf : unflagged.leaves) {
    leaf.IsLeaf = false;
    leaf.SetPtr(0, &unflagged.root);  // would loop if followed
  }
  EXPECT_EQ(ReachableNodes(unflagged.tree).size(), 4u);

  HandBuiltTree flaggedRoot("B", "D");
  flaggedRoot.root.IsLeaf = true;
  const std::vector<ReachableNode> nodes = ReachableNodes(flaggedRoot.tree);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_TRUE(nodes[0].isLeaf);
}

// Whether the tree's own descent for `key` runs through the nodes of `path`,
// Root first, to the leaf at its end.
bool DescentFollows(const Tree& tree, const std::string& key,
                    const std::vector<const Node*>& path) {
  for (int32_t height = 0; height <= tree.Levels; ++height) {
    if (tree.FindNode(height, AnsiString(key)) != path[tree.Levels - height]) {
      return false;
    }
  }
  return true;
}

// Checks the subtree at `index`, whose path from Root is `path`: each leaf
// lies Levels steps below Root, and some descent reaches it along this path.
// A leaf's own keys serve as probes, each with the next larger key (a NUL
// byte appended) for a leaf that holds only an older record of a repeated
// key, which stays where it is while the look-ups go to the newer one on the
// left. Appends the leaves' keys to `leafKeys`.
void CheckPaths(const Tree& tree, const std::vector<ReachableNode>& nodes, std::size_t index,
                std::vector<const Node*>& path, std::vector<std::string>& leafKeys) {
  const ReachableNode& drawn = nodes[index];
  path.push_back(drawn.node);
  if (drawn.isLeaf) {
    EXPECT_EQ(path.size(), static_cast<std::size_t>(tree.Levels) + 1);
    bool reached = false;
    for (const AnsiString& value : drawn.node->Value) {
      if (!value.empty()) {
        const std::string key(std::string_view{value});
        leafKeys.push_back(key);
        reached =
            reached || DescentFollows(tree, key, path) || DescentFollows(tree, key + '\0', path);
      }
    }
    EXPECT_TRUE(reached) << "no descent reaches the leaf listed at " << index;
  }
  for (const std::size_t child : drawn.child) {
    if (child == ReachableNode::kNotSelected) {
      continue;
    }
    ASSERT_NE(child, ReachableNode::kNullChild);
    EXPECT_GT(child, index);
    CheckPaths(tree, nodes, child, path, leafKeys);
  }
  path.pop_back();
}

struct SequenceCase {
  std::string name;
  std::vector<std::string> keys;
};

// Whatever the order of insertion: what is listed is what a descent reaches,
// every node once, and every leaf a look-up lands in.
TEST(ReachableNodes, ListsExactlyTheNodesThatDescentsReach) {
  const SequenceCase cases[] = {
      {"ascending", SortedKeys(200, true)},
      {"descending", SortedKeys(60, false)},
      {"one key again and again", std::vector<std::string>(25, "same")},
      {"mixed with repeats", MixedKeys(400, 40)},
      {"hostile bytes", HostileKeys()},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    QuietTree quiet;
    InsertKeys(quiet.tree, c.keys);
    const std::vector<ReachableNode> nodes = ReachableNodes(quiet.tree);
    ASSERT_FALSE(nodes.empty());

    std::set<const Node*> distinct;
    std::set<const Node*> leaves;
    for (const ReachableNode& drawn : nodes) {
      distinct.insert(drawn.node);
      if (drawn.isLeaf) {
        leaves.insert(drawn.node);
      }
    }
    EXPECT_EQ(distinct.size(), nodes.size()) << "a tree node is listed twice";

    std::vector<const Node*> path;
    std::vector<std::string> leafKeys;
    CheckPaths(quiet.tree, nodes, 0, path, leafKeys);
    EXPECT_TRUE(std::is_sorted(leafKeys.begin(), leafKeys.end())) << "leaves out of key order";
    for (const std::string& key : c.keys) {
      EXPECT_EQ(leaves.count(quiet.tree.FindNode(0, AnsiString(key))), 1u) << key;
    }
  }
}

}  // namespace

}  // namespace vornal
