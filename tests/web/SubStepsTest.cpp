#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "console/SampleRecords.h"
#include "tests/support/ExplorerShown.h"
#include "tests/support/FreshPictures.h"
#include "tests/support/PageCopy.h"
#include "tests/support/TestKeys.h"
#include "tests/support/ViewText.h"
#include "tests/web/FailingAllocation.h"
#include "web/Explorer.h"
#include "web/ExplorerJson.h"

namespace vornal {

namespace {

using Lines = std::vector<std::string>;

Lines Sentences(const SubSteps& frames) {
  Lines sentences;
  for (const Frame& frame : frames) {
    sentences.emplace_back(frame.sentence);
  }
  return sentences;
}

Lines Sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Every picture of the step shown, first to last, as the page draws them
// after it read the state of that step into `page`.
std::vector<std::vector<NodeView>> DrawnPictures(PageCopy& page, Explorer& explorer) {
  page.Read(explorer);
  return page.Pictures(explorer.Pictures());
}

// Every picture as the sorted lines of its nodes, read by a page opened afresh.
std::vector<Lines> Pictures(Explorer& explorer) {
  PageCopy page;
  std::vector<Lines> pictures;
  for (const std::vector<NodeView>& drawn : DrawnPictures(page, explorer)) {
    pictures.push_back(Sorted(ViewLines(drawn)));
  }
  return pictures;
}

// The records that the leaves of `picture` hold.
std::size_t Records(const Lines& picture) {
  std::size_t records = 0;
  for (const std::string& line : picture) {
    if (line.find(" leaf ") != std::string::npos) {
      records += 2 - static_cast<std::size_t>(line.ends_with(" -"));
    }
  }
  return records;
}

// What the page shows of `explorer`: the state without the nodes that
// changed since it was last read, and the tree as drawn.
std::string Shown(Explorer& explorer) {
  const std::string json = StateJson(explorer);
  std::string shown =
      json.substr(0, json.find(",\"nodes\":")) + json.substr(json.find(",\"marks\":"));
  for (const std::string& line : ViewLines(DrawnNodes(explorer))) {
    shown += "\n" + line;
  }
  return shown;
}

// The sample tree (node numbers in brackets):
// [0] {Hulpa | [1] {Hevrik Hulpa | [2] {Dunmarsh Hevrik | [3] Avrel Dunmarsh, [4] Hevrik}
//                                   [5] {Hulpa | [6] Hulpa}}
//              [7] {Metallica | [8] {Istanbul Metallica | [9] IBM Istanbul, [10] Metallica}
//                               [11] {Microsoft | [12] Microsoft, [13] Millenium TBMM}}}
struct InsertCase {
  const char* what;
  std::vector<const char*> keys;  // the last one is the step shown
  Lines leads;                    // those of the frames checked, from `first` on
  std::size_t first;
  std::size_t frames;
};

// The lead of each sentence, up to its first comma, colon or full stop: the
// node and what happens there, which tells the steps apart (each kind's whole
// sentence is checked in EachKindOfSubStepSaysWhatItDoesAndWhy).
Lines Leads(const Lines& sentences, std::size_t first) {
  Lines leads;
  for (std::size_t i = first; i < sentences.size(); ++i) {
    leads.push_back(sentences[i].substr(0, sentences[i].find_first_of(",:.")));
  }
  return leads;
}

TEST(SubSteps, EachInsertionIntoTheSampleTreeUnfoldsIntoTheTreesOwnSteps) {
  const InsertCase cases[] = {
      {"placement",
       {"Eve"},
       {"Node 0", "Node 1", "Node 2", "The descent for Eve ends at leaf 4",
        "Eve is below Hevrik in slot 0"},
       0,
       5},
      {"leaf split",
       {"Zed"},
       {"The descent for Zed ends at leaf 13", "Leaf 13 is full", "Leaf 13 split", "Node 7",
        "The descent along TBMM ends at node 11",
        "The separator TBMM is above Microsoft in slot 0 and slot 1 is empty"},
       3,
       9},
      {"a split that climbs two levels",
       {"Hz"},
       {"The descent along IBM ends at node 8", "Node 8 is full", "Node 8 split",
        "The descent along Istanbul ends at node 7",
        "The separator Istanbul is below Metallica in slot 0"},
       7,
       12},
      {"root growth",
       {"A5", "A4"},
       {"Node 1 split", "Node 0 is full", "Node 0 was the root", "Node 21 is empty"},
       12,
       16},
      {"repeated key",
       {"Hevrik"},
       {"The descent for Hevrik ends at leaf 4", "Hevrik equals Hevrik in slot 0"},
       3,
       5},
  };
  for (const InsertCase& c : cases) {
    Explorer explorer(Explorer::Start::kSamples);
    for (const char* key : c.keys) {
      explorer.Insert(key, 7);
    }
    const Lines sentences = Sentences(explorer.Frames());
    ASSERT_EQ(sentences.size(), c.frames) << c.what;
    EXPECT_EQ(Leads(sentences, c.first), c.leads) << c.what;
    // The pictures go from the tree before the step to the tree after it,
    // and none of them loses a record on the way: a node that a split made
    // stands in them, with what lies below it, before it is linked in.
    explorer.GoTo(explorer.Step() - 1);
    const Lines before = Sorted(ViewLines(DrawnNodes(explorer)));
    explorer.GoTo(explorer.Step() + 1);
    const std::vector<Lines> pictures = Pictures(explorer);
    EXPECT_EQ(pictures.front(), before) << c.what;
    for (std::size_t i = 1; i < pictures.size(); ++i) {
      EXPECT_EQ(Records(pictures[i]), Records(before) + 1) << c.what << ", picture " << i;
      EXPECT_EQ(explorer.Pictures()[i].records, Records(before) + 1) << c.what;
    }
    for (const Frame& frame : explorer.Frames()) {
      EXPECT_LT(frame.snapshot, pictures.size()) << c.what << ": " << frame.sentence;
    }
  }
}

// The node numbers that `sentence` names ("node 7", "Leaf 13").
std::set<std::size_t> Named(std::string_view sentence) {
  static const std::regex number("(?:[Nn]ode|[Ll]eaf) ([0-9]+)");
  std::set<std::size_t> named;
  for (std::cregex_iterator it(sentence.data(), sentence.data() + sentence.size(), number), end;
       it != end; ++it) {
    named.insert(std::stoul((*it)[1].str()));
  }
  return named;
}

// The first key of a height of `drawn` that stands left of a smaller one, or "".
std::string OutOfOrder(const std::vector<NodeView>& drawn) {
  std::map<int32_t, const AnsiString*> last;  // per height, the last key met
  for (const NodeView& node : drawn) {
    for (const AnsiString& key : node.keys) {
      if (key.empty()) {
        continue;
      }
      const AnsiString*& before = last[node.height];
      if (before != nullptr && key < *before) {
        return std::string(std::string_view(*before)) + " before " +
               std::string(std::string_view(key)) + " at height " + std::to_string(node.height);
      }
      before = &key;
    }
  }
  return "";
}

struct WalkCase {
  const char* what;
  Explorer::Start start;
  std::vector<std::string> keys;
};

std::vector<std::string> RandomShortKeys(std::size_t count) {
  std::vector<std::string> keys;
  uint32_t state = 12345;
  for (std::size_t i = 0; i < count; ++i) {
    std::string key;
    for (std::size_t length = 1 + i % 2; length-- > 0;) {
      state = state * 1103515245u + 12345u;
      key += static_cast<char>('a' + (state >> 16) % 6);
    }
    keys.push_back(key);
  }
  return keys;
}

// Each insertion of each case, pictured sub-step by sub-step: every node a
// sentence names stands in its picture, and every height is in key order,
// the node a split made and what lies below it included.
TEST(SubSteps, EveryPictureDrawsTheNodesItsSentenceNamesInKeyOrder) {
  std::vector<std::string> samples;
  for (const Record& record : SampleRecords()) {
    samples.emplace_back(std::string_view(record.key));
  }
  const WalkCase cases[] = {
      {"a repeated key behind two equal separators", Explorer::Start::kEmpty, {"A", "B", "C", "B"}},
      {"one key eight times", Explorer::Start::kEmpty, std::vector<std::string>(8, "A")},
      {"twelve descending keys",
       Explorer::Start::kEmpty,
       {"l", "k", "j", "i", "h", "g", "f", "e", "d", "c", "b", "a"}},
      {"the sample keys one by one", Explorer::Start::kEmpty, samples},
      {"A to F, then Aa, G, Ca",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E", "F", "Aa", "G", "Ca"}},
      {"the sample tree, then Hz", Explorer::Start::kSamples, {"Hz"}},
      {"forty random short keys", Explorer::Start::kEmpty, RandomShortKeys(40)},
  };
  for (const WalkCase& c : cases) {
    // Started over from the sample tree, so that the views of its nodes stay
    // behind under the numbers that the case's nodes take again; made as an
    // address is, all but the last unwatched, then gone back step by step.
    Explorer explorer(Explorer::Start::kSamples);
    PageCopy page;
    explorer.Reset(c.start);
    for (std::size_t step = 0; step < c.keys.size(); ++step) {
      const auto data = static_cast<int32_t>(step);
      if (step + 1 < c.keys.size()) {
        explorer.InsertUnwatched(AnsiString(c.keys[step]), data);
      } else {
        explorer.Insert(AnsiString(c.keys[step]), data);
      }
    }
    for (std::size_t step = c.keys.size(); step > 0; --step) {
      explorer.GoTo(step);
      const std::vector<std::vector<NodeView>> pictures = DrawnPictures(page, explorer);
      for (const Frame& frame : explorer.Frames()) {
        const std::string where = std::string(c.what) + ", step " + std::to_string(step) + ": " +
                                  std::string(frame.sentence);
        ASSERT_LT(frame.snapshot, pictures.size()) << where;
        const std::vector<NodeView>& drawn = pictures[frame.snapshot];
        std::set<std::size_t> ids;
        for (const NodeView& node : drawn) {
          ids.insert(node.id);
        }
        for (const std::size_t id : Named(frame.sentence)) {
          EXPECT_TRUE(ids.contains(id)) << where << ": node " << id << " is not drawn";
        }
        // The frame lists the same nodes, so that the focus view can unfold to them.
        const std::span<const std::size_t> named = frame.highlight.named;
        EXPECT_EQ(std::set<std::size_t>(named.begin(), named.end()), Named(frame.sentence))
            << where;
        EXPECT_EQ(OutOfOrder(drawn), "") << where;
      }
      EXPECT_EQ(explorer.Pictures().back().records, explorer.Stored()) << c.what;
    }
  }
}

// B again after A, B, C: the new leaf 3 takes the older B and lands behind
// the slot between the two separators B, where no descent goes. The last
// picture still draws it (its sentence names it), the tree after the step
// does not, and both count the four records stored.
TEST(SubSteps, ANodeBehindTwoEqualSeparatorsStandsInThePictureThatNamesIt) {
  Explorer explorer(Explorer::Start::kEmpty);
  for (const char* key : {"A", "B", "C", "B"}) {
    explorer.Insert(key, 1);
  }
  const Picture& last = explorer.Pictures().back();
  EXPECT_EQ(last.loose, (std::vector<LooseNode>{{3, std::size_t{0}, true}}));
  EXPECT_EQ(Named(explorer.Frames().back().sentence), (std::set<std::size_t>{1, 2, 3}));
  std::set<std::size_t> drawn;
  PageCopy page;
  const std::vector<std::vector<NodeView>> pictures = DrawnPictures(page, explorer);
  for (const NodeView& node : pictures.back()) {
    drawn.insert(node.id);
  }
  EXPECT_EQ(drawn, (std::set<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(Records(Sorted(ViewLines(DrawnNodes(explorer)))), 3u);
  EXPECT_EQ(last.records, 4u);
  EXPECT_EQ(explorer.Stored(), 4u);
}

// One sentence of each kind of sub-step, in each of its cases. The keys are
// inserted in turn into the start, each with its place in the list (from 1)
// as its integer, so that the records of a repeated key differ; the frame
// checked is one of the last insertion's, or of a look-up made after it.
struct SentenceCase {
  const char* what;
  Explorer::Start start;
  std::vector<const char*> keys;
  const char* lookUp;  // null: no look-up
  std::size_t frame;
  std::string sentence;
};

TEST(SubSteps, EachKindOfSubStepSaysWhatItDoesAndWhy) {
  const SentenceCase cases[] = {
      {"descent: below the key in slot 0",
       Explorer::Start::kSamples,
       {"Eve"},
       nullptr,
       0,
       "Node 0, height 3: Eve is below Hulpa in slot 0, so it goes to the child on its left: child "
       "0, node 1."},
      {"descent: equal to a separator goes left",
       Explorer::Start::kSamples,
       {"Hulpa"},
       nullptr,
       0,
       "Node 0, height 3: Hulpa equals the separator Hulpa in slot 0, and equality goes left (a "
       "separator holds no record: it is a copy of the largest key on its left, so a key equal to "
       "it is found on its left): child 0, node 1."},
      {"descent: right of the only key",
       Explorer::Start::kSamples,
       {"Zed"},
       nullptr,
       0,
       "Node 0, height 3: Zed is above Hulpa, the only key, so it goes right of it: child 1, node "
       "7."},
      {"descent: between two keys",
       Explorer::Start::kSamples,
       {"Hi"},
       nullptr,
       1,
       "Node 1, height 2: Hi is above Hevrik in slot 0 and below Hulpa in slot 1, so it goes to "
       "the child between them: child 1, node 5."},
      {"descent: right of both keys",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E", "F"},
       nullptr,
       0,
       "Node 2, height 1: F is above both keys, B and D, so it goes right of them: child 2, leaf "
       "3."},
      {"keys are shown with the bytes outside printable ASCII escaped",
       Explorer::Start::kSamples,
       {"Z\xC3\xA9\\"},
       nullptr,
       0,
       "Node 0, height 3: Z\\xC3\\xA9\\\\ is above Hulpa, the only key, so it goes right of it: "
       "child 1, node 7."},
      {"descent ends at a leaf with room",
       Explorer::Start::kSamples,
       {"Eve"},
       nullptr,
       3,
       "The descent for Eve ends at leaf 4, the leaf where Eve belongs. It has room: slot 1 is "
       "empty."},
      {"descent ends at a full leaf",
       Explorer::Start::kSamples,
       {"Zed"},
       nullptr,
       3,
       "The descent for Zed ends at leaf 13, the leaf where Zed belongs. It is full: both key "
       "slots hold keys, so it splits."},
      {"first record into the empty tree",
       Explorer::Start::kEmpty,
       {"A"},
       nullptr,
       0,
       "The tree was empty: a new leaf, leaf 0, is made as the root, and A takes its slot 0."},
      {"placement above the key there",
       Explorer::Start::kEmpty,
       {"A", "B"},
       nullptr,
       1,
       "B is above A in slot 0 and slot 1 is empty, so it takes slot 1 of leaf 0."},
      {"placement below the key there, which moves one slot right",
       Explorer::Start::kSamples,
       {"Eve"},
       nullptr,
       4,
       "Eve is below Hevrik in slot 0, so it takes slot 0 of leaf 4, and Hevrik moves one slot "
       "right, to slot 1."},
      {"placement of a repeated key in front of its older record",
       Explorer::Start::kEmpty,
       {"A", "A"},
       nullptr,
       1,
       "A equals A in slot 0: a key equal to one already there goes in front of it, so the newest "
       "record comes first. The new record of A, with 2, takes slot 0 of leaf 0 and the older one, "
       "with 1, moves one slot right, to slot 1."},
      {"placement of a separator into slot 1",
       Explorer::Start::kSamples,
       {"Zed"},
       nullptr,
       8,
       "The separator TBMM is above Microsoft in slot 0 and slot 1 is empty, so it takes slot 1 of "
       "node 11, with leaf 14 as child 2 on its right."},
      {"placement of a separator into slot 0, moving a key and a child",
       Explorer::Start::kSamples,
       {"Hz"},
       nullptr,
       11,
       "The separator Istanbul is below Metallica in slot 0, so it takes slot 0 of node 7, with "
       "node 15 as child 1 on its right, and Metallica moves one slot right, to slot 1, taking its "
       "right child, node 11, from child 1 to child 2."},
      {"placement of a separator in front of an equal separator",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "B"},
       nullptr,
       4,
       "The separator B equals the separator B in slot 0: a key equal to one already there goes in "
       "front of it (separators hold no records: each is a copy of a key that bounds the "
       "children). It takes slot 0 of node 2, with leaf 3 as child 1 on its right, and the equal "
       "separator moves one slot right, to slot 1, taking its right child, leaf 1, from child 1 to "
       "child 2."},
      {"placement into the new root",
       Explorer::Start::kEmpty,
       {"A", "B", "C"},
       nullptr,
       3,
       "Node 2 is empty, so the separator B takes its slot 0, with leaf 0 as child 0 on its left "
       "and leaf 1 as child 1 on its right."},
      {"leaf split, the incoming key the largest",
       Explorer::Start::kSamples,
       {"Zed"},
       nullptr,
       4,
       "Leaf 13 is full, so it splits in two. Zed is above both its keys, Millenium and TBMM, so "
       "Zed alone goes to the new leaf 14, on its right, and leaf 13 keeps Millenium and TBMM as "
       "they were. TBMM, the larger key leaf 13 keeps, is the largest key on the left, so every "
       "key at or below TBMM is found there: a copy of TBMM goes up as the separator to height 1, "
       "and TBMM stays in leaf 13 with its record."},
      {"leaf split, the incoming key in the middle",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E", "F", "Ca"},
       nullptr,
       2,
       "Leaf 1 is full, so it splits in two. Ca is above C (a proper prefix comes first) and below "
       "D, so Ca takes slot 1 of leaf 1 and D moves to the new leaf 4, on its right. Ca, the "
       "larger key leaf 1 keeps, is the largest key on the left, so every key at or below Ca is "
       "found there: a copy of Ca goes up as the separator to height 1, and Ca stays in leaf 1 "
       "with its record."},
      {"leaf split, the incoming key the smallest",
       Explorer::Start::kSamples,
       {"Hz"},
       nullptr,
       4,
       "Leaf 9 is full, so it splits in two. Hz is below IBM, so Hz takes slot 0 of leaf 9, IBM "
       "moves one slot right, to slot 1, and Istanbul moves to the new leaf 14, on its right. IBM, "
       "the larger key leaf 9 keeps, is the largest key on the left, so every key at or below IBM "
       "is found there: a copy of IBM goes up as the separator to height 1, and IBM stays in leaf "
       "9 with its record."},
      {"leaf split of a repeated key",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "B"},
       nullptr,
       2,
       "Leaf 0 is full, so it splits in two. The new B (4) is above A and equals the older B (2), "
       "so the new B (4) takes slot 1 of leaf 0 and the older B (2) moves to the new leaf 3, on "
       "its right: a key equal to one already there goes in front of it, so the newest record "
       "comes first. B, the larger key leaf 0 keeps, is the largest key on the left, so every key "
       "at or below B is found there: a copy of B goes up as the separator to height 1, and B "
       "stays in leaf 0 with its record. The older record of B in the new leaf 3 is found by no "
       "descent from now on: a key equal to the separator goes left."},
      {"inner split, the incoming key the largest",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E", "F", "G"},
       nullptr,
       4,
       "Node 2 is full, so it splits in two. The separator F is above both its keys, B and D, so F "
       "alone goes to the new node 5, on its right, and node 2 keeps B and D as they were. D, the "
       "larger key node 2 keeps, is the largest key on the left, so every key at or below D is "
       "found there: a copy of D goes up as the separator to height 2, and D stays in node 2 too. "
       "Of the children, node 2 keeps leaf 0, leaf 1 and leaf 3 as children 0, 1 and 2; the new "
       "node 5 takes leaf 3 and leaf 4 (the new leaf that came up with F) as children 0 and 1. No "
       "descent will follow child slot 2 of node 2, which points to leaf 3: it would take keys "
       "above D, but node 2 is sent only keys at or below D."},
      {"inner split, the incoming key in the middle",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E", "F", "Ca"},
       nullptr,
       4,
       "Node 2 is full, so it splits in two. The separator Ca is above B and below D, so Ca takes "
       "slot 1 of node 2 and D moves to the new node 5, on its right. Ca, the larger key node 2 "
       "keeps, is the largest key on the left, so every key at or below Ca is found there: a copy "
       "of Ca goes up as the separator to height 2, and Ca stays in node 2 too. Of the children, "
       "node 2 keeps leaf 0 and leaf 1 as children 0 and 1; the new node 5 takes leaf 4 (the new "
       "leaf that came up with Ca) and leaf 3 as children 0 and 1."},
      {"inner split, the incoming key the smallest",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E", "F", "Aa"},
       nullptr,
       4,
       "Node 2 is full, so it splits in two. The separator Aa is below B, so Aa takes slot 0 of "
       "node 2, B moves one slot right, to slot 1, and D moves to the new node 5, on its right. B, "
       "the larger key node 2 keeps, is the largest key on the left, so every key at or below B is "
       "found there: a copy of B goes up as the separator to height 2, and B stays in node 2 too. "
       "Of the children, node 2 keeps leaf 0 and leaf 4 (the new leaf that came up with Aa) as "
       "children 0 and 1; the new node 5 takes leaf 1 and leaf 3 as children 0 and 1."},
      {"inner split keeping a pointer no descent follows",
       Explorer::Start::kSamples,
       {"A5"},
       nullptr,
       11,
       "Node 1 is full, so it splits in two. The separator Dunmarsh is below Hevrik, so Dunmarsh "
       "takes slot 0 of node 1, Hevrik moves one slot right, to slot 1, and Hulpa moves to the new "
       "node 16, on its right. Hevrik, the larger key node 1 keeps, is the largest key on the "
       "left, so every key at or below Hevrik is found there: a copy of Hevrik goes up as the "
       "separator to height 3, and Hevrik stays in node 1 too. Of the children, node 1 keeps node "
       "2 and node 15 (the new node that came up with Dunmarsh) as children 0 and 1; the new node "
       "16 takes node 5 and node 8 as children 0 and 1. No descent will follow child slot 1 of the "
       "new node 16, which points to node 8: it would take keys above Hulpa, but the new node 16 "
       "is sent only keys above Hevrik and at or below Hulpa."},
      {"inner split of equal separators",
       Explorer::Start::kEmpty,
       {"A", "A", "A", "A", "A"},
       nullptr,
       4,
       "Node 2 is full, so it splits in two. The separator A equals the A from slot 0, so A takes "
       "slot 0 of node 2, the A from slot 0 moves one slot right, to slot 1, and the A from slot 1 "
       "moves to the new node 5, on its right: a key equal to one already there goes in front of "
       "it. A, the larger key node 2 keeps, is the largest key on the left, so every key at or "
       "below A is found there: a copy of A goes up as the separator to height 2, and A stays in "
       "node 2 too. Of the children, node 2 keeps leaf 0 and leaf 4 (the new leaf that came up "
       "with A) as children 0 and 1; the new node 5 takes an old pointer and leaf 1 as children 0 "
       "and 1. No descent will follow child slot 1 of node 2, which points to leaf 4: it lies "
       "between two equal separators, so no key falls in it. No descent will follow child slot 0 "
       "of the new node 5: it would take keys at or below A, but the new node 5 is sent only keys "
       "above A."},
      {"climb: a fresh descent from the root",
       Explorer::Start::kSamples,
       {"Zed"},
       nullptr,
       5,
       "Leaf 13 split, so the separator TBMM must go into its parent, at height 1. The tree keeps "
       "no record of the path it came down, so it finds that node again by a fresh descent from "
       "the root along TBMM: TBMM is the largest key leaf 13 keeps, so its path leads through the "
       "parent of leaf 13. Node 0, height 3: TBMM is above Hulpa, the only key, so it goes right "
       "of it: child 1, node 7."},
      {"climb: the parent is the root",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E"},
       nullptr,
       3,
       "Leaf 1 split, so the separator D must go into its parent, at height 1. The tree keeps no "
       "record of the path it came down, so it finds that node again by a fresh descent from the "
       "root along D: D is the largest key leaf 1 keeps, so its path leads through the parent of "
       "leaf 1. Node 2, the root, is at height 1 itself, so no step down is needed: it is the "
       "parent of leaf 1, its child 1. It has room: slot 1 is empty."},
      {"climb: the descent ends at the parent",
       Explorer::Start::kSamples,
       {"Zed"},
       nullptr,
       7,
       "The descent along TBMM ends at node 11, at height 1: the parent of leaf 13, its child 1. "
       "It has room: slot 1 is empty."},
      {"root growth",
       Explorer::Start::kEmpty,
       {"A", "B", "C"},
       nullptr,
       2,
       "Leaf 0 was the root: there is no node above it to take the separator B, so the tree grows "
       "at the top. Node 2 is made as the new root, at height 1, to hold B between leaf 0 and the "
       "new leaf 1; every leaf is one step further from the root, so all leaves stay at the same "
       "depth. The tree writes: Level is increased to 1"},
      {"look-up: the descent ends at the leaf",
       Explorer::Start::kSamples,
       {},
       "IBM",
       3,
       "The descent for IBM ends at leaf 9: if a descent can find a record of IBM, it is in this "
       "leaf."},
      {"look-up: slot 0 matches",
       Explorer::Start::kSamples,
       {},
       "IBM",
       4,
       "Leaf 9 is read slot by slot, slot 0 first: slot 0 holds IBM: the answer is 1911."},
      {"look-up: slot 0 does not match, slot 1 does",
       Explorer::Start::kSamples,
       {},
       "Istanbul",
       4,
       "Leaf 9 is read slot by slot, slot 0 first: slot 0 holds IBM, not Istanbul, and slot 1 "
       "holds Istanbul: the answer is 1453."},
      {"look-up: the newest of two records",
       Explorer::Start::kEmpty,
       {"A", "A"},
       "A",
       1,
       "Leaf 0 is read slot by slot, slot 0 first: slot 0 holds A, the newer of its two records "
       "here (a key inserted again goes in front of the older one, so the newest is found first): "
       "the answer is 2."},
      {"descent: a comparison that rests on capitals sorting first",
       Explorer::Start::kSamples,
       {},
       "ibm",
       1,
       "Node 7, height 2: ibm is above Metallica, the only key (capitals sort before lower case), "
       "so it goes right of it: child 1, node 11."},
      {"placement: a comparison that rests on a proper prefix",
       Explorer::Start::kEmpty,
       {"Mab", "Ma"},
       nullptr,
       1,
       "Ma is below Mab in slot 0 (a proper prefix comes first), so it takes slot 0 of leaf 0, and "
       "Mab moves one slot right, to slot 1."},
      {"look-up: no slot matches a key that differs only in capitals",
       Explorer::Start::kEmpty,
       {"AB"},
       "ab",
       1,
       "Leaf 0 is read slot by slot, slot 0 first: slot 0 holds AB and slot 1 is empty, so no slot "
       "holds ab (keys are bytes: capitals and lower case differ): the answer is 0."},
      {"look-up: no slot matches",
       Explorer::Start::kSamples,
       {},
       "ibm",
       4,
       "Leaf 13 is read slot by slot, slot 0 first: slot 0 holds Millenium and slot 1 holds TBMM, "
       "so no slot holds ibm: the answer is 0."},
      {"look-up: the empty key",
       Explorer::Start::kSamples,
       {},
       "",
       4,
       "The empty key marks an empty slot, so no slot of leaf 3 holds a record of it: the answer "
       "is 0."},
      {"look-up: the empty tree",
       Explorer::Start::kEmpty,
       {},
       "IBM",
       0,
       "The tree is empty, so no leaf holds IBM: the answer is 0."},
  };
  for (const SentenceCase& c : cases) {
    Explorer explorer(c.start);
    int32_t data = 0;
    for (const char* key : c.keys) {
      explorer.Insert(key, ++data);
    }
    const Lines sentences =
        Sentences(c.lookUp != nullptr ? explorer.Find(c.lookUp).frames : explorer.Frames());
    EXPECT_EQ(c.frame < sentences.size() ? sentences[c.frame] : "(no such frame)", c.sentence)
        << c.what;
  }
}

// The marks of a frame, nodes first: "13 split", "13 key 0 kept".
Lines MarksOf(const Frame& frame) {
  Lines marks;
  for (const NodeMark& node : frame.highlight.nodes) {
    marks.push_back(std::to_string(node.id) + " " + std::string(RoleName(node.role)));
  }
  for (const SlotMark& slot : frame.highlight.slots) {
    if (slot.role != SlotRole::kChosen) {
      marks.push_back(std::to_string(slot.id) + (slot.child ? " child " : " key ") +
                      std::to_string(slot.slot) + " " + std::string(RoleName(slot.role)));
    }
  }
  if (frame.rising.has_value()) {
    marks.push_back(std::to_string(*frame.rising) + " key 1 rising");
  }
  for (std::size_t slot = 0; slot < frame.compared.size(); ++slot) {
    if (frame.compared[slot].has_value()) {
      marks.push_back(std::to_string(frame.highlight.focus) + " key " + std::to_string(slot) + " " +
                      std::string(RoleName(*frame.compared[slot])));
    }
  }
  return marks;
}

// A placement or split marks each key it touches for what happened to it:
// the incoming key "placed" wherever it lands, a key that changed its slot
// or its node "moved", one that stayed "kept". The key a copy of which goes
// up is the "separator" as well, marked before its fate so that the fate
// is the mark drawn. In an inner node the child slots that the new node
// takes are "moved" and the one that came up with the key "placed". Keys
// are inserted with their place in the list as their integer.
struct MarkCase {
  const char* what;
  Explorer::Start start;
  std::vector<const char*> keys;
  std::size_t frame;  // of the last insertion
  Lines marks;
};

TEST(SubSteps, EachKeyAStepTouchesIsMarkedPlacedMovedOrKept) {
  const MarkCase cases[] = {
      {"the first record: its leaf is made",
       Explorer::Start::kEmpty,
       {"A"},
       0,
       {"0 made", "0 key 0 placed"}},
      {"leaf split, the incoming key the largest",
       Explorer::Start::kSamples,
       {"Zed"},
       4,
       {"13 split", "14 new", "13 key 1 separator", "13 key 0 kept", "13 key 1 kept",
        "14 key 0 placed"}},
      {"leaf split, the incoming key in the middle",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E", "F", "Ca"},
       2,
       {"1 split", "4 new", "1 key 1 separator", "1 key 0 kept", "1 key 1 placed",
        "4 key 0 moved"}},
      {"leaf split, the incoming key the smallest",
       Explorer::Start::kSamples,
       {"Hz"},
       4,
       {"9 split", "14 new", "9 key 1 separator", "9 key 0 placed", "9 key 1 moved",
        "14 key 0 moved"}},
      {"leaf split of a repeated key: the new B placed, the older one moved",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "B"},
       2,
       {"0 split", "3 new", "0 key 1 separator", "0 key 0 kept", "0 key 1 placed",
        "3 key 0 moved"}},
      {"inner split, the incoming key the smallest",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E", "F", "Aa"},
       4,
       {"2 split", "5 new", "2 key 1 separator", "2 key 0 placed", "2 key 1 moved", "5 key 0 moved",
        "5 child 0 moved", "2 child 1 placed", "5 child 1 moved"}},
      {"inner split, the incoming key the largest",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E", "F", "G"},
       4,
       {"2 split", "5 new", "2 key 1 separator", "2 key 0 kept", "2 key 1 kept", "5 key 0 placed",
        "5 child 0 moved", "5 child 1 placed"}},
      {"placement below the key there",
       Explorer::Start::kSamples,
       {"Eve"},
       4,
       {"4 changed", "4 key 0 placed", "4 key 1 moved"}},
      {"placement above the key there",
       Explorer::Start::kEmpty,
       {"A", "B"},
       1,
       {"0 changed", "0 key 1 placed", "0 key 0 kept"}},
      {"placement of a separator, moving a key and a child",
       Explorer::Start::kSamples,
       {"Hz"},
       11,
       {"7 changed", "7 key 0 placed", "7 key 0 separator", "7 key 1 moved", "7 child 1 placed",
        "7 child 2 moved"}},
  };
  for (const MarkCase& c : cases) {
    Explorer explorer(c.start);
    int32_t data = 0;
    for (const char* key : c.keys) {
      explorer.Insert(key, ++data);
    }
    const SubSteps& frames = explorer.Frames();
    ASSERT_LT(c.frame, frames.size()) << c.what;
    EXPECT_EQ(MarksOf(frames[c.frame]), c.marks) << c.what << ": " << frames[c.frame].sentence;
  }
}

// The separator's way up, frame by frame: each line is a frame's event and
// the marks that name the separator ("13 key 1 rising" while it climbs, the
// slot it takes marked "separator" as well as "placed"). From the split to
// its landing every frame carries it, the growth of a new root included;
// before the split and after it lands, none does.
struct RisingCase {
  const char* what;
  Explorer::Start start;
  std::vector<const char*> keys;
  Lines frames;  // of the last insertion
};

TEST(SubSteps, TheSeparatorIsMarkedFromItsSplitUntilItTakesItsSlotAbove) {
  const RisingCase cases[] = {
      {"a leaf split, the separator placed in the parent",
       Explorer::Start::kSamples,
       {"Zed"},
       {"descended:", "descended:", "descended:", "reached:", "split: 13 key 1 separator",
        "climbed: 13 key 1 rising", "descended: 13 key 1 rising", "reached: 13 key 1 rising",
        "placed: 11 key 1 separator"}},
      {"a leaf split whose separator grows a new root",
       Explorer::Start::kEmpty,
       {"A", "B", "C"},
       {"reached:", "split: 0 key 1 separator", "grew: 0 key 1 rising",
        "placed: 2 key 0 separator"}},
      {"an inner split: the first separator lands in the full node, the second goes up",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E", "F", "G"},
       {"descended:", "reached:", "split: 3 key 1 separator", "climbed: 3 key 1 rising",
        "split: 2 key 1 separator", "grew: 2 key 1 rising", "placed: 6 key 0 separator"}},
  };
  const auto separatorMarks = [](const Frame& frame) {
    std::string line = ":";
    if (frame.rising.has_value()) {
      line += " " + std::to_string(*frame.rising) + " key 1 rising";
    }
    for (const SlotMark& slot : frame.highlight.slots) {
      if (slot.role == SlotRole::kSeparator) {
        line += " " + std::to_string(slot.id) + (slot.child ? " child " : " key ") +
                std::to_string(slot.slot) + " " + std::string(RoleName(slot.role));
      }
    }
    return line;
  };
  for (const RisingCase& c : cases) {
    Explorer explorer(c.start);
    int32_t data = 0;
    for (const char* key : c.keys) {
      explorer.Insert(key, ++data);
    }
    Lines frames;
    const std::string_view events[] = {"none",  "descended", "climbed",  "reached", "placed",
                                       "split", "grew",      "searched", "missed"};
    for (const Frame& frame : explorer.Frames()) {
      frames.push_back(std::string(events[static_cast<int>(frame.event)]) + separatorMarks(frame));
    }
    EXPECT_EQ(frames, c.frames) << c.what;
  }
}

// What a descent step compared and what a full node is offered: each
// case's frame, its key and the marks on its key slots ("1 key 0 above":
// the key is above the one in slot 0 of node 1).
struct ComparedCase {
  const char* what;
  Explorer::Start start;
  std::vector<const char*> keys;
  std::size_t frame;  // of the last insertion
  std::string key;
  Lines marks;
};

TEST(SubSteps, EachDescentStepMarksTheSlotsItComparedAndAFullNodeItsIncomingKey) {
  const ComparedCase cases[] = {
      {"below the key in slot 0", Explorer::Start::kSamples, {"Eve"}, 0, "Eve", {"0 key 0 below"}},
      {"equal to a separator", Explorer::Start::kSamples, {"Hulpa"}, 0, "Hulpa", {"0 key 0 equal"}},
      {"between two keys",
       Explorer::Start::kSamples,
       {"Hi"},
       1,
       "Hi",
       {"1 key 0 above", "1 key 1 below"}},
      {"right of the only key: the empty slot 1 is not compared",
       Explorer::Start::kSamples,
       {"Zed"},
       0,
       "Zed",
       {"0 key 0 above"}},
      {"right of both keys",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E", "F"},
       0,
       "F",
       {"2 key 0 above", "2 key 1 above"}},
      {"a climb compares the separator",
       Explorer::Start::kSamples,
       {"Zed"},
       5,
       "TBMM",
       {"13 key 1 rising", "0 key 0 above"}},
      {"a full leaf and the key that comes to it",
       Explorer::Start::kSamples,
       {"Zed"},
       3,
       "Zed",
       {"13 key 2 incoming"}},
      {"a full inner node and the separator that comes to it",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E", "F", "G"},
       3,
       "F",
       {"2 key 2 incoming", "3 key 1 rising"}},
      {"a leaf with room: nothing comes beside it", Explorer::Start::kSamples, {"Eve"}, 3, "", {}},
  };
  for (const ComparedCase& c : cases) {
    Explorer explorer(c.start);
    int32_t data = 0;
    for (const char* key : c.keys) {
      explorer.Insert(key, ++data);
    }
    const SubSteps& frames = explorer.Frames();
    ASSERT_LT(c.frame, frames.size()) << c.what;
    EXPECT_EQ(frames[c.frame].key, c.key) << c.what << ": " << frames[c.frame].sentence;
    EXPECT_EQ(MarksOf(frames[c.frame]), c.marks) << c.what << ": " << frames[c.frame].sentence;
  }
  // The page reads the key and the slots compared beside the frame's marks.
  Explorer explorer(Explorer::Start::kSamples);
  explorer.Insert("Eve", 5);
  const std::string json = StateJson(explorer);
  // After the first frame's named nodes, in whichever order it names them.
  const std::size_t named = json.find(R"("focus":0,"named":[)");
  ASSERT_NE(named, std::string::npos) << json;
  const std::string after = R"(],"key":"Eve","compared":["below"]})";
  EXPECT_EQ(json.substr(json.find(']', named), after.size()), after);
}

// Over many insertions of short keys, most of them repeated: every split
// marks exactly one key placed (the incoming one, in the split node or the
// new one) and none it does not say, and every climb's descent ends at the
// split node's parent, as its sentence says.
TEST(SubSteps, EverySplitPlacesOneKeyAndEveryClimbEndsAtTheParent) {
  std::mt19937 random(21);  // a fixed seed: the same keys every run
  Explorer explorer(Explorer::Start::kEmpty);
  std::size_t splits = 0;
  std::size_t climbs = 0;
  for (int32_t data = 1; data <= 400; ++data) {
    std::string key;
    for (std::size_t length = 1 + random() % 3; length > 0; --length) {
      key += static_cast<char>('a' + random() % 3);
    }
    explorer.Insert(AnsiString(key.c_str()), data);
    for (const Frame& frame : explorer.Frames()) {
      const std::string_view sentence = frame.sentence;
      if (sentence.find(" is full, so it splits in two. ") != std::string::npos) {
        ++splits;
        std::size_t placed = 0;
        for (const SlotMark& slot : frame.highlight.slots) {
          placed += static_cast<std::size_t>(!slot.child && slot.role == SlotRole::kPlaced);
        }
        EXPECT_EQ(placed, 1u) << key << ": " << sentence;
      }
      // Where the climb's descent ends: what comes after it must name the parent.
      const std::size_t end = sentence.starts_with("The descent along ")
                                  ? 0
                                  : sentence.find(", the root, is at height ");
      if (end != std::string::npos) {
        ++climbs;
        EXPECT_NE(sentence.find("the parent of ", end), std::string::npos)
            << key << ": " << sentence;
      }
    }
  }
  EXPECT_GT(splits, 100u);
  EXPECT_GT(climbs, 50u);
}

// Each frame of `frames` in one line: its sentence, text, path, node
// roles, slot marks, named nodes, picture and event.
Lines Described(const SubSteps& frames) {
  const auto numbers = [](std::span<const std::size_t> ids) {
    std::string text;
    for (const std::size_t id : ids) {
      text += (text.empty() ? "" : " ") + std::to_string(id);
    }
    return text;
  };
  Lines lines;
  for (const Frame& frame : frames) {
    std::string line = std::string(frame.sentence) + " | " + std::string(frame.text) + " | path " +
                       numbers(frame.highlight.path) + ", focus " +
                       std::to_string(frame.highlight.focus) + " |";
    for (const NodeMark& node : frame.highlight.nodes) {
      line += " " + std::to_string(node.id) + " " + std::string(RoleName(node.role));
    }
    line += " |";
    for (const SlotMark& slot : frame.highlight.slots) {
      line += " " + std::to_string(slot.id) + (slot.child ? " child " : " key ") +
              std::to_string(slot.slot) + " " + std::string(RoleName(slot.role));
    }
    line += " | named " + numbers(frame.highlight.named) + " | picture " +
            std::to_string(frame.snapshot) + ", event " +
            std::to_string(static_cast<int>(frame.event));
    lines.push_back(line);
  }
  return lines;
}

// The frames keep their parts in lists shared by all of them: each frame
// still has only its own words, marks and named nodes, also after the last
// one is taken away, and a role given again replaces the last frame's
// only. The frames of one descent share its path, each the part walked so
// far; a new path starts afresh.
TEST(SubSteps, EachFrameKeepsItsOwnPartsOfTheSharedLists) {
  SubSteps frames;
  frames.StartPath(0);
  const std::vector<std::size_t> first{0, 1};
  frames.Add("down", first, 0, FrameEvent::kDescended);
  frames.Mark({0, 1, true, SlotRole::kChosen});
  frames.ExtendPath(1);
  frames.Add("end", std::vector<std::size_t>{1}, 0, FrameEvent::kReached);
  frames.Add("placed", std::vector<std::size_t>{1}, 1, FrameEvent::kPlaced);
  frames.SetRole(1, NodeRole::kChanged);
  frames.Mark({1, 0, false, SlotRole::kPlaced});
  frames.PopBack();  // as a split takes the place of the placement inside it
  frames.Add("split", std::vector<std::size_t>{1, 2}, 1, FrameEvent::kSplit);
  frames.SetRole(1, NodeRole::kChanged);
  frames.SetRole(2, NodeRole::kNew);
  frames.SetRole(1, NodeRole::kSplit);
  frames.AddWords(", in two");
  frames.StartPath(3);
  frames.Add("grew: ", std::vector<std::size_t>{3}, 2, FrameEvent::kGrew);
  frames.AddText("Level is increased to 1");
  frames.SetRole(1, NodeRole::kNew);
  EXPECT_EQ(
      Described(frames),
      (Lines{"down |  | path 0, focus 0 | | 0 child 1 chosen | named 0 1 | picture 0, event 1",
             "end |  | path 0 1, focus 1 | | | named 1 | picture 0, event 3",
             "split, in two |  | path 0 1, focus 1 | 1 split 2 new | | named 1 2 | picture "
             "1, event 5",
             "grew: Level is increased to 1 | Level is increased to 1 | path 3, focus 3 | 1 "
             "new | | named 3 | picture 2, event 6"}));
  EXPECT_EQ(frames.back().highlight.path.size(), 1u);
  EXPECT_EQ(frames[0].highlight.path.data(), frames[2].highlight.path.data());
}

// Frames kept for a window of indices: every frame counts, only those of
// the window keep their parts, each with its whole path (begun before the
// window too) and its own key. A frame taken away hands the marks and
// words on to the one before, if it is kept; a frame taken away inside the
// window and added again is kept again.
TEST(SubSteps, AWindowOfFramesCountsThemAllAndKeepsOnlyItsOwn) {
  SubSteps frames;
  frames.Keep(2, 4);
  const std::vector<std::size_t> none;
  frames.StartPath(0);
  for (const char* sentence : {"a", "b", "c"}) {
    frames.Add(sentence, none, 0, FrameEvent::kDescended);
    frames.SetKey(sentence);
    frames.Mark({0, 0, true, SlotRole::kChosen});
    frames.ExtendPath(1);
  }
  frames.Add("d", std::vector<std::size_t>{1}, 1, FrameEvent::kPlaced);
  frames.PopBack();  // the placement a split takes in
  frames.Add("split", std::vector<std::size_t>{1, 2}, 1, FrameEvent::kSplit);
  frames.SetRole(2, NodeRole::kNew);
  frames.StartPath(3);
  frames.Add("e", none, 2, FrameEvent::kGrew);
  frames.AddWords(" lost");  // not kept: outside the window
  frames.PopBack();
  frames.AddWords(", in two");  // the frame before is the last again
  EXPECT_EQ(frames.size(), 4u);
  EXPECT_TRUE(frames.Holds(2, 4));
  EXPECT_TRUE(frames.Holds(3, 99));
  EXPECT_FALSE(frames.Holds(1, 3));
  EXPECT_FALSE(frames.KeepsNext());
  EXPECT_EQ(Described(frames),
            (Lines{"c |  | path 0 1 1, focus 1 | | 0 child 0 chosen | named  | picture 0, event 1",
                   "split, in two |  | path 0 1 1 1, focus 1 | 2 new | | named 1 2 | picture 1, "
                   "event 5"}));
  EXPECT_EQ(frames[2].key, "c");
  EXPECT_EQ(frames[3].key, "");
}

// The sentences stand in blocks, each sentence whole in one: a sentence
// that grows past the end of its block moves whole into the next, also the
// first one and one larger than any block, and a frame taken away after
// such a move leaves the sentences before it as they were. A copy reads
// the same and grows apart from the frames it was copied from.
TEST(SubSteps, EachSentenceStaysWholeAsTheFramesGrowPastTheirBlocks) {
  struct GrowthCase {
    const char* what;
    std::vector<std::size_t> sizes;  // of the sentences, each added in two parts
    bool popLast;
  };
  const GrowthCase cases[] = {
      {"many short", std::vector<std::size_t>(3000, 37), false},
      {"growing past a block's end", {1000, 30, 1000, 2000, 5000, 1}, false},
      {"the first larger than a block", {3000, 10, 10}, false},
      {"one larger than the largest block", {5, (std::size_t{1} << 20) + 7, 5}, false},
      {"the moved one taken away", {1000, 30, 1000}, true},
      {"empty ones among them", {0, 1020, 0, 9, 0}, true},
  };
  for (const GrowthCase& c : cases) {
    SubSteps frames;
    Lines wanted;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      const std::string sentence(c.sizes[i], static_cast<char>('a' + i % 26));
      frames.Add(sentence.substr(0, sentence.size() / 2), {}, 0, FrameEvent::kNone);
      frames.AddWords(sentence.substr(sentence.size() / 2));
      wanted.push_back(sentence);
    }
    if (c.popLast) {
      frames.PopBack();
      wanted.pop_back();
      frames.Add("after", {}, 0, FrameEvent::kNone);
      wanted.emplace_back("after");
    }
    SubSteps copy = frames;
    copy.AddWords(" and more");
    frames.AddWords(" apart");
    Lines seen;
    Lines copied;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      seen.emplace_back(frames[i].sentence);
      copied.emplace_back(copy[i].sentence);
    }
    Lines wantedCopy = wanted;
    wanted.back() += " apart";
    wantedCopy.back() += " and more";
    EXPECT_EQ(seen, wanted) << c.what;
    EXPECT_EQ(copied, wantedCopy) << c.what;
  }
}

