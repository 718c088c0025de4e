#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/WalkInSlotOrder.h"
#include "tests/web/EachAllocationFailing.h"
#include "tree/ReachableNodes.h"
#include "web/Explorer.h"
#include "web/ExplorerApi.h"
#include "web/ExplorerJson.h"
#include "web/KeyLimit.h"
#include "web/ModuleAnswer.h"

namespace vornal {

namespace {

// The outcome of the insertion.
std::string Insert(std::string_view key, int32_t data) {
  return explorer_insert(key.data(), static_cast<int32_t>(key.size()), data);
}

// An answer up to its sub-steps.
std::string BeforeFrames(const std::string& json) {
  return json.substr(0, json.find(R"(,"frames":)"));
}

// The state as the page reads it: once it has the state whole, it says so.
std::string ReadState() {
  std::string state = explorer_state();
  if (state != kOutOfMemoryJson) {
    explorer_state_read();
  }
  return state;
}

// The state up to the sub-steps: the step and its tree.
std::string TreePart() { return BeforeFrames(ReadState()); }

std::string Lookup(std::string_view key) {
  return explorer_lookup(key.data(), static_cast<int32_t>(key.size()));
}

TEST(ExplorerApi, StateIsTheTreeAsJson) {
  explorer_reset(0);
  static_cast<void>(ReadState());  // whatever was there before is read
  EXPECT_EQ(std::string(explorer_state()),
            R"({"levels":0,"step":0,"steps":0,"texts":[],"stored":0,"root":null,"nodes":[],)"
            R"("nodeCount":0,"nodesNext":null,"marks":{},)"
            R"("frames":[],"pictures":[],"numbered":0,)"
            R"("reachable":0,"waiting":0,"older":0,"olderKeys":[],"frameCount":0})");
  EXPECT_EQ(Insert("A", 1), R"({"stored":true,"texts":[]})");
  EXPECT_EQ(Insert("B", -2), R"({"stored":true,"texts":[]})");
  EXPECT_EQ(Insert("C", 3), R"({"stored":true,)"
                            R"("texts":["Level is increased to 1"]})");
  // Nodes are numbered as the tree makes them: the new leaf before the new
  // root. The state holds the nodes that changed since it was last read.
  EXPECT_EQ(TreePart(), R"({"levels":1,"step":3,"steps":3,)"
                        R"("texts":["Level is increased to 1"],"stored":3,)"
                        R"("root":2,)"
                        R"("nodes":[{"id":0,"height":0,"leaf":true,"keys":["A","B"],"data":[1,-2],)"
                        R"("slots":["empty","empty","empty"]},)"
                        R"({"id":1,"height":0,"leaf":true,"keys":["C",null],"data":[3,0],)"
                        R"("slots":["empty","empty","empty"]},)"
                        R"({"id":2,"height":1,"leaf":false,"keys":["B",null],"data":[0,0],)"
                        R"("slots":[0,1,"empty"]}],"nodeCount":3,"nodesNext":null,)"
                        R"("marks":{"1":"made","2":"made"})");
  // Back by one step: leaf 0 comes again, as the step shown changed it. The
  // page keeps the new root and leaf, which nothing leads to now.
  EXPECT_EQ(explorer_go_to(2), 1);
  EXPECT_EQ(std::string(explorer_state()),
            R"({"levels":0,"step":2,"steps":3,"texts":[],"stored":2,"root":0,)"
            R"("nodes":[{"id":0,"height":0,)"
            R"("leaf":true,"keys":["A","B"],"data":[1,-2],)"
            R"("slots":["empty","empty","empty"]}],"nodeCount":1,"nodesNext":null,)"
            R"("marks":{"0":"changed"},)"
            // The second frame keeps the path of the first: nothing taken off, nothing put on.
            R"("frames":[{"sentence":"The descent for B ends at leaf 0, the leaf where B )"
            R"(belongs. It has room: slot 1 is empty.","text":"",)"
            R"("picture":0,"event":"reached","codeCase":"leaf","up":0,"down":[0],"nodes":{},)"
            R"("slots":[],"focus":0,)"
            R"("named":[0]},)"
            R"({"sentence":"B is above A in slot 0 and slot 1 is empty, so it takes slot 1 )"
            R"(of leaf 0.","text":"","picture":1,"event":"placed","up":0,"down":[],)"
            R"("nodes":{"0":"changed"},)"
            R"("slots":[{"id":0,"slot":1,"kind":"key","role":"placed"},)"
            R"({"id":0,"slot":0,"kind":"key","role":"kept"}],"focus":0,"named":[0]}],)"
            // The picture before the placement is the last one with leaf 0 as it was.
            R"("pictures":[{"levels":0,"root":0,"records":1,"loose":[],"earlier":[],"added":[]},)"
            R"({"levels":0,"root":0,"records":2,"loose":[],"earlier":[{"id":0,"height":0,)"
            R"("leaf":true,)"
            R"("keys":["A",null],"data":[1,0],"slots":["empty","empty","empty"]}],)"
            R"("added":[]}],"numbered":1,)"
            R"("reachable":2,"waiting":0,"older":0,"olderKeys":[],"frameCount":2})");
}

