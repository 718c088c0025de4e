#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "tests/support/QuietTree.h"
#include "tree/Tree.h"

namespace vornal {

namespace {

// A node's three child slots, for comparing them at once.
using Children = std::array<Node*, Node::kPtrSlots>;

// A full node holding B (integer 2) and D (integer 4) to split.
class Split : public ::testing::Test {
 protected:
  void SetUp() override {
    node_.SetValue(0, "B", 2);
    node_.SetValue(1, "D", 4);
    node_.FreeSlots = 0;
  }
  // Gives the node the children c0, c1, c2.
  void WithChildren() {
    node_.SetPtr(0, &c0_);
    node_.SetPtr(1, &c1_);
    node_.SetPtr(2, &c2_);
  }

  QuietTree quiet_;
  std::ostringstream& text_ = quiet_.levelText;
  Tree& tree_ = quiet_.tree;
  Node parent_{nullptr};
  Node node_{&parent_};
  Node c0_{nullptr}, c1_{nullptr}, c2_{nullptr}, r_{nullptr};
};

// Keys of a node as "k=d k=d".
std::string Keys(const Node& node) {
  std::string out;
  for (int32_t i = 0; i < Node::kValueSlots; ++i) {
    if (node.Value[i].empty()) continue;
    out +=
        (out.empty() ? "" : " ") + std::string(node.Value[i]) + "=" + std::to_string(node.Data[i]);
  }
  return out;
}

TEST_F(Split, LeafSharesThreeKeysTwoToOne) {
  const struct {
    const char* incoming;
    const char* kept;
    const char* moved;
    const char* separator;
  } cases[] = {
      {"E", "B=2 D=4", "E=5", "D"},
      {"C", "B=2 C=5", "D=4", "C"},
      {"A", "A=5 B=2", "D=4", "B"},
      {"D", "B=2 D=5", "D=4", "D"},  // the equal key goes in front of the old one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.incoming);
    SetUp();
    AnsiString separator;
    const Node* fresh = tree_.SplitNode(&node_, c.incoming, 5, separator, nullptr, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Keys(node_), c.kept);
    EXPECT_EQ(Keys(*fresh), c.moved);
    EXPECT_EQ(separator, c.separator);
    EXPECT_EQ(node_.FreeSlots, 0);
    EXPECT_EQ(fresh->FreeSlots, 1);
    EXPECT_EQ(fresh->GetParent(), &parent_);
    EXPECT_FALSE(fresh->IsLeaf);
    for (int32_t i = 0; i < Node::kPtrSlots; ++i) {
      EXPECT_EQ(node_.Ptr[i], nullptr);
      EXPECT_EQ(fresh->Ptr[i], nullptr);
    }
  }
  EXPECT_EQ(text_.str(), "");
}

TEST_F(Split, SplitOfTheRootLeafHasNoParent) {
  Node root(nullptr);
  root.SetValue(0, "B", 2);
  root.SetValue(1, "D", 4);
  root.FreeSlots = 0;
  AnsiString separator;
  EXPECT_EQ(tree_.SplitNode(&root, "C", 3, separator, nullptr, nullptr)->GetParent(), nullptr);
}

TEST_F(Split, InnerNodeWithTheLargestKeyStaysAsItWas) {
  WithChildren();
  AnsiString separator;
  const Node* fresh = tree_.SplitNode(&node_, "F", 0, separator, &c2_, &r_);
  EXPECT_EQ(Keys(node_), "B=2 D=4");
  EXPECT_EQ(node_.Ptr, (Children{&c0_, &c1_, &c2_}));  // left behind; no descent selects it
  EXPECT_EQ(Keys(*fresh), "F=0");
  EXPECT_EQ(fresh->Ptr[0], &c2_);
  EXPECT_EQ(fresh->Ptr[1], &r_);
  EXPECT_EQ(separator, "D");
}

TEST_F(Split, InnerNodeSharesItsChildrenBySide) {
  // Incoming at or below B arrives from a split of c0; between B and D, of c1.
  WithChildren();
  AnsiString separator;
  const Node* fresh = tree_.SplitNode(&node_, "A", 0, separator, &c0_, &r_);
  EXPECT_EQ(Keys(node_), "A=0 B=2");
  EXPECT_EQ(node_.Ptr, (Children{&c0_, &r_, nullptr}));
  EXPECT_EQ(Keys(*fresh), "D=4");
  EXPECT_EQ(fresh->Ptr, (Children{&c1_, &c2_, nullptr}));
  EXPECT_EQ(separator, "B");

  SetUp();
  WithChildren();
  fresh = tree_.SplitNode(&node_, "C", 0, separator, &c1_, &r_);
  EXPECT_EQ(Keys(node_), "B=2 C=0");
  EXPECT_EQ(node_.Ptr, (Children{&c0_, &c1_, nullptr}));
  EXPECT_EQ(Keys(*fresh), "D=4");
  EXPECT_EQ(fresh->Ptr[0], &r_);
  EXPECT_EQ(fresh->Ptr[1], &c2_);
  EXPECT_EQ(separator, "C");
}

TEST_F(Split, OneVariableServesAsKeyAndSeparator) {
  AnsiString key = "A";
  tree_.SplitNode(&node_, key, 0, key, nullptr, nullptr);
  EXPECT_EQ(Keys(node_), "A=0 B=2");  // the incoming A was placed
  EXPECT_EQ(key, "B");                // and the variable then got the separator
}

}  // namespace

}  // namespace vornal
