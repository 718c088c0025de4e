#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/SampleRecords.h"
#include "tests/support/QuietTree.h"
#include "tests/support/TestKeys.h"
#include "tests/web/BudgetInForce.h"
#include "tests/web/FailingAllocation.h"
#include "tree/ReachableNodes.h"
#include "tree/ShownBytes.h"
#include "web/Budget.h"
#include "web/Explorer.h"
#include "web/ExplorerJson.h"
#include "web/JsonString.h"

namespace vornal {

namespace {

using namespace std::string_view_literals;

TEST(ExplorerJson, TheSizeOfAJsonStringIsWhatAppendingItWrites) {
  const std::string_view texts[] = {
      ""sv,
      "plain text"sv,
      "a \"quoted\" word"sv,
      "back\\slash\\"sv,
      "\x01\x1f below space"sv,
      "\x7f"sv,
      "tab\tnew line\n"sv,
      "a NUL \0 inside"sv,
      "\xc3\xa9\xff high bytes"sv,
      "\"\\\x02\x7f mixed at the end\x1b"sv,
  };
  for (const std::string_view text : texts) {
    // The text starts non-empty, so the 6 bytes of "before" are taken off again below and only
    // what the append added is compared.
    std::string written = "before";
    AppendJsonString(written, text);
    EXPECT_EQ(JsonStringSize(text), written.size() - 6) << written;
  }
}

// The state and the look-up are written into a text reserved to their
// size: a byte miscounted either way leaves room unused, and one too few
// makes the text grow to about twice its size. The library may round a
// reservation up to its next block of 16 bytes.
TEST(ExplorerJson, TheStateAndALookUpAreWrittenIntoATextOfTheirOwnSize) {
  struct StateCase {
    const char* what;
    Explorer::Start start;
    std::vector<std::string> keys;  // inserted
    std::function<std::string(Explorer&)> json;
  };
  const auto state = [](Explorer& explorer) { return StateJson(explorer); };
  const auto lookUp = [](const char* key) {
    // The returned function keeps only the pointer, which stays good because the keys passed here
    // are string literals.
    return [key](Explorer& explorer) { return LookupJson(explorer.Find(AnsiString(key))); };
  };
  const StateCase cases[] = {
      {"the empty tree", Explorer::Start::kEmpty, {}, state},
      {"the sample tree", Explorer::Start::kSamples, {}, state},
      {"a split that climbs two levels", Explorer::Start::kSamples, {"Hz"}, state},
      {"keys with quotes, backslashes and control bytes",
       Explorer::Start::kEmpty,
       {"a\"b", "c\\d", std::string("e\x01\x7f", 3), "tab\t"},
       state},
      {"many nodes", Explorer::Start::kEmpty, SortedKeys(300, false), state},
      {"a step gone back to", Explorer::Start::kEmpty, SortedKeys(40, true),
       [](Explorer& explorer) {
         // Step 20 of 40 leaves later steps in the history, so the state is taken away from its
         // last step.
         explorer.GoTo(20);
         return StateJson(explorer);
       }},
      {"a look-up that matches", Explorer::Start::kSamples, {}, lookUp("IBM")},
      {"a look-up that misses", Explorer::Start::kSamples, {}, lookUp("ibm")},
      {"a look-up in the empty tree", Explorer::Start::kEmpty, {}, lookUp("a")},
      {"a look-up in a tall tree", Explorer::Start::kEmpty, SortedKeys(300, true), lookUp("k150")},
  };
  for (const StateCase& c : cases) {
    Explorer explorer(c.start);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      explorer.Insert(AnsiString(c.keys[i]), static_cast<int32_t>(i));
    }
    const std::string json = c.json(explorer);
    // front() and back() are undefined on an empty string, so a failure here must end the test.
    ASSERT_FALSE(json.empty()) << c.what;
    EXPECT_EQ(json.front(), '{') << c.what;
    EXPECT_EQ(json.back(), '}') << c.what;
    // Capacity is never below size, so the unsigned difference cannot wrap; 15 bytes left over
    // pass and 16 fail.
    EXPECT_LT(json.capacity() - json.size(), 16u)
        << c.what << ": " << json.size() << " bytes in " << json.capacity();
  }
}

// The path of `frame` as the JSON of a frame written from none writes it.
std::string WholePath(const Frame& frame) {
  std::string ids;
  for (const std::size_t id : frame.highlight.path) {
    ids += (ids.empty() ? "" : ",") + std::to_string(id);
  }
  return R"("up":0,"down":[)" + ids + "]";
}

// The "up" and "down" of the first frame of a part of frames.
std::string FirstPathOf(const std::string& part) {
  const std::size_t from = part.find(R"("up":)");
  return part.substr(from, part.find(R"(,"nodes":)") - from);
}

// A part that reads on its own writes its first frame's path whole, and
// every other byte as the part that goes on from the frames before it:
// in a tall step, from its first frame, from the middle of a climb's
// descent, from where the next descent starts again from Root, and last.
TEST(ExplorerJson, APartOfFramesThatReadsOnItsOwnWritesItsFirstPathWhole) {
  Explorer explorer(Explorer::Start::kEmpty);
  const std::vector<std::string> keys = SortedKeys(60, false);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    explorer.Insert(AnsiString(keys[i]), static_cast<int32_t>(i));
  }
  const SubSteps& frames = explorer.Frames();
  ASSERT_GT(frames.size(), 400u) << "the step is not tall: make it taller";
  std::size_t climbStart = 0;  // a descent from Root again: a path shorter than the one before
  std::size_t midDescent = 0;  // a frame whose path goes on from the one before
  for (std::size_t i = 1; i < frames.size() && (climbStart == 0 || midDescent == 0); ++i) {
    const std::size_t before = frames[i - 1].highlight.path.size();
    const std::size_t now = frames[i].highlight.path.size();
    if (now < before && climbStart == 0) climbStart = i;
    if (now > before && before > 1 && midDescent == 0) midDescent = i;
  }
  ASSERT_NE(climbStart, 0u);
  ASSERT_NE(midDescent, 0u);
  for (const std::size_t from : {std::size_t{0}, midDescent, climbStart, frames.size() - 1}) {
    const std::string goesOn = FramesJson(explorer, from, 40, FirstPath::kGoesOn);
    const std::string whole = FramesJson(explorer, from, 40, FirstPath::kWhole);
    const std::string first = FirstPathOf(goesOn);
    EXPECT_EQ(FirstPathOf(whole), WholePath(frames[from])) << "from frame " << from;
    std::string expected = goesOn;
    expected.replace(expected.find(first), first.size(), WholePath(frames[from]));
    EXPECT_EQ(whole, expected) << "from frame " << from;
    if (from > 0) {
      EXPECT_NE(first, WholePath(frames[from])) << "from frame " << from << " shows nothing";
    }
  }
}