// A step with more frames than one answer holds: keys that descend, the
// last of them watched.
constexpr int32_t kTallKeys = 200;
void TallStep() {
  explorer_reset(0);
  for (int32_t i = kTallKeys; i >= 1; --i) {
    const std::string key = "m" + std::to_string(1000 + i);
    if (i > 1) {
      explorer_append(key.data(), static_cast<int32_t>(key.size()), i);
    } else {
      explorer_insert(key.data(), static_cast<int32_t>(key.size()), i);
    }
  }
}

// The frames array of a state, and what stands before it.
std::string FramesOf(const std::string& state) {
  const std::size_t from = state.find(R"("frames":)") + 9;
  return state.substr(from, state.find(R"(,"pictures":)") - from);
}

TEST(ExplorerApi, AStepOfManyFramesComesInPartsThatJoinAndIsReadOnceAllAreThere) {
  TallStep();
  const std::string first = explorer_state();
  const std::string rest = explorer_frames(static_cast<int32_t>(kFramesAtOnce));
  ASSERT_GT(rest.size(), 2u) << "the step fits one answer: make it taller";
  // The whole step, written at once by an explorer that made the same steps.
  Explorer same(Explorer::Start::kEmpty);
  for (int32_t i = kTallKeys; i >= 1; --i) {
    const AnsiString key(("m" + std::to_string(1000 + i)).c_str());
    static_cast<void>(i > 1 ? same.InsertUnwatched(key, i) : same.Insert(key, i));
  }
  const std::string whole = StateJson(same);
  const std::string firstFrames = FramesOf(first);
  EXPECT_EQ(firstFrames.substr(0, firstFrames.size() - 1) + "," + rest.substr(1), FramesOf(whole));
  EXPECT_EQ(BeforeFrames(first), BeforeFrames(whole));
  EXPECT_EQ(std::string(explorer_frames(1 << 30)), "[]");
  // Until the page says it has every part, the state sends its nodes again.
  EXPECT_EQ(BeforeFrames(explorer_state()), BeforeFrames(first));
  explorer_state_read();
  EXPECT_NE(BeforeFrames(first).find(R"("nodes":[{)"), std::string::npos);
  EXPECT_NE(BeforeFrames(explorer_state()).find(R"("nodes":[],)"), std::string::npos);
}