// Sentences are kept in blocks of 1 MiB that never move: each frame reads
// its own sentence, added in pieces, whether it fits the block under way,
// moves on to the next block part-way, is longer than a block or comes
// after frames taken away.
TEST(SubSteps, EachFrameReadsItsOwnSentenceAcrossTheBlocksThatHoldThem) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  SubSteps frames;
  std::vector<std::string> said;
  const auto add = [&](std::size_t first, std::size_t then, char letter) {
    const std::string begin(first, letter);
    const std::string more(then, static_cast<char>(letter + 1));
    frames.Add(begin, {}, 0, FrameEvent::kNone);
    frames.AddWords(more);
    said.push_back(begin + more);
  };
  const auto pop = [&] {
    frames.PopBack();
    said.pop_back();
  };
  add(300'000, 100, 'a');
  add(300'000, 200'000, 'c');
  add(200'000, 300'000, 'e');  // past the first block part-way: moves on whole
  add(5 * kMiB / 2, 10, 'g');  // longer than a block
  add(10, 10, 'i');
  pop();
  pop();  // back into the first blocks
  add(100, 2 * kMiB, 'k');
  add(kMiB - 1, 1, 'm');  // one block exactly
  add(7, 7, 'o');
  pop();
  add(0, 0, 'q');
  add(3, 4, 's');
  ASSERT_EQ(frames.size(), said.size());
  for (std::size_t i = 0; i < said.size(); ++i) {
    EXPECT_TRUE(frames[i].sentence == said[i]) << "frame " << i << ": " << frames[i].sentence.size()
                                               << " bytes read, " << said[i].size() << " said";
  }
}