// The parts of the frames of the step shown, as FramesJson writes them:
// every part on its own from the last back to the first, then every one
// going on from the one before, then two that start between the others.
std::vector<std::string> EveryPart(Explorer& explorer, std::size_t part) {
  const std::size_t frames = explorer.Frames().size();
  std::vector<std::string> parts;
  for (std::size_t from = frames - frames % part + part; from >= part;) {
    from -= part;
    parts.push_back(FramesJson(explorer, from, part, FirstPath::kWhole));
  }
  for (std::size_t from = 0; from < frames; from += part) {
    parts.push_back(FramesJson(explorer, from, part, FirstPath::kGoesOn));
  }
  for (const std::size_t from : {frames / 2 + 1, frames / 3}) {
    parts.push_back(FramesJson(explorer, from, part, FirstPath::kGoesOn));
    parts.push_back(FramesJson(explorer, from, part, FirstPath::kWhole));
  }
  return parts;
}

// The state before its "nodes", and from its "marks" on: a step built anew
// after memory ran out sends every node again, each as it was.
std::string BeforeNodes(const std::string& state) {
  return state.substr(0, state.find(R"(,"nodes":)"));
}
std::string AfterNodes(const std::string& state) {
  return state.substr(state.find(R"(,"marks":)"));
}

// An explorer that keeps a window of its step's frames writes them, part
// by part in any order, exactly as one that keeps them all: the frames
// outside the window are counted by the same rules, and a part it does
// not hold makes the step again, on the same node numbers. The state
// around them is the same, and the history goes on from there the same.
TEST(ExplorerJson, FramesMadeAWindowAtATimeAreThoseMadeWhole) {
  constexpr std::size_t kStay = SIZE_MAX;
  struct HistoryCase {
    const char* what;
    Explorer::Start start;
    std::vector<std::string> keys;  // the last inserted shown, the others unwatched
    std::size_t goTo;               // the step shown then, or kStay
    std::size_t window;             // the frames the windowed explorer keeps at once
    bool budgetStopsLast;           // a lowered budget refuses the last key
  };
  const std::vector<std::string> tall = SortedKeys(60, false);
  const HistoryCase cases[] = {
      {"a split that climbs two levels", Explorer::Start::kSamples, {"Hz"}, kStay, 3, false},
      {"a tall tree's last step", Explorer::Start::kEmpty, tall, kStay, 64, false},
      {"a tall tree's step gone back to", Explorer::Start::kEmpty, tall, 31, 50, false},
      {"a tall tree's step gone forward to", Explorer::Start::kEmpty, tall, 59, 50, false},
      {"one key repeated", Explorer::Start::kEmpty, std::vector<std::string>(40, "same"), kStay, 7,
       false},
      {"a tall tree whose last key the budget refused", Explorer::Start::kEmpty, tall, kStay, 40,
       true},
  };
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.what);
    Explorer windowed(c.start, c.window);
    Explorer whole(c.start);
    for (std::size_t i = 0; i + 1 < c.keys.size(); ++i) {
      const AnsiString key(c.keys[i]);
      ASSERT_EQ(windowed.InsertUnwatched(key, static_cast<int32_t>(i)), Explorer::Outcome::kStored);
      ASSERT_EQ(whole.InsertUnwatched(key, static_cast<int32_t>(i)), Explorer::Outcome::kStored);
    }
    std::optional<BudgetInForce> lowered;
    if (c.budgetStopsLast) {
      windowed.GoTo(windowed.Steps());  // shows the step that stays shown
      whole.GoTo(whole.Steps());
      Budget budget = kBudget;
      budget.nodes = windowed.Holds().nodes;
      lowered.emplace(budget);
    }
    const AnsiString last(c.keys.back());
    const Explorer::Outcome outcome =
        c.budgetStopsLast ? Explorer::Outcome::kOverBudget : Explorer::Outcome::kStored;
    ASSERT_EQ(windowed.Insert(last, 7), outcome);
    ASSERT_EQ(whole.Insert(last, 7), outcome);
    lowered.reset();
    if (c.goTo != kStay) {
      windowed.GoTo(c.goTo);
      whole.GoTo(c.goTo);
    }
    ASSERT_GT(whole.Frames().size(), 2 * c.window) << "the step fits a window: make it taller";
    EXPECT_EQ(StateJson(windowed, c.window), StateJson(whole, c.window));
    EXPECT_FALSE(windowed.Frames().Holds(0, windowed.Frames().size()));
    windowed.ViewsRead();
    whole.ViewsRead();
    EXPECT_EQ(EveryPart(windowed, c.window), EveryPart(whole, c.window));
    EXPECT_EQ(StateJson(windowed, c.window), StateJson(whole, c.window));
    // The history goes on alike: an insertion, then back and forward.
    for (const auto& move : std::vector<std::function<void(Explorer&)>>{
             [](Explorer& e) { ASSERT_EQ(e.Insert("a0", 1), Explorer::Outcome::kStored); },
             [](Explorer& e) { e.GoTo(1); },
             [](Explorer& e) { e.GoTo(e.Steps()); },
         }) {
      move(windowed);
      move(whole);
      EXPECT_EQ(StateJson(windowed), StateJson(whole));
      windowed.ViewsRead();
      whole.ViewsRead();
    }
  }
}