// The changed nodes from a number on come as the state holds them, from
// that node on, and asking for them marks nothing read.
TEST(ExplorerApi, TheStatesNodesFromANumberOnAreThoseOfTheStateFromThatNode) {
  explorer_reset(1);
  const std::string state = explorer_state();  // every node of the samples, unread
  ASSERT_NE(state.find(R"("nodeCount":14,"nodesNext":null,)"), std::string::npos) << state;
  const std::size_t from = state.find(R"("nodes":)") + 8;
  const std::string nodes = state.substr(from, state.find(R"(,"nodeCount":)") - from);
  const std::string fromSeven = "[" + nodes.substr(nodes.find(R"({"id":7,)"));
  const std::string none = R"({"nodes":[],"next":null})";
  const struct {
    int32_t from;
    std::string part;
  } cases[] = {
      {0, R"({"nodes":)" + nodes + R"(,"next":null})"},
      {-5, R"({"nodes":)" + nodes + R"(,"next":null})"},
      {7, R"({"nodes":)" + fromSeven + R"(,"next":null})"},
      {1 << 30, none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(explorer_state_nodes(c.from)), c.part) << "from " << c.from;
  }
  EXPECT_EQ(std::string(explorer_state()), state);
  explorer_state_read();
  EXPECT_EQ(std::string(explorer_state_nodes(0)), none);
}

// The "texts" of a state: what the tree wrote, cut into its texts.
std::string TextsOf(const std::string& state) {
  const std::size_t from = state.find(R"("texts":)") + 8;
  return state.substr(from, state.find(R"(,"stored":)") - from);
}

TEST(ExplorerApi, TheTreesTextsComeCutIntoTheirLevelTexts) {
  const std::string start =
      R"(["Level is increased to 1","Level is increased to 2","Level is increased to 3",)"
      R"("Added records for Hevrik, Hulpa, Millenium, Avrel, Metallica, Microsoft, Dunmarsh, )"
      R"(TBMM, IBM, and Istanbul."])";
  explorer_reset(1);
  EXPECT_EQ(TextsOf(explorer_state()), start);
  // An insertion writes one level text at most.
  explorer_insert("A1", 2, 1);
  EXPECT_EQ(TextsOf(explorer_state()), "[]");
  EXPECT_EQ(Insert("A2", 2), R"({"stored":true,)"
                             R"("texts":["Level is increased to 4"]})");
  EXPECT_EQ(TextsOf(explorer_state()), R"(["Level is increased to 4"])");
  EXPECT_EQ(Insert("A3", 3), R"({"stored":true,"texts":[]})");
  // Back at the start, its texts again; an empty start writes none.
  explorer_go_to(0);
  EXPECT_EQ(TextsOf(explorer_state()), start);
  explorer_reset(0);
  EXPECT_EQ(TextsOf(explorer_state()), "[]");
}

TEST(ExplorerApi, KeysAreBytesShownAsPrintableText) {
  explorer_reset(0);
  const std::string_view bytes("\"q\\\0\n\xc3\xa9", 7);
  EXPECT_EQ(Insert("<img src=x onerror=alert(1)>", 1), R"({"stored":true,"texts":[]})");
  EXPECT_EQ(Insert(bytes, 2), R"({"stored":true,"texts":[]})");
  EXPECT_EQ(std::string(explorer_shown_key(bytes.data(), static_cast<int32_t>(bytes.size()))),
            R"("q\\\x00\x0A\xC3\xA9)");
  const std::string state = explorer_state();
  // The markup stays as it is: the page shows it as text. A quote and a
  // backslash are escaped for JSON, after ShowBytes doubled the backslash
  // and wrote the other bytes as \xNN.
  EXPECT_NE(state.find(R"("keys":["\"q\\\\\\x00\\x0A\\xC3\\xA9","<img src=x onerror=alert(1)>"])"),
            std::string::npos)
      << state;
  EXPECT_EQ(BeforeFrames(Lookup(bytes)), R"({"answer":2)");
  // A long key travels only as its shown text, here and in every later step.
  const std::string longKey(100000, 'c');
  const std::string shownLong = std::string(64, 'c') + R"(\\...(100000 bytes))";
  EXPECT_EQ(Insert(longKey, 3), R"({"stored":true,)"
                                R"("texts":["Level is increased to 1"]})");
  EXPECT_EQ(Insert("d", 4), R"({"stored":true,"texts":[]})");
  const std::string later = explorer_state();
  EXPECT_NE(later.find('"' + shownLong + '"'), std::string::npos);
  EXPECT_LT(later.size(), 4000u);
}

