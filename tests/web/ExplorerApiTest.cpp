#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "web/ExplorerApi.h"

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

// The state up to the sub-steps: the step and its tree.
std::string TreePart() { return BeforeFrames(explorer_state()); }

std::string Lookup(std::string_view key) {
  return explorer_lookup(key.data(), static_cast<int32_t>(key.size()));
}

TEST(ExplorerApi, StateIsTheTreeAsJson) {
  explorer_reset(0);
  static_cast<void>(explorer_state());  // whatever was there before is read
  EXPECT_EQ(std::string(explorer_state()),
            R"({"levels":0,"step":0,"steps":0,"text":"","stored":0,"root":null,"nodes":[],)"
            R"("marks":{},)"
            R"("frames":[],"pictures":[],"numbered":0})");
  EXPECT_EQ(Insert("A", 1), R"({"stored":true,"text":""})");
  EXPECT_EQ(Insert("B", -2), R"({"stored":true,"text":""})");
  EXPECT_EQ(Insert("C", 3), R"({"stored":true,"text":"Level is increased to 1"})");
  // Nodes are numbered as the tree makes them: the new leaf before the new
  // root. The state holds the nodes that changed since it was last read.
  EXPECT_EQ(TreePart(),
            R"({"levels":1,"step":3,"steps":3,"text":"Level is increased to 1","stored":3,)"
            R"("root":2,)"
            R"("nodes":[{"id":0,"height":0,"leaf":true,"mark":"","keys":["A","B"],"data":[1,-2],)"
            R"("slots":["empty","empty","empty"]},)"
            R"({"id":1,"height":0,"leaf":true,"mark":"","keys":["C",null],"data":[3,0],)"
            R"("slots":["empty","empty","empty"]},)"
            R"({"id":2,"height":1,"leaf":false,"mark":"","keys":["B",null],"data":[0,0],)"
            R"("slots":[0,1,"empty"]}],"marks":{"1":"made","2":"made"})");
  // Back by one step: leaf 0 comes again, as the step shown changed it. The
  // page keeps the new root and leaf, which nothing leads to now.
  EXPECT_EQ(explorer_go_to(2), 1);
  EXPECT_EQ(std::string(explorer_state()),
            R"({"levels":0,"step":2,"steps":3,"text":"","stored":2,"root":0,)"
            R"("nodes":[{"id":0,"height":0,)"
            R"("leaf":true,"mark":"","keys":["A","B"],"data":[1,-2],)"
            R"("slots":["empty","empty","empty"]}],)"
            R"("marks":{"0":"changed"},)"
            // The second frame keeps the path of the first: nothing taken off, nothing put on.
            R"("frames":[{"sentence":"The descent for B ends at leaf 0, the leaf where B )"
            R"(belongs. It has room: slot 1 is empty.","text":"",)"
            R"("picture":0,"event":"reached","up":0,"down":[0],"nodes":{},"slots":[],"focus":0,)"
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
            R"("mark":"","keys":["A",null],"data":[1,0],"slots":["empty","empty","empty"]}],)"
            R"("added":[]}],"numbered":1})");
}

TEST(ExplorerApi, KeysAreBytesShownAsPrintableText) {
  explorer_reset(0);
  const std::string_view bytes("\"q\\\0\n\xc3\xa9", 7);
  EXPECT_EQ(Insert("<img src=x onerror=alert(1)>", 1), R"({"stored":true,"text":""})");
  EXPECT_EQ(Insert(bytes, 2), R"({"stored":true,"text":""})");
  EXPECT_EQ(std::string(explorer_shown_key(bytes.data(), static_cast<int32_t>(bytes.size()))),
            R"("q\\\x00\x0A\xC3\xA9)");
  const std::string state = explorer_state();
  // The markup stays as it is: the page shows it as text. A quote and a
  // backslash are escaped for JSON, after ShowBytes doubled the backslash
  // and wrote the other bytes as \xNN.
  EXPECT_NE(state.find(R"("keys":["\"q\\\\\\x00\\x0A\\xC3\\xA9","<img src=x onerror=alert(1)>"])"),
            std::string::npos)
      << state;
  EXPECT_EQ(BeforeFrames(Lookup(bytes)), R"({"answer":2,"path":[0],"slot":0)");
  // A long key travels only as its shown text, here and in every later step.
  const std::string longKey(100000, 'c');
  const std::string shownLong = std::string(64, 'c') + R"(\\...(100000 bytes))";
  EXPECT_EQ(Insert(longKey, 3), R"({"stored":true,"text":"Level is increased to 1"})");
  EXPECT_EQ(Insert("d", 4), R"({"stored":true,"text":""})");
  const std::string later = explorer_state();
  EXPECT_NE(later.find('"' + shownLong + '"'), std::string::npos);
  EXPECT_LT(later.size(), 4000u);
}

TEST(ExplorerApi, LookupAnswersAsTheTreeDoesAndTheEmptyKeyIsRefused) {
  explorer_reset(1);
  EXPECT_EQ(BeforeFrames(Lookup("IBM")), R"({"answer":1911,"path":[0,7,8,9],"slot":0)");
  EXPECT_EQ(BeforeFrames(Lookup("ibm")), R"({"answer":0,"path":[0,7,11,13],"slot":-1)");
  EXPECT_EQ(Insert("", 5), R"({"stored":false,"reason":"empty key"})");
  const std::string state = explorer_state();
  EXPECT_EQ(state.substr(0, 38), R"({"levels":3,"step":0,"steps":0,"text":)");
}

}  // namespace

}  // namespace vornal