// A part made again that runs out of memory on the way builds the step
// anew, shown as it was, and throws; the same part asked for again comes
// as an explorer that keeps every frame writes it.
TEST(ExplorerJson, FramesMadeAgainWhenMemoryRunsOut) {
  const std::vector<const char*> keys{"A5", "A4", "Hz"};
  const auto made = [&keys](Explorer& explorer) {
    for (const char* key : keys) {
      explorer.Insert(key, 1);
    }
  };
  Explorer whole(Explorer::Start::kSamples);
  made(whole);
  ASSERT_GT(whole.Frames().size(), 9u) << "the part lies past the step's end";
  const std::string part = FramesJson(whole, 6, 3, FirstPath::kWhole);
  const std::string state = StateJson(whole, 3);
  std::size_t failures = 0;
  for (std::size_t k = 1;; ++k) {
    Explorer explorer(Explorer::Start::kSamples, 3);
    made(explorer);
    ASSERT_EQ(StateJson(explorer, 3), state);
    FailAllocation(k);
    bool threw = false;
    try {
      static_cast<void>(explorer.FramesFrom(6, 3));
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    const bool failed = AllocationFailed();
    ASSERT_EQ(threw, failed) << "allocation " << k;
    EXPECT_EQ(explorer.Step(), keys.size()) << "allocation " << k;
    EXPECT_EQ(FramesJson(explorer, 6, 3, FirstPath::kWhole), part) << "allocation " << k;
    EXPECT_EQ(BeforeNodes(StateJson(explorer, 3)), BeforeNodes(state)) << "allocation " << k;
    EXPECT_EQ(AfterNodes(StateJson(explorer, 3)), AfterNodes(state)) << "allocation " << k;
    if (!failed || ::testing::Test::HasFailure()) {
      break;
    }
    ++failures;
  }
  EXPECT_GT(failures, 0u);
}

// The text of `json` between `open` and the first `close` after it.
std::string Between(const std::string& json, std::string_view open, std::string_view close) {
  const std::size_t from = json.find(open);
  if (from == std::string::npos) {
    return "(no " + std::string(open) + ")";
  }
  const std::size_t start = from + open.size();
  return json.substr(start, json.find(close, start) - start);
}

// How many nodes a JSON array of nodes holds.
std::size_t NodesIn(const std::string& nodes) {
  std::size_t count = 0;
  for (std::size_t at = nodes.find(R"({"id":)"); at != std::string::npos;
       at = nodes.find(R"({"id":)", at + 1)) {
    ++count;
  }
  return count;
}

// The changed nodes of the explorer's state read as the page reads them:
// the state's first `count`, then NodesJson's parts of `count` from its
// "nodesNext" on, joined into one JSON array; with the state around them.
struct ReadInParts {
  std::string nodes;
  std::string state;  // the state's answer, its nodes taken out
  std::size_t nodeCount = 0;
  std::size_t parts = 0;
  std::size_t largestPart = 0;
};

ReadInParts NodesReadInParts(Explorer& explorer, std::size_t count) {
  const std::string state = StateJson(explorer, SIZE_MAX, count);
  ReadInParts read;
  read.state = BeforeNodes(state) + AfterNodes(state);
  read.nodeCount = std::stoul(Between(state, R"("nodeCount":)", ","));
  std::string joined;
  const auto join = [&read, &joined](const std::string& array) {
    ++read.parts;
    read.largestPart = std::max(read.largestPart, NodesIn(array));
    const std::string inside = array.substr(1, array.size() - 2);
    if (!inside.empty()) {
      joined += (joined.empty() ? "" : ",") + inside;
    }
  };
  join(Between(state, R"(,"nodes":)", R"(,"nodeCount":)"));
  std::string next = Between(state, R"("nodesNext":)", ",");
  while (next != "null" && read.parts <= 100000) {
    const std::string part = NodesJson(explorer, std::stoul(next), count);
    join(Between(part, R"({"nodes":)", R"(,"next":)"));
    next = Between(part, R"(,"next":)", "}");
  }
  read.nodes = "[" + joined + "]";
  return read;
}

// The changed nodes read in parts of any size, the state's first and then
// those from its "nodesNext" on, are those read whole, in the same order,
// each part no larger than asked, and the state around them the same; a
// read in parts marks nothing read, and after a read only the nodes
// changed since come, in parts alike.
TEST(ExplorerJson, TheNodesReadInPartsAreTheNodesReadWhole) {
  struct HistoryCase {
    const char* what;
    Explorer::Start start;
    std::vector<std::string> keys;  // the last inserted shown, the others unwatched
    std::size_t goTo;               // the step shown then, or SIZE_MAX to stay
  };
  const HistoryCase cases[] = {
      {"the samples alone", Explorer::Start::kSamples, {}, SIZE_MAX},
      {"a split that climbs two levels", Explorer::Start::kSamples, {"A5", "A4", "Hz"}, SIZE_MAX},
      {"a tall tree of descending keys", Explorer::Start::kEmpty, SortedKeys(120, false), SIZE_MAX},
      {"a tall tree's step gone back to", Explorer::Start::kEmpty, SortedKeys(120, false), 37},
      {"one key repeated", Explorer::Start::kEmpty, std::vector<std::string>(60, "same"), SIZE_MAX},
      {"many keys, a few distinct", Explorer::Start::kEmpty, MixedKeys(300, 7), SIZE_MAX},
  };
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.what);
    Explorer explorer(c.start);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      const AnsiString key(c.keys[i]);
      const auto data = static_cast<int32_t>(i);
      ASSERT_EQ(
          i + 1 < c.keys.size() ? explorer.InsertUnwatched(key, data) : explorer.Insert(key, data),
          Explorer::Outcome::kStored);
    }
    if (c.goTo != SIZE_MAX) {
      explorer.GoTo(c.goTo);
    }
    // Read twice, with a step between: all nodes, then those changed since.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "every node" : "the nodes changed since the last read");
      const ReadInParts whole = NodesReadInParts(explorer, SIZE_MAX);
      ASSERT_EQ(whole.parts, 1u);
      ASSERT_GT(whole.nodeCount, round == 0 ? 2u : 0u) << "too few nodes to read in parts";
      EXPECT_EQ(NodesIn(whole.nodes), whole.nodeCount);
      for (const std::size_t count :
           {std::size_t{1}, std::size_t{2}, std::size_t{7}, whole.nodeCount - 1, whole.nodeCount}) {
        if (count == 0) {
          continue;
        }
        SCOPED_TRACE("parts of " + std::to_string(count));
        const ReadInParts parts = NodesReadInParts(explorer, count);
        EXPECT_EQ(parts.nodes, whole.nodes);
        EXPECT_EQ(parts.state, whole.state);
        EXPECT_EQ(parts.nodeCount, whole.nodeCount);
        EXPECT_EQ(parts.parts, (whole.nodeCount + count - 1) / count);
        EXPECT_LE(parts.largestPart, count);
      }
      explorer.ViewsRead();
      EXPECT_EQ(NodesReadInParts(explorer, 1).nodes, "[]");
      ASSERT_EQ(explorer.Insert("a0", 1), Explorer::Outcome::kStored);
    }
  }
}

