#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/SampleRecords.h"
#include "tests/support/ViewText.h"
#include "tests/web/FailingAllocation.h"
#include "web/Explorer.h"
#include "web/ExplorerJson.h"

namespace vornal {

namespace {

using Lines = std::vector<std::string>;

Lines Sentences(const std::vector<Frame>& frames) {
  Lines sentences;
  for (const Frame& frame : frames) {
    sentences.push_back(frame.sentence);
  }
  return sentences;
}

Lines Sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The nodes of one picture in the order the page draws them: depth first
// from Root with children in slot order, each loose node right after what
// lies below the node it split from, a loose node beside none after the rest.
std::vector<NodeView> DrawnOf(const std::map<std::size_t, NodeView>& views,
                              const Picture& picture) {
  std::multimap<std::size_t, std::size_t> besideOf;  // node -> loose nodes drawn after it
  std::vector<std::size_t> starts;
  if (!picture.empty) {
    starts.push_back(picture.root);
  }
  for (const LooseNode& loose : picture.loose) {
    if (loose.beside.has_value()) {
      besideOf.emplace(*loose.beside, loose.id);
    } else {
      starts.push_back(loose.id);
    }
  }
  std::vector<NodeView> drawn;
  std::set<std::size_t> seen;
  for (const std::size_t start : starts) {
    std::vector<std::size_t> stack{start};
    while (!stack.empty()) {
      const std::size_t id = stack.back();
      stack.pop_back();
      const auto found = views.find(id);
      if (found == views.end() || !seen.insert(id).second) {
        continue;
      }
      drawn.push_back(found->second);
      const auto [from, to] = besideOf.equal_range(id);
      for (auto it = from; it != to; ++it) {
        stack.push_back(it->second);
      }
      for (std::size_t slot = found->second.slots.size(); slot-- > 0;) {
        if (found->second.slots[slot].kind == SlotKind::kChild) {
          stack.push_back(found->second.slots[slot].child);
        }
      }
    }
  }
  return drawn;
}

// Every picture of the step shown, first to last, as the page draws it: the
// last over the view of every node, each before it the one after it with its
// change taken back.
std::vector<std::vector<NodeView>> DrawnPictures(const Explorer& explorer) {
  const std::vector<Picture>& pictures = explorer.Pictures();
  std::size_t most = 0;
  for (const NodeView& node : explorer.Nodes()) {
    most = std::max(most, node.id);
  }
  for (const Picture& picture : pictures) {
    for (const std::size_t id : picture.added) {
      most = std::max(most, id);
    }
  }
  std::map<std::size_t, NodeView> views;
  for (std::size_t id = 0; id <= most; ++id) {
    if (const NodeView* view = explorer.Views().Of(id)) {
      views[id] = *view;
    }
  }
  std::vector<std::vector<NodeView>> drawn(pictures.size());
  for (std::size_t i = pictures.size(); i-- > 0;) {
    drawn[i] = DrawnOf(views, pictures[i]);
    for (const std::size_t id : pictures[i].added) {
      views.erase(id);
    }
    for (const NodeView& node : pictures[i].earlier) {
      views[node.id] = node;
    }
  }
  return drawn;
}

// Every picture as the sorted lines of its nodes.
std::vector<Lines> Pictures(const Explorer& explorer) {
  std::vector<Lines> pictures;
  for (const std::vector<NodeView>& drawn : DrawnPictures(explorer)) {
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
std::string Shown(const Explorer& explorer) {
  const std::string json = StateJson(explorer);
  std::string shown =
      json.substr(0, json.find(",\"nodes\":")) + json.substr(json.find(",\"marks\":"));
  for (const std::string& line : ViewLines(explorer.Nodes())) {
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
  Lines sentences;                // those of the frames checked, from `first` on
  std::size_t first;
  std::size_t frames;
};

TEST(SubSteps, EachInsertionIntoTheSampleTreeUnfoldsIntoTheTreesOwnSteps) {
  const InsertCase cases[] = {
      {"placement",
       {"Eve"},
       {"Node 0, height 3: Eve is at or below Hulpa: child 0, node 1.",
        "Node 1, height 2: Eve is at or below Hevrik: child 0, node 2.",
        "Node 2, height 1: Eve is above Dunmarsh and at or below Hevrik: child 1, node 4.",
        "Eve belongs in leaf 4, which has room.",
        "Eve takes slot 0 of leaf 4; Hevrik moves up to slot 1."},
       0,
       5},
      {"leaf split",
       {"Zed"},
       {"Zed belongs in leaf 13, which is full.",
        std::string("Leaf 13 is full, so it splits: it keeps Millenium and TBMM, the new leaf 14 "
                    "takes Zed, ") +
            "and TBMM goes up as the separator to height 1.",
        std::string("A fresh descent from the root for the separator TBMM. Node 0, height 3: TBMM "
                    "is above ") +
            "Hulpa: child 1, node 7.",
        "Node 7, height 2: TBMM is above Metallica: child 1, node 11.",
        "The separator TBMM goes into node 11, at height 1, which has room.",
        "The separator TBMM takes slot 1 of node 11, with node 14 as the child on its right."},
       3,
       9},
      {"a split that climbs two levels",
       {"Hz"},
       {"The separator IBM goes into node 8, at height 1, which is full.",
        std::string(
            "Node 8 is full, so it splits: it keeps IBM and Istanbul, the new node 15 takes ") +
            "Metallica, and Istanbul goes up as the separator to height 2.",
        std::string("A fresh descent from the root for the separator Istanbul. Node 0, height 3: "
                    "Istanbul is ") +
            "above Hulpa: child 1, node 7.",
        "The separator Istanbul goes into node 7, at height 2, which has room.",
        std::string("The separator Istanbul takes slot 0 of node 7, with node 15 as the child on "
                    "its right; ") +
            "Metallica moves up to slot 1."},
       7,
       12},
      {"root growth",
       {"A5", "A4"},
       {"The separator Dunmarsh goes up to the root, node 0, at height 3, which is full.",
        std::string(
            "Node 0 is full, so it splits: it keeps Dunmarsh and Hevrik, the new node 20 takes ") +
            "Hulpa, and Hevrik goes up as the separator to height 4.",
        std::string(
            "The split reached the top: node 21 is the new root, at height 4. The tree writes: ") +
            "Level is increased to 4",
        "The separator Hevrik takes slot 0 of node 21, with node 20 as the child on its right."},
       12,
       16},
      {"repeated key",
       {"Hevrik"},
       {"Hevrik belongs in leaf 4, which has room.",
        std::string("Hevrik takes slot 0 of leaf 4, in front of the older record of Hevrik, which "
                    "moves up to ") +
            "slot 1."},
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
    EXPECT_EQ(Lines(sentences.begin() + static_cast<std::ptrdiff_t>(c.first), sentences.end()),
              c.sentences)
        << c.what;
    // The pictures go from the tree before the step to the tree after it,
    // and none of them loses a record on the way: a node that a split made
    // stands in them, with what lies below it, before it is linked in.
    explorer.GoTo(explorer.Step() - 1);
    const Lines before = Sorted(ViewLines(explorer.Nodes()));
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
std::set<std::size_t> Named(const std::string& sentence) {
  static const std::regex number("(?:[Nn]ode|[Ll]eaf) ([0-9]+)");
  std::set<std::size_t> named;
  for (std::sregex_iterator it(sentence.begin(), sentence.end(), number), end; it != end; ++it) {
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
    explorer.Reset(c.start);
    for (std::size_t step = 0; step < c.keys.size(); ++step) {
      const auto data = static_cast<int32_t>(step);
      if (step + 1 < c.keys.size()) {
        explorer.Append(AnsiString(c.keys[step]), data);
      } else {
        explorer.Insert(AnsiString(c.keys[step]), data);
      }
    }
    for (std::size_t step = c.keys.size(); step > 0; --step) {
      explorer.GoTo(step);
      const std::vector<std::vector<NodeView>> pictures = DrawnPictures(explorer);
      for (const Frame& frame : explorer.Frames()) {
        const std::string where =
            std::string(c.what) + ", step " + std::to_string(step) + ": " + frame.sentence;
        ASSERT_LT(frame.snapshot, pictures.size()) << where;
        const std::vector<NodeView>& drawn = pictures[frame.snapshot];
        std::set<std::size_t> ids;
        for (const NodeView& node : drawn) {
          ids.insert(node.id);
        }
        for (const std::size_t id : Named(frame.sentence)) {
          EXPECT_TRUE(ids.contains(id)) << where << ": node " << id << " is not drawn";
        }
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
  EXPECT_EQ(Named(explorer.Frames().back().sentence), (std::set<std::size_t>{2, 3}));
  std::set<std::size_t> drawn;
  const std::vector<std::vector<NodeView>> pictures = DrawnPictures(explorer);
  for (const NodeView& node : pictures.back()) {
    drawn.insert(node.id);
  }
  EXPECT_EQ(drawn, (std::set<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(Records(Sorted(ViewLines(explorer.Nodes()))), 3u);
  EXPECT_EQ(last.records, 4u);
  EXPECT_EQ(explorer.Stored(), 4u);
}

TEST(SubSteps, TheFramesOfASplitMarkWhatItKeepsMovesAndSendsUp) {
  Explorer explorer(Explorer::Start::kSamples);
  explorer.Insert("Zed", 7);
  const Frame& split = explorer.Frames()[4];
  ASSERT_EQ(split.sentence.substr(0, 17), "Leaf 13 is full, ");
  std::vector<std::string> marks;
  for (const NodeMark& node : split.highlight.nodes) {
    marks.push_back(std::to_string(node.id) + " " + node.role);
  }
  for (const SlotMark& slot : split.highlight.slots) {
    marks.push_back(std::to_string(slot.id) + (slot.child ? " child " : " key ") +
                    std::to_string(slot.slot) + " " + slot.role);
  }
  EXPECT_EQ(marks,
            (Lines{"13 split", "14 new", "13 key 0 kept", "13 key 1 separator", "14 key 0 moved"}));
  EXPECT_EQ(split.highlight.path, (std::vector<std::size_t>{0, 7, 11, 13}));
  EXPECT_EQ(split.highlight.focus, 13u);
  // The new leaf is not linked in yet: it stands on its own in the picture.
  EXPECT_EQ(explorer.Pictures()[split.snapshot].loose,
            (std::vector<LooseNode>{{14, std::size_t{13}, false}}));
}

TEST(SubSteps, ALookupUnfoldsIntoItsDescentAndTheAnswerOfSearch) {
  Explorer explorer(Explorer::Start::kSamples);
  EXPECT_EQ(Sentences(explorer.Find("IBM").frames),
            (Lines{"Node 0, height 3: IBM is above Hulpa: child 1, node 7.",
                   "Node 7, height 2: IBM is at or below Metallica: child 0, node 8.",
                   "Node 8, height 1: IBM is at or below Istanbul: child 0, node 9.",
                   "The descent for IBM ends at leaf 9.",
                   "Slot 0 of leaf 9 holds IBM: the answer is 1911."}));
  const Explorer::Lookup miss = explorer.Find("ibm");
  EXPECT_EQ(Sentences(miss.frames).back(), "No slot of leaf 13 holds ibm: the answer is 0.");
  EXPECT_EQ(miss.path, (std::vector<std::size_t>{0, 7, 11, 13}));
  explorer.Reset(Explorer::Start::kEmpty);
  EXPECT_EQ(Sentences(explorer.Find("IBM").frames),
            (Lines{"The tree is empty, so no leaf holds IBM: the answer is 0."}));
}

TEST(SubSteps, TheFirstInsertionIntoAnEmptyTreeMakesTheRoot) {
  Explorer explorer(Explorer::Start::kEmpty);
  explorer.Insert("a", 1);
  EXPECT_EQ(
      Sentences(explorer.Frames()),
      (Lines{"The tree was empty: a goes into slot 0 of a new leaf, node 0, which is the root."}));
}

// The events of the frames in `json` (a state or a look-up), in order.
Lines Events(const std::string& json) {
  const std::string name = "\"event\":\"";
  Lines events;
  for (std::size_t at = json.find(name); at != std::string::npos; at = json.find(name, at)) {
    at += name.size();
    events.push_back(json.substr(at, json.find('"', at) - at));
  }
  return events;
}

// Each frame names the call of the tree it comes from, which the page maps
// to its line of tree/Tree.cpp: a climb's fresh descent apart from the
// descents inside it, whether it takes a step or ends at once at Root.
TEST(SubSteps, EachFrameNamesTheCallOfTheTreeItComesFrom) {
  struct EventCase {
    const char* what;
    Explorer::Start start;
    std::vector<const char*> keys;  // inserted; the last one is the step shown
    const char* lookUp;             // looked up after them, or null
    Lines events;
  };
  const EventCase cases[] = {
      {"the first record", Explorer::Start::kEmpty, {"a"}, nullptr, {"placed"}},
      {"a root leaf that splits and grows a root",
       Explorer::Start::kEmpty,
       {"A", "B", "C"},
       nullptr,
       {"reached", "split", "grew", "placed"}},
      {"a climb that ends at once at Root",
       Explorer::Start::kEmpty,
       {"A", "B", "C", "D", "E"},
       nullptr,
       {"descended", "reached", "split", "climbed", "placed"}},
      {"a climb that steps down from Root",
       Explorer::Start::kSamples,
       {"Zed"},
       nullptr,
       {"descended", "descended", "descended", "reached", "split", "climbed", "descended",
        "reached", "placed"}},
      {"a split that climbs two levels",
       Explorer::Start::kSamples,
       {"Hz"},
       nullptr,
       {"descended", "descended", "descended", "reached", "split", "climbed", "descended",
        "reached", "split", "climbed", "reached", "placed"}},
      {"a look-up that matches",
       Explorer::Start::kSamples,
       {},
       "IBM",
       {"descended", "descended", "descended", "reached", "searched"}},
      {"a look-up that misses",
       Explorer::Start::kSamples,
       {},
       "ibm",
       {"descended", "descended", "descended", "reached", "missed"}},
      {"a look-up in the empty tree", Explorer::Start::kEmpty, {}, "a", {""}},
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
  }
}

}  // namespace

}  // namespace vornal
