#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "tests/support/ViewText.h"
#include "web/History.h"
#include "web/NodeNumbering.h"
#include "web/TreeView.h"
#include "web/Watching.h"

namespace vornal {
namespace {

using Lines = std::vector<std::string>;

// A drawer that views nothing: it counts what History asks of it, watches
// each step shown as the explorer's recorder does (numbering and keeping
// through a NodeNumbering), and fails the next `failures` of them after the
// tree changed, as a recorder that runs out of memory does.
class CountingDrawer : public History::Drawer {
 public:
  void ViewAll(NumberedTree /*tree*/) override { ++wholeViews; }
  bool ViewAgain(NumberedTree /*tree*/, const std::unordered_set<const Node*>& touched) override {
    ++partViews;
    lastTouched = touched.size();
    return true;
  }
  // A whole view in parts is whole at its partsPerView-th part from its start.
  bool ViewAllPart(NumberedTree /*tree*/, bool start, std::size_t /*count*/) override {
    ++parts;
    if (start) {
      ++partStarts;
      partsMade = 0;
    }
    return ++partsMade == partsPerView;
  }
  void ShowStart() override {}
  void Show(const History::WatchedStep& shown) override {
    NodeNumbering numbering(shown.numbered, &shown.undo);
    {
      const Watching watching(shown.numbered.tree, numbering);
      shown.Insert();
    }
    if (numbering.Failed() || failures > 0) {
      failures -= failures > 0 ? 1 : 0;
      throw std::bad_alloc();
    }
  }