// After an insertion made unwatched, the step shown is no longer the
// tree's last and cannot be made again: a part of its frames outside the
// window comes empty, the part kept as it was.
TEST(ExplorerJson, APartOfAStepThatCannotBeMadeAgainIsCutToTheFramesKept) {
  Explorer explorer(Explorer::Start::kEmpty, 50);
  for (const std::string& key : SortedKeys(40, false)) {
    explorer.Insert(AnsiString(key), 1);
  }
  ASSERT_GT(explorer.Frames().size(), 150u) << "the step fits a window: make it taller";
  const std::string kept = FramesJson(explorer, 0, 50, FirstPath::kWhole);
  ASSERT_EQ(explorer.InsertUnwatched("a", 1), Explorer::Outcome::kStored);
  EXPECT_EQ(FramesJson(explorer, 100, 50, FirstPath::kWhole), "[]");
  EXPECT_EQ(FramesJson(explorer, 100, 50, FirstPath::kGoesOn), "[]");
  EXPECT_EQ(FramesJson(explorer, 0, 50, FirstPath::kWhole), kept);
}

// What the state says of where the records stored are, from "reachable" on.
std::string ReachedPart(const std::string& state) {
  const std::size_t from = state.find(R"("reachable":)");
  return state.substr(from, state.find(R"(,"frameCount":)") - from);
}

