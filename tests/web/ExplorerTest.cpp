/*
 * Drives an Explorer through insertions, moves between steps and lookups, and compares what it
 * then shows. MarkedLines turns the current view into text, one line per node with its mark, so
 * whole trees can be compared as lists of strings. Some tests compare against literal lines;
 * others against lines recorded earlier or against a second Explorer brought to the same step by
 * another route. The out-of-memory test also depends on the binary's replaced operator new, armed
 * through FailAllocation.
 */
#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ExplorerShown.h"
#include "tests/support/ViewText.h"
#include "tests/web/FailingAllocation.h"
#include "web/Explorer.h"

namespace vornal {

namespace {

using Lines = std::vector<std::string>;

// Adjacent literals join with nothing between them, so the three level texts run straight into
// each other and into the list of names.
constexpr const char* kSeedText =
    "Level is increased to 1Level is increased to 2Level is increased to 3"
    "Added records for Hevrik, Hulpa, Millenium, Avrel, Metallica, Microsoft, Dunmarsh, TBMM, "
    "IBM, and Istanbul.";

// Each node of the current view with its mark: "<view line> [changed]" or "[made]".
Lines MarkedLines(const Explorer& explorer) {
  const std::vector<NodeView> nodes = DrawnNodes(explorer);
  Lines lines = ViewLines(nodes);
  // Lines and nodes are paired by index, so this relies on ViewLines giving one line per node, in
  // the order of the nodes.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<Mark> mark = MarkOf(explorer, nodes[i].id);
    // An empty optional equals neither mark, so an unmarked node keeps its bare line.
    lines[i] += mark == Mark::kMade ? " [made]" : mark == Mark::kChanged ? " [changed]" : "";
  }
  return lines;
}

TEST(Explorer, StartsFromTheSampleTreeWithTheConsolesTexts) {
  const Explorer explorer(Explorer::Start::kSamples);
  EXPECT_EQ(explorer.Text(), kSeedText);
  EXPECT_EQ(explorer.Levels(), 3);
  EXPECT_EQ(DrawnNodes(explorer).size(), 14u);
  EXPECT_TRUE(explorer.Marks().empty());
  EXPECT_EQ(explorer.Step(), 0u);
  EXPECT_EQ(explorer.Steps(), 0u);
}

TEST(Explorer, EachInsertionMarksWhatItMadeAndChangedAndKeepsItsLevelText) {
  Explorer explorer(Explorer::Start::kEmpty);
  EXPECT_TRUE(DrawnNodes(explorer).empty());
  EXPECT_EQ(explorer.Text(), "");
  explorer.Insert("A", 1);
  EXPECT_EQ(MarkedLines(explorer), (Lines{"0 h0 leaf A=1 - [made]"}));
  explorer.Insert("B", 2);
  EXPECT_EQ(MarkedLines(explorer), (Lines{"0 h0 leaf A=1 B=2 [changed]"}));
  EXPECT_EQ(explorer.Text(), "");
  explorer.Insert("C", 3);
  // The single leaf is full with A and B, so C goes to a new leaf 1 and a new root 2 is made above
  // both. Leaf 0 ends with the records it had before and so carries no mark.
  EXPECT_EQ(MarkedLines(explorer),
            (Lines{"2 h1 B - -> 0 1 . [made]", "0 h0 leaf A=1 B=2", "1 h0 leaf C=3 - [made]"}));
  EXPECT_EQ(explorer.Text(), "Level is increased to 1");
}

TEST(Explorer, SplitOfAFullLeafOnTheSampleTreeChangesOnlyItsParent) {
  Explorer explorer(Explorer::Start::kSamples);
  explorer.Insert("Zed", 7);
  const Lines lines = MarkedLines(explorer);
  ASSERT_EQ(lines.size(), 15u);
  // Leaf 13 already holds two records, so Zed gets a leaf of its own, the fifteenth node. Node 11
  // gains TBMM as a key and 14 as a child, while leaf 13 keeps its records and stays unmarked.
  EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
            (Lines{"11 h1 Microsoft TBMM -> 12 13 14 [changed]", "12 h0 leaf Microsoft=1974 -",
                   "13 h0 leaf Millenium=2000 TBMM=1920", "14 h0 leaf Zed=7 - [made]"}));
  EXPECT_EQ(explorer.Text(), "");
}