TEST(ExplorerApi, LookupAnswersAsTheTreeDoesAndKeysItCannotStoreAreRefused) {
  explorer_reset(1);
  EXPECT_EQ(BeforeFrames(Lookup("IBM")), R"({"answer":1911)");
  EXPECT_EQ(BeforeFrames(Lookup("ibm")), R"({"answer":0)");
  // The page reads the limit from the module, and the module refuses by it.
  ASSERT_EQ(static_cast<std::size_t>(explorer_most_key_bytes()), kMostKeyBytes);
  const std::string longest(static_cast<std::size_t>(explorer_most_key_bytes()), 'k');
  const std::string tooLong = longest + 'k';
  EXPECT_EQ(Insert("", 5), R"({"stored":false,"kind":"emptyKey","reason":"empty key"})");
  EXPECT_EQ(Insert(tooLong, 6), R"({"stored":false,"kind":"keyTooLong","reason":"key too long"})");
  EXPECT_EQ(std::string(explorer_append(tooLong.data(), static_cast<int32_t>(tooLong.size()), 7)),
            R"({"stored":false,"kind":"keyTooLong","reason":"key too long"})");
  const std::string state = explorer_state();
  EXPECT_EQ(state.substr(0, 39), R"({"levels":3,"step":0,"steps":0,"texts":)");
  EXPECT_EQ(Insert(longest, 8), R"({"stored":true,"texts":[]})");
}

// Node objects by id, as JSON text.
using NodeTexts = std::map<std::size_t, std::string>;

// Keeps in `nodes` the node objects of the JSON array that starts at
// `from` in `json`; returns where it ends. A node's object starts with
// {"id": and holds no other object, and a key's quote is escaped, so the
// text finds them.
std::size_t KeepNodes(const std::string& json, std::size_t from, NodeTexts& nodes) {
  std::size_t at = from;
  while (json.compare(at, 7, R"([{"id":)") == 0 || json.compare(at, 7, R"(,{"id":)") == 0) {
    const std::size_t end = json.find('}', at);
    nodes[std::stoul(json.substr(at + 7))] = json.substr(at + 1, end - at);
    at = end + 1;
  }
  return json.find(']', at);
}

// The numbers of the JSON array of numbers that starts at `from` in `json`.
std::vector<std::size_t> Numbers(const std::string& json, std::size_t from) {
  std::vector<std::size_t> numbers;
  for (std::size_t at = from + 1; json[at] != ']' && json[at - 1] != ']'; ++at) {
    numbers.push_back(std::stoul(json.substr(at)));
    at = json.find_first_of(",]", at);
    if (json[at] == ']') {
      break;
    }
  }
  return numbers;
}

// The ids of the JSON array of objects that starts at `from` in `json`,
// each {"id": first, holding no array.
std::vector<std::size_t> Ids(const std::string& json, std::size_t from) {
  std::vector<std::size_t> ids;
  const std::size_t end = json.find(']', from);
  for (std::size_t at = json.find(R"({"id":)", from); at < end;
       at = json.find(R"({"id":)", at + 1)) {
    ids.push_back(std::stoul(json.substr(at + 6)));
  }
  return ids;
}

// The value after `"name":` at or after `from` in `json`: where it starts.
std::size_t ValueOf(const std::string& json, const char* name, std::size_t from) {
  const std::string member = std::string("\"") + name + "\":";
  return json.find(member, from) + member.size();
}

// The children that the "slots" of `node`, a node object, lead to, in slot order.
std::vector<std::size_t> Children(const std::string& node) {
  std::vector<std::size_t> children;
  for (std::size_t at = ValueOf(node, "slots", 0) + 1; at < node.size(); ++at) {
    if (node[at] >= '0' && node[at] <= '9') {
      children.push_back(std::stoul(node.substr(at)));
    }
    at = node.find_first_of(",]", at);
    if (node[at] == ']') {
      break;
    }
  }
  return children;
}