  int wholeViews = 0;
  int partViews = 0;
  int parts = 0;
  int partStarts = 0;
  int partsMade = 0;
  int partsPerView = 3;
  std::size_t lastTouched = 0;
  int failures = 0;
};

Lines TreeLines(History& history) {
  return history.LookUp([](NumberedTree tree, const std::ostringstream& /*written*/) {
    return ViewLines(ViewTree(tree));
  });
}

const char* const kKeys[] = {"m", "k", "i", "g", "e", "c", "a", "l", "j", "h"};

TEST(History, AStepWhoseShowingFailsLeavesTheHistoryWhereItWas) {
  CountingDrawer drawer;
  History history;
  history.Reset(History::Start::kEmpty, drawer);
  for (const char* key : kKeys) {
    ASSERT_EQ(history.Insert(key, 1, drawer), History::Outcome::kStored) << key;
  }
  history.GoTo(4, drawer);  // the later steps wait to be made again
  const Lines at4 = TreeLines(history);
  const std::size_t numbered = history.Numbered();
  drawer.failures = 1;
  EXPECT_EQ(history.Insert("b", 2, drawer), History::Outcome::kOutOfMemory);
  EXPECT_EQ(history.Step(), 4u);
  EXPECT_EQ(history.Steps(), std::size(kKeys));
  EXPECT_EQ(history.Numbered(), numbered);
  EXPECT_EQ(TreeLines(history), at4);
  // The steps after it are kept and still lead to the same tree.
  history.GoTo(history.Steps(), drawer);
  const Lines last = TreeLines(history);
  History fresh;
  CountingDrawer other;
  fresh.Reset(History::Start::kEmpty, other);
  for (const char* key : kKeys) {
    fresh.InsertUnwatched(key, 1, other);
  }
  fresh.GoTo(fresh.Steps(), other);
  EXPECT_EQ(last, TreeLines(fresh));
}

TEST(History, AMoveThatFailsStopsAtAStepBetweenAndThrows) {
  CountingDrawer drawer;
  History history;
  history.Reset(History::Start::kEmpty, drawer);
  for (const char* key : kKeys) {
    history.Insert(key, 1, drawer);
  }
  History reference;
  reference.Reset(History::Start::kEmpty, drawer);
  drawer.failures = 1;  // showing step 3 fails once: the step before it is built anew
  EXPECT_THROW(history.GoTo(3, drawer), std::bad_alloc);
  EXPECT_EQ(history.Step(), 2u);
  reference.Insert(kKeys[0], 1, drawer);
  reference.Insert(kKeys[1], 1, drawer);
  EXPECT_EQ(TreeLines(history), TreeLines(reference));
  history.GoTo(history.Steps(), drawer);
  EXPECT_EQ(history.Step(), std::size(kKeys));
}

// A move that touched few of the tree's nodes has the drawer view again
// only those, however many steps it takes; one that touched most of them,
// or insertions made unwatched, the whole tree, once. Descending keys make
// a tall tree whose steps each touch the few nodes along their descents, so
// a long jump back in it touches few; a jump forward remakes most nodes.
TEST(History, TheDrawerViewsTheWholeTreeOnlyWhenAPartDoesNotDo) {
  struct Case {
    std::size_t to;
    int wholeViews;
    int partViews;
  };
  struct Fixture {
    const char* what;
    std::size_t keys;
    bool descending;
    std::vector<Case> cases;
  };
  const Fixture fixtures[] = {
      {"ascending",
       258,
       false,
       {
           {255, 0, 1},  // back three
           {258, 0, 1},  // and forward again
           {1, 1, 0},    // touches most of the tree
           {258, 1, 0},
       }},
      {"descending",
       600,
       true,
       {
           {300, 0, 1},  // back 300 steps, along the descents only
           {600, 1, 0},  // forward: remakes three quarters of the nodes
           {597, 0, 1},
           {600, 0, 1},
       }},
  };
  for (const Fixture& f : fixtures) {
    CountingDrawer drawer;
    History history;
    history.Reset(History::Start::kEmpty, drawer);
    for (std::size_t i = 0; i < f.keys; ++i) {
      const std::size_t number = f.descending ? 100000 + f.keys - i : 100000 + i;
      history.InsertUnwatched(AnsiString(std::to_string(number)), 1, drawer);
    }
    drawer.wholeViews = 0;
    history.GoTo(f.keys, drawer);
    EXPECT_EQ(drawer.wholeViews, 1) << f.what;
    for (const Case& c : f.cases) {
      drawer.wholeViews = 0;
      drawer.partViews = 0;
      history.GoTo(c.to, drawer);
      EXPECT_EQ(history.Step(), c.to) << f.what;
      EXPECT_EQ(drawer.wholeViews, c.wholeViews) << f.what << ", to " << c.to;
      EXPECT_EQ(drawer.partViews, c.partViews) << f.what << ", to " << c.to;
    }
  }
}

// The whole view after insertions made unwatched, made in parts, spares
// the next step shown a whole view of its own; parts go on from the one
// before while the tree stays as it is, and start anew after it changed.
TEST(History, AWholeViewInPartsSparesTheNextStepItsOwnAndStartsAnewAfterAChange) {
  CountingDrawer drawer;
  History history;
  history.Reset(History::Start::kEmpty, drawer);
  for (const char* key : kKeys) {
    history.InsertUnwatched(key, 1, drawer);
  }
  EXPECT_FALSE(history.ViewPart(drawer, 8));
  history.InsertUnwatched("b", 2, drawer);  // cuts the walk short
  const std::vector<bool> wholeAfter{false, false, true};
  for (const bool whole : wholeAfter) {
    EXPECT_EQ(history.ViewPart(drawer, 8), whole);
  }
  EXPECT_EQ(drawer.partStarts, 2);
  EXPECT_TRUE(history.ViewPart(drawer, 8));  // current: no part asked for
  EXPECT_EQ(drawer.parts, 4);
  drawer.wholeViews = 0;
  ASSERT_EQ(history.Insert("d", 3, drawer), History::Outcome::kStored);
  EXPECT_EQ(drawer.wholeViews, 0);
  // A walk not gone to its end spares nothing.
  history.InsertUnwatched("f", 4, drawer);
  EXPECT_FALSE(history.ViewPart(drawer, 8));
  ASSERT_EQ(history.Insert("h", 5, drawer), History::Outcome::kStored);
  EXPECT_EQ(drawer.wholeViews, 1);
  // After a move the views are current.
  history.GoTo(3, drawer);
  drawer.parts = 0;
  EXPECT_TRUE(history.ViewPart(drawer, 8));
  EXPECT_EQ(drawer.parts, 0);
}

}  // namespace
}  // namespace vornal