TEST(Explorer, GoingBackAndForthShowsEachStepAsItWasMade) {
  Explorer explorer(Explorer::Start::kSamples);
  // The state before the first insertion is entry 0, so the index into seen and texts is the step
  // number.
  std::vector<Lines> seen{MarkedLines(explorer)};
  std::vector<std::string> texts{explorer.Text()};
  // Descending keys below every sample key: the left edge splits each time.
  for (const char* key : {"A5", "A4", "A3", "A2", "A1", "A0"}) {
    explorer.Insert(key, 5);
    seen.push_back(MarkedLines(explorer));
    texts.push_back(explorer.Text());
  }
  // Every second one of them grows the root.
  ASSERT_EQ(texts.back(), "Level is increased to 6");
  // The order mixes long jumps with single moves in both directions: from 6 back to 3, from 0
  // forward over all six, then 6 to 5 and 1 to 2.
  for (const std::size_t step : {3u, 0u, 6u, 5u, 1u, 2u}) {
    explorer.GoTo(step);
    EXPECT_EQ(explorer.Step(), step);
    EXPECT_EQ(MarkedLines(explorer), seen[step]) << "step " << step;
    EXPECT_EQ(explorer.Text(), texts[step]) << "step " << step;
  }
  // A step past the end stops at the last one, here 6.
  explorer.GoTo(99);
  EXPECT_EQ(explorer.Step(), 6u);
}

// Going back and forward with each allocation of the move failing in turn:
// a move that runs out of memory stops at a step between the two, shown as
// that step always is, and the move made again reaches its step.
TEST(Explorer, AMoveThatRunsOutOfMemoryStopsAtAStepShownWhole) {
  const std::vector<const char*> keys{"A5", "A4", "A3", "m", "z", "A2", "A1"};
  Explorer model(Explorer::Start::kSamples);
  for (const char* key : keys) {
    model.Insert(key, 1);
  }
  for (const auto& [from, to] : {std::pair<std::size_t, std::size_t>{7, 2}, {2, 6}}) {
    // Each k fails a later allocation of the same move, on a freshly built explorer so that no
    // earlier failure affects it. The loop ends with the first k larger than the number of
    // allocations the move makes, when the move completes.
    for (std::size_t k = 1;; ++k) {
      Explorer explorer(Explorer::Start::kSamples);
      for (const char* key : keys) {
        explorer.Insert(key, 1);
      }
      explorer.GoTo(from);
      FailAllocation(k);
      bool threw = false;
      try {
        explorer.GoTo(to);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      // Asked straight after the move, because the call also cancels a failure still pending,
      // which would otherwise strike in the comparisons below.
      const bool failed = AllocationFailed();
      // A failure that happened without an exception reaching the test would mean that the move
      // had swallowed it.
      ASSERT_EQ(threw, failed) << from << " to " << to << ", allocation " << k;
      // The stopping step isn't fixed in advance: the model goes to whichever step the explorer
      // reports, and the two views must agree there.
      model.GoTo(explorer.Step());
      ASSERT_EQ(MarkedLines(explorer), MarkedLines(model)) << "allocation " << k;
      if (!failed) {
        EXPECT_EQ(explorer.Step(), to);
        break;
      }
      explorer.GoTo(to);
      model.GoTo(to);
      ASSERT_EQ(MarkedLines(explorer), MarkedLines(model)) << "again, allocation " << k;
    }
  }
}

TEST(Explorer, StepsAppendedUnseenShowAsTheSameStepsInsertedOneByOne) {
  const std::vector<const char*> keys{"m", "c", "x", "c", "a", "b", "q", "r", "s", "a", "d"};
  Explorer shown(Explorer::Start::kSamples);
  Explorer appended(Explorer::Start::kSamples);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    shown.Insert(keys[i], static_cast<int32_t>(i));
    // The keys c and a come twice, with their positions as data, so records with equal keys can be
    // told apart in the view.
    appended.InsertUnwatched(keys[i], static_cast<int32_t>(i));
  }
  for (const std::size_t step : {11u, 4u, 7u, 0u, 10u, 11u}) {
    shown.GoTo(step);
    appended.GoTo(step);
    EXPECT_EQ(MarkedLines(appended), MarkedLines(shown)) << "step " << step;
    EXPECT_EQ(appended.Frames().size(), shown.Frames().size()) << "step " << step;
    EXPECT_EQ(appended.Text(), shown.Text()) << "step " << step;
  }
}