// Frames in a row share one key and one rising separator, kept once for
// them all: each frame still reads its own, also after the last one is
// taken away and another added.
TEST(SubSteps, FramesInARowShareTheirKeyAndRisingSeparator) {
  SubSteps frames;
  frames.StartPath(0);
  const std::vector<std::size_t> none;
  for (const char* key : {"k", "k", "s"}) {
    frames.Add("step", none, 0, FrameEvent::kDescended);
    frames.SetKey(key);
    frames.SetRising(7);
  }
  frames.Add("placed", none, 0, FrameEvent::kPlaced);
  frames.SetKey("s");  // joins the run before, and leaves it when taken away
  frames.PopBack();
  frames.Add("grew", none, 0, FrameEvent::kGrew);
  frames.SetRising(9);
  Lines seen;
  for (const Frame& frame : frames) {
    seen.push_back(std::string(frame.sentence) + " " + std::string(frame.key) + " " +
                   (frame.rising.has_value() ? std::to_string(*frame.rising) : "-"));
  }
  EXPECT_EQ(seen, (Lines{"step k 7", "step k 7", "step s 7", "grew  9"}));
}

TEST(SubSteps, ASplitFrameShowsTheNewNodeApartUntilItIsLinkedIn) {
  Explorer explorer(Explorer::Start::kSamples);
  explorer.Insert("Zed", 7);
  const Frame& split = explorer.Frames()[4];
  ASSERT_EQ(split.sentence.substr(0, 17), "Leaf 13 is full, ");
  EXPECT_EQ(std::vector<std::size_t>(split.highlight.path.begin(), split.highlight.path.end()),
            (std::vector<std::size_t>{0, 7, 11, 13}));
  EXPECT_EQ(split.highlight.focus, 13u);
  // The new leaf is not linked in yet: it stands on its own in the picture.
  EXPECT_EQ(explorer.Pictures()[split.snapshot].loose,
            (std::vector<LooseNode>{{14, std::size_t{13}, false}}));
}

