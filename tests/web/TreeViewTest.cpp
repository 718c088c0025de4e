/*
 * Checks how a tree is turned into a list of node views, by comparing the text of each view with
 * expected lines. A tree is filled through insertions or built by hand, ViewTree walks it with a
 * NodeIds that hands out the numbers, and ViewLines turns the result into text. Parents come
 * before their children and children run left to right, so the order of the lines is checked too.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "console/SampleRecords.h"
#include "tests/support/HandBuiltTree.h"
#include "tests/support/ViewText.h"
#include "web/TreeView.h"

namespace vornal {

namespace {

using Lines = std::vector<std::string>;

// The stream comes before the tree because members are initialised in declaration order and the
// tree's constructor takes the stream. The ids live beside the tree so that successive views in
// one test share their numbering.
struct QuietTree {
  std::ostringstream levelText;
  Tree tree{levelText};
  NodeIds ids;
};

TEST(TreeView, SampleTreeShowsEachReachableNodeWithItsSlots) {
  QuietTree t;
  SeedSampleRecords(t.tree, t.levelText);
  // An x marks a child that no key can select, and it gets no number. Node 1 lies left of the
  // root's key Hulpa, so it is reached only by keys up to Hulpa; its third child would need a
  // greater key.
  EXPECT_EQ(ViewLines(ViewTree({t.tree, t.ids})), (Lines{
                                                      "0 h3 Hulpa - -> 1 7 .",
                                                      "1 h2 Hevrik Hulpa -> 2 5 x",
                                                      "2 h1 Dunmarsh Hevrik -> 3 4 .",
                                                      "3 h0 leaf Avrel=1975 Dunmarsh=1998",
                                                      "4 h0 leaf Hevrik=1979 -",
                                                      "5 h1 Hulpa - -> 6 x .",
                                                      "6 h0 leaf Hulpa=1972 -",
                                                      "7 h2 Metallica - -> 8 11 .",
                                                      "8 h1 Istanbul Metallica -> 9 10 .",
                                                      "9 h0 leaf IBM=1911 Istanbul=1453",
                                                      "10 h0 leaf Metallica=1980 -",
                                                      "11 h1 Microsoft - -> 12 13 .",
                                                      "12 h0 leaf Microsoft=1974 -",
                                                      "13 h0 leaf Millenium=2000 TBMM=1920",
                                                  }));
}

TEST(TreeView, EmptyTreeHasNoNodes) {
  QuietTree t;
  EXPECT_TRUE(ViewTree({t.tree, t.ids}).empty());
}

TEST(TreeView, RepeatedKeyLeavesTheOlderRecordUnselected) {
  QuietTree t;
  t.tree.Insert("A", 1);
  t.tree.Insert("B", 2);
  t.tree.Insert("C", 3);
  t.tree.Insert("B", 4);
  // Keys up to the first B go left and keys above the second B go right, so nothing selects the
  // middle child. It prints as x, and B=2 appears in no line.
  EXPECT_EQ(ViewLines(ViewTree({t.tree, t.ids})), (Lines{
                                                      "0 h1 B B -> 1 x 2",
                                                      "1 h0 leaf A=1 B=4",
                                                      "2 h0 leaf C=3 -",
                                                  }));
}

TEST(TreeView, HandBuiltTreesShowWhatEachChildSlotHolds) {
  struct HandCase {
    std::string name;
    const char* first;
    const char* second;
    // Alters the built tree before it is viewed; null leaves it as built.
    void (*change)(HandBuiltTree&);
    Lines lines;
  };
  const HandCase cases[] = {
      {"a stale third child behind an empty key slot",
       "B",
       "",
       nullptr,
       {"0 h1 B - -> 1 2 x", "1 h0 leaf a=0 -", "2 h0 leaf b=1 -"}},
      {"a child shared by two selected slots, listed once",
       "B",
       "D",
       [](HandBuiltTree& t) { t.root.SetPtr(2, &t.leaves.front()); },
       {"0 h1 B D -> 1 2 1", "1 h0 leaf a=0 -", "2 h0 leaf b=1 -"}},
      {"an empty third slot",
       "B",
       "",
       [](HandBuiltTree& t) { t.root.SetPtr(2, nullptr); },
       {"0 h1 B - -> 1 2 .", "1 h0 leaf a=0 -", "2 h0 leaf b=1 -"}},
      {"a null pointer on a selected slot",
       "B",
       "D",
       [](HandBuiltTree& t) { t.root.SetPtr(1, nullptr); },
       {"0 h1 B D -> 1 null 2", "1 h0 leaf a=0 -", "2 h0 leaf c=2 -"}},
  };
  for (const HandCase& c : cases) {
    HandBuiltTree hand(c.first, c.second);
    if (c.change != nullptr) {
      c.change(hand);
    }
    // New for each case, so that numbering restarts at 0.
    NodeIds ids;
    EXPECT_EQ(ViewLines(ViewTree({hand.tree, ids})), c.lines) << c.name;
  }
}

TEST(TreeView, NodesKeepTheirNumbersAsTheTreeGrows) {
  QuietTree t;
  t.tree.Insert("A", 1);
  t.tree.Insert("B", 2);
  // This view gives the leaf its number 0. Without it, the later view would meet the root first
  // and number it 0.
  EXPECT_EQ(ViewLines(ViewTree({t.tree, t.ids})), (Lines{"0 h0 leaf A=1 B=2"}));
  t.tree.Insert("C", 3);
  // The leaf keeps number 0; the new root and the new leaf come next, in walk order.
  EXPECT_EQ(ViewLines(ViewTree({t.tree, t.ids})),
            (Lines{"1 h1 B - -> 0 2 .", "0 h0 leaf A=1 B=2", "2 h0 leaf C=3 -"}));
}

}  // namespace

}  // namespace vornal
