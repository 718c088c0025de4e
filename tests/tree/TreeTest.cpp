/*
 * Pins down the exact trees that insertions build, and what Search and FindNode then answer, for
 * nodes with room for two keys and three children. Records sit in the leaves; the keys above them
 * are separators, and a key equal to a separator is looked for on its left. The fixture's Insert
 * and InsertAll run CheckTree after each insertion and hand back the text it wrote, while a test
 * that calls tree_.Insert directly gets neither. Shapes are compared as dumps, in which [..] is a
 * leaf with key=integer pairs and {separators | children} is an inner node.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/QuietTree.h"
#include "tests/support/TestKeys.h"
#include "tests/support/Transcript.h"
#include "tests/support/TreeDump.h"
#include "tree/Tree.h"
#include "tree/TreeChecker.h"

namespace vornal {

namespace {

// A tree whose root-growth texts are kept apart, checked after every
// insertion made through Insert or InsertAll.
class CheckedTree : public ::testing::Test {
 protected:
  // Inserts `key` and returns what the insertion wrote.
  std::string Insert(const AnsiString& key, int32_t data) {
    // The stream gathers the texts of the whole test, so its length beforehand marks where this
    // insertion's text starts. If nothing was written, the result is empty.
    const std::size_t before = text_.str().size();
    tree_.Insert(key, data);
    EXPECT_EQ(CheckTree(tree_).fault, "") << "after inserting " << key;
    return text_.str().substr(before);
  }
  // Inserts each key with its 1-based position as integer; returns, for each
  // insertion that wrote something, "position:text".
  std::vector<std::string> InsertAll(const std::vector<AnsiString>& keys) {
    std::vector<std::string> written;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string text = Insert(keys[i], static_cast<int32_t>(i + 1));
      if (!text.empty()) written.push_back(std::to_string(i + 1) + ":" + text);
    }
    return written;
  }

  // Must stay ahead of the two references: members are initialised in declaration order, and both
  // bind to parts of this object.
  QuietTree quiet_;
  std::ostringstream& text_ = quiet_.levelText;
  Tree& tree_ = quiet_.tree;
};

using TreeEmpty = CheckedTree;

TEST_F(TreeEmpty, FindsNothing) {
  // Levels is 0 for a tree without a root and also for a single leaf, so only Root tells the two
  // apart.
  EXPECT_EQ(tree_.Levels, 0);
  EXPECT_EQ(tree_.Root, nullptr);
  EXPECT_EQ(tree_.Search("A"), 0);
  EXPECT_EQ(tree_.Search(""), 0);
  EXPECT_EQ(tree_.FindNode(0, "A"), nullptr);
  EXPECT_EQ(tree_.FindNode(1, "A"), nullptr);
  EXPECT_EQ(CheckTree(tree_).records, 0);
}

TEST_F(TreeEmpty, IgnoresTheEmptyKey) {
  tree_.Insert("", 5);
  EXPECT_EQ(tree_.Root, nullptr);
  Insert("A", 1);
  // The second try meets a leaf with a spare slot; FreeSlots staying at 1 shows that the empty key
  // did not use it up.
  tree_.Insert("", 5);
  EXPECT_EQ(DumpTree(tree_), "[A=1]");
  EXPECT_EQ(tree_.Root->FreeSlots, 1);
  EXPECT_EQ(text_.str(), "");
}

using TreeInsert = CheckedTree;

TEST_F(TreeInsert, FirstRecordMakesALeafRoot) {
  EXPECT_EQ(Insert("A", 7), "");
  const Node* root = tree_.Root;
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->IsLeaf);
  EXPECT_EQ(root->GetParent(), nullptr);
  EXPECT_EQ(root->Value[0], "A");
  EXPECT_EQ(root->Data[0], 7);
  EXPECT_EQ(root->FreeSlots, 1);
  EXPECT_EQ(tree_.Levels, 0);
  // FindNode answers where a key belongs, not whether it is there, so absent keys lead to the same
  // leaf.
  for (const char* key : {"", "A", "B", "\xff"}) EXPECT_EQ(tree_.FindNode(0, key), root);
  EXPECT_EQ(tree_.FindNode(1, "A"), nullptr);
  EXPECT_EQ(tree_.Search("A"), 7);
  EXPECT_EQ(tree_.Search("B"), 0);
}

// The exact reachable tree after a sequence of insertions (integers are the
// 1-based positions), the levels, and the root-growth texts written.
struct ShapeCase {
  const char* name;
  std::vector<AnsiString> keys;
  std::string tree;
  int32_t levels;
  std::vector<std::string> written;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of ShapeCase.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one from CheckedTree.
class TreeShape : public CheckedTree, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(TreeShape, MatchesTheExpectedTree) {
  const ShapeCase& c = GetParam();
  EXPECT_EQ(InsertAll(c.keys), c.written);
  EXPECT_EQ(DumpTree(tree_), c.tree);
  EXPECT_EQ(tree_.Levels, c.levels);
  // Looks up every inserted key again. For A, B, B the newest position of B is 3, so both of its
  // turns expect 3.
  for (std::size_t i = 0; i < c.keys.size(); ++i) {
    // Later positions win for repeated keys.
    int32_t newest = 0;
    for (std::size_t j = 0; j < c.keys.size(); ++j) {
      if (c.keys[j] == c.keys[i]) newest = static_cast<int32_t>(j + 1);
    }
    EXPECT_EQ(tree_.Search(c.keys[i]), newest) << c.keys[i];
  }
}

// A std::string, so that the cases can join it to literals with +.
const std::string kLevel(transcript::kLevelIncreased);

// In ABC, A and B fill the leaf, C goes to a new one, and B, the greatest key on the left, is
// copied into a new root. In AtoG the node (B D) overflows the same way: D is copied up but also
// stays, which is why {B D | ..} lists two children for two separators.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TreeShape,
    ::testing::Values(
        ShapeCase{"TwoKeysOneLeaf", {"B", "A"}, "[A=2 B=1]", 0, {}},
        ShapeCase{"ABC", {"A", "B", "C"}, "{B | [A=1 B=2] [C=3]}", 1, {"3:" + kLevel + "1"}},
        ShapeCase{"CBA", {"C", "B", "A"}, "{B | [A=3 B=2] [C=1]}", 1, {"3:" + kLevel + "1"}},
        ShapeCase{"BCA", {"B", "C", "A"}, "{B | [A=3 B=1] [C=2]}", 1, {"3:" + kLevel + "1"}},
        ShapeCase{"AtoE",
                  {"A", "B", "C", "D", "E"},
                  "{B D | [A=1 B=2] [C=3 D=4] [E=5]}",
                  1,
                  {"3:" + kLevel + "1"}},
        ShapeCase{"AtoG",
                  {"A", "B", "C", "D", "E", "F", "G"},
                  "{D | {B D | [A=1 B=2] [C=3 D=4]} {F | [E=5 F=6] [G=7]}}",
                  2,
                  {"3:" + kLevel + "1", "7:" + kLevel + "2"}},
        ShapeCase{"EtoA",
                  {"E", "D", "C", "B", "A"},
                  "{C | {B C | [A=5 B=4] [C=3]} {D | [D=2] [E=1]}}",
                  2,
                  {"3:" + kLevel + "1", "5:" + kLevel + "2"}},
        // The old B sits right of a separator equal to it, on the lower
        // bound of its leaf's range.
        ShapeCase{
            "ABThenBAgain", {"A", "B", "B"}, "{B | [A=1 B=3] [B=2]}", 1, {"3:" + kLevel + "1"}},
        // The old B sits in a leaf that the equal separators shadow.
        ShapeCase{"ABCThenBAgain",
                  {"A", "B", "C", "B"},
                  "{B B | [A=1 B=4] [C=3]}",
                  1,
                  {"3:" + kLevel + "1"}},
        ShapeCase{"SampleRecords",
                  {"Hevrik", "Hulpa", "Millenium", "Avrel", "Metallica", "Microsoft", "Dunmarsh",
                   "TBMM", "IBM", "Istanbul"},
                  "{Hulpa | {Hevrik Hulpa | {Dunmarsh Hevrik | [Avrel=4 Dunmarsh=7] [Hevrik=1]} "
                  "{Hulpa | [Hulpa=2]}} {Metallica | {Istanbul Metallica | [IBM=9 Istanbul=10] "
                  "[Metallica=5]} {Microsoft | [Microsoft=6] [Millenium=3 TBMM=8]}}}",
                  3,
                  {"3:" + kLevel + "1", "6:" + kLevel + "2", "10:" + kLevel + "3"}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(TreeInsert, RootGrowthLinksOnlyTheOldRoot) {
  InsertAll({"A", "B", "C"});
  const Node* root = tree_.Root;
  const Node* left = root->Ptr[0];
  const Node* right = root->Ptr[1];
  EXPECT_FALSE(root->IsLeaf);
  EXPECT_EQ(root->GetParent(), nullptr);
  // A separator carries 0; the integer of the record B stays in the left leaf.
  EXPECT_EQ(root->Data[0], 0);
  EXPECT_EQ(left->GetParent(), root);
  // A null parent therefore does not prove that a node is the root.
  EXPECT_EQ(right->GetParent(), nullptr);  // inherited from the old root
  EXPECT_TRUE(right->IsLeaf);
}

TEST_F(TreeInsert, RepeatedKeyKeepsTheOldRecordBehindTheNewOne) {
  InsertAll({"A", "B", "C"});
  Insert("B", 40);
  const Node* root = tree_.Root;
  EXPECT_EQ(root->Value[0], "B");
  EXPECT_EQ(root->Value[1], "B");
  EXPECT_EQ(DumpTree(tree_), "{B B | [A=1 B=40] [C=3]}");
  // B=40 equals the separator, so it goes left and splits [A=1 B=2] into [A=1 B=40] and [B=2]. The
  // second separator B then leads to [B=2], which a descent never enters, since equality already
  // turns off at slot 0. The dump leaves that leaf out, so it is read here through Ptr[1].
  ASSERT_NE(root->Ptr[1], nullptr);
  EXPECT_EQ(root->Ptr[1]->Value[0], "B");
  EXPECT_EQ(root->Ptr[1]->Data[0], 2);
  EXPECT_EQ(tree_.Search("B"), 40);
}

TEST_F(TreeInsert, RecordWithZeroReadsLikeAMissingOne) {
  InsertAll({"A", "C"});
  Insert("B", 0);
  EXPECT_EQ(tree_.Search("B"), 0);
  // Search cannot tell a stored 0 from a miss; the checker's count shows that the record is there.
  EXPECT_EQ(CheckTree(tree_).records, 3);
}

// Insertions after which each root-growth text appears, for long runs.
std::vector<int> GrowthPoints(const std::vector<std::string>& written) {
  std::vector<int> points;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const std::string position = written[i].substr(0, written[i].find(':'));
    EXPECT_EQ(written[i].substr(position.size() + 1), kLevel + std::to_string(i + 1));
    points.push_back(std::stoi(position));
  }
  return points;
}

TEST_F(TreeInsert, AscendingKeysGrowAtPowersOfTwoMinusOne) {
  std::vector<AnsiString> keys;
  keys.reserve(255);
  // The numbers 1000 to 1254 all have four digits, so their order as text is their order as
  // numbers.
  for (int i = 0; i < 255; ++i) {
    keys.emplace_back(std::to_string(1000 + i));
  }
  EXPECT_EQ(GrowthPoints(InsertAll(keys)), (std::vector<int>{3, 7, 15, 31, 63, 127, 255}));
  EXPECT_EQ(tree_.Levels, 7);
  EXPECT_EQ(CheckTree(tree_).records, 255);
}

TEST_F(TreeInsert, OneKeyAgainAndAgainGrowsEverySecondInsertion) {
  // From the third insertion on, each new K goes to the full leftmost leaf and splits it and the
  // nodes above it up to the root. The root takes one separator and overflows at the next, hence
  // growth at 3, 5 and 7.
  EXPECT_EQ(GrowthPoints(InsertAll(std::vector<AnsiString>(7, "K"))), (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(tree_.Levels, 3);
  EXPECT_EQ(tree_.Search("K"), 7);
}

// Runs `work` on a thread of its own whose stack holds `stackBytes`, and
// waits for it. A recursion as deep as a tall tree overflows such a stack.
void OnSmallStack(std::size_t stackBytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
  pthread_t thread;
  // Without captures the lambda converts to the function pointer that pthread_create takes. `work`
  // travels as a bare address, which stays valid because the join below comes before this function
  // returns.
  auto run = [](void* job) -> void* {
    (*static_cast<const std::function<void()>*>(job))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST_F(TreeInsert, DescendingKeysOnASmallStack) {
  // 600 descending keys make 299 levels; a split that climbs them with a
  // call per level needs more than this stack, the least a thread may have.
  const std::vector<std::string> keys = SortedKeys(600, false);
  // Only the insertions run on the small stack; the checks follow on the test's own thread. Growth
  // at insertions 3, 5, 7 up to 599 gives the 299 levels.
  OnSmallStack(PTHREAD_STACK_MIN, [&] { InsertKeys(tree_, keys); });
  EXPECT_EQ(tree_.Levels, 299);
  EXPECT_EQ(CheckTree(tree_).fault, "");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(tree_.Search(AnsiString(keys[i])), static_cast<int32_t>(i)) << keys[i];
  }
}

using TreeSearch = CheckedTree;

TEST_F(TreeSearch, MatchesWholeKeysOnly) {
  InsertAll({"AB", "M"});
  EXPECT_EQ(tree_.Search("AB"), 1);
  // In turn a prefix, a longer key, another case, the empty key, and a longer key ending in a byte
  // above ASCII.
  for (const char* miss : {"A", "ABC", "ab", "", "AB\x80"})
    EXPECT_EQ(tree_.Search(miss), 0) << miss;
}

TEST_F(TreeSearch, EmptyKeyFindsNothingBesideAnEmptySlot) {
  Insert("A", 3);
  // The free slot holds an empty string, so a plain comparison with the empty key would match it.
  ASSERT_TRUE(tree_.Root->Value[1].empty());
  EXPECT_EQ(tree_.Search(""), 0);
}

TEST_F(TreeSearch, FindNodeStopsAtTheAskedHeight) {
  InsertAll({"A", "B", "C", "D", "E"});
  for (const char* key : {"", "A", "C", "E", "Z"}) {
    EXPECT_EQ(tree_.FindNode(1, key), tree_.Root) << key;
    EXPECT_EQ(tree_.FindNode(2, key), nullptr) << key;
  }
  // The tree is {B D | [A B] [C D] [E]}: C and D share the middle leaf, and E, above both
  // separators, takes the third child.
  EXPECT_EQ(tree_.FindNode(0, "C"), tree_.FindNode(0, "D"));
  EXPECT_EQ(tree_.FindNode(0, "E"), tree_.Root->Ptr[2]);
  EXPECT_EQ(tree_.FindNode(0, "B"), tree_.Root->Ptr[0]);  // equality goes left
}

TEST_F(TreeSearch, ANullChildEndsTheDescent) {
  InsertAll({"A", "B", "C"});
  Node* right = tree_.Root->Ptr[1];
  // Cuts off the leaf of C by hand. The checks use EXPECT, which does not leave the test, so the
  // link is put back at the end even if one fails.
  tree_.Root->Ptr[1] = nullptr;
  EXPECT_EQ(tree_.FindNode(0, "C"), nullptr);
  EXPECT_EQ(tree_.Search("C"), 0);
  EXPECT_EQ(tree_.Search("A"), 1);
  tree_.Root->Ptr[1] = right;
}

}  // namespace

}  // namespace vornal