TEST(SubSteps, ALookupUnfoldsIntoItsDescentAndTheAnswerOfSearch) {
  Explorer explorer(Explorer::Start::kSamples);
  const Explorer::Lookup hit = explorer.Find("IBM");
  EXPECT_EQ(Leads(Sentences(hit.frames), 0),
            (Lines{"Node 0", "Node 7", "Node 8", "The descent for IBM ends at leaf 9",
                   "Leaf 9 is read slot by slot"}));
  EXPECT_TRUE(hit.frames.back().sentence.ends_with(": the answer is 1911."));
  const Explorer::Lookup miss = explorer.Find("ibm");
  EXPECT_TRUE(miss.frames.back().sentence.ends_with(": the answer is 0."));
  EXPECT_EQ(FoundPath(miss), (std::vector<std::size_t>{0, 7, 11, 13}));
  explorer.Reset(Explorer::Start::kEmpty);
  EXPECT_EQ(Sentences(explorer.Find("IBM").frames),
            (Lines{"The tree is empty, so no leaf holds IBM: the answer is 0."}));
}

TEST(SubSteps, TheFirstInsertionIntoAnEmptyTreeMakesTheRoot) {
  Explorer explorer(Explorer::Start::kEmpty);
  explorer.Insert("a", 1);
  EXPECT_EQ(
      Sentences(explorer.Frames()),
      (Lines{
          "The tree was empty: a new leaf, leaf 0, is made as the root, and a takes its slot 0."}));
}