// The nodes of `nodes` that the child slots lead to from `starts`, depth
// first, each once, as the page draws them (web/page/frames.js).
std::string Drawn(const NodeTexts& nodes, const std::vector<std::size_t>& starts) {
  std::string drawn;
  std::vector<bool> seen;
  for (const std::size_t start : starts) {
    WalkInSlotOrder(start, seen, [&](std::size_t id, const auto& push) {
      const auto found = nodes.find(id);
      if (found == nodes.end()) {
        return false;
      }
      drawn += found->second + ',';
      for (const std::size_t child : Children(found->second)) {
        push(child);
      }
      return true;
    });
  }
  return drawn;
}

// The nodes that the page holds, kept from the states it read as it keeps
// them (web/page/tree-module.js): each node a state sends replaces the one
// of its id.
class PageNodes {
 public:
  // Keeps the nodes of `state` and answers what the page then shows: the
  // state with, in place of the nodes sent, the tree drawn and the tree
  // that each of its pictures draws.
  std::string Read(const std::string& state) {
    const std::size_t nodes = ValueOf(state, "nodes", 0);
    if (state.compare(0, 10, R"({"levels":)") != 0 || nodes < 8) {
      return state;
    }
    // How many nodes changed, and where they go on, the page does not show.
    const std::size_t marks = state.find(R"("marks":)", KeepNodes(state, nodes, nodes_));
    const std::size_t root = ValueOf(state, "root", 0);
    std::vector<std::size_t> starts;
    if (state.compare(root, 4, "null") != 0) {
      starts.push_back(std::stoul(state.substr(root)));
    }
    std::string shown = state.substr(0, nodes) + Drawn(nodes_, starts);
    const std::size_t pictures = ValueOf(state, "pictures", marks);
    shown += state.substr(marks, pictures - marks);
    return shown + Pictures(state, pictures);
  }

  void Clear() { nodes_.clear(); }

 private:
  struct Picture {
    std::string levels;
    std::vector<std::size_t> starts;  // the root, if any, then the loose nodes
    NodeTexts earlier;
    std::vector<std::size_t> added;
  };

  // The tree that each picture of the array at `from` in `state` draws.
  std::string Pictures(const std::string& state, std::size_t from) const {
    std::vector<Picture> pictures;
    for (std::size_t at = state.find(R"({"levels":)", from); at != std::string::npos;
         at = state.find(R"({"levels":)", at + 1)) {
      Picture picture;
      const std::size_t levels = ValueOf(state, "levels", at);
      picture.levels = state.substr(levels, state.find(',', levels) - levels);
      const std::size_t root = ValueOf(state, "root", at);
      if (state.compare(root, 4, "null") != 0) {
        picture.starts.push_back(std::stoul(state.substr(root)));
      }
      for (const std::size_t id : Ids(state, ValueOf(state, "loose", at))) {
        picture.starts.push_back(id);
      }
      KeepNodes(state, ValueOf(state, "earlier", at), picture.earlier);
      picture.added = Numbers(state, ValueOf(state, "added", at));
      pictures.push_back(std::move(picture));
    }
    std::vector<std::string> drawn(pictures.size());
    NodeTexts nodes = nodes_;
    for (std::size_t k = pictures.size(); k-- > 0;) {
      drawn[k] = Drawn(nodes, pictures[k].starts);
      for (const std::size_t id : pictures[k].added) {
        nodes.erase(id);
      }
      for (const auto& [id, node] : pictures[k].earlier) {
        nodes[id] = node;
      }
    }
    std::string shown;
    for (std::size_t k = 0; k < pictures.size(); ++k) {
      shown += "{levels " + pictures[k].levels + ": ";
      shown += drawn[k];
      shown += '}';
    }
    return shown;
  }

  NodeTexts nodes_;
};

PageNodes page;

// The samples and two insertions, read by a page opened afresh.
void SamplesAndTwo() {
  explorer_reset(1);
  Insert("Nokia", 1865);
  Insert("A5", 1);
  page.Clear();
  page.Read(ReadState());
}

