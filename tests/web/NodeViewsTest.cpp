#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ExplorerShown.h"
#include "tests/support/PageCopy.h"
#include "tests/support/QuietTree.h"
#include "tests/support/TestKeys.h"
#include "tests/support/ViewText.h"
#include "tests/support/WholeViews.h"
#include "tests/web/FailingAllocation.h"
#include "tree/Record.h"
#include "web/Explorer.h"
#include "web/NodeNumbering.h"
#include "web/NodeViews.h"
#include "web/TreeView.h"
#include "web/Watching.h"

namespace vornal {

namespace {

using Lines = std::vector<std::string>;

// Each step shown views again only the nodes it named; after every step the
// view equals a view of the whole tree, made by the same insertions into a
// tree of its own, and so does the page's copy, fed only what changed. Every
// few steps the explorer goes back, taking insertions back, and forward
// again: the tree it goes back to is the one those steps made.
TEST(NodeViews, StayEqualToAViewOfTheWholeTreeAfterEveryStep) {
  struct KeysCase {
    const char* what;
    std::vector<std::string> keys;
  };
  const KeysCase cases[] = {
      {"ascending", SortedKeys(200, true)},
      {"descending", SortedKeys(120, false)},
      {"one key repeated", std::vector<std::string>(60, "same")},
      {"three keys repeated", MixedKeys(200, 3)},
      {"few keys repeated", MixedKeys(300, 40)},
      {"mostly distinct", MixedKeys(540, 5000)},  // the last half-way back passes 256 steps
  };
  for (const KeysCase& c : cases) {
    Explorer explorer(Explorer::Start::kEmpty);
    std::vector<Record> records;
    WholeViews model;
    PageCopy page;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      records.push_back({AnsiString(c.keys[i]), static_cast<int32_t>(i)});
      explorer.Insert(records.back().key, records.back().data);
      const Lines whole = model.At(records, i + 1);
      ASSERT_EQ(ViewLines(DrawnNodes(explorer)), whole) << c.what << ", step " << i + 1;
      if (i % 7 == 6) {
        const std::size_t back = i % 21 == 20 ? 0 : i % 14 == 6 ? i - 3 : i / 2;
        explorer.GoTo(back);
        ASSERT_EQ(ViewLines(DrawnNodes(explorer)), model.At(records, back))
            << c.what << ", back to " << back;
        page.Read(explorer);
        ASSERT_EQ(page.Drawn(), model.At(records, back)) << c.what << ", back to " << back;
        explorer.GoTo(i + 1);
      }
      page.Read(explorer);
      ASSERT_EQ(page.Drawn(), whole) << c.what << ", step " << i + 1;
    }
  }
}

// The whole view of the tree after the first `step` of `records`, for each
// of `steps` (in order), numbered as the explorer numbers its nodes: for
// trees too tall to keep the view of every step, as WholeViews does.
std::map<std::size_t, Lines> WholeViewsAt(const std::vector<Record>& records,
                                          const std::set<std::size_t>& steps) {
  QuietTree t;
  NodeIds ids;
  std::map<std::size_t, Lines> views;
  std::size_t made = 0;
  for (const std::size_t step : steps) {
    for (; made < step; ++made) {
      NodeNumbering numbering({t.tree, ids});
      const Watching watching(t.tree, numbering);
      t.tree.Insert(records[made].key, records[made].data);
    }
    views[step] = ViewLines(ViewTree({t.tree, ids}));
  }
  return views;
}

// Long jumps in a tall tree, back along the descents (which view again only
// the few nodes the steps touched, however many steps), forward (which
// remakes most nodes) and back again to the middle: the explorer's view and
// the page's copy, fed only what changed, equal a view of the whole tree.
// The steps jumped back to insert a key above all others, whose descent
// passes none of the nodes the steps taken back changed on the left.
TEST(NodeViews, StayEqualToAViewOfTheWholeTreeAfterLongJumps) {
  std::vector<std::string> keys = SortedKeys(600, false);
  for (const std::size_t step : {300, 450}) {
    keys[step - 1] = "z" + keys[step - 1];
  }
  std::vector<Record> records;
  Explorer explorer(Explorer::Start::kEmpty);
  for (const std::string& key : keys) {
    records.push_back({AnsiString(key), static_cast<int32_t>(records.size())});
    explorer.InsertUnwatched(records.back().key, records.back().data);
  }
  const std::vector<std::size_t> jumps = {600, 300, 600, 1, 450, 300, 599, 600};
  const std::map<std::size_t, Lines> views =
      WholeViewsAt(records, std::set<std::size_t>(jumps.begin(), jumps.end()));
  PageCopy page;
  for (const std::size_t step : jumps) {
    explorer.GoTo(step);
    const Lines& whole = views.at(step);
    ASSERT_EQ(ViewLines(DrawnNodes(explorer)), whole) << "at " << step;
    page.Read(explorer);
    ASSERT_EQ(page.Drawn(), whole) << "at " << step;
  }
}

// A tall tree viewed whole takes a block per thousand views or so, where a
// list of its nodes, their views and the changes took one or more per node,
// and each node gets the view a walk of the whole tree gives it. Viewed
// again once the tree has more nodes, the views already there keep their
// place: their blocks never move.
TEST(NodeViews, ViewingATallTreeWholeTakesFewBlocksAndMovesNoView) {
  QuietTree t;
  const auto insert = [&t](const std::vector<std::string>& keys, const char* prefix) {
    for (const std::string& key : keys) {
      t.tree.Insert(AnsiString(prefix + key), 1);
    }
  };
  NodeIds ids;
  NodeViews views;
  const auto viewAll = [&] {
    const std::size_t before = AllocationsMade();
    views.ViewAll({t.tree, ids});
    return AllocationsMade() - before;
  };
  const auto expectWhole = [&](const char* when) {
    for (const NodeView& view : ViewTree({t.tree, ids})) {
      ASSERT_NE(views.Of(view.id), nullptr) << when << ", node " << view.id;
      ASSERT_EQ(ViewLine(*views.Of(view.id)), ViewLine(view)) << when;
    }
  };
  insert(SortedKeys(400, false), "m");  // 200 levels, 40,000 nodes
  const std::size_t blocks = viewAll();
  EXPECT_LE(blocks, ids.Count() / 100) << ids.Count() << " nodes";
  expectWhole("first");
  const NodeView* first = views.Of(0);
  insert(SortedKeys(200, false), "a");  // below every key before: more levels
  viewAll();
  EXPECT_EQ(views.Of(0), first);
  expectWhole("again");
}

}  // namespace

}  // namespace vornal