// The events of the frames in `json` (a state or a look-up), in order,
// each with its code case after a colon where it has one.
Lines Events(const std::string& json) {
  const std::string name = "\"event\":\"";
  const std::string codeCase = ",\"codeCase\":\"";
  Lines events;
  for (std::size_t at = json.find(name); at != std::string::npos; at = json.find(name, at)) {
    at += name.size();
    const std::size_t end = json.find('"', at);
    events.push_back(json.substr(at, end - at));
    if (json.compare(end + 1, codeCase.size(), codeCase) == 0) {
      const std::size_t from = end + 1 + codeCase.size();
      events.back() += ":" + json.substr(from, json.find('"', from) - from);
    }
  }
  return events;
}

// Each frame names the call of the tree it comes from, which the page maps
// to the lines of tree/Tree.cpp that do its work: a climb's fresh descent
// apart from the descents inside it, whether it takes a step or ends at
// once at Root. Where the call alone does not say which way the code went,
// its case does: whose room test ends a descent, the first record, a
// placement that shifts a key, and which branch a split takes.
TEST(SubSteps, EachFrameNamesTheCallOfTheTreeItComesFrom) {
  struct EventCase {
    const char* what;
    Explorer::Start start;
    std::vector<const char*> keys;  // inserted; the last one is the step shown
    const char* lookUp;             // looked up after them, or null
    Lines events;
  };
  const EventCase cases[] = {
      {"the first record", Explorer::Start::kEmpty, {"a"}, nullptr, {"placed:firstRecord"}},
      {"a second record before the first",
       Explorer::Start::kEmpty,
       {"b", "a"},
       nullptr,
       {"reached:leaf", "placed:shifted"}},
      {"a root leaf that splits and grows a root",
       Explorer::Start::kEmpty,
       {"A", "B", "C"},
       nullptr,
       {"reached:leaf", "split:incomingLargest", "grew", "placed"}},
      {"a split where the incoming key stays",
       Explorer::Start::kEmpty,
       {"A", "C", "B"},
       nullptr,
       {"reached:leaf", "split:largerMoves", "grew", "placed"}},
      {"a climb that ends at once at Root",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E"},
       nullptr,
       {"descended", "reached:leaf", "split:incomingLargest", "climbed:parent", "placed"}},
      {"a climb that steps down from Root",
       Explorer::Start::kSamples,
       {"Zed"},
       nullptr,
       {"descended", "descended", "descended", "reached:leaf", "split:incomingLargest", "climbed",
        "descended", "reached:parent", "placed"}},
      {"a split that climbs two levels",
       Explorer::Start::kSamples,
       {"Hz"},
       nullptr,
       {"descended", "descended", "descended", "reached:leaf", "split:largerMoves", "climbed",
        "descended", "reached:parent", "split:largerMoves", "climbed", "reached:parent",
        "placed:shifted"}},
      {"a look-up that matches",
       Explorer::Start::kSamples,
       {},
       "IBM",
       {"descended", "descended", "descended", "reached:lookUp", "searched"}},
      {"a look-up that misses",
       Explorer::Start::kSamples,
       {},
       "ibm",
       {"descended", "descended", "descended", "reached:lookUp", "missed"}},
      {"a look-up in the empty tree", Explorer::Start::kEmpty, {}, "a", {"emptyTree"}},
  };
  for (const EventCase& c : cases) {
    Explorer explorer(c.start);
    for (const char* key : c.keys) {
      explorer.Insert(key, 7);
    }
    const std::string json =
        c.lookUp == nullptr ? StateJson(explorer) : LookupJson(explorer.Find(c.lookUp));
    EXPECT_EQ(Events(json), c.events) << c.what;
  }
}

