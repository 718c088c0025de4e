#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "web/ExplorerApi.h"

namespace vornal {

namespace {

// The level text of the insertion, or "refused".
std::string Insert(std::string_view key, int32_t data) {
  const char* text = explorer_insert(key.data(), static_cast<int32_t>(key.size()), data);
  return text == nullptr ? "refused" : text;
}

std::string Lookup(std::string_view key) {
  return explorer_lookup(key.data(), static_cast<int32_t>(key.size()));
}

TEST(ExplorerApi, StateIsTheTreeAsJson) {
  explorer_reset(0);
  EXPECT_EQ(std::string(explorer_state()),
            R"({"levels":0,"step":0,"steps":0,"text":"","nodes":[]})");
  EXPECT_EQ(Insert("A", 1), "");
  EXPECT_EQ(Insert("B", -2), "");
  EXPECT_EQ(Insert("C", 3), "Level is increased to 1");
  EXPECT_EQ(std::string(explorer_state()),
            R"({"levels":1,"step":3,"steps":3,"text":"Level is increased to 1","nodes":[)"
            R"({"id":1,"height":1,"leaf":false,"mark":"made","keys":["B",null],"data":[0,0],)"
            R"("slots":[0,2,"empty"]},)"
            R"({"id":0,"height":0,"leaf":true,"mark":"","keys":["A","B"],"data":[1,-2],)"
            R"("slots":["empty","empty","empty"]},)"
            R"({"id":2,"height":0,"leaf":true,"mark":"made","keys":["C",null],"data":[3,0],)"
            R"("slots":["empty","empty","empty"]}]})");
  explorer_go_to(2);
  EXPECT_EQ(std::string(explorer_state()),
            R"({"levels":0,"step":2,"steps":3,"text":"","nodes":[)"
            R"({"id":0,"height":0,"leaf":true,"mark":"changed","keys":["A","B"],"data":[1,-2],)"
            R"("slots":["empty","empty","empty"]}]})");
}

TEST(ExplorerApi, KeysAreBytesShownAsPrintableText) {
  explorer_reset(0);
  const std::string_view bytes("\"q\\\0\n\xc3\xa9", 7);
  EXPECT_EQ(Insert("<img src=x onerror=alert(1)>", 1), "");
  EXPECT_EQ(Insert(bytes, 2), "");
  EXPECT_EQ(std::string(explorer_shown_key(bytes.data(), static_cast<int32_t>(bytes.size()))),
            R"("q\\\x00\x0A\xC3\xA9)");
  const std::string state = explorer_state();
  // The markup stays as it is: the page shows it as text. A quote and a
  // backslash are escaped for JSON, after ShowBytes doubled the backslash
  // and wrote the other bytes as \xNN.
  EXPECT_NE(state.find(R"("keys":["\"q\\\\\\x00\\x0A\\xC3\\xA9","<img src=x onerror=alert(1)>"])"),
            std::string::npos)
      << state;
  EXPECT_EQ(Lookup(bytes), R"({"answer":2,"path":[0],"slot":0})");
}

TEST(ExplorerApi, LookupAnswersAsTheTreeDoesAndTheEmptyKeyIsRefused) {
  explorer_reset(1);
  EXPECT_EQ(Lookup("IBM"), R"({"answer":1911,"path":[0,7,8,9],"slot":0})");
  EXPECT_EQ(Lookup("ibm"), R"({"answer":0,"path":[0,7,11,13],"slot":-1})");
  EXPECT_EQ(Insert("", 5), "refused");
  const std::string state = explorer_state();
  EXPECT_EQ(state.substr(0, 38), R"({"levels":3,"step":0,"steps":0,"text":)");
}

}  // namespace

}  // namespace vornal