// The same counted on a tree of its own, built alike, by the walk of the
// tree itself: the records in the leaves a descent reaches, the rest
// older, behind a slot no descent follows between equal separators.
std::string ReachedByTheTreesWalk(bool samples, const std::vector<std::string>& keys) {
  QuietTree quiet;
  if (samples) {
    SeedSampleRecords(quiet.tree, quiet.levelText);
  }
  InsertKeys(quiet.tree, keys);
  std::size_t reachable = 0;
  std::set<std::string> hidden;
  for (const ReachableNode& node : ReachableNodes(quiet.tree)) {
    const std::array<AnsiString, 2>& k = node.node->Value;
    if (node.isLeaf) {
      reachable +=
          static_cast<std::size_t>(!k[0].empty()) + static_cast<std::size_t>(!k[1].empty());
    } else if (!k[0].empty() && k[0] == k[1] && node.child[1] == ReachableNode::kNotSelected) {
      hidden.insert(ShowKey(k[0]));
    }
  }
  const std::size_t stored = keys.size() + (samples ? SampleRecords().size() : 0);
  std::string keysJson;
  for (const std::string& key : stored > reachable ? hidden : std::set<std::string>{}) {
    keysJson += (keysJson.empty() ? "\"" : ",\"") + key + '"';
  }
  return R"("reachable":)" + std::to_string(reachable) + R"(,"waiting":0,"older":)" +
         std::to_string(stored - reachable) + R"(,"olderKeys":[)" + keysJson + "]";
}