// Insertions that run out of memory at every allocation they make, one
// after another, until one succeeds: each failure makes no step and leaves
// the explorer showing what it showed before.
TEST(SubSteps, AnInsertionThatRunsOutOfMemoryMakesNoStep) {
  struct MemoryCase {
    Explorer::Start start;
    std::vector<const char*> before;
    const char* key;
  };
  const MemoryCase cases[] = {
      {Explorer::Start::kEmpty, {}, "first"},
      {Explorer::Start::kSamples, {"Zed"}, "Hz"},
      {Explorer::Start::kSamples, {"A5"}, "A4"},
  };
  for (const MemoryCase& c : cases) {
    Explorer explorer(c.start);
    for (const char* key : c.before) {
      explorer.Insert(key, 1);
    }
    const std::string shown = Shown(explorer);
    std::size_t failures = 0;
    for (std::size_t k = 1;; ++k) {
      AnsiString key(c.key);
      FailAllocation(k);
      const Explorer::Outcome outcome = explorer.Insert(std::move(key), 2);
      if (!AllocationFailed()) {
        EXPECT_EQ(outcome, Explorer::Outcome::kStored) << c.key;
        break;
      }
      ++failures;
      ASSERT_EQ(outcome, Explorer::Outcome::kOutOfMemory) << c.key << ", allocation " << k;
      ASSERT_EQ(Shown(explorer), shown) << c.key << ", allocation " << k;
    }
    EXPECT_GT(failures, 0u) << c.key;
    EXPECT_EQ(explorer.Steps(), c.before.size() + 1) << c.key;
    // What the failed insertions numbered and viewed leaves no trace in the
    // pictures of the one that succeeds.
    std::vector<Record> records;
    for (const char* key : c.before) {
      records.push_back({AnsiString(key), 1});
    }
    records.push_back({AnsiString(c.key), 2});
    FreshPictures fresh(c.start);
    EXPECT_EQ(PictureLines(explorer.Pictures()), fresh.At(records, records.size())) << c.key;
  }
}

