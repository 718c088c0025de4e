/*
 * Breaks small, known trees by hand and compares the fault, and in one test the record count, that
 * CheckTree returns. The main test is a table of changes, each applied to a fresh five-key tree
 * after its shape and soundness are confirmed. The others pin the full text of a fault, the
 * handling of Levels in empty and negative trees, and which records count.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "console/SampleRecords.h"
#include "tests/support/QuietTree.h"
#include "tests/support/TestKeys.h"
#include "tests/support/TreeDump.h"
#include "tree/TreeChecker.h"

namespace vornal {

namespace {

// The tree {B D | [A B] [C D] [E]} with one thing changed by hand.
struct Change {
  const char* name;
  void (*apply)(Tree& tree);
  std::string fault;  // how the fault found begins; empty: none
};

// Root must be an inner node with a child in `slot`, which holds for slots 0 to 2 once A to E are
// inserted.
Node& Leaf(Tree& tree, int slot) { return *tree.Root->Ptr[slot]; }

TEST(CheckTree, FindsEachBrokenPropertyAndOnlyThose) {
  const Change changes[] = {
      {"Levels one too high", [](Tree& t) { ++t.Levels; }, "IsLeaf is wrong"},
      {"a leaf without its flag", [](Tree& t) { Leaf(t, 2).IsLeaf = false; }, "IsLeaf is wrong"},
      {"Root flagged as a leaf", [](Tree& t) { t.Root->IsLeaf = true; }, "IsLeaf is wrong"},
      {"a leaf with a child", [](Tree& t) { Leaf(t, 0).Ptr[0] = &Leaf(t, 1); },
       "a leaf has a child"},
      {"an empty first key slot",
       [](Tree& t) { std::swap(Leaf(t, 2).Value[0], Leaf(t, 2).Value[1]); }, "Value[0] is empty"},
      {"keys out of order", [](Tree& t) { std::swap(Leaf(t, 1).Value[0], Leaf(t, 1).Value[1]); },
       "keys out of order"},
      {"FreeSlots off by one", [](Tree& t) { Leaf(t, 0).FreeSlots = 1; }, "FreeSlots does not"},
      {"a null child where descents go", [](Tree& t) { t.Root->Ptr[1] = nullptr; },
       "a selected child slot is null"},
      {"a leaf under two slots", [](Tree& t) { t.Root->Ptr[2] = t.Root->Ptr[1]; },
       "a node is reached by more than one path"},
      {"a slot back to Root", [](Tree& t) { t.Root->Ptr[2] = t.Root; },
       "a node is reached by more than one path"},
      {"a key below its node's range", [](Tree& t) { Leaf(t, 1).Value[0] = AnsiString("A"); },
       "a key lies outside its node's range"},
      {"a key above its node's range", [](Tree& t) { Leaf(t, 0).Value[1] = AnsiString("Ba"); },
       "a key lies outside its node's range"},
      {"a separator with an integer", [](Tree& t) { t.Root->Data[1] = 7; },
       "a separator carries an integer"},
      // Where the older record of a repeated key may stand.
      {"a key on its node's lower bound", [](Tree& t) { Leaf(t, 1).Value[0] = AnsiString("B"); },
       ""},
      // The middle leaf is no longer reached, so nothing in it counts.
      {"a broken leaf between two equal separators",
       [](Tree& t) {
         // With both separators B, the middle slot receives (B, B], which holds no key, so the two
         // faults planted in that leaf must stay unreported.
         t.Root->Value[1] = AnsiString("B");
         Leaf(t, 1).IsLeaf = false;
         Leaf(t, 1).FreeSlots = 2;
       },
       ""},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    QuietTree quiet;
    InsertKeys(quiet.tree, {"A", "B", "C", "D", "E"});
    // The changes address leaves and key slots by position, so they need exactly this shape to
    // break what their names say.
    ASSERT_EQ(DumpTree(quiet.tree), "{B D | [A=0 B=1] [C=2 D=3] [E=4]}");
    ASSERT_EQ(CheckTree(quiet.tree).fault, "");
    change.apply(quiet.tree);
    const std::string fault = CheckTree(quiet.tree).fault;
    // An empty expected text needs its own comparison: as a prefix it would match every fault.
    if (change.fault.empty()) {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_EQ(fault.substr(0, change.fault.size()), change.fault) << fault;
    }
  }
}

TEST(CheckTree, ShowsTheKeysOfTheFaultyNodeReadably) {
  QuietTree quiet;
  InsertKeys(quiet.tree, {"A", "B", "C", "D", "E"});
  // Byte 0x01 sorts below the lower bound B, so the key is out of range, and the message must show
  // it in hex with the backslash doubled.
  Leaf(quiet.tree, 1).Value[0] = AnsiString(std::string_view("\x01\\", 2));
  EXPECT_EQ(CheckTree(quiet.tree).fault,
            "a key lies outside its node's range (height 0, keys \"\\x01\\\\\" \"D\")");
}

TEST(CheckTree, ChecksLevelsOfAnEmptyAndANegativeTree) {
  QuietTree empty;
  EXPECT_EQ(CheckTree(empty.tree).fault, "");
  empty.tree.Levels = 1;
  EXPECT_EQ(CheckTree(empty.tree).fault, "an empty tree has Levels above 0");

  QuietTree negative;
  InsertKeys(negative.tree, {"A"});
  negative.tree.Levels = -1;
  EXPECT_EQ(CheckTree(negative.tree).fault, "Levels is negative");
}

TEST(CheckTree, CountsTheRecordsOfTheReachableLeaves) {
  QuietTree samples;
  SeedSampleRecords(samples.tree, samples.levelText);
  EXPECT_EQ(CheckTree(samples.tree).records, 10);

  // The older B lies behind two equal separators, where no descent goes.
  QuietTree repeated;
  // The second B goes to the full leaf [A B] and splits it into [A B] and [B], leaving Root with B
  // B. Of four records, three stay reachable: A, the newer B and C.
  InsertKeys(repeated.tree, {"A", "B", "C", "B"});
  const TreeCheck check = CheckTree(repeated.tree);
  EXPECT_EQ(check.fault, "");
  EXPECT_EQ(check.records, 3);
}

}  // namespace

}  // namespace vornal
