/*
 * Checks that the sizes counted before JSON is written agree with the bytes then written. The
 * first test compares the counted size of one escaped string with what appending it adds. The
 * second builds an Explorer for each case, inserts its keys, takes the state or a look-up as JSON
 * and judges the count by the room left over in the returned string.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TestKeys.h"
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

}  // namespace

}  // namespace vornal