// Whether each picture's "earlier" holds each node once: the page keeps the
// last view of a node it lists, so a second one would replace the first.
bool EachNodeOnceInEarlier(const std::vector<Picture>& pictures) {
  for (const Picture& picture : pictures) {
    std::set<std::size_t> ids;
    for (const NodeView& view : picture.earlier) {
      if (!ids.insert(view.id).second) {
        return false;
      }
    }
  }
  return true;
}

// A step's pictures are the same however the explorer came to it: made
// after going back (the nodes of the steps dropped keep their views, under
// numbers given out again), shown again by a move, or made after insertions
// that ran out of memory part way, they equal the pictures of the same
// insertion made in an explorer that only ever went forward.
TEST(SubSteps, AStepsPicturesAreTheSameHoweverTheExplorerCameToIt) {
  struct HistoryCase {
    const char* what;
    Explorer::Start start;
    std::vector<std::string> keys;
    std::size_t backEvery;  // after every this many steps, go back about half way
    bool drop;              // and insert the next key there, dropping the steps after it
    bool failFirst;         // each insertion first runs out of memory at one allocation
  };
  const HistoryCase cases[] = {
      // A4 splits up to a new root; A3, inserted in its place, does too.
      {"samples, A3 after dropping A4",
       Explorer::Start::kSamples,
       {"Nokia", "A5", "A4", "A3"},
       3,
       true,
       false},
      {"samples, each insertion failing first",
       Explorer::Start::kSamples,
       {"Nokia", "A5", "A3", "A2", "Zed", "Hz"},
       0,
       false,
       true},
      {"ascending, back and forward", Explorer::Start::kEmpty, SortedKeys(40, true), 5, false,
       false},
      {"descending, dropping, failing", Explorer::Start::kEmpty, SortedKeys(40, false), 4, true,
       true},
      {"repeated keys, dropping", Explorer::Start::kEmpty, MixedKeys(80, 4), 3, true, false},
      {"repeated keys, failing", Explorer::Start::kEmpty, MixedKeys(60, 3), 4, false, true},
      {"mixed keys, dropping", Explorer::Start::kEmpty, MixedKeys(120, 60), 6, true, false},
  };
  for (const HistoryCase& c : cases) {
    Explorer explorer(c.start);
    std::unique_ptr<FreshPictures> fresh = std::make_unique<FreshPictures>(c.start);
    std::vector<Record> records;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      const Record record{AnsiString(c.keys[i]), static_cast<int32_t>(i)};
      const std::size_t step = explorer.Step() + 1;
      if (c.failFirst) {
        AnsiString key = record.key;
        FailAllocation(1 + (7 * i) % 90);
        const bool stored =
            explorer.Insert(std::move(key), record.data) == Explorer::Outcome::kStored;
        AllocationFailed();  // the failure, if the insertion did not reach it, is called off
        if (stored) {
          explorer.GoTo(step - 1);  // nothing failed: made again below, after going back
        }
        ASSERT_EQ(explorer.Step(), step - 1) << c.what << ", step " << step;
      }
      ASSERT_EQ(explorer.Insert(record.key, record.data), Explorer::Outcome::kStored) << c.what;
      records.resize(step - 1);
      records.push_back(record);
      EXPECT_EQ(PictureLines(explorer.Pictures()), fresh->At(records, step))
          << c.what << ", step " << step << " made";
      EXPECT_TRUE(EachNodeOnceInEarlier(explorer.Pictures())) << c.what << ", step " << step;
      if (c.backEvery == 0 || step % c.backEvery != 0) {
        continue;
      }
      const std::size_t back = step / 2 + 1;
      explorer.GoTo(back);
      EXPECT_EQ(PictureLines(explorer.Pictures()), fresh->At(records, back))
          << c.what << ", back from " << step << " to " << back;
      if (c.drop) {
        fresh = std::make_unique<FreshPictures>(c.start);  // its later steps are dropped
      } else {
        explorer.GoTo(step);
        EXPECT_EQ(PictureLines(explorer.Pictures()), fresh->At(records, step))
            << c.what << ", forward again to " << step;
      }
    }
  }
}

}  // namespace

}  // namespace vornal