TEST(Explorer, InsertingAfterGoingBackDropsTheLaterSteps) {
  Explorer explorer(Explorer::Start::kEmpty);
  explorer.Insert("A", 1);
  explorer.Insert("B", 2);
  explorer.Insert("C", 3);
  explorer.GoTo(1);
  // At step 1 the tree holds only A, so Z becomes step 2 and replaces the steps that added B and
  // C; the count falls from 3 to 2.
  explorer.Insert("Z", 26);
  EXPECT_EQ(explorer.Step(), 2u);
  EXPECT_EQ(explorer.Steps(), 2u);
  EXPECT_EQ(ViewLines(DrawnNodes(explorer)), (Lines{"0 h0 leaf A=1 Z=26"}));
  explorer.Reset(Explorer::Start::kEmpty);
  EXPECT_EQ(explorer.Steps(), 0u);
  EXPECT_TRUE(DrawnNodes(explorer).empty());
}

TEST(Explorer, TheEmptyKeyMakesNoStep) {
  Explorer explorer(Explorer::Start::kSamples);
  // The refusal is reported by the outcome, and the step count stays at 0.
  EXPECT_EQ(explorer.Insert("", 5), Explorer::Outcome::kEmptyKey);
  EXPECT_EQ(explorer.Steps(), 0u);
}

TEST(Explorer, LookupFollowsTheTreesDescentAndAnswersAsSearchDoes) {
  struct FindCase {
    const char* key;
    int32_t answer;
    std::vector<std::size_t> path;
    int32_t slot;
  };
  Explorer explorer(Explorer::Start::kSamples);
  // Paths list node numbers from the root down to a leaf, and slots count from 0 within that leaf.
  // A missing key still has a full path, to the leaf where the descent ends, but answers 0 with
  // slot -1.
  const FindCase cases[] = {
      {"IBM", 1911, {0, 7, 8, 9}, 0},
      {"Istanbul", 1453, {0, 7, 8, 9}, 1},
      {"ibm", 0, {0, 7, 11, 13}, -1},  // lower case sorts after the upper-case keys
      {"Hulpa", 1972, {0, 1, 5, 6}, 0},
  };
  for (const FindCase& c : cases) {
    const Explorer::Lookup found = explorer.Find(c.key);
    EXPECT_EQ(found.answer, c.answer) << c.key;
    EXPECT_EQ(FoundPath(found), c.path) << c.key;
    EXPECT_EQ(FoundSlot(found), c.slot) << c.key;
  }
  explorer.Reset(Explorer::Start::kEmpty);
  const Explorer::Lookup none = explorer.Find("IBM");
  // With no nodes to descend through the path is empty too, unlike a miss in a filled tree.
  EXPECT_EQ(none.answer, 0);
  EXPECT_TRUE(FoundPath(none).empty());
  EXPECT_EQ(FoundSlot(none), -1);
}

TEST(Explorer, LookupOfARepeatedKeyFindsTheNewerRecord) {
  Explorer explorer(Explorer::Start::kEmpty);
  for (const auto& [key, data] : {std::pair{"A", 1}, {"B", 2}, {"C", 3}, {"B", 4}}) {
    explorer.Insert(key, data);
  }
  const Explorer::Lookup found = explorer.Find("B");
  EXPECT_EQ(found.answer, 4);
  // After C the tree is root 2 over leaves 0 and 1. The newer B is found in slot 1 of leaf 0, the
  // place the older B had before it.
  EXPECT_EQ(FoundPath(found), (std::vector<std::size_t>{2, 0}));
  EXPECT_EQ(FoundSlot(found), 1);
}

}  // namespace

}  // namespace vornal