// The same and one more insertion, taken back, so that a step waits ahead.
void SamplesAndAStepAhead() {
  explorer_reset(1);
  Insert("Nokia", 1865);
  Insert("A5", 1);
  Insert("A4", 2);
  explorer_go_to(2);
  page.Clear();
  page.Read(ReadState());
}

// What the page shows after reading the state now: the step, the tree and
// the pictures of its sub-steps.
std::string ReadAgain() { return page.Read(ReadState()); }

// A jump to `step` as the page makes one: the tree taken toward it, the
// whole view in parts if it waits (a part that runs out of memory leaves
// the rest to the step shown), then the step shown; 1, or 0 when memory ran out.
int32_t JumpInParts(int32_t step) {
  const int32_t views = explorer_go_toward(step);
  if (views == -1) {
    return 0;
  }
  for (int32_t part = views; part == 0; part = explorer_view_part()) {
  }
  return explorer_go_to(step);
}

TEST(ExplorerApi, ACallThatRunsOutOfMemoryChangesNothingAndTheNextWorks) {
  const std::string notStored = R"({"stored":false,"kind":"outOfMemory","reason":"out of memory"})";
  // An insertion made again after one that ran out of memory part way
  // makes the same tree, marks, sub-steps and pictures, though the failed
  // one numbered nodes and took their views.
  const auto insert = [] { return explorer_insert("A3", 2, 3); };
  const auto append = [] { return explorer_append("A3", 2, 3); };
  EXPECT_GT(EachAllocationFailing("insert", SamplesAndTwo, insert, ReadAgain, notStored), 0u);
  EXPECT_GT(EachAllocationFailing("append", SamplesAndTwo, append, ReadAgain, notStored), 0u);
  // And the step ahead stays.
  EXPECT_GT(EachAllocationFailing("insert with a step ahead", SamplesAndAStepAhead, insert,
                                  ReadAgain, notStored),
            0u);
  EXPECT_GT(EachAllocationFailing("append with a step ahead", SamplesAndAStepAhead, append,
                                  ReadAgain, notStored),
            0u);
  // Back to the start and to step 1, then forward to the step ahead.
  for (const int32_t step : {0, 1, 3}) {
    EXPECT_GT(
        EachAllocationFailing(
            "go_to", SamplesAndAStepAhead, [step] { return explorer_go_to(step); }, ReadAgain, "0"),
        0u)
        << "to step " << step;
    EXPECT_GT(EachAllocationFailing(
                  "go_toward, then go_to", SamplesAndAStepAhead,
                  [step] { return JumpInParts(step); }, ReadAgain, "0"),
              0u)
        << "to step " << step;
  }
  for (const int32_t samples : {0, 1}) {
    EXPECT_GT(EachAllocationFailing(
                  "reset", SamplesAndAStepAhead, [samples] { return explorer_reset(samples); },
                  ReadAgain, "0"),
              0u)
        << "samples " << samples;
  }
  EXPECT_GT(EachAllocationFailing(
                "lookup", SamplesAndAStepAhead, [] { return explorer_lookup("IBM", 3); }, ReadAgain,
                kOutOfMemoryJson),
            0u);
  // A state the page has not read stays unread.
  EXPECT_GT(EachAllocationFailing(
                "state", [] { SamplesAndAStepAhead(), Insert("A3", 3); }, explorer_state,
                [] { return std::string(); }, kOutOfMemoryJson),
            0u);
  EXPECT_GT(
      EachAllocationFailing(
          "state_nodes", [] { SamplesAndAStepAhead(), Insert("A3", 3); },
          [] { return explorer_state_nodes(0); }, [] { return std::string(); }, kOutOfMemoryJson),
      0u);
  // A part the module holds: only its answer can fail (a part made again
  // is ExplorerJson's FramesMadeAgainWhenMemoryRunsOut).
  const auto frames = [] { return explorer_frames(static_cast<int32_t>(kFramesAtOnce)); };
  EXPECT_GT(EachAllocationFailing(
                "frames",
                [&frames] {
                  TallStep();
                  static_cast<void>(explorer_state());
                  static_cast<void>(frames());  // the part is made: its answer is what fails
                },
                frames, [] { return std::string(); }, kOutOfMemoryJson),
            0u);
  const std::string longKey(1000, 'k');
  EXPECT_GT(EachAllocationFailing(
                "shown_key", SamplesAndAStepAhead,
                [&longKey] { return explorer_shown_key(longKey.data(), 1000); }, ReadAgain, "null"),
            0u);
}

