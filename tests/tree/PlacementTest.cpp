/*
 * Calls InsertIntoNode directly on a hand-built node and checks where the key, its integer and its
 * children land. The call takes the right child before the left one, and they end up on either
 * side of the new key. Keys stay in ascending order, and an incoming key equal to the one present
 * goes in front of it.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "tests/support/QuietTree.h"
#include "tree/Tree.h"

namespace vornal {

namespace {

// A node's three child slots, for comparing them at once.
using Children = std::array<Node*, Node::kPtrSlots>;

// Nodes to place into, with distinct children to follow where they move.
class Placement : public ::testing::Test {
 protected:
  // A node holding only `key` (integer 10) with children a and b.
  Node& OneKey(const AnsiString& key) {
    node_.SetValue(0, key, 10);
    node_.SetPtr(0, &a_);
    node_.SetPtr(1, &b_);
    // SetValue leaves FreeSlots alone, so the count is set by hand to match the one key.
    node_.FreeSlots = 1;
    return node_;
  }

  QuietTree quiet_;
  std::ostringstream& text_ = quiet_.levelText;
  Tree& tree_ = quiet_.tree;
  Node node_{nullptr};
  Node a_{nullptr}, b_{nullptr}, l_{nullptr}, r_{nullptr}, n_{nullptr};
};

TEST_F(Placement, FreshNodeTakesTheKeyAndBothChildren) {
  tree_.InsertIntoNode(&node_, "K", 5, &r_, &l_);
  EXPECT_EQ(node_.Value[0], "K");
  EXPECT_EQ(node_.Data[0], 5);
  EXPECT_TRUE(node_.Value[1].empty());
  EXPECT_EQ(node_.Ptr, (Children{&l_, &r_, nullptr}));
  EXPECT_EQ(node_.FreeSlots, 1);
}

TEST_F(Placement, SmallerKeyGoesInFrontAndShiftsTheRest) {
  // D sorts before M, so M moves to key slot 1 and b to child slot 2, and n lands between a and b
  // as the right child of D.
  tree_.InsertIntoNode(&OneKey("M"), "D", 4, &n_, &a_);
  EXPECT_EQ(node_.Value[0], "D");
  EXPECT_EQ(node_.Data[0], 4);
  EXPECT_EQ(node_.Value[1], "M");
  EXPECT_EQ(node_.Data[1], 10);
  EXPECT_EQ(node_.Ptr, (Children{&a_, &n_, &b_}));
  EXPECT_EQ(node_.FreeSlots, 0);
}

TEST_F(Placement, LargerKeyGoesBehind) {
  tree_.InsertIntoNode(&OneKey("M"), "T", 4, &n_, &b_);
  EXPECT_EQ(node_.Value[0], "M");
  EXPECT_EQ(node_.Value[1], "T");
  EXPECT_EQ(node_.Data[1], 4);
  EXPECT_EQ(node_.Ptr, (Children{&a_, &b_, &n_}));
  EXPECT_EQ(node_.FreeSlots, 0);
}

TEST_F(Placement, EqualKeyAndPrefixGoInFront) {
  for (const AnsiString& incoming : {AnsiString("Mab"), AnsiString("Ma")}) {
    SCOPED_TRACE(incoming);
    // OneKey does not clear key slot 1, so without a new node the second round would start with
    // the Mab that the first round shifted there.
    node_ = Node(nullptr);
    tree_.InsertIntoNode(&OneKey("Mab"), incoming, 4, nullptr, nullptr);
    EXPECT_EQ(node_.Value[0], incoming);
    EXPECT_EQ(node_.Data[0], 4);
    EXPECT_EQ(node_.Value[1], "Mab");
    EXPECT_EQ(node_.Data[1], 10);
  }
}

TEST_F(Placement, FullNodeIsLeftAsItWas) {
  // The three keys sort above, below and between B and D, so each position in a full node is
  // tried.
  for (const char* incoming : {"Z", "A", "C"}) {
    SCOPED_TRACE(incoming);
    node_ = Node(nullptr);
    node_.SetValue(0, "B", 1);
    node_.SetValue(1, "D", 2);
    node_.SetPtr(0, &a_);
    node_.FreeSlots = 0;
    tree_.InsertIntoNode(&node_, incoming, 9, &r_, &l_);
    EXPECT_EQ(node_.Value[0], "B");
    EXPECT_EQ(node_.Value[1], "D");
    EXPECT_EQ(node_.Data[0], 1);
    EXPECT_EQ(node_.Data[1], 2);
    EXPECT_EQ(node_.Ptr[0], &a_);
    EXPECT_EQ(node_.Ptr[1], nullptr);
    EXPECT_EQ(node_.FreeSlots, 0);
  }
  EXPECT_EQ(text_.str(), "");
}

}  // namespace

}  // namespace vornal