// The state counts the records a descent reaches, and the older records of
// repeated keys with the keys that hide them, as a walk of the tree does,
// for plain trees and trees of repeated keys, from either start; and after
// a move back, for the step shown.
TEST(ExplorerJson, TheStateSaysWhereItsRecordsAreAsTheTreesWalkFindsThem) {
  struct Case {
    std::string name;
    bool samples;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"empty", false, {}},
      {"the samples", true, {}},
      {"a repeated key behind two equal separators", false, {"A", "B", "C", "B"}},
      {"one key eight times", false, std::vector<std::string>(8, "A")},
      {"a sample key again", true, {"IBM", "IBM", "Hulpa"}},
      {"many keys, a few distinct", false, MixedKeys(300, 7)},
      {"descending keys", false, SortedKeys(200, false)},
  };
  for (const Case& c : cases) {
    Explorer explorer(c.samples ? Explorer::Start::kSamples : Explorer::Start::kEmpty);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      // As the page builds many records: the last one shown.
      if (i + 1 < c.keys.size()) {
        explorer.InsertUnwatched(AnsiString(c.keys[i]), static_cast<int32_t>(i));
      } else {
        explorer.Insert(AnsiString(c.keys[i]), static_cast<int32_t>(i));
      }
    }
    const std::string reached = ReachedPart(StateJson(explorer));
    EXPECT_EQ(reached, ReachedByTheTreesWalk(c.samples, c.keys)) << c.name;
  }
  Explorer explorer(Explorer::Start::kEmpty);
  for (const char* key : {"A", "B", "C", "B", "D"}) {
    explorer.Insert(AnsiString(key), 1);
  }
  explorer.GoTo(4);
  EXPECT_EQ(ReachedPart(StateJson(explorer)),
            R"("reachable":3,"waiting":0,"older":1,"olderKeys":["B"])")
      << "the step shown, four records of which one older B";
  explorer.GoTo(3);
  EXPECT_EQ(ReachedPart(StateJson(explorer)),
            R"("reachable":3,"waiting":0,"older":0,"olderKeys":[])");
}

}  // namespace

}  // namespace vornal