// explorer_go_toward says whether the step's whole view waits for the
// parts: it does after a jump across many insertions of a tall tree, not
// after a move by one, nor at the step shown. Either way, what the page
// reads once the step is shown is what it reads after explorer_go_to alone.
TEST(ExplorerApi, AMoveTowardAStepSaysWhetherItsWholeViewWaitsForTheParts) {
  struct MoveCase {
    const char* what;
    int32_t from;
    int32_t to;
    int32_t views;  // what explorer_go_toward answers
  };
  const MoveCase cases[] = {
      {"a jump across half the insertions", kTallKeys / 2, kTallKeys, 0},
      {"a jump back to the start", kTallKeys, 0, 0},
      {"a move back by one", kTallKeys, kTallKeys - 1, 1},
      {"to the step shown", kTallKeys, kTallKeys, 1},
  };
  for (const MoveCase& c : cases) {
    const auto atFrom = [&c] {
      TallStep();
      explorer_go_to(c.from);
      static_cast<void>(ReadState());
    };
    atFrom();
    explorer_go_to(c.to);
    const std::string inOneCall = ReadState();
    atFrom();
    EXPECT_EQ(explorer_go_toward(c.to), c.views) << c.what;
    // The tree of 200 descending keys, about 10,000 nodes, is one part.
    EXPECT_EQ(explorer_view_part(), 1) << c.what;
    EXPECT_EQ(explorer_go_to(c.to), 1) << c.what;
    EXPECT_EQ(ReadState(), inOneCall) << c.what;
  }
}

// A build of descending keys from the samples as the page makes it, read by
// a page opened on the samples: every record but the last appended, then
// the whole view in parts (the first made by `firstPart`, the others until
// one says the views are current), then the last record inserted. What the
// page shows after reading the state.
template <typename FirstPart>
std::string BuiltInParts(FirstPart firstPart) {
  explorer_reset(1);
  page.Clear();
  page.Read(ReadState());
  for (int32_t i = 40; i >= 2; --i) {
    const std::string key = "m" + std::to_string(1000 + i);
    explorer_append(key.data(), static_cast<int32_t>(key.size()), i);
  }
  const int32_t first = firstPart();
  EXPECT_TRUE(first == 0 || first == 1 || first == -1) << first;
  for (int32_t parts = 0; first != 1 && explorer_view_part() != 1; ++parts) {
    EXPECT_LT(parts, 100) << "the parts come to an end";
    if (parts >= 100) {
      break;
    }
  }
  Insert("m1001", 1);
  return ReadAgain();
}

// A part of the whole view that runs out of memory says so, and the parts
// after it and the step shown give the page what they give when nothing
// failed; as does a build that views nothing in parts.
TEST(ExplorerApi, AWholeViewPartThatRunsOutOfMemoryLeavesWhatThePageReadsAsItWas) {
  const std::string shown = BuiltInParts([] { return explorer_view_part(); });
  EXPECT_EQ(BuiltInParts([] { return 1; }), shown);
  for (std::size_t k = 1;; ++k) {
    const std::string failed = BuiltInParts([k] {
      FailAllocation(k);
      const int32_t answer = explorer_view_part();
      EXPECT_EQ(answer == -1, AllocationFailed()) << "allocation " << k;
      return answer;
    });
    EXPECT_EQ(failed, shown) << "allocation " << k;
    if (!AllocationFailed() || ::testing::Test::HasFailure()) {
      EXPECT_GT(k, 1u) << "a part allocates";
      break;
    }
  }
}

}  // namespace

}  // namespace vornal
