#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/SampleRecords.h"
#include "tests/support/QuietTree.h"
#include "tests/support/TestKeys.h"
#include "tree/ReachableNodes.h"
#include "tree/ShownBytes.h"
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
    ASSERT_FALSE(json.empty()) << c.what;
    EXPECT_EQ(json.front(), '{') << c.what;
    EXPECT_EQ(json.back(), '}') << c.what;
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
